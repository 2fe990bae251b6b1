// A card stack, a three-column kanban board and a carousel drawn through the software
// rasteriser in light and dark. The pictures are kept in the test output folder for a
// person to look at; the checks are what a reader notices first: the top card's raised
// surface over the cards behind, the columns' backgrounds and their cards, and the
// carousel's current page dot.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <string>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kContainersWidth = 760, kContainersHeight = 620;

void build_containers(kiv_ctx* ctx) {
    const kiv_box_options page = kivtest::page_box(16, 16);
    kiv_column_begin(ctx, &page);
    kiv_box_options top{};
    top.dir = KIV_ROW;
    top.gap = 24;
    top.width = {KIV_SIZE_GROW, 1};
    kiv_row_begin(ctx, &top);
    kiv_card_stack_options deck{};
    deck.height = 150;
    deck.width = {KIV_SIZE_FIXED, 260};
    kiv_card_stack_begin(ctx, "deck", 4, &deck);
    for (int32_t i = 0; i < 4; i++) {
        kiv_card_stack_item_begin(ctx, i);
        kiv_label(ctx, "Suggestion");
        kiv_card_stack_item_end(ctx);
    }
    kiv_card_stack_end(ctx);
    kiv_box_options right{};
    right.width = {KIV_SIZE_GROW, 1};
    kiv_column_begin(ctx, &right);
    int32_t slide = 1;
    kiv_carousel_options show{};
    show.height = 140;
    kiv_carousel_begin(ctx, "show", 4, &slide, &show);
    for (int32_t i = 0; i < 4; i++) {
        kiv_carousel_slide_begin(ctx);
        kiv_box_options fill{};
        fill.width = {KIV_SIZE_GROW, 1};
        fill.height = {KIV_SIZE_GROW, 1};
        fill.bg = KIV_COLOR_TOKEN(KIV_PAL_SERIES_1 + i);
        kiv_box_begin(ctx, &fill);
        kiv_item_parent_pop(ctx);
        kiv_carousel_slide_end(ctx);
    }
    kiv_carousel_end(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);

    kiv_kanban_begin(ctx, "board");
    const char* titles[] = {"To do", "Doing", "Done"};
    const int32_t counts[] = {3, 2, 0};
    for (int32_t c = 0; c < 3; c++) {
        kiv_kanban_column_options o{};
        o.width = 220;
        o.limit = c == 1 ? 1 : 0;
        o.dot = KIV_COLOR_TOKEN(KIV_PAL_SERIES_1 + c);
        kiv_kanban_column_begin(ctx, titles[c], counts[c], &o);
        for (int32_t k = 0; k < counts[c]; k++) {
            kiv_kanban_card_begin(ctx, (uint32_t)(c * 10 + k));
            kiv_label(ctx, "Task");
            kiv_kanban_card_end(ctx);
        }
        kiv_kanban_column_end(ctx);
    }
    kiv_kanban_end(ctx, nullptr);
    kiv_item_parent_pop(ctx);
}

class Containers : public testing::TestWithParam<int> {};

TEST_P(Containers, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kContainersWidth, kContainersHeight, 1.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui.frame([&] { build_containers(ctx); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("containers_") + (dark ? "dark" : "light") + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    // The top card's raised surface, inside its edge, and the cards behind it showing
    // below its bottom edge.
    const kiv_rect card = kiv_state_rect(ctx, kiv_id_hash(ctx, "deck") ^ 0x70Bu);
    ASSERT_GT(card.w, 0.0f);
    EXPECT_TRUE(kivtest::near(at(card.x + card.w - 12, card.y + card.h - 12), slot(ctx, KIV_PAL_SURFACE_RAISED), 3));
    const kiv_color below = at(card.x + card.w * 0.5f, card.y + card.h + 8);
    EXPECT_FALSE(kivtest::near(below, slot(ctx, KIV_PAL_BACKGROUND), 2)) << "a card behind shows below the top one";

    // Each column's background, and a card of the first column in the surface colour.
    const uint32_t board = kiv_id_hash(ctx, "board");
    const kiv_color column_fill = dark ? kiv_color_mix(slot(ctx, KIV_PAL_BACKGROUND), slot(ctx, KIV_PAL_SURFACE), 0.55f)
                                       : slot(ctx, KIV_PAL_SURFACE_MUTED);
    for (int32_t c = 0; c < 3; c++) {
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash_int(board ^ 0xC01u, c));
        EXPECT_EQ(r.w, 220.0f);
        EXPECT_TRUE(kivtest::near(at(r.x + 4, r.y + r.h - 6), column_fill, 3)) << c;
    }
    const kiv_rect task = kiv_state_rect(ctx, kiv_id_hash_int(board ^ 0xCA2Du, 0));
    EXPECT_TRUE(kivtest::near(at(task.x + task.w - 6, task.y + task.h * 0.5f), slot(ctx, KIV_PAL_SURFACE), 3));

    // The current dot is the wide one, in the foreground colour.
    const uint32_t dot = kiv_id_hash_int(kiv_id_hash(ctx, "show") ^ 0xD07u, 1);
    const kiv_rect d = kiv_state_rect(ctx, dot);
    EXPECT_EQ(d.w, 20.0f);
    EXPECT_TRUE(kivtest::near(at(d.x + d.w * 0.5f, d.y + d.h * 0.5f), slot(ctx, KIV_PAL_FOREGROUND), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Containers, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
