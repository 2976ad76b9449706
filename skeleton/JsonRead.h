#pragma once
// Checked reads of optional JSON fields for the skeleton loader: a field of the wrong type, a
// number that is not finite, or a malformed colour records an error instead of throwing.
#include <string>

#include "skeleton/Json.h"
#include "skeleton/SkeletonData.h"

namespace skel {

// The field `key` of an object, or a null value when it has none (a null field reads the same as
// a missing one everywhere in the loader).
const Json& field(const Json& j, const char* key);

class JsonRead {
  public:
    explicit JsonRead(std::string& error) : error_(error) {}

    bool ok() const { return error_.empty(); }
    // Records the first error only; returns false so callers can `return fail(...)`.
    bool fail(const std::string& message);

    float number(const Json& j, const char* key, float fallback);
    bool boolean(const Json& j, const char* key, bool fallback);
    std::string string(const Json& j, const char* key, const std::string& fallback);
    // "rrggbbaa", or "rrggbb" with alpha 1.
    Color color(const Json& j, const char* key, Color fallback);
    Color parseColor(const std::string& hex);
    // A JSON number as a finite float (a double past the float range is refused, not turned
    // into infinity).
    float value(const Json& v, const char* what);
    // A whole JSON number in [lo, hi] (counts, orders, indices, offsets), checked before it
    // converts: false for anything else (NaN, fractions, values out of range), recording
    // nothing, so that the caller names what is wrong.
    static bool whole(const Json& v, int lo, int hi, int& out);
    // The field `key` as whole(); a field that is not one records an error and gives
    // `fallback`, as does a missing one (without an error).
    int integerField(const Json& j, const char* key, int lo, int hi, int fallback);

  private:
    // The field `key` when it is there and `is` holds for it; null when it is missing (nothing
    // recorded) or of another kind (the error "<key> is not <kind>").
    const Json* ofKind(const Json& j, const char* key, bool (Json::*is)() const noexcept,
                       const char* kind);

    std::string& error_;
};

}  // namespace skel
