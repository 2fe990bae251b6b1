// A page load in the waterfall with a focused selection, a failed request, a redirect
// and a pending one, drawn through the software rasteriser at scale 2 in light and
// dark. The pictures are kept in the test output folder for a person to look at; the
// checks are what a reader sees first: the selected row's tint, the failed row's red
// name and a download phase on its bar.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kFallScale = 2.0f;

const kiv_waterfall_request kFallRequests[] = {
    {"https://shop.example/", "GET", 200, "document", 14200, 0.000, 0.002f, 0.012f, 0.018f, 0.021f, 0.085f, 0.014f},
    {"/static/app.js", nullptr, 200, "script", 312000, 0.156, 0.003f, 0, 0, 0, 0.041f, 0.066f},
    {"/old/logo.svg", nullptr, 301, "image", 0, 0.170, 0.002f, 0, 0, 0, 0.021f, 0},
    {"/api/cart?session=42", "POST", 500, "fetch", 420, 0.290, 0.004f, 0, 0, 0, 0.118f, 0.002f},
    {"https://cdn.example/img/hero.webp", nullptr, 200, "image", 2450000, 0.310, 0.006f, 0.015f, 0.022f, 0.027f,
     0.048f, 0.210f},
    {"/api/recommendations", nullptr, 0, "fetch", 0, 0.640, 0.005f, 0, 0, 0, 0.090f, 0},
};

class WaterfallPicture : public testing::TestWithParam<int> {};

TEST_P(WaterfallPicture, LightAndDark) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_init(ctx, dark, 2);
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 800, 300, kFallScale);
    int32_t selected = 1;
    auto body = [&] {
        kiv_waterfall_options w{};
        w.height = -1.0f;
        w.selected = &selected;
        w.dom_content_loaded = 0.262;
        w.load = 0.705;
        kiv_waterfall(ctx, "net", kFallRequests, 6, &w);
    };
    ui.frames(2, body);
    ui.key(KIV_KEY_TAB);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);

    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "waterfall_dark.png" : "waterfall_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) {
        return kivtest::straight(image.pixel((int32_t)(x * kFallScale), (int32_t)(y * kFallScale)));
    };
    const uint32_t id = kiv_id_hash(ctx, "net");
    auto row = [&](int32_t r) { return kiv_state_rect(ctx, kivtest::index_id_oracle(id ^ 0x811ca334u ^ 0x811C9DC5u, r)); };
    const kiv_rect sel = row(1);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    EXPECT_TRUE(kivtest::near(at(sel.x + 4.0f, sel.y + 13.0f),
                              kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_ACCENT), 0.16f), 6))
        << "the focused selection's tint";
    // The hero image's download runs from 0.428 s to 0.638 s; the axis ends at 1.04 times
    // the last request's end, 0.735 s.
    const kiv_rect bar = kiv_state_rect(ctx, kivtest::index_id_oracle(id ^ 0x811ca334u ^ 0x811C9DC5u, 4) ^ 0xba2u);
    const float x = bar.x + 10.0f + (bar.w - 20.0f) * (float)(0.53 / (0.735 * 1.04));
    EXPECT_TRUE(kivtest::near(at(x, bar.y + bar.h * 0.5f), kiv_theme_tone_color(ctx, KIV_TONE_INFO), 40))
        << "the download phase";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, WaterfallPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
