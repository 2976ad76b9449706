#pragma once
// What an asset file may be, by its kind (its name's extension): the largest size read, and the
// first bytes that a file of the kind starts with. A file over its size or without its signature
// is refused before it is read whole, so a huge or mistaken file costs neither memory nor time.
// The figures leave room far above what the pack needs (README "Asset pack").
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FileKind {
    const char* kind;   // "picture", "skeleton data", ...
    uint64_t maxBytes;  // files larger than this are refused
};

// The kind of an asset by its name's extension (any other name: "file", the smallest limit).
const FileKind& fileKindOf(const std::string& name);
// Whether `head` (the file's first bytes, at most 16) starts as a file of `name`'s kind does.
// False with a reason in the player's words.
bool checkSignature(const std::string& name, const std::vector<uint8_t>& head, std::string& error);
// The number of bytes checkSignature wants.
constexpr size_t kSignatureBytes = 16;

// The pictures' pixel limits are in engine/PngHeader.h, checked by every PNG decoder.

}  // namespace platform
