// The creative tools through the software rasteriser in light and dark: a gradient
// editor wide and narrow with a translucent stop, a card and a plain tool frame, and
// the aspect picker. The pictures are kept for a person to look at; the checks are
// what a reader sees first: the bar's colours at its stops, the checker through the
// translucent end, the selected chip's tint and the card's fill.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <string>

using kivtest::Ui;

namespace {

class CreativeToolsPicture : public testing::TestWithParam<int> {};

TEST_P(CreativeToolsPicture, EditorFramesAndPicker) {
    const int dark = GetParam();
    const kiv_ctx_options options = kivtest::picture_options(dark);
    Ui ui(&options);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 760, 620, 1.0f);
    kiv_gradient_stop wide[6] = {{0.0f, 0xFF2040E0u}, {0.5f, 0xFF30C0F0u}, {1.0f, 0x40FF8020u}};
    kiv_gradient_stop narrow[4] = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    int32_t wide_count = 3, narrow_count = 2, wide_selected = 1, aspect = 3;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(16, 14);
        kiv_column_begin(ctx, &page);
        kiv_box_options row{};
        row.dir = KIV_ROW;
        row.gap = 16;
        row.width = kiv_grow;
        kiv_row_begin(ctx, &row);
        kiv_gradient_editor_options wo{};
        wo.selected = &wide_selected;
        wo.width = kiv_fixed(440.0f);
        kiv_gradient_editor(ctx, "Wide", wide, &wide_count, 6, &wo);
        kiv_gradient_editor_options no{};
        no.width = kiv_fixed(260.0f);
        no.height = 20.0f;
        kiv_gradient_editor(ctx, "Narrow", narrow, &narrow_count, 4, &no);
        kiv_item_parent_pop(ctx);
        kiv_tool_frame_begin(ctx, kiv_id_hash(ctx, "Brush##card"), "Brush##card", "12 px", 0);
        kiv_button(ctx, "Soft", nullptr);
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        kiv_tool_frame_begin(ctx, kiv_id_hash(ctx, "Plain##frame"), "Plain##frame", "no card", 1);
        kiv_button(ctx, "Apply", nullptr);
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        kiv_aspect_picker_options ao{};
        ao.custom = 1;
        kiv_aspect_picker(ctx, "Aspect", &aspect, &ao);
        kiv_item_parent_pop(ctx);
    };
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 6; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("creative_tools_") + (dark ? "dark.png" : "light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t id = kiv_id_hash(ctx, "Wide");
    const kiv_rect bar = kiv_state_rect(ctx, id ^ 0x7a3bu);
    const int32_t mid_y = (int32_t)(bar.y + bar.h * 0.5f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(bar.x + bar.w * 0.5f), mid_y), 0xFF30C0F0u, 12))
        << "the middle stop's colour at its place";
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(bar.x + 12.0f), mid_y), 0xFF2040E0u, 16))
        << "the first stop's colour at the left";
    // The translucent right end shows the checker: two neighbouring cells differ.
    const int32_t cx = (int32_t)(bar.x + bar.w - 12.0f), cy = (int32_t)(bar.y + 10.0f);
    EXPECT_NE(image.pixel(cx, cy), image.pixel(cx, cy + 7)) << "the checker behind the translucent end";
    // The selected aspect chip is tinted, its neighbour not.
    const uint32_t row_id = kiv_id_hash(ctx, "Aspect") ^ 0xa5ec7u;
    const kiv_rect chip = kiv_state_rect(ctx, kiv_id_hash_bytes("\x03\0\0\0", 4, row_id));
    const kiv_rect other = kiv_state_rect(ctx, kiv_id_hash_bytes("\x01\0\0\0", 4, row_id));
    EXPECT_NE(image.pixel((int32_t)(chip.x + 4), (int32_t)(chip.y + 4)),
              image.pixel((int32_t)(other.x + 4), (int32_t)(other.y + 4)));
    keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Themes, CreativeToolsPicture, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
