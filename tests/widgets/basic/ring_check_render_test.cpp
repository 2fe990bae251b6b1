// Progress rings and a checklist's check buttons drawn through the software
// rasteriser, in light and dark. The pictures are kept in the test output folder for
// a person to look at; the checks are what a reader sees first: the arc against the
// track, a done check's disc and mark, an open check's empty middle.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kRingCheckWidth = 520, kRingCheckHeight = 420;

kiv_checklist_item kRingCheckSteps[] = {
    {"Create a project", nullptr, nullptr, 1},
    {"Invite your team", "Teammates see every project.", "Invite", 0},
    {"Go live", nullptr, nullptr, 0},
};

void ring_check_build(kiv_ctx* ctx) {
    const kiv_box_options page = kivtest::page_box(20, 16);
    kiv_column_begin(ctx, &page);
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16;
    kiv_row_begin(ctx, &row);
    kiv_progress_ring(ctx, "Empty", 0.0f, 96.0f);
    kiv_progress_ring(ctx, "Synced", 0.37f, 96.0f);
    kiv_progress_ring(ctx, "##full", 1.0f, 96.0f);
    kiv_item_parent_pop(ctx);
    kiv_checklist(ctx, "Setup", kRingCheckSteps, 3, nullptr);
    kiv_item_parent_pop(ctx);
}

class RingCheck : public testing::TestWithParam<int> {};

TEST_P(RingCheck, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kRingCheckWidth, kRingCheckHeight, 1.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui.frame([&] { ring_check_build(ctx); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "ring_check_dark.png" : "ring_check_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    std::vector<const kiv_item*> rings;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_progress_ring_draw) rings.push_back(it);
    ASSERT_EQ(rings.size(), 4u) << "three rings and the checklist's";
    const kiv_color arc = slot(ctx, KIV_PAL_PRIMARY), track = slot(ctx, KIV_PAL_TRACK);
    // On the ring's circle: the top (where every arc starts), the right (a quarter),
    // the bottom (a half).
    struct Probe {
        int32_t ring;
        bool top, right, bottom;
    };
    const Probe probes[] = {{0, false, false, false}, {1, true, true, false}, {2, true, true, true}};
    for (const Probe& p : probes) {
        const kiv_item* it = rings[(size_t)p.ring];
        const float t = fmaxf(4.0f, 0.08f * it->w), r = it->w * 0.5f - t * 0.5f - 1.0f;
        const float cx = it->x + it->w * 0.5f, cy = it->y + it->h * 0.5f;
        EXPECT_TRUE(kivtest::near(at(cx + 1.0f, cy - r), p.top ? arc : track, 4)) << p.ring;
        EXPECT_TRUE(kivtest::near(at(cx + r, cy), p.right ? arc : track, 4)) << p.ring;
        EXPECT_TRUE(kivtest::near(at(cx, cy + r), p.bottom ? arc : track, 4)) << p.ring;
    }

    // The done check: its disc in the success colour above the mark; the open ones
    // show the row behind them in the middle.
    std::vector<const kiv_item*> checks;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_checklist_check_draw) checks.push_back(it);
    ASSERT_EQ(checks.size(), 3u);
    const kiv_item* done = checks[0];
    EXPECT_TRUE(kivtest::near(at(done->x + done->w * 0.5f, done->y + done->h * 0.15f), slot(ctx, KIV_PAL_SUCCESS), 6));
    const kiv_color mark = dark ? kiv_rgb_hex(0x081A10) : kiv_rgb_hex(0xFFFFFF);
    int32_t mark_pixels = 0;
    for (int32_t y = (int32_t)done->y; y < (int32_t)(done->y + done->h); y++)
        for (int32_t x = (int32_t)done->x; x < (int32_t)(done->x + done->w); x++) mark_pixels += kivtest::near(at(x, y), mark, 8);
    EXPECT_GT(mark_pixels, 10) << "the check mark";
    const kiv_item* open = checks[2];
    const kiv_color behind = image.straight_pixel((int)(open->x - 4.0f), (int)(open->y + open->h * 0.5f));
    EXPECT_TRUE(kivtest::near(at(open->x + open->w * 0.5f, open->y + open->h * 0.5f), behind, 3));
    EXPECT_FALSE(kivtest::near(at(open->x + open->w * 0.5f, open->y + 1.5f), behind, 3)) << "the open check's circle";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, RingCheck, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
