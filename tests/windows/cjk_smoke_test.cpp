// The CJK candidate files under Wine: the Windows font folder's paths, the system's
// file test that passes over folders, and the variant of the interface language.
#include "kiv.h"
#include "smoke_support.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

namespace {

using kivsmoke::EnvVar;

TEST(CjkSmoke, CandidatesInTheWindowsFontFolder) {
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    ASSERT_GT(n, 0u);
    const std::string windir = std::string(temp, n) + "kiv-windir";
    const std::string fonts = windir + "\\Fonts";
    CreateDirectoryA(windir.c_str(), nullptr);
    CreateDirectoryA(fonts.c_str(), nullptr);
    CreateDirectoryA((fonts + "\\msyh.ttc").c_str(), nullptr); // a folder is no font
    const std::string font = fonts + "\\msjh.ttc";
    FILE* f = fopen(font.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not checked here", f);
    fclose(f);

    EnvVar env("WINDIR", windir.c_str());
    kiv_font_cjk_candidate records[4];
    ASSERT_EQ(kiv_font_cjk_candidates(0, records, 4), 1);
    EXPECT_EQ(std::string(records[0].path), font);
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_CHINESE) {
        EXPECT_EQ(kiv_font_cjk_variant_system(), 0);
    }

    DeleteFileA(font.c_str());
    RemoveDirectoryA((fonts + "\\msyh.ttc").c_str());
    RemoveDirectoryA(fonts.c_str());
    RemoveDirectoryA(windir.c_str());
}

} // namespace
