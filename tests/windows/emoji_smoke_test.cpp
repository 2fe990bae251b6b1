// Runs inside tarn64.dll under Wine: the emoji font comes from the Fonts folder of
// WINDIR, here a scratch folder holding a small colour font under the system font's
// name, and its glyphs reach the renderer's texture hooks.
#include "kiv.h"
#include "tests/support/paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

struct EmojiTextures {
    int32_t colour_creates = 0; // 4-channel textures: the emoji texture
    int32_t updates = 0;
    std::vector<uint8_t> last_cell;
    int32_t last_stride = 0;
};

uint64_t create_texture(void* user, int32_t, int32_t, int32_t channels, const void*) {
    EmojiTextures* t = (EmojiTextures*)user;
    if (channels == 4) t->colour_creates++;
    return (uint64_t)(channels == 4 ? 2 : 1);
}

void update_texture(void* user, uint64_t texture, int32_t, int32_t, int32_t, int32_t h, const void* pixels,
                    int32_t stride) {
    EmojiTextures* t = (EmojiTextures*)user;
    if (texture != 2) return;
    t->updates++;
    t->last_cell.assign((const uint8_t*)pixels, (const uint8_t*)pixels + (size_t)stride * h);
    t->last_stride = stride;
}

void destroy_texture(void*, uint64_t) {}

} // namespace

TEST(WindowsSmoke, EmojiFontFromTheWindowsFolder) {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string windir = std::string(temp) + "kiv-windir-" + std::to_string(GetCurrentProcessId());
    const std::string fonts = windir + "\\Fonts", font = fonts + "\\seguiemj.ttf";
    ASSERT_TRUE(CreateDirectoryA(windir.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(fonts.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(kivtest::source_path(KIV_TEST_FONTS "/emoji_colr.ttf").c_str(), font.c_str(), FALSE));
    const char* old = getenv("WINDIR");
    const std::string saved = old ? old : "";
    _putenv(("WINDIR=" + windir).c_str());

    EmojiTextures textures;
    kiv_ctx_options o{};
    o.texture_ops = {&textures, create_texture, update_texture, destroy_texture};
    kiv_ctx* ctx = kiv_ctx_create(&o);
    const char* smile = "\xE2\x98\xBA\xEF\xB8\x8F"; // U+263A U+FE0F: the font's yellow ligature
    EXPECT_EQ(kiv_emoji_has_glyph(ctx, smile, -1), 1);
    EXPECT_EQ(kiv_emoji_has_glyph(ctx, "\xF0\x9F\x98\x80", -1), 0); // a code point the font lacks
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_emoji_draw(ctx, smile, -1, kiv_rect{0, 0, 40, 40});
    kiv_ctx_end_frame(ctx);
    EXPECT_EQ(textures.colour_creates, 1);
    ASSERT_EQ(textures.updates, 1);
    // Near the top edge of the emoji: the yellow layer (255, 200, 0).
    const uint8_t* p = textures.last_cell.data() + 8 * textures.last_stride + 4 * 20;
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 200);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 255);
    kiv_ctx_destroy(ctx);

    _putenv(("WINDIR=" + saved).c_str());
    EXPECT_TRUE(DeleteFileA(font.c_str())); // the font file was closed with the context
    RemoveDirectoryA(fonts.c_str());
    RemoveDirectoryA(windir.c_str());
}
