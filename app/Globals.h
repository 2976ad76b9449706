#pragma once
// The process-wide globals through which the screens talk to each other (all on the main thread,
// zero at load, never saved).
#include "engine/Node.h"

namespace app {

extern bool isIphone5;                       // standard profile
extern bool isIphoneXS;                      // wide profile
extern float i5Width;                        // horizontal inset: 130 standard, 220 wide
extern bool isContinueModeOn;                // continue mode
extern bool settingOpen;                     // a settings popup is open
extern engine::Node* LS_setting;             // the popup opened over the episode select screen
extern bool isVerify;                        // the parental gate was passed
extern const char* const randomNumText[10];  // "Zero" .. "Nine"

// Resets every global to its load-time value (tests start each case from a fresh process state).
void resetGlobals();

}  // namespace app
