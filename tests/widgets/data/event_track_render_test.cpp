// An hours event track with a selected event drawn through the software rasteriser in
// light and dark. The pictures stay in the test output folder for a person to look at;
// the check is what a reader sees first: the selected event's dot in the accent colour.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

using kivtest::Ui;

namespace {

constexpr int32_t kTrackPageWidth = 520, kTrackPageHeight = 120;

struct EventTrackPage {
    kiv_ctx* ctx;
    double cues[4] = {6.5, 9, 13.25, 18};
    int32_t cue_count = 4;
    int32_t cue = 2;

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20, 16);
        kiv_column_begin(ctx, &page);
        kiv_event_track_options hours{};
        hours.units = KIV_AXIS_HOURS;
        hours.snap = 0.25;
        hours.selected = &cue;
        hours.width = kiv_size_spec{KIV_SIZE_FIXED, 440};
        kiv_event_track(ctx, "Cues", cues, &cue_count, 4, 6, 20, &hours);
        kiv_container_end(ctx);
    }
};

class EventTrackRender : public testing::TestWithParam<int> {};

TEST_P(EventTrackRender, Pictured) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kTrackPageWidth, kTrackPageHeight, 1.0f);
    EventTrackPage page{ctx};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, GetParam() ? "event_track_dark.png" : "event_track_light.png"));

    const kiv_item* track = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Cues"));
    ASSERT_TRUE(track);
    // The selected event (13.25 h) hangs in the accent colour, or the foreground under
    // the neutral accent.
    const float e = track->x + (float)((13.25 - 6) / 14) * (track->w - 34);
    const kiv_color marker =
        kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)lroundf(e), (int)(track->y + 12)), marker, 40));
}

INSTANTIATE_TEST_SUITE_P(Themes, EventTrackRender, testing::Values(0, 1));

} // namespace
