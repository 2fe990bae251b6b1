// A window's bars drawn through the software rasteriser: a title bar with its caption
// buttons, a menu bar, a PLAIN toolbar too narrow for its items (so "More tools"
// shows), GROUPED and FLOATING toolbars and a status bar, in light and dark, at scale
// 1 and 1.5. The pictures are kept in the test output folder for a person to look at;
// the checks are what a reader notices first: the bars' hairlines, the caption glyphs,
// the overflow button and the progress fill.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <math.h>

#include <string>
#include <tuple>

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kWidth = 420, kHeight = 330;
constexpr const char* kPencil = "\xEE\x87\xB9";
constexpr const char* kTrash = "\xEE\x86\x8E";
constexpr const char* kShare = "\xEE\x86\x9E";
constexpr const char* kCheck = "\xEE\x81\xAC";

int window_state(void*, uint8_t* out) {
    out[0] = 0;
    out[1] = 1;
    return 1;
}

void tool(kiv_ctx* ctx, const char* icon, const char* label, const char* tooltip) {
    kiv_toolbar_item item{};
    item.label = label;
    item.tooltip = tooltip;
    kiv_toolbar_button(ctx, icon, &item);
}

void build(kiv_ctx* ctx) {
    const kiv_box_options page = kivtest::page_box(0, 10);
    kiv_column_begin(ctx, &page);
    kiv_title_bar_options title{};
    title.icon = kPencil;
    title.title = "notes.txt - Notes";
    kiv_title_bar_begin(ctx, "title", &title);
    kiv_title_bar_end(ctx);

    kiv_menu_bar_begin(ctx, "menus", nullptr);
    for (const char* m : {"File", "Edit", "View", "Help"})
        if (kiv_menu_bar_menu_begin(ctx, m, nullptr)) kiv_menu_bar_menu_end(ctx);
    kiv_menu_bar_end(ctx);

    kiv_toolbar_begin(ctx, "tools", nullptr);
    tool(ctx, kPencil, "Edit", nullptr);
    tool(ctx, kShare, nullptr, "Share");
    kiv_toolbar_separator(ctx);
    tool(ctx, kCheck, "Word wrap", nullptr);
    tool(ctx, kTrash, "Delete all", nullptr);
    tool(ctx, kShare, "Publish", nullptr);
    tool(ctx, kPencil, "Rename", nullptr);
    kiv_toolbar_end(ctx);

    kiv_toolbar_options grouped{};
    grouped.style = KIV_TOOLBAR_GROUPED;
    kiv_toolbar_begin(ctx, "grouped", &grouped);
    kiv_toolbar_group_begin(ctx);
    tool(ctx, kPencil, nullptr, "Draw");
    tool(ctx, kTrash, nullptr, "Erase");
    kiv_toolbar_group_end(ctx);
    kiv_toolbar_item shapes{};
    shapes.tooltip = "Shapes";
    shapes.flyout = 1;
    kiv_toolbar_button(ctx, kCheck, &shapes);
    kiv_toolbar_item run{};
    run.label = "Run";
    kiv_toolbar_primary(ctx, nullptr, &run);
    kiv_toolbar_end(ctx);

    kiv_toolbar_options floating{};
    floating.style = KIV_TOOLBAR_FLOATING;
    kiv_toolbar_begin(ctx, "floating", &floating);
    tool(ctx, kPencil, nullptr, "Pen");
    kiv_toolbar_separator(ctx);
    const char* zooms[] = {"100%", "200%"};
    int32_t zoom = 0;
    kiv_toolbar_cycle(ctx, "zoom", zooms, 2, &zoom, nullptr);
    kiv_toolbar_end(ctx);

    kiv_box_options body{};
    body.height = {KIV_SIZE_GROW, 1};
    kiv_column_begin(ctx, &body);
    kiv_item_parent_pop(ctx);

    kiv_status_bar_begin(ctx, "status", nullptr);
    kiv_status_item_options branch{};
    branch.icon = kShare;
    kiv_status_bar_item(ctx, "main", &branch);
    kiv_status_bar_text(ctx, "Ln 12, Col 4", nullptr);
    kiv_status_bar_spacer(ctx);
    kiv_status_progress_options indexing{};
    indexing.label = "Indexing";
    kiv_status_bar_progress(ctx, 0.6f, &indexing);
    kiv_status_bar_end(ctx);
    kiv_item_parent_pop(ctx);
}

class Bars : public testing::TestWithParam<std::tuple<int, float>> {};

TEST_P(Bars, LightAndDarkAtTwoScales) {
    const int dark = std::get<0>(GetParam());
    const float scale = std::get<1>(GetParam());
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, scale);
    kiv_platform_hooks hooks{};
    hooks.window_state = window_state;
    kiv_ctx_set_platform_hooks(ctx, &hooks);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui.frame([&] { build(ctx); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("bars_") + (dark ? "dark" : "light") + (scale > 1.0f ? "_1.5" : "") + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)(x * scale), (int)(y * scale)); };

    // The title bar's bottom hairline, in the border colour.
    const kiv_rect title = kiv_state_rect(ctx, kiv_id_hash(ctx, "title"));
    EXPECT_EQ(title.h, 40.0f);
    EXPECT_TRUE(kivtest::near(at(title.x + 12, title.y + title.h - 0.5f), slot(ctx, KIV_PAL_BORDER), 3));

    // Each caption glyph leaves ink in its button, and only in its middle.
    kiv_id_push(ctx, "title");
    const uint32_t buttons[] = {kiv_id_hash(ctx, "#minimize"), kiv_id_hash(ctx, "#maximize"), kiv_id_hash(ctx, "#close")};
    kiv_id_pop(ctx);
    for (uint32_t id : buttons) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        ASSERT_EQ(r.w, 46.0f);
        const kivtest::Ink ink = kivtest::ink_in(image, image.pixel((int)(r.x * scale) + 1, (int)((r.y + 2) * scale)),
                                                 (int)(r.x * scale), (int)(r.y * scale), (int)((r.x + r.w) * scale),
                                                 (int)((r.y + r.h - 2) * scale));
        EXPECT_GT(ink.pixels, 0);
        // The glyph box with the anti-aliased fringe of the close glyph's line ends.
        EXPECT_LE(ink.right - ink.left + 1, (int)roundf(10.0f * scale) + 4) << "the glyph box";
    }

    // The PLAIN toolbar is too narrow: its overflow button shows at the row's end.
    kiv_id_push(ctx, "tools");
    const uint32_t more = kiv_id_hash_str("\xEE\x82\xB6", kiv_id_hash(ctx, "More tools"));
    kiv_id_pop(ctx);
    const kiv_rect tools = kiv_state_rect(ctx, kiv_id_hash(ctx, "tools"));
    const kiv_rect button = kiv_state_rect(ctx, more);
    ASSERT_GT(button.w, 0.0f);
    EXPECT_LE(button.x + button.w, tools.x + tools.w);

    // The progress fill in the primary colour.
    const kiv_item* bar = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_status_progress_draw) bar = it;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(kivtest::near(at(bar->x + 4, bar->y + bar->h * 0.5f), slot(ctx, KIV_PAL_PRIMARY), 4));
    EXPECT_FALSE(kivtest::near(at(bar->x + bar->w - 3, bar->y + bar->h * 0.5f), slot(ctx, KIV_PAL_PRIMARY), 4));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Bars, testing::Combine(testing::Values(0, 1), testing::Values(1.0f, 1.5f)),
                         [](const testing::TestParamInfo<std::tuple<int, float>>& info) {
                             return std::string(std::get<0>(info.param) ? "Dark" : "Light") +
                                    (std::get<1>(info.param) > 1.0f ? "Scale150" : "Scale100");
                         });

} // namespace
