/*
 * Decides from a file's name and first bytes whether it may be read as an asset. The lower-cased
 * extension picks a size limit from a table in one function and a signature test in the other; the
 * two share only extensionOf. Nothing here opens a file: the caller supplies the name and the
 * bytes.
 */
#include "platform/files/FileLimits.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

struct KindRow {
    const char* extension;  // lower case
    FileKind kind;
};

// A new extension needs a row here and a branch in checkSignature; without the branch its content
// passes unexamined.
const KindRow kKinds[] = {
    {".png", {"picture", 64 * kMiB}}, {".json", {"skeleton data file", 64 * kMiB}},
    {".atlas", {"atlas", 16 * kMiB}}, {".ttf", {"font", 32 * kMiB}},
    {".otf", {"font", 32 * kMiB}},    {".mp3", {"sound", 64 * kMiB}},
    {".wav", {"sound", 128 * kMiB}},
};
const FileKind kOther{"file", 16 * kMiB};

// Taken from the last dot on, so "a.b.PNG" gives ".png"; a name without a dot gives an empty
// string, which matches no row.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The length is tested first, so a head that is too short fails without a read past its end.
bool startsWith(const std::vector<uint8_t>& head, const char* bytes, size_t n, size_t at = 0) {
    return head.size() >= at + n && std::memcmp(head.data() + at, bytes, n) == 0;
}

}  // namespace

const FileKind& fileKindOf(const std::string& name) {
    const std::string ext = extensionOf(name);
    for (const KindRow& row : kKinds)
        if (ext == row.extension) return row.kind;
    return kOther;
}

bool checkSignature(const std::string& name, const std::vector<uint8_t>& head, std::string& error) {
    const std::string ext = extensionOf(name);
    bool ok = true;
    const char* what = "";
    if (ext == ".png") {
        ok = startsWith(head, "\x89PNG\r\n\x1a\n", 8);
        what = "not a PNG file";
    } else if (ext == ".json") {
        // A JSON object, after an optional byte-order mark and white space.
        size_t at = startsWith(head, "\xEF\xBB\xBF", 3) ? 3 : 0;
        while (at < head.size() && std::isspace(head[at])) ++at;
        // A head of nothing but white space passes, as the object may begin after these bytes.
        ok = at == head.size() || head[at] == '{';
        what = "not a skeleton data file (no JSON object)";
    } else if (ext == ".ttf" || ext == ".otf") {
        // The lengths are passed explicitly because the first pattern begins with a NUL byte.
        ok = startsWith(head, "\x00\x01\x00\x00", 4) || startsWith(head, "OTTO", 4) ||
             startsWith(head, "true", 4) || startsWith(head, "ttcf", 4);
        what = "not a TrueType or OpenType font";
    } else if (ext == ".wav") {
        // Bytes 4 to 7 hold the RIFF chunk's size, which varies, so they are skipped.
        ok = startsWith(head, "RIFF", 4) && startsWith(head, "WAVE", 4, 8);
        what = "not a WAV file";
    } else if (ext == ".mp3") {
        // An ID3 tag, or an MPEG audio frame's sync bits.
        ok = startsWith(head, "ID3", 3) ||
             (head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
        what = "not an MP3 file (no MPEG audio in it)";
    } else if (ext == ".atlas") {
        // Text: no NUL byte where its first page name should be.
        ok = std::find(head.begin(), head.end(), 0) == head.end();
        what = "not an atlas (not text)";
    }
    if (!ok) error = what;
    return ok;
}

}  // namespace platform
