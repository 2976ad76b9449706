/*
 * Keeps one process-wide map from class name to popup factory, which registerPopup edits and
 * findPopup reads, so a popup must be registered before a menu looks it up.
 */
#include "app/Popups.h"

#include <map>

namespace app {

namespace {
// The table of popup classes, filled at start-up by player/Screens.cpp.
std::map<std::string, PopupFactory>& popupTable() {
    static std::map<std::string, PopupFactory> table;
    return table;
}
}  // namespace

PopupFactory registerPopup(const std::string& className, PopupFactory factory) {
    auto& table = popupTable();
    PopupFactory previous = nullptr;
    if (auto it = table.find(className); it != table.end()) {
        previous = it->second;
        table.erase(it);
    }
    // A null factory leaves the name erased, so the table holds no null entries.
    if (factory) table[className] = factory;
    return previous;
}

PopupFactory findPopup(const std::string& className) {
    auto& table = popupTable();
    auto it = table.find(className);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace app
