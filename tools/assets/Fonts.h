#pragma once
// The three fonts of the asset table, copied from Debian's free fonts under the asset names.
#include <string>

namespace gen {

// Copies the fonts into dir; the narration font gets the line gap that makes its line height
// at 55 px exactly 67 (a pitch of 72 with the label's spacing of 5). False with a reason.
bool writeFonts(const std::string& dir, const std::string& scratch, std::string& error);

}  // namespace gen
