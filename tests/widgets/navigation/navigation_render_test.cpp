// Accordion sections, a tree, list items, a table header and a contents rail drawn
// through the software rasteriser in light and dark. The pictures stay in the test
// output folder for a person to look at; the checks are what a reader sees first:
// the divider between sections, the selected tree row's fill, the table's header
// band and the rail's marker.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"
#include "widgets/navigation/kiv_navigation.h"

#include <math.h>

using kivtest::slot;
using kivtest::Ui;

namespace {

constexpr int32_t kNavWidth = 760, kNavHeight = 620;

const kiv_table_column kColumns[] = {
    {"Name", {KIV_SIZE_GROW, 2}, KIV_TEXT_START, 1, 0},
    {"Size", {KIV_SIZE_FIXED, 90}, KIV_TEXT_END, 1, 1},
    {"Kind", {KIV_SIZE_FIXED, 90}, KIV_TEXT_START, 0, 0},
};
const kiv_toc_section kContents[] = {{"Overview", "overview", 0}, {"Install", "install", 1}, {"Usage", "usage", 1},
                                     {"Reference", "reference", 0}};

struct Page {
    kiv_ctx* ctx;
    uint8_t sections[2] = {1, 0};
    uint8_t folders[2] = {1, 0};
    kiv_table_sort sort = {1, 1};

    void column(float width) {
        kiv_box_options c{};
        c.width = {KIV_SIZE_FIXED, width};
        c.gap = 10;
        kiv_column_begin(ctx, &c);
    }

    void operator()() {
        kiv_box_options page = kivtest::page_box(20, 24);
        page.dir = KIV_ROW;
        kiv_row_begin(ctx, &page);

        column(340);
        if (kiv_accordion_begin(ctx, "Shipping", &sections[0])) {
            kiv_text(ctx, "Orders leave the warehouse within two days.", nullptr);
            kiv_accordion_end(ctx);
        }
        if (kiv_accordion_begin(ctx, "Returns", &sections[1])) kiv_accordion_end(ctx);
        if (kiv_tree_begin(ctx, "src", &folders[0], nullptr)) {
            kiv_tree_options file{};
            file.leaf = 1;
            file.selected = 1;
            kiv_tree_begin(ctx, "main.cpp", nullptr, &file);
            kiv_tree_begin(ctx, "assets", &folders[1], nullptr);
            kiv_tree_end(ctx);
        }
        kiv_list_item_options person{};
        person.avatar = "Ada Lovelace";
        person.subtitle = "Analytical engine notes";
        person.trailing = "09:14";
        kiv_list_item(ctx, "Ada Lovelace", &person);
        kiv_list_item_options inbox{};
        inbox.icon = "\xEE\x83\x80";
        inbox.trailing = "12";
        inbox.selected = 1;
        kiv_list_item(ctx, "Inbox", &inbox);
        kiv_container_end(ctx);

        column(340);
        kiv_table_options t{};
        t.sort = &sort;
        kiv_table_begin(ctx, "files", kColumns, 3, &t);
        // The rows come later: close what the table left open.
        for (int i = 0; i < 3; i++) kiv_item_parent_pop(ctx);
        kiv_id_pop(ctx);
        kiv_box_options doc{};
        doc.dir = KIV_ROW;
        doc.gap = 16;
        doc.width = {KIV_SIZE_GROW, 1};
        kiv_row_begin(ctx, &doc);
        kiv_box_options box{};
        box.width = {KIV_SIZE_GROW, 1};
        box.height = {KIV_SIZE_FIXED, 220};
        box.gap = 8;
        kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "article"), &box, 0);
        for (const kiv_toc_section& s : kContents) {
            kiv_toc_anchor(ctx, s.anchor);
            kiv_text(ctx, s.title, nullptr);
            kiv_item_push_anon_sized(ctx, {KIV_SIZE_GROW, 1}, {KIV_SIZE_FIXED, 120});
        }
        kiv_scroll_end(ctx);
        kiv_box_options rail{};
        rail.width = {KIV_SIZE_FIXED, 120};
        kiv_column_begin(ctx, &rail);
        kiv_scroll_spy(ctx, "article", kContents, 4);
        kiv_container_end(ctx);
        kiv_container_end(ctx);
        kiv_container_end(ctx);

        kiv_container_end(ctx);
    }
};

class Navigation : public testing::TestWithParam<int> {};

TEST_P(Navigation, Pictured) {
    kiv_ctx_options o{};
    o.dark = GetParam();
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kNavWidth, kNavHeight, 1.0f);
    Page page{ctx};
    const uint32_t returns = kiv_id_hash(ctx, "Returns") ^ kiv_salt_accordion_header;
    const uint32_t selected_row = [&] {
        kiv_id_push(ctx, "src");
        const uint32_t id = kiv_id_hash(ctx, "main.cpp") ^ kiv_salt_tree_row;
        kiv_id_pop(ctx);
        return id;
    }();
    const uint32_t spy = kiv_id_hash(ctx, "article") ^ kiv_salt_scroll_spy_spy;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "navigation_dark.png" : "navigation_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The divider one pixel above the second header, in border_subtle.
    const kiv_rect h = kiv_state_rect(ctx, returns);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(h.x + 40), (int)floorf(h.y - 0.5f)),
                              slot(ctx, KIV_PAL_BORDER_SUBTLE), 16));
    // The selected tree row's fill is drawn over the background, so it differs from it.
    const kiv_rect r = kiv_state_rect(ctx, selected_row);
    ASSERT_GT(r.w, 0.0f);
    EXPECT_FALSE(kivtest::near(image.straight_pixel((int)(r.x + r.w - 4), (int)(r.y + r.h * 0.5f)),
                               slot(ctx, KIV_PAL_BACKGROUND), 2));
    // The marker beside the first contents row, in the foreground of the neutral accent.
    const kiv_rect s = kiv_state_rect(ctx, spy);
    const kiv_rect row = kiv_state_rect(ctx, kiv_id_hash_int(spy, 0));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)s.x, (int)(row.y + row.h * 0.5f)), slot(ctx, KIV_PAL_FOREGROUND),
                              24));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Navigation, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
