#pragma once
// Numbers as text and back, the way std::to_chars and std::from_chars do it: the shortest text
// that reads back to the same value (fixed or scientific, whichever is shorter, fixed on a tie),
// and a strict reading of a whole decimal number. Where the standard library has no floating-
// point to_chars / from_chars (the WebAssembly build's), a fallback on printf and strtod gives
// the same bytes; both are always built, so tests compare them with the library's.
#include <charconv>
#include <string>
#include <string_view>

namespace engine {

// Shortest round-trip text of a finite value ("0.1", "1e+22", "-0").
std::string shortestText(double v);
std::string shortestText(float v);

// Reads all of `s` as a decimal number: an optional '-', digits with an optional point and, unless
// `fixed`, an optional exponent; "inf" and "nan" as from_chars reads them. False for anything
// else, for trailing characters and for a value out of the type's range.
bool readNumber(std::string_view s, double& out, bool fixed = false);

namespace fallback {
// The printf / strtod versions (tests compare them with the standard library's).
std::string shortestText(double v);
std::string shortestText(float v);
std::from_chars_result fromChars(const char* first, const char* last, double& out,
                                 std::chars_format fmt = std::chars_format::general);
}  // namespace fallback

}  // namespace engine
