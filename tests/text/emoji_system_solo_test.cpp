// The system emoji font, found through WINDIR: this program changes the environment,
// so it runs alone. On these machines the Windows path separators are part of the
// file name, so the font lies beside the folder WINDIR names.
#include "support/harness.h"
#include "text/font_bytes.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

using kivtest::Harness;

constexpr const char* kSmile = "\xE2\x98\xBA";

// A WINDIR for this test and the file its Fonts\seguiemj.ttf names.
struct FakeWindir {
    std::string windir, font;
    FakeWindir() {
        const char* tmp = getenv("TMPDIR");
        windir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kiv-windir-" + std::to_string(getpid());
        font = windir + "\\Fonts\\seguiemj.ttf";
        setenv("WINDIR", windir.c_str(), 1);
    }
    ~FakeWindir() {
        remove(font.c_str());
        unsetenv("WINDIR");
    }
    void write(const kivtest::Bytes& bytes) const {
        FILE* f = fopen(font.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
    }
};

TEST(EmojiSystemFont, LoadedFromTheFontsFolderOfWindir) {
    FakeWindir windir;
    windir.write(kivtest::read_font("emoji_colr.ttf"));
    Harness h;
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmile, -1), 1);
    EXPECT_EQ(h.ctx()->emoji->load_tried, 1);
    EXPECT_EQ(h.ctx()->emoji->ready, 1);
}

TEST(EmojiSystemFont, TriedOnceEvenWhenTheFileIsNoFont) {
    FakeWindir windir;
    windir.write(kivtest::Bytes(64, 0x5A));
    Harness h;
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmile, -1), 0);
    EXPECT_EQ(h.ctx()->emoji->load_tried, 1);
    // A usable font in its place later is not looked at again: one try per context.
    windir.write(kivtest::read_font("emoji_colr.ttf"));
    h.frames(1);
    h.begin();
    kiv_emoji_draw(h.ctx(), kSmile, -1, kiv_rect{0, 0, 20, 20});
    h.end();
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmile, -1), 0);
    // The host may still open it itself.
    EXPECT_EQ(kiv_emoji_font_load_system(h.ctx()), 1);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmile, -1), 1);
}

TEST(EmojiSystemFont, NoneWhenWindirHasNoFont) {
    FakeWindir windir;
    Harness h;
    EXPECT_EQ(kiv_emoji_font_load_system(h.ctx()), 0);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmile, -1), 0);
    EXPECT_EQ(h.ctx()->emoji->load_tried, 1);
}

} // namespace
