/*
 * Formats events into stamped lines and hands each to the output and the observer, with helpers
 * that turn strings and numbers into field text. Both entry points call the hook first and then
 * share one writer; they differ only in whether muting stops them. Once app.end has been written,
 * the writer drops whatever follows, though the hook still hears it.
 */
#include "engine/Trace.h"

#include <cmath>

#include "engine/NumberText.h"
#include "engine/Utf8.h"

namespace engine {

void Trace::event(std::string_view name, std::string_view fields) {
    if (hook_) hook_(name, fields);
    if (muted_) return;
    write(name, fields);
}

void Trace::report(std::string_view name, std::string_view fields) {
    if (hook_) hook_(name, fields);
    write(name, fields);
}

void Trace::write(std::string_view name, std::string_view fields) {
    if (!enabled()) return;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.3f ", time_);
    std::string line = stamp;
    line += name;
    if (!fields.empty()) {
        line += ' ';
        line += fields;
    }
    // The newline is for the output alone and is removed again before the observer sees the line.
    if (out_) {
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) writeFailed_ = true;
        line.pop_back();
    }
    if (observer_) observer_(line);
    // Set last, so app.end itself is still written. A muted app.end event never gets here and so
    // does not end the trace.
    if (name == "app.end") ended_ = true;
}

bool Trace::flush() {
    // A failed write stays recorded until setOutput is called, so a later successful flush still
    // returns false. With no output there is nothing to flush.
    if (out_ && (std::fflush(out_) != 0 || std::ferror(out_))) writeFailed_ = true;
    return !writeFailed_;
}

std::string Trace::quote(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            char32_t cp = 0;
            const size_t len = decodeUtf8At(s, i, cp);
            if (len == 0) {
                // A byte that is not part of valid UTF-8: the replacement character keeps the
                // line readable as UTF-8.
                out += "\\ufffd";
                ++i;
            } else {
                // A valid sequence is copied whole and skipped by its length, while an invalid
                // byte advances by one so decoding resumes at the next.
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
                // Remaining control characters become two hex digits, so byte 0x1b is written as
                // \x1b and cannot break the line.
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
    // NaN and the infinities get fixed spellings, so the field still reads as a number.
    if (std::isnan(v)) return "0";
    if (std::isinf(v)) return v > 0 ? "1e+999" : "-1e+999";
    return shortestText(v);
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
