// A trace through the software rasteriser in light and dark: three tracks (one
// collapsed), a selected span, two markers, a solid and a dashed link, a measured range
// with its pill and a keyboard focus ring. The pictures are kept in the test output
// folder for a person to look at; the checks are what a reader notices first: a bar's
// fill, the selection's outline and the range pill.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<kiv_trace_span> trace_picture_spans() {
    std::vector<kiv_trace_span> v = {
        {"request", 0.0, 0.120, 0, 0, 0},       {"auth", 0.002, 0.018, 0, 1, 0},
        {"query users", 0.020, 0.075, 0, 1, 0}, {"render", 0.080, 0.115, 0, 1, 0},
        {"plan", 0.021, 0.030, 0, 2, 0},        {"execute", 0.031, 0.072, 0, 2, 0},
        {"template", 0.082, 0.100, 0, 2, 0},    {"connect", 0.021, 0.027, 1, 0, 0},
        {"scan users", 0.031, 0.070, 1, 0, 0},  {"gc", 0.050, 0.056, 2, 0, 0},
        {"compact", 0.051, 0.055, 2, 1, 0},
    };
    kiv_trace_spans_sort(v.data(), (int32_t)v.size());
    return v;
}

class TracePicture : public testing::TestWithParam<int> {};

TEST_P(TracePicture, TracksMarkersLinksAndARange) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 760, 240, 1.0f);
    const std::vector<kiv_trace_span> spans = trace_picture_spans();
    std::vector<kiv_trace_track_info> tracks = {{"api", 0}, {"database", 0}, {"runtime", 1}};
    const kiv_trace_marker markers[] = {{"first byte", 0.030, 1}, {"done", 0.118, 4}};
    const kiv_trace_link links[] = {{2, 8, 0, 0, 0}, {5, 9, 6, 0, 1}}; // query users -> scan users, execute -> gc
    kiv_trace_viewport view = {0, 0.125, 0, 0.040, 0.065};
    int32_t selected = 2; // query users
    kiv_trace_view_options opt{};
    opt.markers = markers;
    opt.marker_count = 2;
    opt.links = links;
    opt.link_count = 2;
    auto body = [&] {
        kiv_box_options page = kivtest::page_box(12);
        kiv_column_begin(ctx, &page);
        kiv_trace_view(ctx, "picture", tracks.data(), 3, spans.data(), (int32_t)spans.size(), &view, &selected, &opt);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(2, body);
    ui.key(KIV_KEY_TAB);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "trace_view_dark.png" : "trace_view_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t id = kiv_id_hash(ctx, "picture");
    auto px = [&](float x, float y) { return image.straight_pixel((int32_t)x, (int32_t)y); };
    // The render bar, right of its label, in its own fill.
    kiv_span_bar render{};
    kiv_span_style(ctx, &render, nullptr, 0, "render", 0, 0, 200);
    const kiv_rect rr = kiv_trace_view_span_rect(ctx, id, &spans[3]);
    ASSERT_GT(rr.w, 0.0f);
    EXPECT_TRUE(kivtest::near(px(rr.x + rr.w - 6, rr.y + rr.h * 0.5f), render.fill, 3)) << "a bar's fill";
    // The selected span's accent outline along its top edge.
    const kiv_rect sr = kiv_trace_view_span_rect(ctx, id, &spans[2]);
    ASSERT_GT(sr.w, 0.0f);
    EXPECT_TRUE(kivtest::near(px(sr.x + sr.w * 0.5f, sr.y + 0.5f), kiv_palette_get(ctx, KIV_PAL_ACCENT), 40))
        << "the selection's outline";
    // The range pill, filled with the accent, at the top of the time area.
    const kiv_rect r = kiv_state_rect(ctx, id);
    const float tl = r.x + 158, tw = r.w - 167;
    const float pill_x = tl + (0.0525f / 0.125f) * tw;
    EXPECT_TRUE(kivtest::near(px(pill_x, r.y + 4), kiv_palette_get(ctx, KIV_PAL_ACCENT), 3)) << "the range pill";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Themes, TracePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
