/*
 * Reads a text atlas into pages and named regions, and gives each region its texture coordinates.
 * The parser goes line by line: a blank line closes a page, the next line names a new one,
 * unindented "key: value" lines are its headers, and indented lines describe the region named
 * above them. Only after the whole text is read are textures fetched, since their size may stand
 * in for a missing page size that the bounds check and the coordinates need.
 */
#include "skeleton/Atlas.h"

#include <charconv>
#include <cstdlib>

#include "engine/Render.h"

namespace skel {

namespace {

// Returns a view into the same text, without copying. Stripping '\r' lets files with Windows line
// ends parse alike.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Splits "key: a, b, c" into the key and up to four comma-separated values.
struct Entry {
    std::string_view key;
    std::string_view values[4];
    int count = 0;
};

// Values past the fourth are dropped. "key:" with nothing after it still gives a count of 1 and an
// empty value, so values[0] is set whenever this succeeds.
bool splitEntry(std::string_view line, Entry& out) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    out.key = trim(line.substr(0, colon));
    std::string_view rest = line.substr(colon + 1);
    out.count = 0;
    while (out.count < 4) {
        size_t comma = rest.find(',');
        out.values[out.count++] = trim(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return true;
}

// The whole text must be a number: "12px" and an empty value both fail.
bool toInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Extra values are tolerated. On failure `out` may be partly written, so callers check the result
// before using it.
bool ints(const Entry& e, int n, int* out) {
    if (e.count < n) return false;
    for (int i = 0; i < n; ++i)
        if (!toInt(e.values[i], out[i])) return false;
    return true;
}

bool isTrue(std::string_view s) {
    return s == "true" || s == "90";
}

// A rotated region of 30 by 10 covers 10 by 30 pixels of the page. When the page size is unknown
// the divisor is 1, which leaves the coordinates in pixels.
void computeUVs(AtlasRegion& r, const AtlasPage& page) {
    // A rotated region occupies its size with width and height swapped in the page.
    int w = r.rotated ? r.height : r.width;
    int h = r.rotated ? r.width : r.height;
    float pw = page.width > 0 ? float(page.width) : 1.0f;
    float ph = page.height > 0 ? float(page.height) : 1.0f;
    // In float: a region at the largest coordinates must not overflow the int sum.
    r.u = float(r.x) / pw;
    r.v = float(r.y) / ph;
    r.u2 = (float(r.x) + float(w)) / pw;
    r.v2 = (float(r.y) + float(h)) / ph;
}

bool insidePage(const AtlasRegion& r, const AtlasPage& page) {
    int w = r.rotated ? r.height : r.width;
    int h = r.rotated ? r.width : r.height;
    if (r.x < 0 || r.y < 0 || w < 0 || h < 0) return false;
    // A page of unknown size (no header, no picture) cannot be checked.
    if (page.width <= 0 || page.height <= 0) return true;
    // The sums are made in 64 bits because x + w could overflow an int.
    return int64_t(r.x) + w <= page.width && int64_t(r.y) + h <= page.height;
}

}  // namespace

std::shared_ptr<const Atlas> Atlas::parse(std::string_view text, const TextureProvider& textures,
                                          std::string& error, std::string& warning) {
    auto atlas = std::make_shared<Atlas>();
    bool pageOpen = false;   // a page name has been read and its block not yet ended
    bool inRegions = false;  // the page's headers are over
    AtlasRegion* region = nullptr;
    int lineNo = 0;

    auto finishRegion = [&]() {
        if (!region) return;
        // Without an original size the region counts as untrimmed and takes its packed size.
        if (region->origWidth == 0 && region->origHeight == 0) {
            region->origWidth = region->width;
            region->origHeight = region->height;
        }
        region = nullptr;
    };

    size_t pos = 0;
    // The position goes to size() + 1 after the last line, so a final line without a newline is
    // still read and the loop then ends.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string_view line = trim(raw);
        if (line.empty()) {
            finishRegion();
            pageOpen = false;
            continue;
        }
        // The trimmed line is not empty, so raw has a first character. Indentation is tested on
        // raw because trimming removes it.
        bool indented = raw[0] == ' ' || raw[0] == '\t';
        if (!pageOpen) {
            AtlasPage page;
            page.name = std::string(line);
            atlas->pages_.push_back(std::move(page));
            pageOpen = true;
            inRegions = false;
            continue;
        }
        AtlasPage& page = atlas->pages_.back();
        Entry e;
        // Headers end at the first region name. After that an unindented line is a name even if it
        // contains a colon.
        if (!indented && !inRegions && splitEntry(line, e)) {
            int v[2];
            if (e.key == "size") {
                if (!ints(e, 2, v) || v[0] < 0 || v[1] < 0) {
                    error = "bad page size at line " + std::to_string(lineNo);
                    return nullptr;
                }
                page.width = v[0];
                page.height = v[1];
            } else if (e.key == "pma") {
                page.premultiplied = e.values[0] == "true";
            }
            // format, filter, repeat, scale and unknown headers change nothing here.
            continue;
        }
        if (!indented) {
            // The previous region must be finished before push_back below, which may move the
            // vector and leave `region` dangling.
            finishRegion();
            inRegions = true;
            AtlasRegion r;
            r.name = std::string(line);
            r.page = int(atlas->pages_.size()) - 1;
            atlas->regions_.push_back(std::move(r));
            region = &atlas->regions_.back();
            continue;
        }
        if (!region || !splitEntry(line, e)) {
            error = "unexpected line " + std::to_string(lineNo);
            return nullptr;
        }
        int v[4];
        bool ok = true;
        if (e.key == "rotate") {
            region->rotated = isTrue(e.values[0]);
        } else if (e.key == "xy") {
            ok = ints(e, 2, v);
            if (ok) region->x = v[0], region->y = v[1];
        } else if (e.key == "size") {
            ok = ints(e, 2, v) && v[0] >= 0 && v[1] >= 0;
            if (ok) region->width = v[0], region->height = v[1];
        } else if (e.key == "bounds") {
            ok = ints(e, 4, v) && v[2] >= 0 && v[3] >= 0;
            if (ok) region->x = v[0], region->y = v[1], region->width = v[2], region->height = v[3];
        } else if (e.key == "orig") {
            ok = ints(e, 2, v) && v[0] >= 0 && v[1] >= 0;
            if (ok) region->origWidth = v[0], region->origHeight = v[1];
        } else if (e.key == "offset") {
            ok = ints(e, 2, v);
            if (ok) region->offsetX = float(v[0]), region->offsetY = float(v[1]);
        } else if (e.key == "offsets") {
            ok = ints(e, 4, v) && v[2] >= 0 && v[3] >= 0;
            if (ok) {
                region->offsetX = float(v[0]), region->offsetY = float(v[1]);
                region->origWidth = v[2], region->origHeight = v[3];
            }
        } else if (e.key == "index") {
            ok = ints(e, 1, v);
            if (ok) region->index = v[0];
        }
        // Unknown keys leave `ok` true and are ignored; a known key with a malformed value ends
        // the parse.
        if (!ok) {
            error = "bad value for " + std::string(e.key) + " at line " + std::to_string(lineNo);
            return nullptr;
        }
    }
    finishRegion();
    if (atlas->pages_.empty()) {
        error = "no pages";
        return nullptr;
    }

    for (AtlasPage& page : atlas->pages_) {
        page.texture = textures ? textures(page.name) : nullptr;
        if (page.texture) {
            // A size given in the header takes precedence over the picture's own.
            if (page.width <= 0 || page.height <= 0) {
                page.width = page.texture->width;
                page.height = page.texture->height;
            }
        }
    }

    std::vector<AtlasRegion> kept;
    kept.reserve(atlas->regions_.size());
    for (AtlasRegion& r : atlas->regions_) {
        const AtlasPage& page = atlas->pages_[r.page];
        // A region outside its page is dropped and the atlas still loads; only the first one is
        // reported in `warning`.
        if (!insidePage(r, page)) {
            if (warning.empty()) warning = "region " + r.name + " lies outside its page";
            continue;
        }
        computeUVs(r, page);
        kept.push_back(std::move(r));
    }
    atlas->regions_ = std::move(kept);
    // The index stores positions in the vector, so it can only be built once the dropped regions
    // are gone.
    for (size_t i = 0; i < atlas->regions_.size(); ++i)
        atlas->regionIndex_.emplace(atlas->regions_[i].name, i);
    return atlas;
}

// The pointer refers into this atlas and is valid only while the atlas lives; an unknown name
// gives null.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    auto it = regionIndex_.find(std::string(name));
    return it == regionIndex_.end() ? nullptr : &regions_[it->second];
}

}  // namespace skel
