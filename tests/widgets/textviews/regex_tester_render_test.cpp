// The regex tester drawn through the software rasteriser, in light and dark: a pattern
// with a named and a numbered group over a few lines of text, so the editor's marks,
// the verdict and the rows with their coloured chips all show. The pictures are kept
// in the test output folder for a person to look at; the checks are what a reader
// would notice: each chip's fill is its kind's colour at the theme's strength over the
// page, and the verdict of a broken pattern is in the danger colour.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <string.h>

#include <string>

using kivtest::Ui;

namespace {

constexpr int32_t kTesterWidth = 620, kTesterHeight = 520;

struct TesterScene {
    explicit TesterScene(int dark, const char* p) : ui(options(dark)) {
        ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kTesterWidth, kTesterHeight, 1.0f);
        strcpy(pattern, p);
        strcpy(text, "Write to ada@example.org or\nbob@host.net, not to @nobody.\n\tcarol@home.io");
        o.height = 120.0f;
    }
    static const kiv_ctx_options* options(int dark) {
        static kiv_ctx_options o;
        o = kivtest::picture_options(dark);
        return &o;
    }
    const kiv_draw_data* frame() {
        return ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(12);
            kiv_column_begin(ctx, &page);
            kiv_regex_tester(ctx, "rt", pattern, sizeof pattern, text, sizeof text, &o);
            kiv_item_parent_pop(ctx);
        });
    }
    kivtest::Image picture() {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 4; i++) dd = frame();
        kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(ui.h.textures));
        return kivtest::rasterize(renderer.get(), dd);
    }

    Ui ui;
    kiv_ctx* ctx = nullptr;
    char pattern[64] = {};
    char text[128] = {};
    kiv_regex_tester_options o{};
};

// A chip's fill: the kind's colour at 0.34 (dark) or 0.26 (light) of its alpha.
kiv_color chip_fill(kiv_ctx* ctx, int dark, int32_t kind) {
    const kiv_color c = kind == 0 ? kivtest::slot(ctx, KIV_PAL_ACCENT) : kivtest::slot(ctx, KIV_PAL_SERIES_1 + kind - 1);
    return kiv_color_scale_alpha(c, dark ? 0.34f : 0.26f);
}

} // namespace

class RegexTesterPicture : public testing::TestWithParam<int> {};

TEST_P(RegexTesterPicture, LightAndDark) {
    const int dark = GetParam();
    TesterScene s(dark, "(?<user>\\w+)@(\\w+)\\.\\w+");
    kivtest::Image image = s.picture();
    const std::string name = dark ? "widgets_regex_tester_dark.png" : "widgets_regex_tester_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Three matches, each with a chip for the match and one for each group.
    const kiv_color page = kivtest::slot(s.ctx, KIV_PAL_BACKGROUND);
    int32_t chips[3] = {0, 0, 0};
    for (const kiv_item* it : kivtest::items(s.ctx)) {
        for (int32_t kind = 0; kind < 3; kind++) {
            if (it->bg_color != chip_fill(s.ctx, dark, kind) || it->w <= 0) continue;
            chips[kind]++;
            const kiv_color fill = chip_fill(s.ctx, dark, kind);
            const kiv_color want = kiv_color_mix(page, fill | 0xFF000000u, (float)(fill >> 24) / 255.0f);
            const kiv_color seen = kivtest::straight(image.pixel((int)(it->x + 2.0f), (int)(it->y + it->h * 0.5f)));
            EXPECT_TRUE(kivtest::near(seen, want, 10)) << kind << " " << std::hex << seen << " " << want;
        }
    }
    EXPECT_EQ(chips[0], 3);
    EXPECT_EQ(chips[1], 3);
    EXPECT_EQ(chips[2], 3);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Themes, RegexTesterPicture, testing::Values(0, 1));

TEST(RegexTesterPicture, ABrokenPatternSaysSoInTheDangerColour) {
    for (int dark : {0, 1}) {
        TesterScene s(dark, "(?<user>\\w+");
        kivtest::Image image = s.picture();
        const std::string name = dark ? "widgets_regex_tester_invalid_dark.png" : "widgets_regex_tester_invalid_light.png";
        EXPECT_TRUE(kivtest::write_png(image, name));
        const kiv_item* verdict = nullptr;
        for (const kiv_item* it : kivtest::items(s.ctx))
            if (kivtest::text_of(it) == "Invalid pattern") verdict = it;
        ASSERT_NE(verdict, nullptr);
        EXPECT_EQ(verdict->text_color, kivtest::slot(s.ctx, KIV_PAL_DANGER));
        const kivtest::Ink ink = kivtest::ink_in(image, image.pixel((int)verdict->x - 4, (int)verdict->y), (int)verdict->x,
                                                 (int)verdict->y, (int)(verdict->x + verdict->w),
                                                 (int)(verdict->y + verdict->h));
        EXPECT_GT(ink.pixels, 20);
        kivtest::keep_png_on_failure(image, name);
    }
}
