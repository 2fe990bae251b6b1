// Toggles, sliders and an open menu drawn through the software rasteriser, in light and
// dark, at rest and with one control hovered and one focused from the keyboard. The
// pictures are kept in the test output folder for a person to look at; the checks are
// the fills a reader notices first.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::slot;

namespace {

// Runs one page of widgets through real frames for each parameter set, rasterises the last draw
// data and compares single pixels with palette slots. The same build function makes the page in
// every frame, and the state it shows lives in Values and in the context. The popup is opened
// before the first frame, a few frames then lay the items out so that the pointer can be aimed at
// one, and more follow before the picture is taken. Sample points come from item rectangles, so
// they follow the layout.
constexpr int32_t kControlsWidth = 560, kControlsHeight = 420;

// The widgets are handed pointers into this struct, so one instance has to outlive all the frames
// of a test.
struct Values {
    bool on = true, off = false, partial = true, locked = true;
    bool wifi = true, airplane = false;
    int32_t size = 1;
    float volume = 40.0f, low = 30.0f, high = 70.0f;
};

void build(kiv_ctx* ctx, Values& v) {
    kiv_box_options page = kivtest::page_box(20, 14);
    page.dir = KIV_ROW;
    kiv_row_begin(ctx, &page);

    kiv_box_options column{};
    column.gap = 12;
    // Both columns reuse these options, so they grow with the same weight inside the row.
    column.width = {KIV_SIZE_GROW, 1};
    kiv_column_begin(ctx, &column);
    kiv_checkbox(ctx, "Checked", &v.on, nullptr);
    kiv_checkbox(ctx, "Hovered", &v.off, nullptr);
    kiv_toggle_options partial{};
    partial.indeterminate = 1;
    partial.description = "Some of the rows are selected.";
    kiv_checkbox(ctx, "Indeterminate", &v.partial, &partial);
    kiv_toggle_options off{};
    off.disabled = 1;
    kiv_checkbox(ctx, "Disabled", &v.locked, &off);
    kiv_switch(ctx, "Wi-Fi", &v.wifi, nullptr);
    kiv_switch(ctx, "Airplane mode", &v.airplane, nullptr);
    const char* sizes[] = {"Small", "Medium", "Large"};
    kiv_radio_group(ctx, "Size", sizes, 3, &v.size);
    kiv_item_parent_pop(ctx);

    kiv_column_begin(ctx, &column);
    kiv_slider_options shown{};
    shown.show_value = 1;
    kiv_slider(ctx, "Volume", &v.volume, 0.0f, 100.0f, &shown);
    kiv_range(ctx, "Price", &v.low, &v.high, 0.0f, 100.0f);
    kiv_button(ctx, "Actions", nullptr);
    // The end call sits inside the branch, because the card must be closed only when it was begun.
    // The result of the Actions button is not used; the card is opened by its name from the test.
    if (kiv_popover_begin(ctx, "menu-card", nullptr)) {
        kiv_menu_heading(ctx, "Document");
        kiv_menu_item_options save{};
        save.shortcut = "Ctrl+S";
        kiv_menu_item(ctx, "Save", &save);
        kiv_menu_item_options wrap{};
        wrap.checked = 1;
        kiv_menu_item(ctx, "Word wrap", &wrap);
        kiv_menu_separator(ctx);
        kiv_menu_item_options remove{};
        remove.danger = 1;
        kiv_menu_item(ctx, "Delete", &remove);
        kiv_popover_end(ctx);
    }
    // One pop closes the column and the next closes the row; each begin above needs its own pop.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

struct Case {
    int dark;
    int touched; // one control hovered, one focused from the keyboard
};

class Controls : public testing::TestWithParam<Case> {};

TEST_P(Controls, LightAndDarkAtRestHoveredAndFocused) {
    const Case c = GetParam();
    kiv_ctx_options o{};
    o.dark = c.dark;
    o.accent = 2;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kControlsWidth, kControlsHeight, 1.0f);
    Values v;
    // The name must be the one build() passes to kiv_popover_begin, or the menu body would not
    // run.
    kiv_popup_open(ctx, "menu-card");
    const kiv_draw_data* dd = nullptr;
    // The items must have been laid out before centre_of can give a position to hover.
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { build(ctx, v); });
    if (c.touched) {
        // A checkbox's item id is its label's hash combined with a constant, and switches use
        // another one below. The constants here must match those of the widgets for the lookups to
        // find anything.
        kiv_vec2 hovered = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Hovered") ^ 0xc0ec0001u);
        ui.move(hovered.x, hovered.y);
        ui.key(KIV_KEY_TAB); // the first control takes a visible focus
    }
    // Enough frames for the hover and focus changes to settle; dd ends as the draw data of the
    // last one.
    for (int i = 0; i < 40; i++) dd = ui.frame([&] { build(ctx, v); });
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_EQ(image.width, kControlsWidth);
    const std::string name = std::string("widgets_controls_") + (c.dark ? "dark" : "light") +
                             (c.touched ? "_touched.png" : ".png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The display scale is 1, so item coordinates serve directly as pixel positions once cut to
    // whole numbers.
    auto at = [&](float x, float y) { return kivtest::straight(image.pixel((int)x, (int)y)); };
    // The item with the id is the whole control; its first child is the box. The sample is taken
    // near the lower left corner, away from the middle of the box.
    const kiv_item* checked = kiv_item_at(ctx, kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Checked") ^ 0xc0ec0001u)->first_child);
    EXPECT_TRUE(kivtest::near(at(checked->x + 3, checked->y + checked->h - 4), slot(ctx, KIV_PAL_PRIMARY), 16))
        << "a checked box is filled";
    const kiv_item* wifi = kiv_item_at(ctx, kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Wi-Fi") ^ 0x5d17c002u)->first_child);
    EXPECT_TRUE(kivtest::near(at(wifi->x + 6, wifi->y + wifi->h - 3), slot(ctx, KIV_PAL_PRIMARY), 16))
        << "a switch that is on shows the fill left of its knob";
    const kiv_item* airplane =
        kiv_item_at(ctx, kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Airplane mode") ^ 0x5d17c002u)->first_child);
    EXPECT_TRUE(kivtest::near(at(airplane->x + airplane->w - 6, airplane->y + airplane->h - 3),
                              slot(ctx, KIV_PAL_TRACK), 16))
        << "a switch that is off shows the bare track right of its knob";
    // This comes after the checks so that their failures are already known.
    kivtest::keep_png_on_failure(image, name);
}

// The suffix keeps the four test names distinct: Case{1, 1} becomes "dark_touched", matching the
// end of its picture's name.
INSTANTIATE_TEST_SUITE_P(Widgets, Controls, testing::Values(Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}),
                         [](const testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.dark ? "dark" : "light") + (i.param.touched ? "_touched" : "");
                         });

} // namespace
