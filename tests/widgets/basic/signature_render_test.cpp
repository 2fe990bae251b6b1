// A signed signature pad drawn through the software rasteriser, at the width it was
// signed at and in a pad half as wide, in light and dark. The pictures are kept in the
// test output folder for a person to look at; the checks are where the ink lands.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

#include <string>

using kivtest::Ui;

namespace {

constexpr int32_t kSignatureWidth = 460, kSignatureHeight = 240;

struct SignatureScene {
    Ui ui;
    kiv_ctx* ctx;
    float pad_width = 420.0f;
    const kiv_draw_data* dd = nullptr;

    explicit SignatureScene(const kiv_ctx_options* o) : ui(o), ctx(ui.ctx()) { kiv_ctx_set_display(ctx, kSignatureWidth, kSignatureHeight, 1.0f); }
    void frame(float dt = 1.0f / 60.0f) {
        dd = ui.frame(
            [&] {
                const kiv_box_options page = kivtest::page_box(20);
                kiv_column_begin(ctx, &page);
                kiv_box_options box{};
                box.width = {KIV_SIZE_FIXED, pad_width};
                kiv_column_begin(ctx, &box);
                kiv_signature_pad(ctx, "sig", nullptr);
                kiv_item_parent_pop(ctx);
                kiv_item_parent_pop(ctx);
            },
            dt);
    }
    kiv_rect canvas() { return kiv_state_rect(ctx, kiv_id_hash(ctx, "sig") ^ 0x5161u); }
    // A stroke through the points of f(t), t from 0 to 1, one frame per point.
    template <typename F>
    void stroke(int n, float dt, F f) {
        const kiv_rect r = canvas();
        for (int i = 0; i < n; i++) {
            const kiv_vec2 p = f((float)i / (float)(n - 1));
            ui.move(r.x + p.x, r.y + p.y);
            if (i == 0) ui.press();
            frame(dt);
        }
        ui.release();
        frame();
    }
    void sign() {
        for (int i = 0; i < 3; i++) frame();
        // A looping first name written quickly, a slower underline and a dot.
        stroke(90, 1.0f / 60.0f, [](float t) {
            return kiv_vec2{60.0f + 240.0f * t, 95.0f - 30.0f * sinf(t * 6.2831853f * 3.0f) * (1.0f - 0.5f * t)};
        });
        stroke(40, 1.0f / 20.0f, [](float t) { return kiv_vec2{70.0f + 250.0f * t, 125.0f + 4.0f * t}; });
        stroke(1, 1.0f / 60.0f, [](float) { return kiv_vec2{335.0f, 80.0f}; });
    }
};

class SignatureRender : public testing::TestWithParam<int> {};

TEST_P(SignatureRender, SignedPadAtTwoWidths) {
    const int dark = GetParam();
    kiv_ctx_options o{};
    o.dark = dark;
    SignatureScene s(&o);
    s.sign();
    const kiv_color ink = kiv_palette_get(s.ctx, KIV_PAL_FOREGROUND);
    kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(s.ui.h.textures));
    ASSERT_TRUE(renderer);

    kivtest::Ink spans[2];
    for (int pass = 0; pass < 2; pass++) {
        s.pad_width = pass == 0 ? 420.0f : 210.0f;
        for (int i = 0; i < 30; i++) s.frame();
        const kivtest::Image image = kivtest::rasterize(renderer.get(), s.dd);
        const std::string name = std::string("widgets_signature_") + (dark ? "dark" : "light") +
                                 (pass == 0 ? "_signed.png" : "_half.png");
        EXPECT_TRUE(kivtest::write_png(image, name));
        // Ink: pixels close to the ink colour inside the canvas, below the Clear button.
        const kiv_rect r = s.canvas();
        kivtest::Ink& found = spans[pass];
        for (int32_t y = (int32_t)r.y + 40; y < (int32_t)(r.y + r.h); y++)
            for (int32_t x = (int32_t)r.x + 2; x < (int32_t)(r.x + r.w - 2); x++) {
                if (!kivtest::near(image.straight_pixel(x, y), ink, 40)) continue;
                found.left = x < found.left ? x : found.left;
                found.right = x > found.right ? x : found.right;
                found.pixels++;
            }
        EXPECT_GT(found.pixels, 200) << name;
        found.left -= (int32_t)r.x;
        found.right -= (int32_t)r.x;
        kivtest::keep_png_on_failure(image, name);
    }
    // The signature spans canvas x 60..335 when signed; the half-width pad halves it.
    EXPECT_NEAR(spans[0].left, 58, 3);
    EXPECT_NEAR(spans[0].right, 337, 3);
    EXPECT_NEAR(spans[1].left, 29, 3);
    EXPECT_NEAR(spans[1].right, 169, 3);
}

INSTANTIATE_TEST_SUITE_P(Widgets, SignatureRender, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
