/*
 * Defines the shared globals and their starting values; a new one that can change needs a line in
 * resetGlobals as well.
 */
#include "app/Globals.h"

namespace app {

bool isIphone5 = false;
bool isIphoneXS = false;
float i5Width = 0;
bool isContinueModeOn = false;
bool settingOpen = false;
engine::Node* LS_setting = nullptr;
bool isVerify = false;
const char* const randomNumText[10] = {"Zero", "One", "Two",   "Three", "Four",
                                       "Five", "Six", "Seven", "Eight", "Nine"};

void resetGlobals() {
    isIphone5 = false;
    isIphoneXS = false;
    i5Width = 0;
    isContinueModeOn = false;
    settingOpen = false;
    // Only the pointer is cleared, the node is not deleted.
    LS_setting = nullptr;
    isVerify = false;
}

}  // namespace app
