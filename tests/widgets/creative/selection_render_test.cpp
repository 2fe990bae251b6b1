// Result cards with rings and a selection bar, status tags of every status and a tour
// step over them, through the software rasteriser in light and dark. The pictures are
// kept for a person to look at; the checks are what a reader sees first: the ring in
// the accent, the dimmed backdrop outside the hole and the page unchanged inside it.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

using kivtest::Ui;

namespace {

class SelectionPicture : public testing::TestWithParam<int> {};

TEST_P(SelectionPicture, CardsRingsBarTagsAndTour) {
    const int dark = GetParam();
    const kiv_ctx_options options = kivtest::picture_options(dark);
    Ui ui(&options);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 720, 560, 1.0f);
    uint8_t picked[3] = {1, 0, 1};
    const kiv_action_item actions[2] = {{nullptr, "Download", 0}, {nullptr, "Delete", KIV_TONE_DANGER}};
    kiv_tour_step steps[2] = {{0, "Selection", "Picked results gather under the bar.", KIV_PLACE_TOP}, {0, "Results", nullptr, 0}};
    int32_t step = -1;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20, 16);
        kiv_column_begin(ctx, &page);
        kiv_box_options grid{};
        grid.dir = KIV_ROW;
        grid.gap = 16;
        kiv_row_begin(ctx, &grid);
        const char* titles[3] = {"Harbour", "Valley", "Dunes"};
        for (int i = 0; i < 3; i++) {
            kiv_id_push_int(ctx, i);
            kiv_result_card_options o{};
            o.caption = "Seed 1290";
            o.badge = i == 0 ? "Upscaled" : nullptr;
            o.width = kiv_fixed(150.0f);
            kiv_result_card(ctx, "card", 0, titles[i], &o);
            if (picked[i]) {
                kiv_selection_ring_options ring{};
                ring.name = i == 0 ? "Kept" : nullptr;
                kiv_selection_ring(ctx, 0, &ring);
            }
            kiv_id_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
        kiv_box_options tags{};
        tags.dir = KIV_ROW;
        tags.gap = 8;
        tags.wrap = 1;
        tags.width = {KIV_SIZE_GROW, 1};
        kiv_row_begin(ctx, &tags);
        for (uint32_t s = KIV_STATUS_PENDING; s < KIV_STATUS_NONE; s++) kiv_status_tag(ctx, nullptr, s, nullptr);
        kiv_item_parent_pop(ctx);
        kiv_button(ctx, "Anchor", nullptr);
        kiv_selection_bar_options bar{};
        bar.flags = picked;
        bar.item_count = 3;
        kiv_selection_bar(ctx, "bar", 0, actions, 2, &bar);
        kiv_item_parent_pop(ctx);
        kiv_tour(ctx, "tour", steps, 2, &step, nullptr);
    };
    ui.frames(40, body);
    const kiv_draw_data* dd = ui.frame(body);
    kivtest::Image plain = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(plain.width, 0);
    EXPECT_TRUE(kivtest::write_png(plain, dark ? "selection_dark.png" : "selection_light.png"));
    // The first card's ring, 1.5 px outside its left edge, in the ring colour.
    const kiv_rect card = kiv_state_rect(ctx, [&] {
        kiv_id_push_int(ctx, 0);
        const uint32_t id = kiv_id_hash(ctx, "card");
        kiv_id_pop(ctx);
        return id;
    }());
    const kiv_color ring = kiv_kit_accent_or_foreground(ctx);
    const kiv_color at_ring = kivtest::straight(plain.pixel((int)(card.x - 1.0f), (int)(card.y + card.h * 0.5f)));
    EXPECT_TRUE(kivtest::near(at_ring, ring, 40)) << std::hex << at_ring << " " << ring;

    // The tour over the "Anchor" button: dimmed outside the hole, unchanged inside.
    steps[0].target = kiv_id_hash(ctx, "Anchor");
    step = 0;
    ui.frames(60, body);
    dd = ui.frame(body);
    kivtest::Image toured = kivtest::picture(ui.h.textures, dd);
    EXPECT_TRUE(kivtest::write_png(toured, dark ? "tour_dark.png" : "tour_light.png"));
    const kiv_rect anchor = kiv_state_rect(ctx, kiv_id_hash(ctx, "Anchor"));
    const int ix = (int)(anchor.x + 3), iy = (int)(anchor.y + anchor.h * 0.5f);
    EXPECT_TRUE(kivtest::near(kivtest::straight(toured.pixel(ix, iy)), kivtest::straight(plain.pixel(ix, iy)), 2));
    const int ox = 700, oy = 10; // the page's corner, far from the hole and the card
    EXPECT_FALSE(kivtest::near(kivtest::straight(toured.pixel(ox, oy)), kivtest::straight(plain.pixel(ox, oy)), 2));
    kivtest::keep_png_on_failure(toured, dark ? "tour_dark.png" : "tour_light.png");
}

INSTANTIATE_TEST_SUITE_P(Widgets, SelectionPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
