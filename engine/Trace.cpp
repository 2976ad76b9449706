#include "engine/Trace.h"

#include <charconv>
#include <cmath>

namespace engine {

void Trace::event(std::string_view name, std::string_view fields) {
    if (!enabled()) return;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.3f ", time_);
    std::string line = stamp;
    line += name;
    if (!fields.empty()) {
        line += ' ';
        line += fields;
    }
    if (out_) {
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) writeFailed_ = true;
        line.pop_back();
    }
    if (observer_) observer_(line);
    if (name == "app.end") ended_ = true;
}

bool Trace::flush() {
    if (out_ && (std::fflush(out_) != 0 || std::ferror(out_))) writeFailed_ = true;
    return !writeFailed_;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t len = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Reject overlong forms, surrogates and values past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

std::string Trace::quote(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            size_t len = utf8SequenceLength(s, i);
            if (len == 0) {
                // A byte that is not part of valid UTF-8: the replacement character keeps the
                // line readable as UTF-8.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(s.substr(i, len));
                i += len;
            }
            continue;
        }
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

namespace {
template <class T>
std::string shortest(T v) {
    if (std::isnan(v)) return "0";
    if (std::isinf(v)) return v > 0 ? "1e+999" : "-1e+999";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
}  // namespace

std::string Trace::num(float v) {
    return shortest(v);
}
std::string Trace::num(double v) {
    return shortest(v);
}
std::string Trace::num(int v) {
    return std::to_string(v);
}
std::string Trace::num(unsigned v) {
    return std::to_string(v);
}

}  // namespace engine
