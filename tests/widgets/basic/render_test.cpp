// A small form drawn through the software rasteriser, in light and dark: headings,
// labels, every button variant, a button group and nested boxes. The pictures are
// kept in the test output folder for a person to look at; the checks here are the
// colours a reader would notice first.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::slot;

namespace {

// Builds one fixed widget tree and checks it pixel by pixel, once per theme. The test runs the
// builder for three frames at a set display size, rasterises the draw data of the last one and
// writes it as a PNG. It then finds two buttons by hashing their labels and compares sampled
// pixels with the context's own palette slots, so the labels in the builder and in the test must
// agree.
constexpr int32_t kRenderWidth = 520, kRenderHeight = 360;

void build_form(kiv_ctx* ctx) {
    const kiv_box_options page = kivtest::page_box(20, 12);
    kiv_column_begin(ctx, &page);
    kiv_heading(ctx, "Account", 1);
    kiv_heading(ctx, "Profile", 3);

    kiv_box_options card{};
    card.pad = 14;
    card.gap = 8;
    card.radius = 10;
    card.border = 1;
    card.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    kiv_column_begin(ctx, &card);
    kiv_label(ctx, "Display name");
    kiv_secondary(ctx, "Shown on your public profile.");
    kiv_box_options inner{};
    inner.pad = 8;
    inner.gap = 6;
    inner.radius = 6;
    inner.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE_MUTED);
    kiv_row_begin(ctx, &inner);
    kiv_muted(ctx, "Shortcut");
    kiv_kbd(ctx, "Ctrl S");
    kiv_code(ctx, "name");
    // The first pop closes the shortcut row and the second the card, so the button row that
    // follows is a child of the page column.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);

    kiv_box_options row{};
    row.gap = 8;
    row.align = KIV_ALIGN_CENTER;
    kiv_row_begin(ctx, &row);
    const int32_t variants[] = {KIV_BUTTON_DEFAULT, KIV_BUTTON_PRIMARY, KIV_BUTTON_OUTLINE,
                                KIV_BUTTON_GHOST,   KIV_BUTTON_DANGER,  KIV_BUTTON_LINK};
    const char* labels[] = {"Cancel", "Save", "Outline", "Ghost", "Delete", "Link"};
    // The two arrays are paired by index and the bound must match their length: index 1 makes
    // "Save" primary and index 4 makes "Delete" danger, the two buttons the test samples.
    for (int i = 0; i < 6; i++) {
        kiv_button_options o{};
        o.variant = variants[i];
        kiv_button(ctx, labels[i], &o);
    }
    kiv_item_parent_pop(ctx);

    kiv_box_options row2{};
    row2.gap = 8;
    kiv_row_begin(ctx, &row2);
    kiv_button_group_begin(ctx);
    kiv_button(ctx, "Day", nullptr);
    kiv_button(ctx, "Week", nullptr);
    kiv_button(ctx, "Month", nullptr);
    // Closing the group here keeps the disabled and loading buttons in the same row but outside
    // the group.
    kiv_button_group_end(ctx);
    kiv_button_options off{};
    off.disabled = 1;
    off.variant = KIV_BUTTON_PRIMARY;
    kiv_button(ctx, "Disabled", &off);
    kiv_button_options small{};
    small.size = KIV_SIZE_SM;
    small.loading = 1;
    small.variant = KIV_BUTTON_OUTLINE;
    kiv_button(ctx, "Loading", &small);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

class Form : public testing::TestWithParam<int> {};

TEST_P(Form, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kRenderWidth, kRenderHeight, 1.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { build_form(ctx); });
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    // Fatal, because the sample points below are computed for this width.
    ASSERT_EQ(image.width, kRenderWidth);
    const std::string name = dark ? "widgets_form_dark.png" : "widgets_form_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Samples inside the page, and low in the primary and danger buttons (below the
    // sheen, inside the rounded corners).
    kiv_rect save = kiv_state_rect(ctx, kiv_id_hash(ctx, "Save"));
    kiv_rect del = kiv_state_rect(ctx, kiv_id_hash(ctx, "Delete"));
    ASSERT_GT(save.w, 0);
    // Coordinates are truncated to whole pixels, so 37.9 reads pixel 37.
    auto at = [&](float x, float y) { return kivtest::straight(image.pixel((int)x, (int)y)); };
    // This samples pixel (516, 356), near the bottom right corner, with a tighter tolerance than
    // the buttons get.
    EXPECT_TRUE(kivtest::near(at(kRenderWidth - 4, kRenderHeight - 4), slot(ctx, KIV_PAL_BACKGROUND), 2));
    EXPECT_TRUE(kivtest::near(at(save.x + 8, save.y + save.h - 8), slot(ctx, KIV_PAL_ACCENT), 12));
    EXPECT_TRUE(kivtest::near(at(del.x + 8, del.y + del.h - 8), slot(ctx, KIV_PAL_DANGER), 12));
    // Must come after the colour checks; those are non-fatal, so a mismatch still reaches this
    // call, while a failed ASSERT above returns before it.
    kivtest::keep_png_on_failure(image, name);
}

// The parameter picks both the theme and the file name, so the two runs write separate pictures.
INSTANTIATE_TEST_SUITE_P(Widgets, Form, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
