#include "platform/files/FolderFileSource.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

bool FolderFileSource::pathFor(const std::string& name, std::filesystem::path& out) const {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    out = folder_ / name;
    return true;
}

std::optional<std::vector<uint8_t>> FolderFileSource::read(const std::string& name) {
    std::filesystem::path path;
    std::error_code ec;
    if (!pathFor(name, path) || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool FolderFileSource::exists(const std::string& name) {
    std::filesystem::path path;
    std::error_code ec;
    return pathFor(name, path) && std::filesystem::is_regular_file(path, ec);
}

}  // namespace platform
