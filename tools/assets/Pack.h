#pragma once
// Makes the whole asset pack into a temporary folder beside OUT_DIR and renames it into place at
// the end, so OUT_DIR holds either the previous pack or the complete new one, never a part.
#include <string>

namespace gen {

// 0 on success; otherwise prints the reason and leaves OUT_DIR as it was.
int makePack(const std::string& outDir);

}  // namespace gen
