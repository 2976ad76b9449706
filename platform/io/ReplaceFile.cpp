/*
 * Replaces output files whole by writing a temporary beside the target and renaming it. Both
 * checkOutputPath() and replaceFile() first resolve symbolic links, then choose by the kind of
 * file found. For regular or absent targets replaceFile() clears leftovers, creates the temporary,
 * runs the caller's writer on it, copies owner and mode, and renames last. The process id in each
 * temporary name is what lets a later run tell leftovers from files in use.
 */
#include "platform/io/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempPrefix = ".ferndrift-";
constexpr const char* kTempSuffix = ".part";
constexpr int kMaxLinks = 40;  // as the kernel's own limit for a path

// A bare name such as "shot.png" has an empty parent, which means the current folder.
fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The file a chain of symbolic links ends at (the path itself when it is none); a dangling link
// gives the path it points to, where the new file is made.
bool followLinks(const fs::path& target, fs::path& out, std::string& error) {
    out = target;
    // The bound ends a cycle such as a to b to a, which would otherwise be followed forever.
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        // Also false for a path that does not exist, which is how a dangling link ends the walk
        // with success.
        if (!fs::is_symlink(out, ec)) return true;
        const fs::path to = fs::read_symlink(out, ec);
        if (ec) {
            error = "cannot write " + target.string() + ": " + ec.message();
            return false;
        }
        // A relative link counts from the folder of the link, not the current one: out/a pointing
        // to b gives out/b.
        out = to.is_absolute() ? to : folderOf(out) / to;
    }
    error = "cannot write " + target.string() + ": too many levels of symbolic links";
    return false;
}

enum class Kind { None, Regular, Stream, Refused, Folder };

// None covers any failure of stat, not just an absent file; st is to be used only for the other
// kinds.
Kind kindOf(const fs::path& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) return Kind::None;
    if (S_ISREG(st.st_mode)) return Kind::Regular;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return Kind::Stream;
    return Kind::Refused;
}

std::string failure(const std::string& target, const std::string& why) {
    return "cannot write " + target + ": " + why;
}

// A new, empty temporary file in `folder` with the default mode (0666 less the umask).
bool makeTemporary(const fs::path& folder, fs::path& out, std::string& error,
                   const std::string& target) {
    // Shared by all calls in the process, so successive temporaries get different numbers.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        out = folder / (kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                        kTempSuffix);
        // O_EXCL makes the call fail if the name exists, even as a link, so no existing file is
        // opened or emptied.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        // Only a taken name is worth another number; other errors, such as a denied folder, would
        // just repeat.
        if (errno != EEXIST) break;
    }
    error = failure(target, std::strerror(errno));
    return false;
}

// The process id in a temporary's name, or 0 when the name is not of our naming.
pid_t temporaryOwner(const std::string& name) {
    const std::string prefix = kTempPrefix, suffix = kTempSuffix;
    // The name must be longer than both ends together, or prefix and suffix could overlap and
    // leave no middle.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    const std::string middle =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const size_t dash = middle.find('-');
    // Accepts digits, one dash, digits. At most nine digits before the dash keep the number within
    // pid_t: "4242-0" passes and gives 4242.
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() ||
        middle.find_first_not_of("0123456789-") != std::string::npos ||
        middle.find('-', dash + 1) != std::string::npos || dash > 9) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(middle.substr(0, dash)));
}

}  // namespace

bool checkOutputPath(const std::string& target, std::string& error) {
    if (target.empty()) {
        error = "the output path is empty";
        return false;
    }
    fs::path path;
    if (!followLinks(target, path, error)) return false;
    const fs::path folder = folderOf(path);
    std::error_code ec;
    struct stat st {};
    switch (kindOf(path, st)) {
        case Kind::Folder:
            error = failure(target, "it is a folder");
            return false;
        case Kind::Refused:
            error = failure(target, "it is neither a regular file nor a character device or pipe");
            return false;
        case Kind::Stream:
            // The device or pipe is written in place, so the folder's permissions do not matter.
            if (::access(path.c_str(), W_OK) != 0) {
                error = failure(target, std::strerror(errno));
                return false;
            }
            return true;
        case Kind::Regular:
        case Kind::None:
            break;
    }
    if (!fs::is_directory(folder, ec)) {
        error = failure(target, "the folder " + folder.string() + " does not exist");
        return false;
    }
    // Creating and renaming entries needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = failure(target, std::strerror(errno));
        return false;
    }
    // A rename needs rights on the folder only, so a read-only target has to be refused
    // explicitly.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) {
        error = failure(target, std::strerror(errno));
        return false;
    }
    return true;
}

bool replaceFile(const std::string& target, const WriteFile& write, std::string& error) {
    fs::path path;
    if (!followLinks(target, path, error)) return false;
    struct stat old {};
    const Kind kind = kindOf(path, old);
    // checkOutputPath() resolves the same path and supplies the refusal text for these kinds.
    if (kind == Kind::Folder || kind == Kind::Refused) return checkOutputPath(target, error);
    if (kind == Kind::Stream) {
        // Nothing to rename over: the bytes go to the device or pipe as they are made.
        if (write(path.string(), error)) return true;
        // Wraps the writer's reason only if it does not already name the target.
        if (error.find(target) == std::string::npos) error = failure(target, error);
        return false;
    }

    const fs::path folder = folderOf(path);
    removeStaleTemporaries(folder.string());
    fs::path temp;
    // The temporary shares the target's folder so that the final rename stays within one
    // directory.
    if (!makeTemporary(folder, temp, error, target)) return false;
    std::error_code ec;
    if (!write(temp.string(), error)) {
        // Cleanup reports into ec, so the writer's reason in error survives.
        fs::remove(temp, ec);
        // The message is about the target, not the temporary name it was written under.
        for (size_t at; (at = error.find(temp.string())) != std::string::npos;) {
            error.replace(at, temp.string().size(), target);
        }
        return false;
    }
    // Owner before mode, because chown can clear the set-id bits that chmod then restores. EPERM
    // is tolerated: an ordinary user keeps the new file under their own id. The mask drops the
    // file type, so 0100644 becomes 0644.
    if (kind == Kind::Regular) {
        // Save over keeps the old file's mode, and its owner where the process may give it.
        if (::chown(temp.c_str(), old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            error = failure(target, std::strerror(errno));
            fs::remove(temp, ec);
            return false;
        }
        ::chmod(temp.c_str(), old.st_mode & 07777);
    }
    // The rename swaps the entry in one step: a reader opens either the old file or the complete
    // new one. It uses the resolved path, which leaves a symbolic link in place.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = failure(target, std::strerror(errno));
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
        error = failure(path, std::strerror(errno));
        return false;
    }
    // An empty vector may have a null data pointer, so it skips the write and yields an empty
    // file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        error = failure(path, std::strerror(errno));
        return false;
    }
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here.
    // release() first, so that the deleter does not close the file again.
    if (std::fclose(f.release()) != 0) {
        error = failure(path, std::strerror(errno));
        return false;
    }
    return true;
}

int removeStaleTemporaries(const std::string& folder) {
    int removed = 0;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be listed ends the loop with the
    // count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = temporaryOwner(it->path().filename().string());
        // Skips foreign names, and this process's own temporaries, which may still be in use.
        if (owner <= 0 || owner == ::getpid()) continue;
        // A process of that id that still runs may be writing it: left alone.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        // Reached only if the signal-0 probe found no such process; EPERM would mean one running
        // under another user. The separate code keeps one failed removal from ending the scan.
        std::error_code rec;
        if (it->is_regular_file(rec) && fs::remove(it->path(), rec)) ++removed;
    }
    return removed;
}

}  // namespace platform
