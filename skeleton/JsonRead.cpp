/*
 * Typed reads of optional JSON fields that never stop at the first bad one: a failed read records
 * a message and gives a fallback, zero or default colour. The readers that take a key look it up
 * through field(), so missing and null look alike, and ofKind() adds the type check for booleans,
 * strings and colours. The error string belongs to the caller, who can read many fields and test
 * ok() once.
 */
#include "skeleton/JsonRead.h"

#include <cmath>
#include <limits>

namespace skel {

// The result refers into `j`, or to one shared null, so it must not outlive `j`. A `j` that is not
// an object has no fields and gives null too.
const Json& field(const Json& j, const char* key) {
    static const Json kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

bool JsonRead::fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
}

float JsonRead::value(const Json& v, const char* what) {
    if (!v.is_number()) {
        fail(std::string(what) + " is not a number");
        return 0;
    }
    const double d = v.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite here but lies above the largest float,
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
        fail(std::string(what) + " is not a finite number");
        return 0;
    }
    return static_cast<float>(d);
}

// `out` is written only on success. 3.0 passes as 3, while 3.5 fails because its floor is 3.
bool JsonRead::whole(const Json& v, int lo, int hi, int& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Compared as doubles first: the conversion to int is defined only inside the range.
    if (!(d >= double(lo) && d <= double(hi)) || d != std::floor(d)) return false;
    out = static_cast<int>(d);
    return true;
}

int JsonRead::integerField(const Json& j, const char* key, int lo, int hi, int fallback) {
    const Json& f = field(j, key);
    if (f.is_null()) return fallback;
    int out = fallback;
    if (!whole(f, lo, hi, out)) {
        fail(std::string(key) + " is not a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi));
        return fallback;
    }
    return out;
}

float JsonRead::number(const Json& j, const char* key, float fallback) {
    const Json& f = field(j, key);
    if (f.is_null()) return fallback;
    return value(f, key);
}

const Json* JsonRead::ofKind(const Json& j, const char* key, bool (Json::*is)() const noexcept,
                             const char* kind) {
    const Json& f = field(j, key);
    if (f.is_null()) return nullptr;
    if (!(f.*is)()) {
        fail(std::string(key) + " is not " + kind);
        return nullptr;
    }
    return &f;
}

bool JsonRead::boolean(const Json& j, const char* key, bool fallback) {
    const Json* f = ofKind(j, key, &Json::is_boolean, "true or false");
    return f ? f->get<bool>() : fallback;
}

std::string JsonRead::string(const Json& j, const char* key, const std::string& fallback) {
    const Json* f = ofKind(j, key, &Json::is_string, "a string");
    return f ? f->get<std::string>() : fallback;
}

Color JsonRead::parseColor(const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8) {
        fail("bad colour \"" + hex + "\"");
        return {};
    }
    // Alpha starts at 1 and six digits fill only the first three entries.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = hex[i * 2 + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) {
                fail("bad colour \"" + hex + "\"");
                return {};
            }
            // "80" gives 8, then 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
            v = v * 16 + d;
        }
        c[i] = v / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

Color JsonRead::color(const Json& j, const char* key, Color fallback) {
    const Json* f = ofKind(j, key, &Json::is_string, "a colour");
    return f ? parseColor(f->get<std::string>()) : fallback;
}

}  // namespace skel
