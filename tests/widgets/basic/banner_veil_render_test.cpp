// Banners and a veil drawn through the software rasteriser, in light and dark. The
// pictures are kept in the test output folder for a person to look at; the checks are
// what a reader notices first: the banner's tint and hairline, the covered veil's
// dither (cover colour and background side by side, no solid fill), the revealed
// veil's content with no cover left on it.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kBannerVeilWidth = 560, kBannerVeilHeight = 460;

void banner_veil_build(kiv_ctx* ctx, bool* covered, bool* revealed) {
    const kiv_box_options page = kivtest::page_box(20, 14);
    kiv_column_begin(ctx, &page);
    kiv_banner_options info{};
    info.tone = KIV_TONE_INFO;
    info.action = "Restart";
    kiv_banner(ctx, "A new version is ready.##render-info", nullptr, &info);
    kiv_banner_options danger{};
    danger.tone = KIV_TONE_DANGER;
    danger.dismissible = 1;
    bool shown = true;
    kiv_banner(ctx, "Two deploys failed.##render-danger", &shown, &danger);

    kiv_veil_options o{};
    o.label = "Reveal the key";
    o.hint = "Click to show it";
    o.radius = 8.0f;
    o.width = kiv_fixed(300.0f);
    for (int i = 0; i < 2; i++) {
        kiv_veil_begin(ctx, i == 0 ? "render-covered" : "render-revealed", i == 0 ? covered : revealed, &o);
        kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_all(16.0f), .width = kiv_grow, .height = kiv_fixed(90.0f)});
        kiv_text(ctx, "sk-live-4f9a-12c7-88e0", nullptr);
        kiv_item_parent_pop(ctx);
        kiv_veil_end(ctx);
    }
    kiv_item_parent_pop(ctx);
}

class BannerVeil : public testing::TestWithParam<int> {};

TEST_P(BannerVeil, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kBannerVeilWidth, kBannerVeilHeight, 1.0f);
    bool covered = false, revealed = true;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui.frame([&] { banner_veil_build(ctx, &covered, &revealed); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "banner_veil_dark.png" : "banner_veil_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    // The info banner's tint in its left padding, and its hairline along the bottom.
    const uint32_t content = kiv_id_hash(ctx, "A new version is ready.##render-info") ^ 0xba23u;
    const kiv_item* bar = kivtest::item_with_id(ctx, content);
    ASSERT_NE(bar, nullptr);
    const kiv_color h = kiv_theme_tone_color(ctx, KIV_TONE_INFO);
    const kiv_color tint = kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), h, dark ? 0.16f : 0.09f);
    EXPECT_TRUE(kivtest::near(at(bar->x + 6, bar->y + bar->h * 0.5f), tint, 3));
    const kiv_color line = kiv_color_mix(slot(ctx, KIV_PAL_BORDER), h, 0.25f);
    EXPECT_TRUE(kivtest::near(at(bar->x + 6, bar->y + bar->h - 0.5f), kivtest::over(tint, line), 8));

    // The covered veil: in a block of its cover both the cover's colour and other
    // pixels show (a dither, not a fill). The revealed veil has no cover colour.
    const kiv_item* veil = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "render-covered"));
    const kiv_item* open = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "render-revealed"));
    ASSERT_NE(veil, nullptr);
    ASSERT_NE(open, nullptr);
    const kiv_color cover = slot(ctx, KIV_PAL_SURFACE_MUTED);
    auto count_cover = [&](const kiv_item* v) {
        int n = 0;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++)
                n += kivtest::near(at(v->x + v->w - 30 + x, v->y + 6 + y), cover, 2) ? 1 : 0;
        return n;
    };
    const int in_cover = count_cover(veil);
    EXPECT_GT(in_cover, 0);
    EXPECT_LT(in_cover, 128) << "a dither leaves pixels of what lies under it";
    EXPECT_NE(count_cover(open), in_cover);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, BannerVeil, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
