#pragma once
// Export outputs appear whole or not at all: the file is written beside the target under a
// temporary name and renamed over it only when complete; a failed write leaves nothing behind.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace commands {

// Exit status of the export tools: bad input (unknown episode or scene, unusable output path,
// malformed command line) is 2; a failure while exporting (no GL, unreadable assets) is 1.
constexpr int kExportOk = 0;
constexpr int kExportFailed = 1;
constexpr int kExportBadInput = 2;

// Checks before any work that `target` can be written: its folder exists and is writable and the
// target is not a folder. False with a reason.
bool checkOutputPath(const std::string& target, std::string& error);

// Calls `write` with a temporary path in the target's folder, then renames it over the target.
// The temporary file is removed when `write` or the rename fails. False with a reason.
bool writeAtomically(const std::string& target,
                     const std::function<bool(const std::string& path, std::string& error)>& write,
                     std::string& error);

// Writes `bytes` as the whole of a file.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace commands
