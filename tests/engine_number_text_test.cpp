// Numbers as text: the printf / strtod fallback of the WebAssembly build writes and reads exactly
// what the standard library's to_chars / from_chars do, over edge cases and millions of values.
// Natively both run and are compared value by value; the WebAssembly build has no library
// conversion, so there each sequence's text is checked against a digest taken from the native
// library.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <version>

#include "engine/NumberText.h"

namespace {

using engine::fallback::fromChars;

#if defined(__cpp_lib_to_chars)
constexpr bool kHaveLibrary = true;
template <class T>
std::string libraryText(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}
#else
constexpr bool kHaveLibrary = false;
template <class T>
std::string libraryText(T) {
    return {};
}
#endif

// FNV-1a over every text of a sequence, each followed by a line break.
struct Digest {
    uint64_t h = 14695981039346656037ull;
    void add(const std::string& s) {
        for (char c : s + "\n") h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
};

// The values of one sequence, the same on every platform (mt19937_64 is fully specified).
enum class Kind { TraceLike, FloatBits, DoubleBits };

// The bits of a value as another type (std::bit_cast, where the library has it).
template <class To, class From>
To bitsAs(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <class Fn>
void forEachValue(Kind kind, int count, Fn fn) {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < count; ++i) {
        const uint64_t r = rng();
        switch (kind) {
            case Kind::TraceLike: {
                // What a trace holds: frame times, scaled and offset design coordinates, volumes,
                // and floats of such values.
                const double frames = static_cast<double>(r % 216000) / 60;
                const double coord =
                    static_cast<double>(static_cast<int64_t>(r >> 20) % 200000) / 97;
                const double v = (i % 3 == 0)   ? frames
                                 : (i % 3 == 1) ? coord * 0.75
                                                : frames * coord;
                fn(v, static_cast<float>(v));
                break;
            }
            case Kind::FloatBits: {
                const float f = bitsAs<float>(static_cast<uint32_t>(r));
                if (std::isfinite(f)) fn(static_cast<double>(f), f);
                break;
            }
            case Kind::DoubleBits: {
                const double d = bitsAs<double>(r);
                if (std::isfinite(d)) fn(d, 0.0f);
                break;
            }
        }
    }
}

struct Sequence {
    Kind kind;
    int count;
    uint64_t digest;  // of the library's text of every value (double, then float)
};

// Digests taken from the native library's to_chars.
const Sequence kSequences[] = {
    {Kind::TraceLike, 1000000, 0x5a59b7e61f2cea46ull},
    {Kind::FloatBits, 500000, 0xf399bb616d3b1ba3ull},
    {Kind::DoubleBits, 200000, 0xefd0751436eca787ull},
};

TEST(NumberText, FallbackWritesWhatTheLibraryWritesForEdgeValues) {
    const double d[] = {0.0,
                        -0.0,
                        0.1,
                        1.0 / 3,
                        -2.5,
                        100,
                        1e21,
                        1e22,
                        1e23,
                        123456789012345680000.0,
                        9007199254740993.0,
                        123456700000.0,
                        5e-324,
                        2.2250738585072014e-308,
                        2.225073858507201e-308,
                        std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::lowest(),
                        0.000001,
                        0.0000001,
                        1234567.0,
                        12345678.0,
                        std::ldexp(1.0, 1023),
                        std::ldexp(1.0, -1022),
                        std::ldexp(1.0, 90),
                        std::ldexp(1.0, -90)};
    for (double v : d) {
        if (kHaveLibrary) {
            EXPECT_EQ(engine::fallback::shortestText(v), libraryText(v)) << v;
        }
        const float f = static_cast<float>(v);
        if (kHaveLibrary && std::isfinite(f)) {
            EXPECT_EQ(engine::fallback::shortestText(f), libraryText(f)) << f;
        }
    }
    EXPECT_EQ(engine::fallback::shortestText(0.1), "0.1");
    EXPECT_EQ(engine::fallback::shortestText(1e22), "1e+22");
    EXPECT_EQ(engine::fallback::shortestText(-0.0), "-0");
    EXPECT_EQ(engine::fallback::shortestText(0.3f), "0.3");
    EXPECT_EQ(engine::fallback::shortestText(123456700000.0), "123456700000");
    // Every power of two in range: just above each the gap doubles.
    for (int e = -1074; e <= 1023 && kHaveLibrary; ++e) {
        const double v = std::ldexp(1.0, e);
        ASSERT_EQ(engine::fallback::shortestText(v), libraryText(v)) << "2^" << e;
        const float f = static_cast<float>(v);
        if (f != 0 && std::isfinite(f)) {
            ASSERT_EQ(engine::fallback::shortestText(f), libraryText(f)) << "2^" << e;
        }
    }
}

TEST(NumberText, FallbackWritesWhatTheLibraryWritesOverMillionsOfValues) {
    for (const Sequence& seq : kSequences) {
        Digest library, fallback;
        auto check = [&](auto v) {
            const std::string mine = engine::fallback::shortestText(v);
            fallback.add(mine);
            if (!kHaveLibrary) return;
            const std::string theirs = libraryText(v);
            library.add(theirs);
            ASSERT_EQ(mine, theirs) << std::hexfloat << v;
        };
        forEachValue(seq.kind, seq.count, [&](double d, float f) {
            check(d);
            if (seq.kind != Kind::DoubleBits) check(f);
        });
        if (kHaveLibrary) {
            EXPECT_EQ(library.h, seq.digest) << std::hex << library.h;
        }
        EXPECT_EQ(fallback.h, seq.digest) << std::hex << fallback.h;
    }
}

TEST(NumberText, FallbackReadsWhatTheLibraryReads) {
    struct Case {
        const char* text;
        bool ok;  // read in full, in range
        double value;
    };
    const Case general[] = {
        {"0", true, 0},
        {"12.783", true, 12.783},
        {"-1.5", true, -1.5},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1e3", true, 1000},
        {"1E-2", true, 0.01},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"+1", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"0x10", false, 0},
        {"1e400", false, 0},
        {"-1e400", false, 0},
        {"1e-400", false, 0},
        {"inf", true, INFINITY},
        {"-Infinity", true, -INFINITY},
        {"infx", false, 0},
        {"nan", true, NAN},
        {"nan(abc)", true, NAN},
        {"nan(", false, 0},
        {"1,5", false, 0},
        {"00012", true, 12},
        {"4.9e-324", true, 5e-324},
    };
    for (const Case& c : general) {
        const char* end = c.text + std::strlen(c.text);
        double mine = -7;
        auto r = fromChars(c.text, end, mine);
        const bool ok = r.ec == std::errc() && r.ptr == end;
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && !std::isnan(c.value)) {
            EXPECT_EQ(mine, c.value) << c.text;
        }
        if (!ok && r.ec != std::errc()) {
            EXPECT_EQ(mine, -7) << c.text << " changed the value";
        }
#if defined(__cpp_lib_to_chars)
        double theirs = -7;
        auto l = std::from_chars(c.text, end, theirs);
        EXPECT_EQ(r.ptr, l.ptr) << c.text;
        EXPECT_EQ(r.ec, l.ec) << c.text;
        if (l.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(mine, theirs) << c.text;
        }
        double mineFixed = 0, theirsFixed = 0;
        auto rf = fromChars(c.text, end, mineFixed, std::chars_format::fixed);
        auto lf = std::from_chars(c.text, end, theirsFixed, std::chars_format::fixed);
        EXPECT_EQ(rf.ptr, lf.ptr) << c.text << " (fixed)";
        EXPECT_EQ(rf.ec, lf.ec) << c.text << " (fixed)";
#endif
    }
    // Every text written reads back to its value.
    forEachValue(Kind::DoubleBits, 100000, [&](double d, float) {
        const std::string s = engine::fallback::shortestText(d);
        double back = 0;
        auto r = fromChars(s.data(), s.data() + s.size(), back);
        ASSERT_TRUE(r.ec == std::errc() && back == d) << s;
    });
}

}  // namespace
