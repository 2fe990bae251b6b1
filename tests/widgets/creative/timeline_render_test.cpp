// The timeline editor drawn through the software rasteriser in its three header
// widths, light and dark. The pictures stay in the test output folder for a person to
// look at; the checks are what a reader sees first: the playhead in the highlight
// colour over the body, the selected key's marker, a clip's fill and the loop shading.
#include "support/render.h"
#include "support/ui.h"
#include "tests/widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <math.h>

#include <string>

using kivtest::Ui;

namespace {

// The parameter is the theme, 0 for light and 1 for dark: it goes to picture_options and picks the
// suffix of the picture's file name.
class TimelinePicture : public testing::TestWithParam<int> {};

TEST_P(TimelinePicture, ThreeHeaderWidths) {
    struct Width {
        const char* name;
        float width, track_width;
    };
    for (const Width& w : {Width{"full", 760, 0}, Width{"names", 560, 150}, Width{"compact", 340, 40}}) {
        SCOPED_TRACE(w.name);
        const kiv_ctx_options opts = kivtest::picture_options(GetParam());
        Ui ui(&opts);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, (int32_t)w.width + 32, 260, 1.0f);
        kiv_curve_key position[4] = {key_at(1, 0), key_at(3, 20, KIV_CURVE_LINEAR), key_at(5.5f, 60), key_at(8, 5)};
        // Flags run parallel to the position keys, so key 1, the linear one at 3 s with value 20,
        // is selected. The marker check below looks for it at that time.
        uint8_t position_selected[4] = {0, 1, 0, 0};
        kiv_curve_key zoom[3] = {key_at(0.5f, 1, KIV_CURVE_STEP), key_at(2.5f, 2, KIV_CURVE_STEP), key_at(6, 3)};
        uint8_t zoom_selected[3] = {};
        kiv_timeline_clip clips[2] = {{0.5f, 3.5f, 0, "Intro", 0}, {4, 9, 0, "Theme", 1}};
        kiv_timeline_track tracks[4] = {};
        tracks[0].name = "Camera";
        tracks[1] = kiv_timeline_track{"Position", nullptr, 1, 0, 0, 0, 0, position, 4, 4, position_selected, nullptr, 0};
        tracks[2] = kiv_timeline_track{"Zoom", nullptr, 1, 0, 1, 0, 0, zoom, 3, 3, zoom_selected, nullptr, 0};
        tracks[3] = kiv_timeline_track{"Music", nullptr, 0, 0, 0, 0, 3, nullptr, 0, 0, nullptr, clips, 2};
        // The loop runs from 2 to 7 s, which leaves 8.5 s outside it for the shading check, and
        // the playhead at 4.5 s stands clear of every key.
        float time = 4.5f, loop_in = 2, loop_out = 7;
        int32_t current_track = 1, current_key = 1;
        kiv_timeline_editor_options o{};
        o.end = 10;
        o.fps = 24;
        o.ruler = KIV_RULER_SECONDS;
        o.loop_in = &loop_in;
        o.loop_out = &loop_out;
        o.selected_track = &current_track;
        o.selected_key = &current_key;
        o.track_width = w.track_width;
        o.toggles = 1;
        auto body = [&] {
            const kiv_box_options page = kivtest::page_box(16);
            kiv_column_begin(ctx, &page);
            kiv_timeline_editor(ctx, "picture", tracks, 4, &time, &o);
            kiv_item_parent_pop(ctx);
        };
        // Parks the pointer in the window's corner, so that no row, key or clip is drawn as
        // hovered.
        ui.move(1, 1);
        const kiv_draw_data* dd = nullptr;
        // The picture and the checks use the sixth frame's draw data; the earlier frames give
        // layout and animation time to settle.
        for (int i = 0; i < 6; i++) dd = ui.frame(body);
        const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
        ASSERT_GT(image.width, 0);
        const std::string name = std::string("timeline_") + w.name + (GetParam() ? "_dark.png" : "_light.png");
        EXPECT_TRUE(kivtest::write_png(image, name));

        const uint32_t id = kiv_id_hash(ctx, "picture");
        const kiv_rect r = kiv_state_rect(ctx, id);
        // Works out the layout again from the widget's rectangle, with the case's own track width,
        // so the sampled points follow the header as it narrows.
        const kiv_timeline_geometry g = kiv_timeline_layout(r, 26, w.track_width, 1);
        // 10 is o.end, so the whole range spans time_width: 4.5 s lands at time_x + 0.45 *
        // time_width.
        const double pps = g.time_width / 10.0;
        auto x_of = [&](double t) { return (int32_t)lround(g.time_x + t * pps); };
        // Rows are 26 px high. Row 2, for example, has its middle 2 * 26 + 13 = 65 px under
        // body_top.
        auto row_middle = [&](int32_t row) { return (int32_t)(g.body_top + 26.0f * (float)row + 13.0f); };
        const kiv_color highlight = kiv_kit_accent_or_foreground(ctx);
        // Sampled in the Zoom row, whose nearest keys are at 2.5 and 6 s. Going 8 px below the
        // middle still stays inside the row, which reaches 13 px.
        EXPECT_TRUE(kivtest::near(image.straight_pixel(x_of(4.5), row_middle(2) + 8), highlight, 40))
            << "the playhead line";
        EXPECT_TRUE(kivtest::near(image.straight_pixel(x_of(3) + 4, row_middle(1)), highlight, 40))
            << "the selected key's marker, beside its centre";
        const kiv_color surface = kivtest::slot(ctx, KIV_PAL_SURFACE);
        // 1.5 s lies within the Intro clip, 0.5 to 3.5 s. The check asks for a visible difference
        // from the bare surface rather than for one exact colour.
        EXPECT_FALSE(kivtest::near(image.straight_pixel(x_of(1.5), row_middle(3)), surface, 6)) << "a clip's fill";
        // Camera has neither keys nor clips, so the shading is what can change the surface here.
        // The tolerance is just 2 because the tint may be faint.
        EXPECT_FALSE(kivtest::near(image.straight_pixel(x_of(8.5), row_middle(0)), surface, 2))
            << "the loop shading after its end";
        keep_png_on_failure(image, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, TimelinePicture, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
