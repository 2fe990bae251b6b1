// A striped, grouped table with a selected row, two readouts and two dot displays
// drawn through the software rasteriser in light and dark. The pictures stay in the
// test output folder for a person to look at; the checks are what a reader sees
// first: the selected row's fill over its stripe, a stripe differing from a plain
// row, the readout's digits, and a lit dot against its dim neighbours.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

using kivtest::slot;
using kivtest::Ui;

namespace {

constexpr int32_t kTableWidth = 720, kTableHeight = 580;

const kiv_table_column kColumns[] = {
    {"Name", {KIV_SIZE_GROW, 2}, KIV_TEXT_START, 0, 0},
    {"Size", {KIV_SIZE_FIXED, 90}, KIV_TEXT_RIGHT, 0, 0},
    {"Kind", {KIV_SIZE_FIXED, 90}, KIV_TEXT_START, 0, 0},
};

struct Row {
    const char* name;
    const char* size;
    const char* kind;
};
const Row kSources[] = {{"main.cpp", "12.4 KB", "C++"}, {"table.cpp", "8.1 KB", "C++"}, {"kiv.h", "3.0 KB", "Header"}};
const Row kAssets[] = {{"logo.png", "41.7 KB", "Image"}, {"font.ttf", "212 KB", "Font"}};

struct Page {
    kiv_ctx* ctx;
    uint8_t open[2] = {1, 1};

    void group(const char* title, uint8_t* flag, const Row* rows, int n, int selected) {
        kiv_table_group_row(ctx, flag, nullptr);
        kiv_table_cell_text(ctx, title);
        if (!*flag) return;
        for (int i = 0; i < n; i++) {
            kiv_table_row(ctx, i == selected);
            kiv_table_cell_text(ctx, rows[i].name);
            kiv_table_cell_text(ctx, rows[i].size);
            kiv_table_cell_text(ctx, rows[i].kind);
        }
    }

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20, 18);
        kiv_column_begin(ctx, &page);

        kiv_table_options t{};
        t.striped = 1;
        t.selectable = 1;
        kiv_table_begin(ctx, "files", kColumns, 3, &t);
        group("Sources", &open[0], kSources, 3, 2);
        group("Assets", &open[1], kAssets, 2, -1);
        kiv_table_end(ctx);

        kiv_box_options line{};
        line.dir = KIV_ROW;
        line.gap = 40;
        kiv_row_begin(ctx, &line);
        kiv_readout_options load{};
        load.unit = "%";
        load.detail = "of 8 cores";
        kiv_readout(ctx, "Load", "42.5", &load);
        kiv_readout_options temperature{};
        temperature.unit = "\xC2\xB0" "C";
        temperature.size = KIV_SIZE_LG;
        temperature.accent = 1;
        kiv_readout(ctx, "Core", "71", &temperature);
        kiv_container_end(ctx);

        kiv_dot_display(ctx, "25\xC2\xB0" "C", nullptr);
        kiv_dot_display_options ticker{};
        ticker.marquee = 1;
        ticker.accent = 1;
        ticker.width = {KIV_SIZE_FIXED, 240};
        kiv_dot_display(ctx, "BUILD 1042 PASSED - ALL GREEN", &ticker);

        kiv_container_end(ctx);
    }
};

const kiv_item* with_text(kiv_ctx* ctx, const char* text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if ((it->flags & KIV_ITEM_TEXT) && kivtest::text_of(it) == text) return it;
    return nullptr;
}

const kiv_item* drawn_by(kiv_ctx* ctx, kiv_item_draw_fn fn) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == fn) return it;
    return nullptr;
}

class TableReadoutDots : public testing::TestWithParam<int> {};

TEST_P(TableReadoutDots, Pictured) {
    kiv_ctx_options o{};
    o.dark = GetParam();
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kTableWidth, kTableHeight, 1.0f);
    Page page{ctx};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "table_readout_dots_dark.png" : "table_readout_dots_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t files = kiv_id_hash(ctx, "files");
    auto row_pixel = [&](int32_t n) {
        const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash_int(files ^ kiv_salt_table_rows, n));
        EXPECT_NE(row, nullptr) << n;
        return row ? image.straight_pixel((int)(row->x + row->w * 0.4f), (int)(row->y + row->h * 0.5f)) : 0u;
    };
    // Row 0 is plain, row 1 striped (a faint tint), row 2 (striped too) selected.
    const kiv_color plain = row_pixel(0), striped = row_pixel(1);
    EXPECT_FALSE(kivtest::near(striped, plain, 0));
    EXPECT_TRUE(kivtest::near(striped, plain, 12));
    EXPECT_FALSE(kivtest::near(row_pixel(2), striped, 4));

    // The accent readout's digits are drawn in their colour.
    const kiv_item* hot = with_text(ctx, "71");
    ASSERT_NE(hot, nullptr);
    bool ink = false;
    for (int y = (int)hot->y; y < (int)(hot->y + hot->h); y++)
        for (int x = (int)hot->x; x < (int)(hot->x + hot->w); x++)
            ink |= kivtest::near(image.straight_pixel(x, y), hot->text_color, 24);
    EXPECT_TRUE(ink);

    // The "2" of "25°C" starts with a lit dot at its top row's second column and a dim
    // one at its first: 4-px pitch, 2 px from the panel's left and top edges.
    const kiv_item* panel = drawn_by(ctx, kiv_dot_display_draw);
    ASSERT_NE(panel, nullptr);
    const kiv_color lit = image.straight_pixel((int)(panel->x + 2 + 4), (int)(panel->y + 2));
    const kiv_color dim = image.straight_pixel((int)(panel->x + 2), (int)(panel->y + 2));
    EXPECT_TRUE(kivtest::near(lit, slot(ctx, KIV_PAL_FOREGROUND), 40));
    EXPECT_FALSE(kivtest::near(dim, lit, 40));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, TableReadoutDots, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
