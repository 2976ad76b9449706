#include "engine/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <version>

namespace engine {

#if defined(__cpp_lib_to_chars)
constexpr bool kLibraryConversions = true;
#else
constexpr bool kLibraryConversions = false;
#endif

namespace {

template <class T>
std::string libraryShortest(T v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#else
    return fallback::shortestText(v);
#endif
}

// Digits d1 d2 ... dn and exponent E of d1.d2...dn x 10^E (n at most 17 for a rounding, 40 for
// the long print).
struct Decimal {
    char digits[48];
    int count = 0;
    int exponent = 0;
    std::string_view view() const { return {digits, static_cast<size_t>(count)}; }
};

// The next decimal of as many digits upwards (999 becomes 100 with one more in the exponent).
void nextUp(Decimal& d) {
    int i = d.count - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits[0] = '1';  // the others are all '0' now
        ++d.exponent;
    }
}

// The value's first significant digits, correctly rounded by printf, which works exactly.
Decimal printed(double v, int precision) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    Decimal d;
    const char* p = buf;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

// The value's significant digits, printed once far beyond the 17 a double may need; each shorter
// rounding is then taken from them.
class Digits {
  public:
    explicit Digits(double v) : v_(v), long_(printed(v, kLong)) {}

    // The value correctly rounded to `precision` digits.
    Decimal rounded(int precision) const {
        const std::string_view tail = long_.view().substr(static_cast<size_t>(precision));
        if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos) {
            // Half way in the long digits, which are themselves rounded: only an exact print
            // tells which way it goes.
            return printed(v_, precision);
        }
        Decimal d = long_;
        d.count = precision;
        if (tail[0] >= '5') nextUp(d);
        return d;
    }

  private:
    static constexpr int kLong = 40;
    double v_;
    Decimal long_;
};

// d1.d2...dn e[+-]XX into `out` (at least 32 bytes); returns the length.
int writeScientific(const Decimal& d, char* out) {
    int n = 0;
    out[n++] = d.digits[0];
    if (d.count > 1) {
        out[n++] = '.';
        for (int i = 1; i < d.count; ++i) out[n++] = d.digits[i];
    }
    out[n++] = 'e';
    out[n++] = d.exponent < 0 ? '-' : '+';
    const int e = std::abs(d.exponent);
    if (e >= 100) out[n++] = static_cast<char>('0' + e / 100);
    out[n++] = static_cast<char>('0' + e / 10 % 10);
    out[n++] = static_cast<char>('0' + e % 10);
    out[n] = '\0';
    return n;
}

std::string fixedText(const Decimal& d) {
    const std::string digits(d.view());
    const int n = d.count;
    if (d.exponent < 0)
        return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + digits;
    if (d.exponent + 1 >= n)
        return digits + std::string(static_cast<size_t>(d.exponent + 1 - n), '0');
    return digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(d.exponent + 1));
}

template <class T>
T readBack(const Decimal& d) {
    char buf[48];
    writeScientific(d, buf);
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(buf, nullptr);
    } else {
        return std::strtod(buf, nullptr);
    }
}

template <class T>
bool powerOfTwo(T v) {
    int exp = 0;
    return std::frexp(v, &exp) == T(0.5) && v >= std::numeric_limits<T>::min();
}

template <class T>
std::string fallbackShortest(T value) {
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const T v = std::fabs(value);
    const std::string sign = value < 0 ? "-" : "";
    const Digits digits(static_cast<double>(v));
    // The decimal of p digits that reads back to v, if there is one: the nearest, or just above a
    // power of two (where the gap to the next value is twice the one below) the next one up.
    auto readsBack = [&](int p, Decimal& out) {
        out = digits.rounded(p);
        const T back = readBack<T>(out);
        if (back == v) return true;
        if (!powerOfTwo(v) || back > v) return false;
        nextUp(out);
        return readBack<T>(out) == v;
    };
    // If p digits read back, so do p + 1 (the nearest of p + 1 digits is no farther away), so the
    // fewest digits are found by halving the range; max_digits10 always read back.
    int lo = 1, hi = std::numeric_limits<T>::max_digits10;
    Decimal best = digits.rounded(hi), candidate;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (readsBack(mid, candidate)) {
            hi = mid;
            best = candidate;
        } else {
            lo = mid + 1;
        }
    }
    char sci[48];
    const int sciLength = writeScientific(best, sci);
    std::string fix = fixedText(best);
    if (fix.size() > static_cast<size_t>(sciLength)) return sign + sci;
    if (best.exponent + 1 > best.count) {
        // A whole number written in full shows its exact digits, as printf's %.0f would.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
        fix = buf;
    }
    return sign + fix;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWithNoCase(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last || (*p | 0x20) != *word) return false;
    }
    return true;
}

}  // namespace

namespace fallback {

std::string shortestText(double v) {
    return fallbackShortest(v);
}

std::string shortestText(float v) {
    return fallbackShortest(v);
}

std::from_chars_result fromChars(const char* first, const char* last, double& out,
                                 std::chars_format fmt) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    // "inf", "infinity", "nan" and "nan(chars)", in any case.
    if (startsWithNoCase(p, last, "inf")) {
        p += startsWithNoCase(p, last, "infinity") ? 8 : 3;
        out = negative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
        return {p, std::errc()};
    }
    if (startsWithNoCase(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last &&
                   (isDigit(*q) || *q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z')))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        out = negative ? -std::numeric_limits<double>::quiet_NaN()
                       : std::numeric_limits<double>::quiet_NaN();
        return {p, std::errc()};
    }
    const char* start = p;
    int digits = 0;
    bool nonZero = false;
    auto digitRun = [&] {
        for (; p != last && isDigit(*p); ++p, ++digits) nonZero = nonZero || *p != '0';
    };
    digitRun();
    if (p != last && *p == '.') {
        ++p;
        digitRun();
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (fmt != std::chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) ++q;
            p = q;
        }
    }
    const std::string text(start, p);
    const double value = std::strtod(text.c_str(), nullptr);
    // Out of range: too large for a double, or too small for its least subnormal.
    if (std::isinf(value) || (value == 0 && nonZero)) return {p, std::errc::result_out_of_range};
    out = negative ? -value : value;
    return {p, std::errc()};
}

}  // namespace fallback

std::string shortestText(double v) {
    return kLibraryConversions ? libraryShortest(v) : fallback::shortestText(v);
}

std::string shortestText(float v) {
    return kLibraryConversions ? libraryShortest(v) : fallback::shortestText(v);
}

bool readNumber(std::string_view s, double& out, bool fixed) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    const auto fmt = fixed ? std::chars_format::fixed : std::chars_format::general;
#if defined(__cpp_lib_to_chars)
    auto [ptr, ec] = std::from_chars(s.data(), end, out, fmt);
#else
    auto [ptr, ec] = fallback::fromChars(s.data(), end, out, fmt);
#endif
    return ec == std::errc() && ptr == end;
}

}  // namespace engine
