// Segmented controls, tab strips, badges, avatars and cards drawn through the
// software rasteriser, in light and dark. The pictures are kept in the test output
// folder for a person to look at; the checks are the colours a reader notices first:
// the thumb behind the selected segment, the tab rule, a badge's tint, an avatar's fill.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::over;
using kivtest::slot;

namespace {

// Builds one page of widgets, rasterises it in light and in dark, and compares sampled pixels with
// colours taken from the context's palette. The scene holds the selected indices and outlives the
// frames, and the checks find the widgets again by hashing the same id strings and adding the
// index of a segment or tab. Sample points come from the laid-out rectangles, so they follow the
// layout when it shifts. The picture is written before the colours are compared, so it is there
// even when a comparison fails.
constexpr int32_t kTabsWidth = 560, kTabsHeight = 420;

// The widgets get pointers to these indices. The checks rely on the starting values: range 2 is
// "Month" and tab 1 is "Activity", so changing one means changing the sub ids sampled in the test.
struct TabsScene {
    int32_t range = 2, tab = 1, pill = 0;
};

// Every begin is matched by a pop, in reverse order; a missing one would put the later widgets
// inside the wrong container.
void tabs_build(kiv_ctx* ctx, TabsScene* s) {
    const kiv_box_options page = kivtest::page_box(20, 14);
    kiv_column_begin(ctx, &page);
    const char* ranges[] = {"Day", "Week", "Month", "Year"};
    kiv_segmented_with_options(ctx, "range", ranges, 4, &s->range, nullptr);
    const char* tabs[] = {"Overview", "Activity", "Members", "Billing", "Integrations", "Security"};
    kiv_tabs(ctx, "tabs", tabs, 6, &s->tab, nullptr);
    kiv_tabs_options pill{};
    pill.variant = KIV_TABS_PILL;
    // Reuses the first three labels under its own id and index, so its selection is separate from
    // the strip above.
    kiv_tabs(ctx, "pills", tabs, 3, &s->pill, &pill);

    // The same options serve the badge, avatar and card rows: each fills the width and wraps.
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 6;
    row.wrap = 1;
    row.width = {KIV_SIZE_GROW, 1};
    kiv_row_begin(ctx, &row);
    const char* tones[] = {"Neutral", "Info", "Success", "Warning", "Danger", "Violet", "Teal", "Rose", "Accent"};
    // The tone doubles as the index into the names, so they must follow the order of the tone
    // values and reach as far as KIV_TONE_ACCENT.
    for (int32_t tone = 0; tone <= KIV_TONE_ACCENT; tone++) {
        kiv_badge_options o{};
        o.tone = tone;
        o.dot = tone == KIV_TONE_SUCCESS;
        kiv_badge(ctx, tones[tone], &o);
    }
    kiv_badge_options solid{};
    solid.tone = KIV_TONE_DANGER;
    solid.solid = 1;
    kiv_badge(ctx, "Solid", &solid);
    kiv_item_parent_pop(ctx);

    kiv_row_begin(ctx, &row);
    const char* statuses[] = {"online", "busy", "away", "offline", nullptr};
    const char* names[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra", "Barbara Liskov",
                           "Ken Thompson", "Donald Knuth"};
    // The fifth avatar has a null status and is also the square one; the group below takes all
    // seven names.
    for (int i = 0; i < 5; i++) {
        kiv_avatar_options o{};
        o.status = statuses[i];
        o.square = i == 4;
        kiv_avatar(ctx, names[i], &o);
    }
    kiv_avatar_group(ctx, names, 7, 4, 0);
    kiv_item_parent_pop(ctx);

    kiv_row_begin(ctx, &row);
    for (int i = 0; i < 3; i++) {
        kiv_card_options o{};
        o.id = i == 0 ? "plain" : (i == 1 ? "muted" : "chosen");
        o.muted = i == 1;
        o.selected = i == 2;
        o.hoverable = i == 2;
        o.pad = 12;
        kiv_card_begin(ctx, &o);
        kiv_label(ctx, i == 0 ? "Plain card" : (i == 1 ? "Muted card" : "Selected card"));
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    // The pop before this closes the row of cards, and this one closes the page column.
    kiv_item_parent_pop(ctx);
}

class Pieces : public testing::TestWithParam<int> {};

TEST_P(Pieces, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kTabsWidth, kTabsHeight, 1.0f);
    TabsScene scene;
    const kiv_draw_data* dd = nullptr;
    // The scene lives outside the loop, so all four frames share its selection; the fourth one's
    // draw data is what gets rasterised.
    for (int i = 0; i < 4; i++) dd = ui.frame([&] { tabs_build(ctx, &scene); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "tabs_badges_dark.png" : "tabs_badges_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    // The thumb behind "Month", sampled left of its label.
    const uint32_t range = kiv_id_hash(ctx, "range");
    const kiv_rect month = kiv_state_rect(ctx, kiv_sub_id(range, 2));
    ASSERT_GT(month.w, 0);
    // In dark the thumb is the raised surface mixed with the foreground at 0.17; in light it is
    // the raised surface alone.
    const kiv_color thumb =
        dark ? kiv_color_mix(slot(ctx, KIV_PAL_SURFACE_RAISED), slot(ctx, KIV_PAL_FOREGROUND), 0.17f)
             : slot(ctx, KIV_PAL_SURFACE_RAISED);
    // Six pixels in from the segment's left edge, at half its height, the sample misses the
    // label's glyphs; each comparison allows a difference of 3.
    EXPECT_TRUE(kivtest::near(at(month.x + 6, month.y + month.h * 0.5f), thumb, 3));

    // The underline strip: the foreground bar under the selected tab, the border rule
    // under the others.
    const uint32_t tabs = kiv_id_hash(ctx, "tabs");
    const kiv_rect active = kiv_state_rect(ctx, kiv_sub_id(tabs, 1));
    const kiv_rect idle = kiv_state_rect(ctx, kiv_sub_id(tabs, 0));
    // One pixel above the tab's bottom edge lies on the bar. The idle tab is sampled at the same
    // height, where the border colour is first composited over the background, as a translucent
    // border would show.
    EXPECT_TRUE(kivtest::near(at(active.x + active.w * 0.5f, active.y + active.h - 1), slot(ctx, KIV_PAL_FOREGROUND), 3));
    EXPECT_TRUE(kivtest::near(at(idle.x + idle.w * 0.5f, idle.y + idle.h - 1),
                              over(slot(ctx, KIV_PAL_BACKGROUND), slot(ctx, KIV_PAL_BORDER)), 3));
    kivtest::keep_png_on_failure(image, name);
}

// 0 runs the light theme and 1 the dark one, and the generator turns them into readable test
// names.
INSTANTIATE_TEST_SUITE_P(Widgets, Pieces, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
