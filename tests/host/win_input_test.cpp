// The window procedure's rules that need no Windows: the key table, WM_CHAR
// surrogate pairing, the composition string's UTF-8 and caret, the hit tests, and the
// bounded conversions of titles and paths.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WinInput, VirtualKeysMapToKeyCodes) {
    struct Case {
        uint32_t vk;
        int32_t key;
    };
    const Case cases[] = {
        {0x09, KIV_KEY_TAB},        {0x0D, KIV_KEY_ENTER},       {0x1B, KIV_KEY_ESCAPE},   {0x08, KIV_KEY_BACKSPACE},
        {0x2E, KIV_KEY_DELETE},     {0x20, KIV_KEY_SPACE},       {0x25, KIV_KEY_LEFT},     {0x27, KIV_KEY_RIGHT},
        {0x26, KIV_KEY_UP},         {0x28, KIV_KEY_DOWN},        {0x24, KIV_KEY_HOME},     {0x23, KIV_KEY_END},
        {0x21, KIV_KEY_PAGE_UP},    {0x22, KIV_KEY_PAGE_DOWN},   {'A', KIV_KEY_A},         {'Z', KIV_KEY_Z},
        {'0', KIV_KEY_0},           {'9', KIV_KEY_9},            {0xBD, KIV_KEY_MINUS},    {0xBB, KIV_KEY_EQUAL},
        {0xBC, KIV_KEY_COMMA},      {0xBE, KIV_KEY_PERIOD},      {0xBF, KIV_KEY_SLASH},    {0x70, KIV_KEY_F1},
        {0x7B, KIV_KEY_F12},        {0xDB, KIV_KEY_LEFT_BRACKET}, {0xDD, KIV_KEY_RIGHT_BRACKET},
        {0xBA, KIV_KEY_SEMICOLON},  {0xDE, KIV_KEY_APOSTROPHE},  {0xDC, KIV_KEY_BACKSLASH}, {0xC0, KIV_KEY_GRAVE},
        // Shift, Control, Alt and both Windows keys: a modifier change.
        {0x10, 0}, {0x11, 0}, {0x12, 0}, {0x5B, 0}, {0x5C, 0},
        // Ignored: F13, the numeric pad, Caps Lock, lower-case letters' codes.
        {0x7C, -1}, {0x60, -1}, {0x14, -1}, {'a', -1}, {0xFFFF, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_win_key_from_vk(c.vk), c.key) << std::hex << c.vk;
}

// Feeds WM_CHAR units and collects the text each one delivers.
std::vector<std::string> feed(std::initializer_list<uint32_t> units) {
    uint16_t pending = 0;
    std::vector<std::string> out;
    for (uint32_t u : units) {
        char buf[4];
        int32_t n = kiv_win_char_unit(&pending, u, buf);
        out.emplace_back(buf, (size_t)n);
    }
    return out;
}

TEST(WinInput, CharUnitsPairSurrogatesAndDropControls) {
    struct Case {
        std::initializer_list<uint32_t> units;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {{0x41}, {"A"}},
        {{0xE9}, {"\xC3\xA9"}},
        {{0x20AC}, {"\xE2\x82\xAC"}},
        {{0xD83D, 0xDE00}, {"", "\xF0\x9F\x98\x80"}},      // one 4-byte character
        {{0xDE00}, {""}},                                  // a lone low surrogate
        {{0xD83D, 0x41, 0xDE00}, {"", "A", ""}},           // the pending high one is dropped
        {{0xD83D, 0xD83C, 0xDF89}, {"", "", "\xF0\x9F\x8E\x89"}}, // a newer high one replaces it
        {{0x01, 0x1F, 0x7F, 0x20}, {"", "", "", " "}},     // Ctrl+A's 0x01, controls, DEL
        {{0x10041}, {"A"}},                                // only the low 16 bits count
    };
    for (const Case& c : cases) EXPECT_EQ(feed(c.units), c.want);
}

TEST(WinInput, PendingSurrogateIsClearedByAPair) {
    uint16_t pending = 0;
    char buf[4];
    kiv_win_char_unit(&pending, 0xD83D, buf);
    EXPECT_EQ(pending, 0xD83D);
    EXPECT_EQ(kiv_win_char_unit(&pending, 0xDE00, buf), 4);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(kiv_win_char_unit(&pending, 0xDE00, buf), 0); // no stale pairing later
}

TEST(WinInput, CompositionConvertsWithItsCaret) {
    struct Case {
        std::u16string text;
        int32_t cursor;
        std::string want;
        int32_t caret;
    };
    const Case cases[] = {
        {u"abc", 1, "abc", 1},
        {u"abc", 3, "abc", 3},                       // no unit has that index: the end
        {u"abc", -5, "abc", 0},                      // a negative cursor counts as 0
        {u"\u65e5\u672c", 1, "\xE6\x97\xA5\xE6\x9C\xAC", 3},
        {u"a\U0001F600b", 3, "a\xF0\x9F\x98\x80" "b", 5}, // after the pair
        {u"a\U0001F600b", 2, "a\xF0\x9F\x98\x80" "b", 5}, // inside the pair: after it
        {std::u16string(1, u'\xD83D') + u"x", 1, "\xEF\xBF\xBDx", 3}, // unpaired high
        {u"x" + std::u16string(1, u'\xDE00'), 9, "x\xEF\xBF\xBD", 4},  // unpaired low
        {u"", 0, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<char> out(c.text.size() * 3 + 1, 'Z');
        int32_t caret = -7;
        int32_t n = kiv_utf16_to_utf8_caret((const uint16_t*)c.text.data(), (int32_t)c.text.size(), c.cursor,
                                            out.data(), &caret);
        EXPECT_EQ(std::string(out.data(), (size_t)n), c.want);
        EXPECT_EQ(out[(size_t)n], 0);
        EXPECT_EQ(caret, c.caret) << c.want;
    }
}

TEST(WinInput, CompositionBufferOfThreeBytesPerUnitIsEnough) {
    // The worst case: every unit a lone surrogate or a 3-byte character.
    std::u16string text(100, u'\xDC00');
    std::vector<char> out(text.size() * 3 + 1);
    int32_t caret = 0;
    EXPECT_EQ(kiv_utf16_to_utf8_caret((const uint16_t*)text.data(), 100, 0, out.data(), &caret), 300);
}

TEST(WinInput, ResizeGridOfTheCompositionWindow) {
    // Window 100..300 x 50..250, borders 8 x 6.
    struct Case {
        int32_t x, y, hit;
    };
    const Case cases[] = {
        {100, 50, KIV_HT_TOPLEFT},    {200, 50, KIV_HT_TOP},        {299, 55, KIV_HT_TOPRIGHT},
        {100, 150, KIV_HT_LEFT},      {200, 150, KIV_HT_CLIENT},    {292, 150, KIV_HT_RIGHT},
        {107, 244, KIV_HT_BOTTOMLEFT}, {200, 249, KIV_HT_BOTTOM},   {299, 249, KIV_HT_BOTTOMRIGHT},
        {108, 56, KIV_HT_CLIENT},     {99, 150, KIV_HT_CLIENT},     {300, 150, KIV_HT_CLIENT}, // outside: go on
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_win_hit_grid(c.x, c.y, 100, 50, 300, 250, 8, 6), c.hit) << c.x << "," << c.y;
}

TEST(WinInput, LayeredWindowBorders) {
    struct Case {
        int32_t x, y;
        int resizable;
        int32_t hit;
    };
    const Case cases[] = {
        {-1, 10, 1, KIV_HT_NOWHERE}, {10, 100, 1, KIV_HT_NOWHERE}, {200, 10, 1, KIV_HT_NOWHERE},
        {0, 0, 1, KIV_HT_TOPLEFT},   {3, 50, 1, KIV_HT_LEFT},      {3, 96, 1, KIV_HT_BOTTOMLEFT},
        {196, 3, 1, KIV_HT_TOPRIGHT}, {199, 50, 1, KIV_HT_RIGHT},  {196, 99, 1, KIV_HT_BOTTOMRIGHT},
        {50, 3, 1, KIV_HT_TOP},      {50, 96, 1, KIV_HT_BOTTOM},   {50, 50, 1, KIV_HT_CLIENT},
        {0, 0, 0, KIV_HT_CLIENT},    {199, 99, 0, KIV_HT_CLIENT}, // maximised or without a thick frame
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_win_hit_layered(c.x, c.y, 200, 100, 4, 4, c.resizable), c.hit) << c.x << "," << c.y;
}

TEST(WinInput, CaptionAnswers) {
    EXPECT_EQ(kiv_win_hit_caption(0), KIV_HT_CLIENT);
    EXPECT_EQ(kiv_win_hit_caption(1), KIV_HT_CAPTION);
    EXPECT_EQ(kiv_win_hit_caption(2), KIV_HT_MAXBUTTON);
    EXPECT_EQ(kiv_win_hit_caption(7), KIV_HT_CLIENT);
}

// ---- UTF-8 and UTF-16 at the system boundary -------------------------------------

TEST(WinText, Utf8ToUtf16) {
    struct Case {
        const char* text;
        int32_t capacity;
        bool cut;
        std::u16string want;
        int32_t result;
    };
    const std::string pair_at_511 = std::string(510, 'w') + "\xF0\x9F\x98\x80";
    const Case cases[] = {
        {"abc", 8, false, u"abc", 3},
        {nullptr, 8, false, u"", 0},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 8, false, u"\u00e9\u20ac\U0001F600", 4},
        // Malformed, overlong (a NUL among them), surrogate and out-of-range forms.
        {"a\xC0\x80" "b", 8, false, u"a\uFFFDb", 3},
        {"\xE0\x80\xAF", 8, false, u"\uFFFD", 1},
        {"\xED\xA0\x80", 8, false, u"\uFFFD", 1},
        {"\xF4\x90\x80\x80", 8, false, u"\uFFFD", 1},
        {"\xFFx", 8, false, u"\uFFFDx", 2},
        {"\xE2\x82", 8, false, u"\uFFFD\uFFFD", 2}, // cut short by the terminator
        // Room: the terminator always has its unit; a pair is never split.
        {"abcd", 5, false, u"abcd", 4},
        {"abcd", 4, false, u"", -1},
        {"abcd", 4, true, u"abc", 3},
        {"a\xF0\x9F\x98\x80", 3, false, u"", -1},
        {"a\xF0\x9F\x98\x80", 3, true, u"a", 1},
        {"abc", 1, true, u"", 0},
        // The window text: 511 units, a pair across the last one left out.
        {pair_at_511.c_str(), 512, true, std::u16string(510, u'w'), 510},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> out((size_t)c.capacity + 1, 0x5A5A);
        int32_t n = kiv_utf8_to_utf16(c.text, out.data(), c.capacity, c.cut);
        EXPECT_EQ(n, c.result) << (c.text ? c.text : "(null)");
        EXPECT_EQ(std::u16string((const char16_t*)out.data()), c.want) << (c.text ? c.text : "(null)");
        EXPECT_EQ(out[(size_t)c.capacity], 0x5A5A); // nothing past the capacity
    }
    uint16_t untouched = 0x5A5A;
    EXPECT_EQ(kiv_utf8_to_utf16("a", &untouched, 0, true), -1);
    EXPECT_EQ(untouched, 0x5A5A);
}

TEST(WinText, Utf16ToUtf8LeavesNothingOfATextThatDoesNotFit) {
    struct Case {
        std::u16string text;
        int64_t size;
        std::string want;
        int64_t result;
    };
    const Case cases[] = {
        {u"abc", 4, "abc", 3},
        {u"abc", 3, "", -1},
        {u"C:\\d\u00e9j\u00e0\\\U0001F600.txt", 19, "C:\\d\xC3\xA9j\xC3\xA0\\\xF0\x9F\x98\x80.txt", 18},
        {u"C:\\d\u00e9j\u00e0\\\U0001F600.txt", 18, "", -1},
        {std::u16string(1, u'\xD83D') + u"x", 8, "\xEF\xBF\xBDx", 4},
        {u"x" + std::u16string(1, u'\xDE00'), 8, "x\xEF\xBF\xBD", 4},
        {u"", 1, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<char> out((size_t)c.size + 1, 'Z');
        EXPECT_EQ(kiv_utf16_to_utf8((const uint16_t*)c.text.c_str(), out.data(), c.size), c.result) << c.want;
        EXPECT_EQ(std::string(out.data()), c.want);
        if (c.result < 0) {
            // No byte of the text reached the buffer.
            for (int64_t i = 1; i <= c.size; i++) EXPECT_EQ(out[(size_t)i], 'Z') << i;
        }
    }
    char none = 'Z';
    EXPECT_EQ(kiv_utf16_to_utf8((const uint16_t*)u"a", &none, 0), -1);
    EXPECT_EQ(none, 'Z');
}

} // namespace
