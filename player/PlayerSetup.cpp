#include "player/PlayerSetup.h"

#include <system_error>

namespace player {

std::filesystem::path assetsFolderBeside(const Options& options,
                                         const std::filesystem::path& exeFolder) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    const std::filesystem::path beside = exeFolder / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    const std::filesystem::path installed =
        exeFolder.parent_path() / "share" / "ferndrift" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return beside;
}

std::filesystem::path assetsFolder(const Options& options, const char* argv0) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "ferndrift", ec);
    return assetsFolderBeside(options, exe.parent_path());
}

}  // namespace player
