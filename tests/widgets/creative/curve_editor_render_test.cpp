// The curve editor drawn through the software rasteriser, wide and narrow, light and
// dark. The pictures stay in the test output folder for a person to look at; the
// checks are what a reader sees first: the selected key's dot in the curve colour,
// the curve passing through the plot, and the frame drawn round the plot.
#include "support/render.h"
#include "support/ui.h"
#include "tests/widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <string>

using kivtest::Ui;

namespace {

class CurveEditorPicture : public testing::TestWithParam<int> {};

TEST_P(CurveEditorPicture, WideAndNarrow) {
    for (float width : {560.0f, 300.0f}) {
        SCOPED_TRACE("width " + std::to_string((int)width));
        const kiv_ctx_options opts = kivtest::picture_options(GetParam());
        Ui ui(&opts);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, (int32_t)width + 32, 420, 1.0f);
        kiv_curve_key keys[6] = {key_at(0, 0), key_at(0.35f, 0.8f), key_at(0.7f, 0.6f, KIV_CURVE_STEP), key_at(1, 1)};
        int32_t count = 4, selected = 1;
        kiv_curve_editor_options o{};
        o.x_max = 1;
        o.y_max = 1;
        o.selected = &selected;
        o.show_playhead = 1;
        o.playhead = 0.5f;
        auto body = [&] {
            const kiv_box_options page = kivtest::page_box(16);
            kiv_column_begin(ctx, &page);
            kiv_curve_editor(ctx, "picture", keys, &count, 6, &o);
            kiv_item_parent_pop(ctx);
        };
        ui.move(1, 1);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 6; i++) dd = ui.frame(body);
        const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
        ASSERT_GT(image.width, 0);
        const std::string name = std::string("curve_editor_") + (width > 400 ? "wide" : "narrow") +
            (GetParam() ? "_dark.png" : "_light.png");
        EXPECT_TRUE(kivtest::write_png(image, name));

        const uint32_t id = kiv_id_hash(ctx, "picture");
        const kiv_rect r = kiv_state_rect(ctx, id ^ 0x9107c0u);
        const kiv_curve_plot p = kiv_curve_plot_layout(ctx, r, 0, 1, 0, 1, nullptr);
        const kiv_vec2 k = kiv_curve_to_screen({p.x, p.y, p.w, p.h}, 0, 1, 0, 1, 0.35f, 0.8f);
        const kiv_color curve = kiv_kit_accent_or_foreground(ctx);
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)k.x, (int32_t)k.y), curve, 24))
            << "the selected key's dot";
        // Something is drawn inside the plot besides the grid (the curve) and the
        // frame sits half a pixel outside it.
        const uint32_t surface = image.pixel((int32_t)(p.x + 3), (int32_t)(p.y + p.h - 3));
        EXPECT_GT(kivtest::ink_in(image, surface, (int32_t)p.x + 2, (int32_t)p.y + 2, (int32_t)(p.x + p.w) - 2,
                                  (int32_t)(p.y + p.h) - 2)
                      .pixels,
                  200);
        EXPECT_NE(image.pixel((int32_t)(p.x + p.w * 0.5f), (int32_t)p.y - 1), surface) << "the plot's frame";
        keep_png_on_failure(image, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, CurveEditorPicture, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
