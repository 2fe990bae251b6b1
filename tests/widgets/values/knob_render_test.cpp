// Knobs drawn through the software rasteriser in light and dark: plain, bipolar at its
// middle, logarithmic with a unit, disabled, and one too small for its cap. The pictures
// stay in the test output folder for a person to look at; the checks are what a reader
// sees first: the value arc's colour along the filled part only, none on a bipolar knob
// at its middle, and no cap on the small one.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/values/kiv_values.h"

#include <math.h>

using kivtest::Ui;

namespace {

constexpr int32_t kKnobPageWidth = 420, kKnobPageHeight = 140;

struct KnobPage {
    kiv_ctx* ctx;
    float gain = 0.75f, pan = 0.0f, cutoff = 1000.0f, locked = 40.0f, tiny = 0.5f;

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20, 0);
        kiv_column_begin(ctx, &page);
        kiv_box_options line{};
        line.dir = KIV_ROW;
        line.gap = 24;
        kiv_row_begin(ctx, &line);
        kiv_knob_options big{};
        big.size = 64;
        kiv_knob(ctx, "Gain", &gain, 0, 1, &big);
        kiv_knob_options bipolar = big;
        bipolar.bipolar = 1;
        kiv_knob(ctx, "Pan", &pan, -1, 1, &bipolar);
        kiv_knob_options log{};
        log.log_scale = 1;
        log.unit = "Hz";
        kiv_knob(ctx, "Cutoff", &cutoff, 20, 20000, &log);
        kiv_knob_options off{};
        off.disabled = 1;
        off.unit = "%";
        kiv_knob(ctx, "Locked", &locked, 0, 100, &off);
        kiv_knob_options small{};
        small.size = 20;
        small.hide_value = 1;
        kiv_knob(ctx, "Tiny", &tiny, 0, 1, &small);
        kiv_container_end(ctx);
        kiv_container_end(ctx);
    }
};

class KnobRender : public testing::TestWithParam<int> {};

TEST_P(KnobRender, Pictured) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kKnobPageWidth, kKnobPageHeight, 1.0f);
    KnobPage page{ctx};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, GetParam() ? "knobs_dark.png" : "knobs_light.png"));

    auto dial = [&](const char* label) {
        const kiv_item* it = kivtest::item_with_id(ctx, kiv_id_hash(ctx, label) ^ 0x4b0bu);
        EXPECT_NE(it, nullptr) << label;
        return it;
    };
    const kiv_color value = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    // A point on the arc's middle radius at an angle from the lower left, clockwise.
    auto on_arc = [&](const kiv_item* it, float position) {
        const float r = fminf(it->w, it->h) * 0.5f - 1.0f;
        const float a = fminf(fmaxf(0.12f * r, 2.5f), 4.0f);
        const float d = r - (0.12f * r < 2.5f ? 1.25f : a * 0.5f);
        const float angle = 2.3561945f + position * 4.712389f;
        return image.straight_pixel((int)lroundf(it->x + it->w * 0.5f + cosf(angle) * d),
                                    (int)lroundf(it->y + it->h * 0.5f + sinf(angle) * d));
    };
    const kiv_item* gain = dial("Gain");
    const kiv_item* pan = dial("Pan");
    const kiv_item* tiny = dial("Tiny");
    ASSERT_TRUE(gain && pan && tiny);
    EXPECT_TRUE(kivtest::near(on_arc(gain, 0.4f), value, 40));
    EXPECT_FALSE(kivtest::near(on_arc(gain, 0.9f), value, 40));
    EXPECT_FALSE(kivtest::near(on_arc(pan, 0.3f), value, 40));
    EXPECT_FALSE(kivtest::near(on_arc(pan, 0.7f), value, 40));
    // The small dial has no cap: its centre shows the page behind it.
    const int cy = (int)(tiny->y + tiny->h * 0.5f);
    const kiv_color centre = image.straight_pixel((int)(tiny->x + tiny->w * 0.5f), cy);
    EXPECT_TRUE(kivtest::near(centre, image.straight_pixel((int)tiny->x - 6, cy), 6));
}

INSTANTIATE_TEST_SUITE_P(Themes, KnobRender, testing::Values(0, 1));

} // namespace
