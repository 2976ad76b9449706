#pragma once
// UTF-8 for labels, the trace and the exports: one decoder that accepts only well-formed
// sequences (no overlong forms, no surrogates, nothing past U+10FFFF) and the matching encoder.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The code point whose UTF-8 sequence starts at s[i] (i < s.size()) in `cp`, and the length of
// that sequence (1 to 4); 0 when the bytes there do not start a well-formed sequence.
size_t decodeUtf8At(std::string_view s, size_t i, char32_t& cp);
// Decodes UTF-8 into code points; each byte that does not start a well-formed sequence becomes
// one U+FFFD.
std::u32string decodeUtf8(std::string_view s);
// Encodes code points; a surrogate or a value past U+10FFFF becomes U+FFFD.
std::string encodeUtf8(const std::u32string& s);

}  // namespace engine
