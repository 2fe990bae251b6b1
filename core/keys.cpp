// The keyboard vocabulary's display names: what shortcut hints and key caps show.
#include "input_internal.h"

namespace {

// Indexed by key code; code 0 (a pure modifier change) has no name.
constexpr const char* kKeyNames[kiv_key_count] = {
    "",     "Tab", "Enter", "Esc", "Backspace", "Delete", "Space", "Left", "Right", "Up",  "Down", "Home",
    "End",  "PgUp", "PgDn", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",   "I",   "J",   "K",
    "L",    "M",   "N",    "O",   "P",  "Q",  "R",  "S",  "T",  "U",  "V",   "W",   "X",   "Y",
    "Z",    "0",   "1",    "2",   "3",  "4",  "5",  "6",  "7",  "8",  "9",   "-",   "=",   ",",
    ".",    "/",   "F1",   "F2",  "F3", "F4", "F5", "F6", "F7", "F8", "F9",  "F10", "F11", "F12",
    "[",    "]",   ";",    "'",   "\\", "`"};

} // namespace

extern "C" const char* kiv_key_name(int32_t key) {
    if (key < 1 || key >= kiv_key_count) return "";
    return kKeyNames[key];
}

// The table above follows the key codes; these pin the runs that the enum numbers
// implicitly.
static_assert(KIV_KEY_Z == 40 && KIV_KEY_9 == 50 && KIV_KEY_F12 == 67 && KIV_KEY_GRAVE == kiv_key_count - 1,
              "key codes and the name table disagree");
