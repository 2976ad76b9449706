#include "player/PlayerSetup.h"

#include <system_error>

namespace player {

std::filesystem::path assetsFolder(const Options& options, const char* argv0) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "ferndrift", ec);
    return exe.parent_path() / "assets";
}

}  // namespace player
