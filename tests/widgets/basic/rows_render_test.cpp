// A reorder list with its first row dragged between the other two, and a swipe row
// opened on its left, drawn through the software rasteriser in light and dark.
// The pictures are kept in the test output folder for a person to look at; the checks
// are what a reader notices first: the lifted row where the pointer holds it (over the
// gap between two slots), the row that slid into its slot, and the revealed button's tone beside the
// shifted content.
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::over;
using kivtest::slot;

namespace {

constexpr int32_t kRowsWidth = 420, kRowsHeight = 300;

struct RowsScene {
    uint32_t keys[3] = {1, 2, 3};
    const char* names[3] = {"Write the report", "Review the budget", "Book the venue"};
};

const kiv_swipe_action kRowsLeft[] = {{"\xEE\x80\x80", "Archive", KIV_TONE_SUCCESS}, {nullptr, "Flag", KIV_TONE_WARNING}};
const kiv_swipe_action kRowsRight[] = {{nullptr, "Delete", KIV_TONE_DANGER}};

void rows_build(kiv_ctx* ctx, RowsScene* s) {
    const kiv_box_options page = kivtest::page_box(20, 18);
    kiv_column_begin(ctx, &page);
    kiv_reorder_begin(ctx, "tasks", s->keys, 3);
    for (int32_t i = 0; i < 3; i++) {
        kiv_reorder_item_begin(ctx, i);
        kiv_text(ctx, s->names[s->keys[i] - 1], nullptr);
        kiv_reorder_item_end(ctx);
    }
    kiv_reorder_end(ctx);
    kiv_swipe_item_begin(ctx, "mail", kRowsLeft, 2, kRowsRight, 1);
    kiv_text(ctx, "Quarterly figures are in", nullptr);
    kiv_swipe_item_end(ctx);
    kiv_item_parent_pop(ctx);
}

class Rows : public testing::TestWithParam<int> {};

TEST_P(Rows, ADraggedRowAndAnOpenSwipeRow) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kRowsWidth, kRowsHeight, 1.0f);
    RowsScene scene;
    auto build = [&] { rows_build(ctx, &scene); };
    ui.frames(3, build);

    uint32_t list = 0, mail = 0;
    ui.frame([&] {
        list = kiv_id_hash(ctx, "tasks");
        mail = kiv_id_hash(ctx, "mail");
        build();
    });
    auto row_of = [&](uint32_t key) { return kivtest::index_id_oracle(list ^ 0x811cc3c8u ^ 0x811C9DC5u, (int32_t)key); };

    const kiv_color bg = slot(ctx, KIV_PAL_BACKGROUND);
    const kiv_color surface = over(bg, slot(ctx, KIV_PAL_SURFACE));

    // The mail row opened on its left by three wheel notches: 90 px of 152 open it. (A
    // press for the drag below closes it again, so it is pictured first.)
    const kiv_vec2 m = kivtest::centre_of(ctx, mail);
    ui.move(m.x, m.y);
    ui.frame(build);
    kiv_input_wheel(ctx, 3.0f, 0.0f);
    ui.frame(build);
    ui.frame(build, 0.2f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 60; i++) dd = ui.frame(build);
    const kivtest::Image swiped = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(swiped.width, 0);
    const std::string swiped_name = dark ? "swipe_open_dark.png" : "swipe_open_light.png";
    EXPECT_TRUE(kivtest::write_png(swiped, swiped_name));
    // The first left button's tone in its top band, the content moved 152 px right, its
    // fill beside the buttons.
    const kiv_rect row = kiv_state_rect(ctx, mail);
    const kiv_color archive = over(bg, kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS));
    EXPECT_TRUE(kivtest::near(swiped.straight_pixel((int)(row.x + 38.0f), (int)(row.y + 3.0f)), archive, 4));
    EXPECT_TRUE(kivtest::near(swiped.straight_pixel((int)(row.x + 152.0f + 30.0f), (int)(row.y + 3.0f)), surface, 4));
    kivtest::keep_png_on_failure(swiped, swiped_name);

    // Drag the first row so its centre sits in the gap between the second and third slots.
    const kiv_rect first = kiv_state_rect(ctx, row_of(1));
    const kiv_rect third = kiv_state_rect(ctx, row_of(3));
    const float gap_y = third.y - 3.0f;
    const kiv_vec2 c = kivtest::centre_of(ctx, row_of(1));
    ui.move(c.x, c.y);
    ui.frame(build);
    ui.press();
    ui.frame(build);
    ui.move(c.x, c.y + 6.0f);
    ui.frame(build);
    ui.move(c.x, gap_y);
    for (int i = 0; i < 40; i++) dd = ui.frame(build);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "rows_dark.png" : "rows_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    // The lifted row covers the gap between the slots: its fill there, and its text
    // across the gap's middle line, where no row has any at rest.
    const float right_of_text = first.x + first.w * 0.8f;
    EXPECT_TRUE(kivtest::near(at(right_of_text, gap_y), surface, 6));
    bool text_over_gap = false;
    for (float x = first.x + 30.0f; x < first.x + 150.0f; x += 1.0f)
        if (!kivtest::near(at(x, gap_y), surface, 60)) text_over_gap = true;
    EXPECT_TRUE(text_over_gap);
    // The second row slid up into the first slot, which the lifted row left.
    EXPECT_TRUE(kivtest::near(at(right_of_text, first.y + 3.0f), surface, 6));

    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Rows, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
