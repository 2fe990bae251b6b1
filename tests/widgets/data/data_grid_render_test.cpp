// A data grid scrolled down a little, drawn through the software rasteriser in light
// and dark: checkboxes, a sorted column, a tree column, a selected row and the
// keyboard cursor. The pictures stay in the test output folder for a person to look
// at; the checks are what a reader sees first: the header above the rows that scrolled
// under it, the selected row's fill and the hairline between rows.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <stdio.h>

using kivtest::slot;
using kivtest::Ui;

namespace {

constexpr int32_t kGridPictureWidth = 640, kGridPictureHeight = 420;
constexpr int32_t kGridPictureRows = 12;

const kiv_grid_column kGridPictureColumns[] = {
    {"Name", 220, KIV_TEXT_START, 1, 0, 0, 0},
    {"Size", 110, KIV_TEXT_RIGHT, 1, 0, 0, 1},
    {"Owner", 150, KIV_TEXT_START, 0, 0, 1, 0},
};

struct GridPage {
    kiv_ctx* ctx;
    uint8_t selected[kGridPictureRows] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    kiv_grid_sort sort = {1, 1};
    int32_t current = 6;
    uint8_t open = 1;

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_grid_options o{};
        o.height = {KIV_SIZE_FIXED, 330};
        o.striped = 1;
        o.selected = selected;
        o.sort = &sort;
        o.current = &current;
        int32_t first = 0, end = 0;
        kiv_data_grid_begin_cols(ctx, "files", kGridPictureColumns, 3, kGridPictureRows, &first, &end, &o);
        for (int32_t r = first; r < end; r++) {
            kiv_data_grid_row(ctx, r);
            kiv_data_grid_cell(ctx);
            char label[48], size[24];
            snprintf(label, sizeof label, r == 0 ? "Sources##%d" : "file-%d.cpp##%d", (int)r, (int)r);
            kiv_data_grid_tree_cell(ctx, label, r == 0 ? 0 : 1, r == 0, r == 0 ? &open : nullptr, nullptr);
            snprintf(size, sizeof size, "%d KB", (int)(97 - r * 7));
            kiv_data_grid_cell_text(ctx, size);
            kiv_data_grid_cell_text(ctx, r % 2 ? "ana" : "bo");
        }
        kiv_data_grid_end(ctx);
        kiv_container_end(ctx);
    }
};

class DataGridPicture : public testing::TestWithParam<int> {};

TEST_P(DataGridPicture, Pictured) {
    kiv_ctx_options opts = kivtest::picture_options(GetParam());
    Ui ui(&opts);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kGridPictureWidth, kGridPictureHeight, 1.0f);
    GridPage page{ctx};
    ui.frames(3, [&] { page(); });
    // The keyboard brings the cursor to the last row, scrolling the body under the header.
    kiv_focus_set(ctx, kiv_id_hash(ctx, "files"));
    ui.key(KIV_KEY_TAB);
    ui.frame([&] { page(); });
    ui.key(KIV_KEY_END);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = ui.frame([&] { page(); });

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "data_grid_dark.png" : "data_grid_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t grid = kiv_id_hash(ctx, "files");
    auto row_of = [&](int32_t r) { return kivtest::item_with_id(ctx, kiv_id_hash_int(grid ^ kiv_salt_table_rows, r)); };
    const kiv_item* header = kivtest::item_with_id(ctx, grid ^ 0x4EADu);
    ASSERT_NE(header, nullptr);
    const kiv_rect body = kiv_state_rect(ctx, grid);
    // Scrolled: the selected row 4 went up under the header, whose fill stands over it.
    ASSERT_NE(row_of(4), nullptr);
    EXPECT_LT(row_of(4)->y + 20, body.y + 40);
    const kiv_color muted = slot(ctx, KIV_PAL_SURFACE_MUTED);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)body.x + 300, (int)body.y + 20), muted, 6));

    // The selected row 6 shows its fill at its middle, a plain row does not.
    const kiv_item* chosen = row_of(6);
    const kiv_item* plain = row_of(8);
    ASSERT_TRUE(chosen && plain);
    const kiv_color fill = chosen->bg_color;
    const kiv_vec2 mid = kivtest::centre_of(ctx, kiv_id_hash_int(grid ^ kiv_salt_table_rows, 6));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)mid.x - 70, (int)mid.y),
                              kivtest::over(slot(ctx, KIV_PAL_SURFACE), fill), 8));
    const kiv_vec2 other = kivtest::centre_of(ctx, kiv_id_hash_int(grid ^ kiv_salt_table_rows, 8));
    EXPECT_FALSE(kivtest::near(image.straight_pixel((int)other.x - 70, (int)other.y),
                               image.straight_pixel((int)mid.x - 70, (int)mid.y), 3));
    // Row 8's hairline differs from its inside (the last row's line is transparent; the
    // grid's border covers that edge here).
    const kiv_rect r8 = kiv_state_rect(ctx, kiv_id_hash_int(grid ^ kiv_salt_table_rows, 8));
    EXPECT_FALSE(kivtest::near(image.straight_pixel((int)r8.x + 300, (int)(r8.y + r8.h) - 1),
                               image.straight_pixel((int)r8.x + 300, (int)(r8.y + r8.h) - 4), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, DataGridPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
