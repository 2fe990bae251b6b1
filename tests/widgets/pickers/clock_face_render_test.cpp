// The clock face in both modes drawn through the software rasteriser in light and dark.
// The pictures stay in the test output folder for a person to look at; the checks are
// what a reader sees first: the hand's knob and the minute dot in it.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

using kivtest::slot;
using kivtest::Ui;

namespace {

struct ClockCase {
    int dark;
    int minutes; // the dial on the minutes
};

class ClockFace : public testing::TestWithParam<ClockCase> {};

// Hours: 15 on the inner ring. Minutes: 7, between the 05 and 10 labels, with its dot.
TEST_P(ClockFace, Pictured) {
    const ClockCase c = GetParam();
    kiv_ctx_options o{};
    o.dark = c.dark;
    o.accent = 2;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 300, 360, 1.0f);
    int32_t hour = 15, minute = 7;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_clock_picker(ctx, "clock", &hour, &minute, 0);
        kiv_item_parent_pop(ctx);
    };
    const uint32_t id = kiv_id_hash(ctx, "clock");
    if (c.minutes) ui.click_through(kiv_id_hash_int(id, 1), body);
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 60; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string(c.minutes ? "clock_minutes" : "clock_hours") + (c.dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_rect r = kiv_state_rect(ctx, id ^ 0xfaceu);
    ASSERT_EQ(r.w, 248.0f);
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const float angle = c.minutes ? 7 * kiv_pi / 30 : kiv_pi / 2;
    const float length = c.minutes ? 102.0f : 68.0f; // outer ring, inner ring
    const float tx = cx + sinf(angle) * length, ty = cy - cosf(angle) * length;
    const kiv_color hand = slot(ctx, KIV_PAL_ACCENT), hand_text = slot(ctx, KIV_PAL_ACCENT_FOREGROUND);
    // The knob, beside the label or dot at its centre.
    const float kx = tx - sinf(angle) * 12, ky = ty + cosf(angle) * 12;
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)kx, (int)ky), hand, 8));
    if (c.minutes) {
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)tx, (int)ty), hand_text, 8));
    }
    // The face around the dial's labels.
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(cx - 40), (int)(cy + 20)), slot(ctx, KIV_PAL_SURFACE_MUTED), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, ClockFace,
                         testing::Values(ClockCase{0, 0}, ClockCase{1, 0}, ClockCase{0, 1}, ClockCase{1, 1}),
                         [](const testing::TestParamInfo<ClockCase>& i) {
                             return std::string(i.param.minutes ? "minutes" : "hours") + (i.param.dark ? "_dark" : "_light");
                         });

} // namespace
