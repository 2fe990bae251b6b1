// The process-wide CJK fallback font: chosen once, from ZOR_CJK_FONT or the candidate
// files, and attached in every context that asks, each registering it in its own
// registry. One test, since the choice is never cleared in a process.
#include "cjk_folder.h"
#include "support/env.h"
#include "support/harness.h"
#include "support/render.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using kivtest::FakeWindowsFolder;
using kivtest::Harness;
using kivtest::ScopedEnv;

constexpr const char* kIdeograph = "\xE4\xB8\xAD"; // U+4E2D, in the test font only
constexpr float kSize = 20;                          // pixels; the test font's ideograph is one em wide

const int32_t kTextRoles[] = {KIV_FONT_REGULAR, KIV_FONT_MEDIUM, KIV_FONT_DISPLAY, KIV_FONT_MONO};

// The fallback lists of the four text roles, as registry indices.
std::vector<std::vector<int32_t>> role_fallbacks(kiv_ctx* ctx) {
    std::vector<std::vector<int32_t>> lists;
    for (int32_t role : kTextRoles) {
        const kiv_font& f = ctx->text.fonts.data[kiv_font_resolve(ctx, role)];
        lists.emplace_back(f.fallbacks, f.fallbacks + f.fallback_count);
    }
    return lists;
}

// The lists with `index` appended where there is room.
std::vector<std::vector<int32_t>> with_fallback(std::vector<std::vector<int32_t>> lists, int32_t index) {
    for (std::vector<int32_t>& l : lists)
        if (l.size() < 4) l.push_back(index);
    return lists;
}

// A label of the ideograph in the regular role, rasterised.
kivtest::Image draw_ideograph(Harness& h) {
    kiv_ctx_set_display(h.ctx(), 64, 48, 1.0f);
    h.begin();
    kiv_item_text(h.ctx(), kIdeograph, KIV_FONT_REGULAR, kSize, KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND), 0);
    const kiv_draw_data* dd = h.end();
    kiv_soft_renderer* r = kivtest::soft_renderer_for(h.textures);
    kivtest::Image img = kivtest::rasterize(r, dd);
    kiv_soft_renderer_destroy(r);
    return img;
}

TEST(CjkFallback, ChosenOnceAndRegisteredInEachContext) {
    FakeWindowsFolder win;
    ScopedEnv windir("WINDIR", win.root().c_str());
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "zh_TW.UTF-8");
    ScopedEnv env("ZOR_CJK_FONT", nullptr);

    // Nothing to find: nothing attached, nothing remembered.
    Harness first;
    kiv_ctx* a = first.ctx();
    const auto untouched = role_fallbacks(a);
    EXPECT_EQ(kiv_font_cjk_auto(a), 0);
    EXPECT_EQ(kiv_font_cjk_auto(nullptr), 0);
    EXPECT_EQ(kiv_font_cjk_load(a, nullptr), 0);
    EXPECT_EQ(kiv_font_cjk_load(a, ""), 0);
    EXPECT_EQ(kiv_font_cjk_load(nullptr, kivtest::font_path("cjk.ttf").c_str()), 0);
    EXPECT_EQ(kiv_font_cjk_load(a, win.font("msyh.ttc").c_str()), 0);
    // A real font under a path the process could not remember whole.
    std::string long_path = kivtest::font_path(".");
    while (long_path.size() < 1024) long_path += "/.";
    long_path += "/cjk.ttf";
    EXPECT_EQ(kiv_font_cjk_load(a, long_path.c_str()), 0);
    EXPECT_EQ(role_fallbacks(a), untouched);
    EXPECT_EQ(kiv_font_cjk_index(), -1);
    EXPECT_STREQ(kiv_font_cjk_path(), "");

    // A missing ZOR_CJK_FONT file falls through to the list, where a Taiwanese
    // interface language puts the traditional font first.
    win.add_font("msyh.ttc");
    win.add_font("msjh.ttc");
    {
        ScopedEnv missing("ZOR_CJK_FONT", win.font("nothing.ttc").c_str());
        ASSERT_EQ(kiv_font_cjk_auto(a), 1);
    }
    EXPECT_EQ(std::string(kiv_font_cjk_path()), win.font("msjh.ttc"));
    const int32_t a_id = kiv_font_cjk_index();
    const int32_t a_index = kiv_font_resolve(a, a_id);
    EXPECT_EQ(a_index, a->text.fonts.count - 1);
    // Behind what the roles had: nothing, nothing, the medium font, the regular font.
    EXPECT_EQ(role_fallbacks(a), with_fallback(untouched, a_index));
    EXPECT_EQ(untouched[3], std::vector<int32_t>{a->text.roles[KIV_FONT_REGULAR]});

    // Asked again, the context appends its font once more and reads no file.
    win.remove_font("msjh.ttc");
    EXPECT_EQ(kiv_font_cjk_auto(a), 1);
    EXPECT_EQ(role_fallbacks(a), with_fallback(with_fallback(untouched, a_index), a_index));
    win.add_font("msjh.ttc");

    // A second context whose registry gives the first one's id to another font.
    Harness second;
    kiv_ctx* b = second.ctx();
    ASSERT_EQ(kiv_font_add_file(b, kivtest::font_path("basic.ttf").c_str(), 0), a_id);
    const auto b_before = role_fallbacks(b);
    ASSERT_EQ(kiv_font_cjk_auto(b), 1);
    const int32_t b_index = b->text.fonts.count - 1;
    EXPECT_NE(b_index, kiv_font_resolve(b, a_id));
    EXPECT_EQ(role_fallbacks(b), with_fallback(b_before, b_index));
    EXPECT_EQ(kiv_font_cjk_index(), a_id); // the process's record is not moved
    const float advance = kiv_text_measure(b, KIV_FONT_REGULAR, kSize, kIdeograph, 3, 0);
    EXPECT_NEAR(advance, kSize, 0.5f); // one em, less the tracking of the size
    EXPECT_FLOAT_EQ(advance, kiv_text_measure(a, KIV_FONT_REGULAR, kSize, kIdeograph, 3, 0));

    // Drawn, the ideograph is the test font's box (0.8 x 0.9 em) in both contexts.
    kivtest::Image in_a = draw_ideograph(first), in_b = draw_ideograph(second);
    kivtest::keep_png_on_failure(in_b, "cjk_second_context.png");
    ASSERT_EQ(in_a.rgba.size(), in_b.rgba.size());
    EXPECT_TRUE(in_a.rgba == in_b.rgba);
    kivtest::Ink ink = kivtest::ink_in(in_b, in_b.pixel(in_b.width - 1, in_b.height - 1), 0, 0, in_b.width, in_b.height);
    EXPECT_NEAR(ink.right - ink.left + 1, 0.8f * kSize, 1.0f);
    EXPECT_NEAR(ink.bottom - ink.top + 1, 0.9f * kSize, 1.0f);

    // A third context, after the remembered file went away, has no CJK font.
    win.remove_font("msjh.ttc");
    Harness third;
    const auto c_before = role_fallbacks(third.ctx());
    EXPECT_EQ(kiv_font_cjk_auto(third.ctx()), 0);
    EXPECT_EQ(role_fallbacks(third.ctx()), c_before);
}

} // namespace
