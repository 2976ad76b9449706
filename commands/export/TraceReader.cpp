/*
 * Takes a trace line apart in two stages: parseTraceLine cuts off time and name and leaves the
 * rest raw, and splitTraceFields breaks that rest into plain words and quoted strings. The
 * position `at` is handed between splitTraceFields and readQuoted, which moves it past what it has
 * read. Broken quoting is tolerated: an unclosed string runs to the end of the text.
 */
#include "commands/export/TraceReader.h"

#include <cstdlib>

#include "engine/Utf8.h"

namespace commands {

bool parseTraceLine(const std::string& line, TraceEvent& out) {
    const size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) return false;
    const std::string time = line.substr(0, space);
    char* end = nullptr;
    out.time = std::strtod(time.c_str(), &end);
    // The number must fill the whole first word: "12.5" passes, "12.5s" does not. `out.time` is
    // already overwritten by then.
    if (end != time.c_str() + time.size()) return false;
    const size_t nameEnd = line.find(' ', space + 1);
    // In "3.5 text.show 4" the spaces are at 3 and 13, so the name is the 13 - 3 - 1 = 9
    // characters from 4.
    out.name = line.substr(space + 1,
                           nameEnd == std::string::npos ? std::string::npos : nameEnd - space - 1);
    out.fields = nameEnd == std::string::npos ? "" : line.substr(nameEnd + 1);
    return !out.name.empty();
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the quoted string starting at fields[at] == '"'; `at` ends past the closing quote.
std::string readQuoted(const std::string& fields, size_t& at) {
    std::string out;
    for (++at; at < fields.size() && fields[at] != '"'; ++at) {
        if (fields[at] != '\\' || at + 1 >= fields.size()) {
            out += fields[at];
            continue;
        }
        const char c = fields[++at];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            case 'x':
                // \x41 gives 4 * 16 + 1 = 65, "A". Without two hex digits only the "\x" is dropped
                // and reading goes on after it.
                if (at + 2 < fields.size() && hexValue(fields[at + 1]) >= 0 &&
                    hexValue(fields[at + 2]) >= 0) {
                    out +=
                        static_cast<char>(hexValue(fields[at + 1]) * 16 + hexValue(fields[at + 2]));
                    at += 2;
                }
                break;
            case 'u':
                // The trace writes only \ufffd, for a byte that was not UTF-8.
                if (fields.compare(at + 1, 4, "fffd") == 0) {
                    out += engine::encodeUtf8(std::u32string(1, U'\uFFFD'));
                    at += 4;
                }
                break;
            default:
                out += c;
        }
    }
    if (at < fields.size()) ++at;
    return out;
}

}  // namespace

std::vector<std::string> splitTraceFields(const std::string& fields) {
    std::vector<std::string> out;
    size_t at = 0;
    // Runs of spaces add no fields, but a quoted "" adds an empty one, so later fields keep their
    // positions.
    while (at < fields.size()) {
        if (fields[at] == ' ') {
            ++at;
        } else if (fields[at] == '"') {
            out.push_back(readQuoted(fields, at));
        } else {
            const size_t end = fields.find(' ', at);
            out.push_back(
                fields.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? fields.size() : end;
        }
    }
    return out;
}

}  // namespace commands
