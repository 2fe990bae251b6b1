// CJK fallback fonts without the process-wide choice: the variant of a locale name and
// of a Windows language id, and the candidate files found in a stand-in Windows
// folder.
#include "cjk_folder.h"
#include "support/env.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using kivtest::FakeWindowsFolder;
using kivtest::ScopedEnv;

struct VariantCase {
    const char* locale;
    int32_t variant;
};

TEST(CjkVariant, LocaleNames) {
    const std::string long_tail = "zh-" + std::string(60, 'x') + "-tw"; // "-tw" lies past 63 characters
    const VariantCase cases[] = {
        {"zh_TW.UTF-8", 1}, {"ZH-Hant-HK", 2},  {"zh", 0},      {"zhx-tw", 0},    {"en-US", 0},
        {nullptr, 0},       {"", 0},            {"z", 0},       {"zh_HK", 2},     {"zh-MO", 2},
        {"zh-Hant", 1},     {"zh_CN.GB2312", 0}, {"zh_CN.x-tw", 0}, {"zh@tw", 0}, {"zh_TW@euro", 1},
        {"en_TW", 0},       {long_tail.c_str(), 0},
    };
    for (const VariantCase& c : cases)
        EXPECT_EQ(kiv_font_cjk_variant(c.locale), c.variant) << (c.locale ? c.locale : "(null)");
}

TEST(CjkVariant, WindowsLanguageIds) {
    struct Case {
        uint32_t langid;
        int32_t variant;
    };
    const Case cases[] = {
        {0x0404, 1}, // Chinese, Taiwan
        {0x0804, 0}, // Chinese, PRC
        {0x0C04, 2}, // Chinese, Hong Kong
        {0x1004, 0}, // Chinese, Singapore
        {0x1404, 2}, // Chinese, Macau
        {0x7C04, 0}, // Chinese, traditional script without a region
        {0x0409, 0}, // English, United States
        {0x0411, 0}, // Japanese
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_font_cjk_variant_langid(c.langid), c.variant) << std::hex << c.langid;
}

TEST(CjkVariant, SystemVariantFollowsTheMessageLocale) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        int32_t variant;
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_TW.UTF-8", 1},
        {"zh_HK", nullptr, "zh_TW.UTF-8", 2},
        {"", "zh_TW", "C", 1},
        {nullptr, nullptr, nullptr, 0},
        {"C", nullptr, "zh_TW", 0},
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.lc_all), messages("LC_MESSAGES", c.lc_messages), lang("LANG", c.lang);
        EXPECT_EQ(kiv_font_cjk_variant_system(), c.variant) << (c.lang ? c.lang : "(null)");
    }
}

// The file names of the records, after the folder.
std::vector<std::string> listed(const FakeWindowsFolder& win, const kiv_font_cjk_candidate* records, int32_t n) {
    std::vector<std::string> names;
    const std::string folder = win.font("");
    for (int32_t i = 0; i < n; i++) {
        std::string path = records[i].path;
        EXPECT_EQ(path.compare(0, folder.size(), folder), 0) << path;
        names.push_back(path.substr(folder.size()));
        EXPECT_STREQ(records[i].label, "");
        EXPECT_EQ(records[i].face_index, 0);
    }
    return names;
}

using Names = std::vector<std::string>;

TEST(CjkCandidates, VariantFilesComeFirst) {
    FakeWindowsFolder win;
    for (const char* name : {"mingliu.ttc", "msyh.ttc", "msjh.ttc", "NotoSansCJKsc-Regular.otf"}) win.add_font(name);
    win.add_folder("simhei.ttf"); // a folder under a font's name is no font
    ScopedEnv windir("WINDIR", win.root().c_str());
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    const Names simplified_first = {"msyh.ttc", "NotoSansCJKsc-Regular.otf", "msjh.ttc", "mingliu.ttc"};
    const Names traditional_first = {"msjh.ttc", "mingliu.ttc", "msyh.ttc", "NotoSansCJKsc-Regular.otf"};
    const Names list_order = {"msyh.ttc", "msjh.ttc", "mingliu.ttc", "NotoSansCJKsc-Regular.otf"};
    struct Case {
        int32_t variant;
        const char* lang; // the system's language, for variants outside 0..2
        const Names& names;
    };
    const Case cases[] = {
        {0, "zh_TW", simplified_first},  {1, "C", traditional_first},     {2, "zh_TW", list_order},
        {3, "zh_TW", traditional_first}, {-1, "zh_CN", simplified_first}, {99, "zh_HK", list_order},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ScopedEnv lang("LANG", c.lang);
        kiv_font_cjk_candidate records[16];
        int32_t n = kiv_font_cjk_candidates(c.variant, records, 16);
        EXPECT_EQ(listed(win, records, n), c.names);
    }
    ScopedEnv lang("LANG", "zh_TW.UTF-8");
    kiv_font_cjk_candidate records[16];
    int32_t n = kiv_font_cjk_candidates_system(records, 16);
    EXPECT_EQ(listed(win, records, n), traditional_first);
}

TEST(CjkCandidates, RoomForRecords) {
    FakeWindowsFolder win;
    for (const char* name : {"msyh.ttc", "Deng.ttf", "simsun.ttc"}) win.add_font(name);
    ScopedEnv windir("WINDIR", win.root().c_str());
    kiv_font_cjk_candidate records[4];
    memset(records, 0x5A, sizeof records);
    EXPECT_EQ(kiv_font_cjk_candidates(0, records, 2), 2);
    EXPECT_EQ(listed(win, records, 2), (Names{"msyh.ttc", "Deng.ttf"}));
    EXPECT_EQ((uint8_t)records[2].path[0], 0x5A); // nothing written past n
    EXPECT_EQ(kiv_font_cjk_candidates(0, records, 0), 0);
    EXPECT_EQ(kiv_font_cjk_candidates(0, records, -3), 0);
    EXPECT_EQ(kiv_font_cjk_candidates(0, nullptr, 4), 0);
}

TEST(CjkCandidates, APathLongerThanTheRecordIsSkippedNotCut) {
    FakeWindowsFolder win;
    win.add_font("msyh.ttc");
    win.add_font("NotoSansCJK-Regular.ttc");
    // What cutting the longer name's path at 1,023 bytes would name.
    win.add_font("NotoSans");
    // "/." steps keep naming the same folder while the text grows: msyh.ttc's path
    // then takes 1,023 bytes, and the Noto font's 15 more.
    std::string windir = win.root();
    const size_t fixed = strlen("/Fonts/msyh.ttc");
    while (windir.size() + fixed + 2 <= 1023) windir += "/.";
    if (windir.size() + fixed < 1023) windir += "/";
    ASSERT_EQ(windir.size() + fixed, 1023u);
    ScopedEnv env("WINDIR", windir.c_str());
    kiv_font_cjk_candidate records[16];
    ASSERT_EQ(kiv_font_cjk_candidates(0, records, 16), 1);
    EXPECT_EQ(std::string(records[0].path), windir + "/Fonts/msyh.ttc");
}

} // namespace
