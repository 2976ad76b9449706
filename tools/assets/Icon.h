#pragma once
// The program's icon for the desktop: a rounded tile with the jungle under a morning sky and a
// fern frond in front, drawn with cairo at each size the icon themes use, so that the small
// sizes are drawn for their size rather than scaled down.
#include <string>
#include <vector>

namespace gen {

// The sizes installed under share/icons/hicolor/<N>x<N>/apps/.
const std::vector<int>& iconSizes();

// Writes OUT_DIR/hicolor/<N>x<N>/apps/<name>.png for every size. 0 on success; otherwise prints
// the reason.
int makeIcons(const std::string& outDir, const std::string& name);

}  // namespace gen
