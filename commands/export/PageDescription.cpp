/*
 * Turns the cast and the picture list of one frame into a few English sentences, by looking them
 * up in constant tables. A data file picks the character, the data file and the animation pick a
 * verb phrase, and characters that do the same thing are merged into a group that becomes one
 * clause. The place, the fire and the sky are told apart from the doers, from set pictures and
 * from skeletons the character table does not list. No state is kept between calls. Groups keep
 * the order of the cast, so its left-to-right order carries over into the text.
 */
#include "commands/export/PageDescription.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "commands/export/ExportPlayer.h"

namespace commands {

namespace {

// A verb phrase for one doer and for several.
struct Verb {
    // The singular text is also the key by which describeFrame merges doers, so two table rows
    // share a clause only if their wording here is identical. The choice between `one` and `many`
    // follows the grammar of the subject, not the number of skeletons: Fight.json is one skeleton
    // but names two doers and takes `many`.
    const char* one;
    const char* many;
};

// Each row fills either `name` or `crowd` and leaves the other empty. describeFrame relies on
// this: an empty `crowd` means the name is listed, a filled one means the skeleton is counted.
struct Character {
    const char* dataFile;
    const char* name;   // "" for the ones counted in a crowd
    const char* crowd;  // "monkey": counted as "three monkeys"; "" for a named character
    // A crowd of animals is told as one ("twelve monkeys stand, dance and clap"); things keep a
    // clause for each thing they do ("a honeycomb falls; two honeycombs hang").
    bool oneCrowd = false;
};

// Several files may stand for one character. Mowgli.json and Mowgli_Jump.json are both "Mowgli",
// and the two monkey files share a crowd, so two of one and one of the other are told as "three
// monkeys". File names are compared exactly, case included.
constexpr Character kCharacters[] = {
    {"Mowgli.json", "Mowgli", ""},
    {"Mowgli_Jump.json", "Mowgli", ""},
    {"Mowgli_Child.json", "little Mowgli", ""},
    {"Mowgli_Father.json", "Mowgli's father", ""},
    {"sharkhan.json", "Sherkhan the tiger", ""},
    {"Fight.json", "Mowgli's father and Sherkhan the tiger", ""},
    {"Bhageera.json", "Bagheera the panther", ""},
    {"Raksha.json", "Raksha the mother wolf", ""},
    {"Akela.json", "Akela the wolf leader", ""},
    {"tabaquie.json", "Tabaquie the wolf cub", ""},
    {"Bhaloo.json", "Baloo the bear", ""},
    {"Monkey.json", "", "monkey", true},
    {"Monkey_Black.json", "", "monkey", true},
    {"Monkey_King.json", "the Monkey King", ""},
    {"Snek.json", "Kaa the snake", ""},
    {"Honey_Bee.json", "", "bee", true},
    {"skeleton.json", "", "honeycomb"},
};

// The pointer leads into the constant table, so callers may keep it.
const Character* characterOf(const std::string& dataFile) {
    for (const Character& c : kCharacters) {
        if (dataFile == c.dataFile) return &c;
    }
    // Null is an ordinary answer: the sun, the moon, the clouds and the water end here, and
    // describeFrame then leaves them out of the doers.
    return nullptr;
}

// What a character's animation shows it doing, where the name alone does not say it.
struct Doing {
    const char* dataFile;  // "" for every character
    const char* animation;
    Verb verb;
};

constexpr Doing kDoings[] = {
    // The boy's tools and the fire of episode 5.
    {"Mowgli.json", "Stick_Pick", {"picks up a stick", "pick up a stick"}},
    {"Mowgli.json", "Stick_Idle", {"holds a stick", "hold a stick"}},
    {"Mowgli.json", "Walk_With_Stick", {"walks with a stick", "walk with a stick"}},
    {"Mowgli.json", "Stick_Hit", {"pokes at the honeycomb with his stick", "poke at it"}},
    {"Mowgli.json", "Stick_Throw", {"throws his stick", "throw sticks"}},
    {"Mowgli.json", "Stone_Pick", {"picks up a stone", "pick up stones"}},
    {"Mowgli.json", "Stone_Throw", {"throws a stone", "throw stones"}},
    {"Mowgli.json", "Ep_5_Stone_Pick", {"picks up a stone", "pick up stones"}},
    {"Mowgli.json", "Ep_5_Stone_Spark", {"strikes sparks from a stone", "strike sparks"}},
    {"Mowgli.json",
     "Ep_5_Stone_Spark_Flambeau",
     {"strikes sparks onto a torch", "strike sparks onto a torch"}},
    {"Mowgli.json", "Ep_5_Flambeau_Pick", {"picks up a burning torch", "pick up torches"}},
    {"Mowgli.json", "Ep_5_Flambeau_Idle", {"holds a burning torch", "hold burning torches"}},
    {"Mowgli.json", "Ep_5_Flam_Idle", {"holds a torch", "hold torches"}},
    {"Mowgli.json", "Ep_5_Flam_put", {"puts down a torch", "put down torches"}},
    {"Mowgli.json", "Ep_5_Walk_flam", {"carries dry branches", "carry dry branches"}},
    {"Mowgli.json", "Ep_5_Walk_flambeau", {"walks with a burning torch", "walk with torches"}},
    {"Mowgli.json",
     "Ep_5_Walk_flambeau_To_ontree",
     {"climbs a dead tree with a burning torch", "climb a dead tree"}},
    {"Mowgli.json",
     "Ep_5_Walk_flambeau_Ontree",
     {"walks along a branch with a burning torch", "walk along a branch"}},
    {"Mowgli.json", "Ep_5_Flambeau_Throw", {"drops his burning torch", "drop their torches"}},
    {"", "Ep_5_Idle_Jumppose", {"gets ready to jump", "get ready to jump"}},
    {"Mowgli_Jump.json", "Ep_5_Idle_To_Jump", {"jumps for a vine", "jump for a vine"}},
    {"Mowgli_Jump.json", "Ep_5_Jump_Branches", {"swings on a vine", "swing on vines"}},
    {"Mowgli_Jump.json", "Ep_5_Jump_Branches_Flip", {"swings up on a vine", "swing up on vines"}},
    {"Mowgli_Jump.json", "Ep_5_Jump_Branches_Going_Up", {"climbs up a vine", "climb up vines"}},
    {"Mowgli_Jump.json", "Ep_5_End", {"hangs safe from a vine", "hang from vines"}},
    // The little boy.
    {"Mowgli_Child.json", "Find", {"looks around for his father", "look around"}},
    {"Mowgli_Child.json", "Sad_EB", {"looks sad", "look sad"}},
    {"Mowgli_Child.json", "Roar", {"howls like a wolf", "howl like wolves"}},
    // The tiger.
    {"sharkhan.json", "Jump_In_River", {"leaps and falls into the river", "leap"}},
    {"sharkhan.json", "Jump_on_Mowgli", {"leaps at Mowgli", "leap at Mowgli"}},
    {"Fight.json", "Idle", {"face each other", "face each other"}},
    {"Fight.json",
     "Roar_1",
     {"face each other as the tiger roars", "face each other as the tiger roars"}},
    {"Fight.json",
     "Roar_2",
     {"face each other as the tiger roars", "face each other as the tiger roars"}},
    {"Fight.json", "Fight_1", {"fight", "fight"}},
    // The bear, the snake and the monkeys.
    {"Bhaloo.json", "Eating", {"eats the honey", "eat honey"}},
    {"Snek.json", "Idle", {"rises from her coils", "rise from their coils"}},
    {"Snek.json", "Idle_EB", {"rises from her coils", "rise from their coils"}},
    {"Snek.json", "Random", {"sways", "sway"}},
    {"", "Pass_Mogli", {"passes Mowgli along", "pass Mowgli along"}},
    {"", "Catch_Mogli", {"catches Mowgli", "catch Mowgli"}},
    {"", "Hanging", {"hangs from a branch", "hang from the branches"}},
    {"", "Hanging__1", {"hangs from a branch", "hang from the branches"}},
    {"", "Hanging_Throw", {"throws things from a branch", "throw things from the branches"}},
    {"Honey_Bee.json", "Fly_2", {"buzzes around", "buzz around"}},
    // The honeycombs: hanging, shaken by the stick, falling, broken open below.
    {"skeleton.json", "Idle_1", {"hangs in a tree", "hang in the trees"}},
    {"skeleton.json", "Idle_2", {"shakes in its tree", "shake in the trees"}},
    {"skeleton.json", "Idle_3", {"shakes in its tree", "shake in the trees"}},
    {"skeleton.json", "Idle_4", {"falls from its tree", "fall from the trees"}},
    {"skeleton.json", "Break_1", {"lies broken open on the ground", "lie broken open"}},
    {"skeleton.json", "Break_2", {"lies broken open on the ground", "lie broken open"}},
};

// Animations named the same way on every skeleton, by the start of the name (blink twins,
// "_EB", and numbered variants share their phrase).
constexpr std::pair<const char*, Verb> kGeneric[] = {
    {"Sad_Walk", {"walks sadly", "walk sadly"}},
    {"Walk", {"walks", "walk"}},
    {"Run", {"runs", "run"}},
    {"Sit_Talk", {"sits and talks", "sit and talk"}},
    {"Sit_Idle", {"sits", "sit"}},
    {"Sitting_Clap", {"sits and claps", "sit and clap"}},
    {"Sitting", {"sits", "sit"}},
    {"Talk", {"talks", "talk"}},
    {"Roar", {"roars", "roar"}},
    {"Down", {"lies on the ground", "lie on the ground"}},
    {"Idle_To_Clap", {"claps", "clap"}},
    {"Clap", {"claps", "clap"}},
    {"Idle_To_Dance", {"dances", "dance"}},
    {"Dance", {"dances", "dance"}},
    {"Random", {"looks around", "look around"}},
    {"Yes", {"nods", "nod"}},
    {"Eating", {"eats", "eat"}},
    {"Idle", {"stands", "stand"}},
    {"Ep_5_Idle", {"stands", "stand"}},
};

// Goes from the most specific source to the least: hidden, exact row, name prefix, then a filler.
// The result points at string literals, so it stays valid after the call.
Verb verbFor(const OnScreen& o) {
    // Comes first because the animation of a character that is hardly in sight would describe
    // something the picture does not show.
    if (o.mostlyHidden) return {"is almost hidden", "are almost hidden"};
    for (const Doing& d : kDoings) {
        if (o.animation == d.animation && (d.dataFile[0] == '\0' || o.dataFile == d.dataFile))
            return d.verb;
    }
    // The first matching prefix wins, so a longer one has to stand above the shorter one it begins
    // with. "Sitting_Clap_EB" meets "Sitting_Clap" and gives "sits and claps"; with "Sitting"
    // listed first it would only sit.
    for (const auto& [prefix, verb] : kGeneric) {
        if (o.animation.rfind(prefix, 0) == 0) return verb;
    }
    // Also the result for an empty animation name. describeFrame compares against the literal "are
    // there" to drop this filler from a crowd's verbs, so both places must keep the same wording.
    return {"is there", "are there"};
}

// The position in the list is the number itself, so 12 gives "twelve" and 13, past the end, gives
// "13".
std::string numberWord(size_t n) {
    static const char* const words[] = {"no",    "one",   "two",  "three", "four",   "five",  "six",
                                        "seven", "eight", "nine", "ten",   "eleven", "twelve"};
    return n < std::size(words) ? words[n] : std::to_string(n);
}

std::string joinAnd(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The last part is joined with " and ", the earlier ones with a comma: three parts read
        // "a, b and c". An empty list gives an empty string.
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

std::string capitalised(std::string s) {
    // std::toupper is undefined for negative values other than EOF, which a plain char may hold,
    // hence the cast to unsigned char.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Where a group stands across the frame.
std::string whereAcross(float x, int width) {
    // With a width of 900, anything below 300 is left and anything above 600 is right; 300 and 600
    // themselves count as the middle.
    if (x < width / 3.0f) return "on the left";
    if (x > width * 2 / 3.0f) return "on the right";
    return "in the middle";
}

// One sign of night is enough, a night picture or the moon. Both placeOf and skyOf ask here, so
// the place and the sky cannot disagree about the time of day.
bool isNight(const FrameContent& c) {
    return c.shows("MWF_NightImage.png") || c.shows("MMW_NightImage.png") ||
           std::any_of(c.cast.begin(), c.cast.end(),
                       [](const OnScreen& o) { return o.dataFile == "Moon.json"; });
}

// The place of a scene and the set pieces in view that say more about it.
std::string placeOf(const std::string& scene, const FrameContent& c) {
    // A scene class not listed here, or an empty one, falls back to "In the jungle". The text
    // comes back without a full stop, which the caller adds.
    std::string place = scene == "MowgliMeetKaa"     ? "In the forest"
                        : scene == "TempleView"      ? "At the old temple in the jungle"
                        : scene == "AllAnimalsHappy" ? "At the wolf family's home in the jungle"
                                                     : "In the jungle";
    if (isNight(c)) place += " at night";
    std::vector<std::string> near;
    if (c.shows("MWF_Cave.png") || c.shows("MMW_Cave.png")) near.push_back("a cave");
    if (c.shows("MMW_River_Bridge.png") || c.shows("MMW_Water.png")) near.push_back("the river");
    if (c.shows("MTS_Big_Dry_Tree.png")) near.push_back("a big dead tree");
    // A burning pit is not listed as a place, since describeFrame gives it a sentence of its own
    // about the flames.
    if (c.shows("MTS_Hole.png") && !c.shows("MTS_Fire1.png") && !c.shows("MTS_Fire2.png"))
        near.push_back("a deep pit");
    if (!near.empty()) place += ", by " + joinAnd(near);
    return place;
}

// The sun, the moon and the clouds, which have faces of their own (the sun, dimmed by the
// night, is not told of).
std::string skyOf(const FrameContent& c) {
    const bool night = isNight(c);
    std::string sky;
    bool clouds = false;
    for (const OnScreen& o : c.cast) {
        if (o.dataFile == "Sun.json" && !night)
            sky = o.animation.rfind("Happy", 0) == 0 ? "The sun smiles" : "The sun shines";
        // A moon in the cast makes isNight true, which silences the sun above, so the two never
        // compete for `sky` whatever their order in the cast.
        if (o.dataFile == "Moon.json") sky = "The moon shines";
        clouds = clouds || o.dataFile == "Cloud.json";
    }
    // However many clouds there are, they are told once, either as a sentence of their own or
    // joined to the sun or the moon.
    if (clouds) sky += sky.empty() ? "Smiling clouds drift by" : " and smiling clouds drift by";
    return sky.empty() ? "" : sky + ".";
}

// Owns its text, unlike Verb, because the "rides on" phrase is put together at run time.
struct Phrase {
    std::string one, many;
};

// One future clause. A named group fills `names` and leaves `count` at 0; a crowd does the
// reverse. `sumX` over `members` gives the mean position, and a group is created only when a first
// member joins it, so `members` is at least 1 by the time it divides.
struct Group {
    std::vector<std::string> names;  // named characters, left to right
    std::string crowd;               // "monkey" for a counted crowd
    size_t count = 0;
    Phrase verb;
    bool oneCrowd = false;
    // Filled only for groups with `oneCrowd`. One member may add to several verbs, so the numbers
    // can sum to more than `count`.
    std::map<std::string, int> doing;  // a crowd's plural verbs, with how many do each
    float sumX = 0;
    size_t members = 0;
};

}  // namespace

// False both for crowd members and for files the table does not list.
bool isNamedCharacter(const std::string& dataFile) {
    const Character* c = characterOf(dataFile);
    return c && c->name[0] != '\0';
}

bool isBackdrop(const std::string& dataFile) {
    return dataFile == "Water.json";
}

// Works in two passes: the first sorts the cast into groups, the second turns each group into a
// clause. The split is needed because the number of a verb and the use of positions depend on the
// finished groups.
std::string describeFrame(const std::string& sceneClass, const FrameContent& content) {
    const int width = kFrameWidth;
    // Group the doers by what they do (and crowds by kind), in order of first appearance.
    std::vector<Group> groups;
    for (const OnScreen& o : content.cast) {
        const Character* who = characterOf(o.dataFile);
        if (!who) continue;  // the sky and the set
        const Verb v = verbFor(o);
        Phrase verb{v.one, v.many};
        const std::string name = who->name;
        // Carried by another character: on its back.
        const Character* carrier = o.carrier.empty() ? nullptr : characterOf(o.carrier);
        // Riding replaces whatever verbFor chose, "is almost hidden" included. A carrier that is
        // counted in a crowd has no name to put in the phrase, so its rider keeps its own verb.
        if (carrier && carrier->name[0] != '\0') {
            std::string owner = carrier->name;
            // Keeps the first word only, so "Baloo the bear" gives "rides on Baloo's back". A name
            // without a space stays whole, as find then returns npos.
            owner = owner.substr(0, owner.find(' '));
            verb = {"rides on " + owner + "'s back", "ride on " + owner + "'s back"};
        }
        // Named characters all have the empty crowd and are split by verb. Things such as
        // honeycombs are split by kind and verb, while a `oneCrowd` kind ignores the verb and
        // gathers in a single group.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.crowd == who->crowd && (who->oneCrowd || g.verb.one == verb.one);
        });
        if (it == groups.end()) {
            groups.push_back({});
            // push_back may move the vector's storage and invalidate `it`, so it is taken afresh.
            it = groups.end() - 1;
            it->crowd = who->crowd;
            // For a `oneCrowd` group this is just the first member's verb, used in the text only
            // when that member stays alone.
            it->verb = verb;
            it->oneCrowd = who->oneCrowd;
        }
        if (who->oneCrowd) {
            // "sit and clap" counts as sitting and as clapping.
            std::string many = verb.many;
            for (size_t at; (at = many.find(" and ")) != std::string::npos; many.erase(0, at + 5))
                ++it->doing[many.substr(0, at)];
            // Counts the last part, or the whole verb when it has no " and ". For "sit and clap"
            // the loop counts "sit", erases eight characters and leaves "clap" for this line.
            ++it->doing[many];
        }
        if (it->crowd.empty()) {
            // One character can be on screen through two data files, and its name must not be
            // listed twice.
            if (std::find(it->names.begin(), it->names.end(), name) == it->names.end())
                it->names.push_back(name);
        } else {
            ++it->count;
        }
        // Added for a repeated name too, together with `members`, so the mean stays right.
        it->sumX += o.centreX();
        ++it->members;
    }
    std::string out = placeOf(sceneClass, content) + ".";
    if (groups.empty()) out += " Nobody is in sight.";
    // Where each group stands, said only when it tells the groups apart.
    bool placesDiffer = false;
    // Comparing with the first group is enough: if none differs from it, all stand in the same
    // third. A lone group therefore gets no position.
    for (const Group& g : groups) {
        placesDiffer = placesDiffer || whereAcross(g.sumX / g.members, width) !=
                                           whereAcross(groups[0].sumX / groups[0].members, width);
    }
    std::vector<std::string> clauses;
    for (const Group& g : groups) {
        std::string who;
        bool plural = false;
        if (g.crowd.empty()) {
            who = joinAnd(g.names);
            // The search for " and " catches Fight.json, a single name that holds two doers.
            plural = g.names.size() > 1 || who.find(" and ") != std::string::npos;
        } else {
            // A single member takes "a" rather than "one", and the plural is a plain "s", which a
            // new crowd word in the table has to allow.
            who = (g.count == 1 ? std::string("a") : numberWord(g.count)) + " " + g.crowd +
                  (g.count == 1 ? "" : "s");
            plural = g.count > 1;
        }
        std::string clause = who + " " + (plural ? g.verb.many : g.verb.one);
        if (g.oneCrowd && g.count > 1) {
            // What most of them do first, three things at most.
            std::vector<std::pair<int, std::string>> ranked;
            // Counts are negated so that an ascending sort puts the commonest verb first, with
            // ties in alphabetical order. Three that stand, two that dance and two that clap
            // become "seven monkeys stand, clap and dance".
            for (const auto& [verb, n] : g.doing) {
                if (verb != "are there") ranked.emplace_back(-n, verb);
            }
            std::sort(ranked.begin(), ranked.end());
            std::vector<std::string> verbs;
            for (size_t i = 0; i < ranked.size() && i < 3; ++i) verbs.push_back(ranked[i].second);
            // The filler returns only when no member has a known verb.
            clause = who + " " + (verbs.empty() ? std::string("are there") : joinAnd(verbs));
        }
        if (placesDiffer) clause += " " + whereAcross(g.sumX / g.members, width);
        clauses.push_back(clause);
    }
    if (!clauses.empty()) {
        std::string all;
        for (size_t i = 0; i < clauses.size(); ++i) all += (i ? "; " : "") + clauses[i];
        // Capitals are applied after joining, so only the first clause starts with one.
        out += " " + capitalised(all) + ".";
    }
    if (content.shows("MTS_Fire1.png") || content.shows("MTS_Fire2.png"))
        out += " Flames blaze in the pit.";
    const std::string sky = skyOf(content);
    // skyOf ends its own sentence, so no full stop is added.
    if (!sky.empty()) out += " " + sky;
    return out;
}

}  // namespace commands
