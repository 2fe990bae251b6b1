// The parts of the window procedure that need no Windows: the virtual-key table,
// WM_CHAR surrogate pairing, the IME composition string's conversion with its caret,
// the geometry of the non-client hit tests; and the bounded UTF-8 and UTF-16
// conversions of the text that crosses to the system (titles, paths).
#include "app_internal.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD; // stands for an unpaired surrogate

bool is_high(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
uint32_t pair(uint32_t high, uint32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

// Virtual keys outside the letter, digit and function-key runs, with their kiv_key.
struct vk_key {
    uint8_t vk;
    uint8_t key;
};
constexpr vk_key kKeyTable[] = {
    {0x09, 1},  {0x0D, 2},  {0x1B, 3},  {0x08, 4},  {0x2E, 5},  {0x20, 6},  {0x25, 7},  {0x27, 8},
    {0x26, 9},  {0x28, 10}, {0x24, 11}, {0x23, 12}, {0x21, 13}, {0x22, 14}, {0xBD, 51}, {0xBB, 52},
    {0xBC, 53}, {0xBE, 54}, {0xBF, 55}, {0xDB, 68}, {0xDD, 69}, {0xBA, 70}, {0xDE, 71}, {0xDC, 72},
    {0xC0, 73},
};
// Shift, Control, Alt (VK_MENU), left and right Windows keys.
constexpr uint8_t kModifierKeys[] = {0x10, 0x11, 0x12, 0x5B, 0x5C};

// The code point of the UTF-16 unit at *i (a pair, or U+FFFD for a lone surrogate) as
// UTF-8 in out when out is not null; advances *i past it and returns its byte count.
int32_t utf16_step(const uint16_t* units, int64_t* i, char* out) {
    uint32_t cp = units[*i];
    if (is_high(cp) && is_low(units[*i + 1])) {
        cp = pair(cp, units[*i + 1]);
        (*i)++;
    } else if (is_high(cp) || is_low(cp)) {
        cp = kReplacement;
    }
    (*i)++;
    char bytes[4];
    return kiv_utf8_encode(cp, out ? out : bytes);
}

} // namespace

int32_t kiv_win_key_from_vk(uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z') return (int32_t)vk - 50;
    if (vk >= '0' && vk <= '9') return (int32_t)vk - 7;
    if (vk >= 0x70 && vk <= 0x7B) return (int32_t)vk - 56; // F1..F12
    for (const vk_key& k : kKeyTable)
        if (k.vk == vk) return k.key;
    for (uint8_t m : kModifierKeys)
        if (m == vk) return 0;
    return -1;
}

int32_t kiv_win_char_unit(uint16_t* pending, uint32_t unit, char out[4]) {
    unit &= 0xFFFF;
    if (is_high(unit)) {
        *pending = (uint16_t)unit;
        return 0;
    }
    uint32_t cp = unit;
    if (is_low(unit)) {
        if (!*pending) return 0;
        cp = pair(*pending, unit);
    }
    *pending = 0;
    if (cp < 32 || cp == 127) return 0;
    return kiv_utf8_encode(cp, out);
}

int32_t kiv_utf16_to_utf8_caret(const uint16_t* units, int32_t count, int32_t cursor, char* out, int32_t* caret) {
    if (cursor < 0) cursor = 0;
    int32_t len = 0;
    *caret = -1;
    for (int32_t i = 0; i < count; i++) {
        if (i == cursor) *caret = len;
        uint32_t cp = units[i];
        if (is_high(cp) && i + 1 < count && is_low(units[i + 1])) {
            cp = pair(cp, units[i + 1]);
            // A cursor on the low half of a pair lands after the character.
            if (++i == cursor) *caret = len + 4;
        } else if (is_high(cp) || is_low(cp)) {
            cp = kReplacement;
        }
        len += kiv_utf8_encode(cp, out + len);
    }
    out[len] = 0;
    if (*caret < 0) *caret = len;
    return len;
}

int32_t kiv_utf8_to_utf16(const char* text, uint16_t* out, int32_t capacity, bool cut) {
    if (capacity < 1) return -1;
    if (!text) text = "";
    int32_t n = 0;
    for (int64_t i = 0; text[i];) {
        // Decoding stops at the terminator: a length past it is never read.
        int32_t avail = text[i + 1] == 0 ? 1 : text[i + 2] == 0 ? 2 : text[i + 3] == 0 ? 3 : 4;
        uint32_t cp;
        int32_t used = kiv_utf8_decode(text + i, avail, &cp);
        bool overlong = (used == 2 && cp < 0x80) || (used == 3 && cp < 0x800) || (used == 4 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
        int32_t units = cp >= 0x10000 ? 2 : 1;
        if (n + units > capacity - 1) {
            if (!cut) n = 0;
            out[n] = 0;
            return cut ? n : -1;
        }
        if (units == 2) {
            out[n++] = (uint16_t)(0xD800 + ((cp - 0x10000) >> 10));
            out[n++] = (uint16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[n++] = (uint16_t)cp;
        }
        i += used;
    }
    out[n] = 0;
    return n;
}

int64_t kiv_utf16_to_utf8(const uint16_t* units, char* out, int64_t size) {
    // Measured first, so that a text that does not fit leaves none of its bytes.
    int64_t total = 0;
    for (int64_t i = 0; units[i];) total += utf16_step(units, &i, nullptr);
    if (total > size - 1) {
        if (size > 0) out[0] = 0;
        return -1;
    }
    int64_t len = 0;
    for (int64_t i = 0; units[i];) len += utf16_step(units, &i, out + len);
    out[len] = 0;
    return len;
}

int32_t kiv_win_hit_grid(int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b, int32_t bx, int32_t by) {
    if (x < l || x >= r || y < t || y >= b) return KIV_HT_CLIENT;
    static constexpr int32_t kCells[3][3] = {{KIV_HT_TOPLEFT, KIV_HT_TOP, KIV_HT_TOPRIGHT},
                                             {KIV_HT_LEFT, KIV_HT_CLIENT, KIV_HT_RIGHT},
                                             {KIV_HT_BOTTOMLEFT, KIV_HT_BOTTOM, KIV_HT_BOTTOMRIGHT}};
    int32_t col = x < l + bx ? 0 : x >= r - bx ? 2 : 1;
    int32_t row = y < t + by ? 0 : y >= b - by ? 2 : 1;
    return kCells[row][col];
}

int32_t kiv_win_hit_layered(int32_t x, int32_t y, int32_t w, int32_t h, int32_t fx, int32_t fy, int resizable) {
    if (x < 0 || y < 0 || x >= w || y >= h) return KIV_HT_NOWHERE;
    if (!resizable) return KIV_HT_CLIENT;
    if (x < fx) return y < fy ? KIV_HT_TOPLEFT : y < h - fy ? KIV_HT_LEFT : KIV_HT_BOTTOMLEFT;
    if (x >= w - fx) return y < fy ? KIV_HT_TOPRIGHT : y < h - fy ? KIV_HT_RIGHT : KIV_HT_BOTTOMRIGHT;
    if (y < fy) return KIV_HT_TOP;
    if (y >= h - fy) return KIV_HT_BOTTOM;
    return KIV_HT_CLIENT;
}

int32_t kiv_win_hit_caption(int32_t caption_hit) {
    return caption_hit == 1 ? KIV_HT_CAPTION : caption_hit == 2 ? KIV_HT_MAXBUTTON : KIV_HT_CLIENT;
}
