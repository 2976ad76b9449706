/*
 * Checks an output path before work begins, and later fills a temporary file that takes the
 * target's place by a rename. writeAtomically leaves the content to its callback, for which
 * writeBytes has a fitting shape once the bytes are bound. Failures come back as false with a
 * reason.
 */
#include "commands/export/OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace commands {

namespace fs = std::filesystem;

namespace {

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    // A bare name such as "book.epub" has an empty parent path, which would not pass as a
    // directory.
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

bool checkOutputPath(const std::string& target, std::string& error) {
    if (target.empty()) {
        error = "the output path is empty";
        return false;
    }
    const fs::path path(target);
    const fs::path folder = folderOf(path);
    // With an error code these queries do not throw; one that fails reads as false.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "cannot write " + target + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    if (fs::is_directory(path, ec)) {
        error = "cannot write " + target + ": it is a folder";
        return false;
    }
    // Creating and renaming entries needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    // A rename does not need write permission on the file it replaces, so this test is what spares
    // a read-only target.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) {
        error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool writeAtomically(const std::string& target,
                     const std::function<bool(const std::string& path, std::string& error)>& write,
                     std::string& error) {
    const fs::path path(target);
    // Hidden, in the same folder (so the rename stays on one file system), unique per process.
    const fs::path temp =
        folderOf(path) / ("." + path.filename().string() + ".part-" + std::to_string(::getpid()));
    std::error_code ec;
    if (!write(temp.string(), error)) {
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built first, because the removal below reuses ec.
        error = "cannot write " + target + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // release keeps the deleter from closing the file twice. Buffered bytes may reach the disk
    // only now, so a full disk can first show here.
    if (std::fclose(f.release()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace commands
