// A tag input with three chips, radio cards with an icon and badges, and a six-box
// code input half filled, drawn through the software rasteriser in light and dark.
// The pictures stay in the test output folder for a person to look at; the checks are
// what a reader sees first: the chips' tint, the selected card's mark dot and tinted
// fill, and the code's dash.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <string.h>

using kivtest::slot;
using kivtest::Ui;

namespace {

constexpr int32_t kFormWidth = 760, kFormHeight = 430;

const kiv_radio_card kFormPlans[] = {
    {"Hobby", "For side projects", "\xEE\x86\x9F", nullptr},
    {"Team", "Shared workspaces and reviews", nullptr, "Popular"},
    {"Enterprise", "Single sign-on", nullptr, "New"},
};

struct FormPage {
    kiv_ctx* ctx;
    char tags[128] = "design, research, urgent";
    int32_t plan = 1;
    char code[8] = "a1b";

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20, 18);
        kiv_column_begin(ctx, &page);
        kiv_tag_input_options t{};
        t.label = "Labels";
        kiv_tag_input(ctx, "labels", tags, (int32_t)sizeof tags, &t);
        kiv_radio_cards(ctx, "plan", kFormPlans, 3, &plan, nullptr);
        kiv_code_input(ctx, "code", code, 6);
        kiv_container_end(ctx);
    }
};

class FormWidgets : public testing::TestWithParam<int> {};

TEST_P(FormWidgets, Pictured) {
    kiv_ctx_options o{};
    o.dark = GetParam();
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kFormWidth, kFormHeight, 1.0f);
    FormPage page{ctx};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "form_widgets_dark.png" : "form_widgets_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    const kiv_color surface = slot(ctx, KIV_PAL_SURFACE);

    // A chip's left end, inside its rounded body, is tinted apart from the box.
    const kiv_item* chip = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->h == 24.0f && it->radii[0] == 12.0f) chip = chip ? chip : it;
    ASSERT_NE(chip, nullptr);
    const kiv_color chip_px = image.straight_pixel((int)(chip->x + 5), (int)(chip->y + chip->h * 0.5f));
    EXPECT_FALSE(kivtest::near(chip_px, surface, 2));

    // The selected card's mark holds a dot in the mark colour; the others show none.
    const uint32_t plans = kiv_id_hash(ctx, "plan");
    int32_t mark_index = 0;
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->draw != kiv_radio_mark_draw) continue;
        const kiv_color centre = image.straight_pixel((int)(it->x + 9), (int)(it->y + 9));
        const kiv_color inside = image.straight_pixel((int)(it->x + 9 + 5), (int)(it->y + 9));
        if (mark_index == 1) {
            EXPECT_TRUE(kivtest::near(centre, slot(ctx, KIV_PAL_PRIMARY_FOREGROUND), 40));
            EXPECT_TRUE(kivtest::near(inside, slot(ctx, KIV_PAL_PRIMARY), 40));
        } else {
            EXPECT_TRUE(kivtest::near(centre, surface, 8)) << "mark " << mark_index;
        }
        mark_index++;
    }
    EXPECT_EQ(mark_index, 3);
    const kiv_item* chosen = kivtest::item_with_id(ctx, kiv_id_hash_int(plans, 1));
    const kiv_item* other = kivtest::item_with_id(ctx, kiv_id_hash_int(plans, 0));
    ASSERT_TRUE(chosen && other);
    EXPECT_FALSE(kivtest::near(image.straight_pixel((int)chosen->x + 6, (int)chosen->y + 6),
                               image.straight_pixel((int)other->x + 6, (int)other->y + 6), 2));

    // The dash between the code's halves.
    const kiv_item* dash = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->w == 10.0f && it->h == 2.0f) dash = it;
    ASSERT_NE(dash, nullptr);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(dash->x + 5), (int)(dash->y + 1)),
                              slot(ctx, KIV_PAL_BORDER_STRONG), 24));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, FormWidgets, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
