/*
 * Reads a named file from the folder in steps that each can stop the read: name, file type, size,
 * signature, then the remaining bytes. Both reading and the existence test get their path from
 * pathFor. A refusal text is set only when the size or the signature fails; other failures return
 * nothing and leave it empty.
 */
#include "platform/files/FolderFileSource.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/files/FileLimits.h"

namespace platform {

namespace {

std::string megabytes(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

}  // namespace

// On false, `out` is left as it was.
bool FolderFileSource::pathFor(const std::string& name, std::filesystem::path& out) const {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return false;
    }
    out = folder_ / name;
    return true;
}

std::optional<std::vector<uint8_t>> FolderFileSource::read(const std::string& name) {
    std::string refusal;
    return readChecked(name, refusal);
}

std::optional<std::vector<uint8_t>> FolderFileSource::readChecked(const std::string& name,
                                                                  std::string& refusal) {
    refusal.clear();
    std::filesystem::path path;
    std::error_code ec;
    // With `ec` passed, a file system error counts as no regular file instead of throwing.
    if (!pathFor(name, path) || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const FileKind& kind = fileKindOf(name);
    // Tested before any buffer is sized from the file's length; a file of exactly the limit
    // passes.
    if (size > kind.maxBytes) {
        refusal = std::string("too large for a ") + kind.kind + ": " + megabytes(size) +
                  " (at most " + megabytes(kind.maxBytes) + ")";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The first bytes first: a file not of its kind is not read further.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(size, kSignatureBytes)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return std::nullopt;
    if (!checkSignature(name, bytes, refusal)) return std::nullopt;
    bytes.resize(static_cast<size_t>(size));
    const auto rest =
        static_cast<std::streamsize>(size - std::min<uint64_t>(size, kSignatureBytes));
    if (rest > 0) {
        // Only the bytes after the signature are read, behind those already held.
        in.read(reinterpret_cast<char*>(bytes.data()) + kSignatureBytes, rest);
        // The file shrank while it was read: what was read is all there is.
        bytes.resize(kSignatureBytes + static_cast<size_t>(in.gcount()));
        if (in.bad()) return std::nullopt;
    }
    return bytes;
}

// Neither size nor signature is tested, so a file that exists may still be refused by readChecked.
bool FolderFileSource::exists(const std::string& name) {
    std::filesystem::path path;
    std::error_code ec;
    return pathFor(name, path) && std::filesystem::is_regular_file(path, ec);
}

}  // namespace platform
