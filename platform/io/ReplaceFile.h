#pragma once
// Outputs (exports, screenshots, the probe's picture) appear whole or not at all, and saving one
// over an existing file does what a user expects of "save over":
// - a regular target is written beside itself under a temporary name (".ferndrift-<pid>-<n>.part"
//   in its folder, short whatever the target's name) and renamed over it only when complete; the
//   new file keeps the old one's mode and, where the process may set it, its owner;
// - a symbolic link is followed: the file it points to is replaced, the link stays;
// - a character device or a FIFO (/dev/null, /dev/stdout, a named pipe) is written into
//   directly, never renamed over; other kinds of file (block devices, sockets) are refused;
// - a failed write leaves nothing behind, and the old target as it was.
// Temporary files of this naming left by a process that no longer runs (a killed export) are
// removed by the next replacement in the same folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using WriteFile = std::function<bool(const std::string& path, std::string& error)>;

// Checks before any work that `target` can be written: its folder exists and is writable, the
// target is not a folder or a kind of file refused above. False with a reason naming the path.
bool checkOutputPath(const std::string& target, std::string& error);

// Calls `write` with the path to write (a temporary beside the target, or the device itself),
// then renames the temporary over the target. False with a reason naming the target.
bool replaceFile(const std::string& target, const WriteFile& write, std::string& error);

// Writes `bytes` as the whole of the file at `path` (every write and the close checked).
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Removes the temporary files of the naming above in `folder` whose process has ended; returns
// how many went.
int removeStaleTemporaries(const std::string& folder);

}  // namespace platform
