// The multi select open, drawn through the software rasteriser in light and dark: two
// chips and a "+1" badge in the field, the count and "Select all" over rows whose check
// boxes are filled for the chosen items. The pictures stay in the test output folder
// for a person to look at; the check is the filled check box of a chosen row against
// the empty one of the next.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

using kivtest::slot;
using kivtest::Ui;

namespace {

class OpenMultiSelect : public testing::TestWithParam<int> {};

TEST_P(OpenMultiSelect, Pictured) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 360, 380, 1.0f);
    const char* items[] = {"Cheese", "Mushrooms", "Olives", "Peppers##veg", "Basil"};
    uint8_t selected[5] = {1, 0, 1, 1, 0};
    kiv_multi_select_options opts{};
    opts.label = "Toppings";
    opts.max_chips = 2;
    opts.searchable = 1;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_multi_select(ctx, "Toppings", items, 5, selected, &opts);
        kiv_item_parent_pop(ctx);
    };
    const uint32_t id = kiv_id_hash(ctx, "Toppings");
    ui.click_through(id, body);
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("multi_select") + (dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The check boxes: the 16-px square first in each row.
    auto box_of = [&](int32_t i) -> const kiv_item* {
        kiv_id_push_int(ctx, (int32_t)(id ^ kiv_salt_multi_select_popup));
        kiv_id_push_int(ctx, i);
        const uint32_t row = kiv_id_hash(ctx, items[i]);
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        const kiv_item* it = kivtest::item_with_id(ctx, row);
        return it ? kivtest::children(ctx, it)[0] : nullptr;
    };
    const kiv_item* chosen = box_of(0);
    const kiv_item* empty = box_of(1);
    ASSERT_TRUE(chosen && empty);
    // Inside the box, clear of the mark: the primary fill, and the surface of an empty one.
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)chosen->x + 3, (int)chosen->y + 3), slot(ctx, KIV_PAL_PRIMARY), 24));
    EXPECT_FALSE(kivtest::near(image.straight_pixel((int)empty->x + 3, (int)empty->y + 3), slot(ctx, KIV_PAL_PRIMARY), 24));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, OpenMultiSelect, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
