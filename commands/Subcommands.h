#pragma once
// Tools built into the player, chosen by the first argument ("ferndrift <name> ..."), apart from
// playing the story.
#include <string>
#include <vector>

namespace commands {

struct Subcommand {
    const char* name;   // the first argument that selects it ("skeleton", "--check-assets")
    const char* usage;  // one usage line, listed by --help
    // argv[0] is the sub-command's name; returns the process exit status.
    int (*run)(int argc, const char* const* argv);
};

const std::vector<Subcommand>& subcommands();
// The sub-command selected by argv[1], or null.
const Subcommand* findSubcommand(int argc, const char* const* argv);
// Runs `tool` on argv[0..argc) (argv[0] its name). The player's start-up log stays off standard
// error unless the arguments hold --verbose, which is taken out before the tool sees them; the
// tool's own messages are always written.
int runSubcommand(const Subcommand& tool, int argc, const char* const* argv);

}  // namespace commands
