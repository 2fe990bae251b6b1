// A tree table mid-drag, drawn through the software rasteriser in light and dark:
// indent guides, chevrons, a "Loading" row, a selected row, the box around the folder
// under the pointer and the ghost with its label and count. The pictures stay in the
// test output folder for a person to look at; the checks are the guide beside the
// nested row, the accent box's border, and the ghost standing over the rows.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

using kivtest::Ui;

namespace {

constexpr int32_t kTreePictureWidth = 560, kTreePictureHeight = 400;

const kiv_grid_column kTreePictureColumns[] = {
    {"Name", 300, KIV_TEXT_START, 0, 0, 0, 0},
    {"Kind", 120, KIV_TEXT_START, 0, 0, 0, 0},
};

const char* const kTreePictureNames[] = {"src", "widgets", "tree.cpp", "grid.cpp", "docs", "assets", "README.md"};

struct TreePage {
    kiv_ctx* ctx;
    //   0 src             4 docs (closed)   5 assets (lazy, loading)   6 README.md
    //   +- 1 widgets
    //      +- 2 tree.cpp
    //      +- 3 grid.cpp
    kiv_tree_node nodes[7] = {
        {-1, 1, 4, KIV_TREE_EXPANDED},
        {0, 2, -1, KIV_TREE_EXPANDED},
        {1, -1, 3, KIV_TREE_SELECTED},
        {1, -1, -1, KIV_TREE_SELECTED},
        {-1, -1, 5, KIV_TREE_LAZY},
        {-1, -1, 6, KIV_TREE_LAZY | KIV_TREE_EXPANDED | KIV_TREE_LOADING},
        {-1, -1, -1, 0},
    };

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_tree_table_options o{};
        o.height = {KIV_SIZE_FIXED, 330};
        o.guides = 1;
        o.draggable = 1;
        o.label_fn = [](void*, int32_t n) { return kTreePictureNames[n]; };
        kiv_tree_table_begin(ctx, "files", kTreePictureColumns, 2, nodes, 7, &o);
        for (int32_t n; (n = kiv_tree_table_row(ctx)) >= 0;) {
            kiv_tree_table_name(ctx, kTreePictureNames[n], nullptr);
            kiv_data_grid_cell_text(ctx, n == 2 || n == 3 || n == 6 ? "Text" : "Folder");
        }
        kiv_tree_table_end(ctx);
        kiv_container_end(ctx);
    }
};

class TreeTablePicture : public testing::TestWithParam<int> {};

TEST_P(TreeTablePicture, Pictured) {
    kiv_ctx_options opts = kivtest::picture_options(GetParam());
    Ui ui(&opts);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kTreePictureWidth, kTreePictureHeight, 1.0f);
    TreePage page{ctx};
    ui.frames(3, [&] { page(); });
    const uint32_t grid = kiv_id_hash(ctx, "files");
    auto row_rect = [&](int32_t r) { return kiv_state_rect(ctx, kiv_id_hash_int(grid ^ 0x20Bu, r)); };
    // Drag tree.cpp (with grid.cpp) over the middle of the closed docs folder.
    const kiv_rect from = row_rect(2), onto = row_rect(4);
    ui.move(from.x + 120, from.y + from.h * 0.5f);
    ui.frame([&] { page(); });
    ui.press();
    ui.frame([&] { page(); });
    ui.move(onto.x + 200, onto.y + onto.h * 0.5f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 20; i++) dd = ui.frame([&] { page(); }, 0.01f);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "tree_table_dark.png" : "tree_table_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Guides: the "Loading" row (depth 1) has one line 22 px into its name cell, none at 38.
    const kiv_rect r6 = row_rect(6);
    const int32_t gy = (int32_t)(r6.y + r6.h * 0.5f), gx = (int32_t)r6.x + 22;
    EXPECT_FALSE(kivtest::near(image.straight_pixel(gx, gy), image.straight_pixel(gx + 4, gy), 2));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(gx + 16, gy), image.straight_pixel(gx + 12, gy), 1));
    // The box around docs: its border leans to the accent, its inside is lighter.
    const kiv_rect r4 = row_rect(4);
    const kiv_color border = image.straight_pixel((int32_t)(r4.x + 150), (int32_t)(r4.y + 1));
    const kiv_color inside = image.straight_pixel((int32_t)(r4.x + 150), (int32_t)(r4.y + 8));
    EXPECT_FALSE(kivtest::near(border, inside, 3));
    // The ghost stands right of and below the pointer, over the rows.
    const kiv_rect ghost = kiv_state_rect(ctx, grid ^ 0x6057u);
    EXPECT_NEAR(ghost.x, onto.x + 200 + 14, 1.0f);
    EXPECT_NEAR(ghost.y, onto.y + onto.h * 0.5f + 6, 1.0f);
    EXPECT_EQ(ghost.h, 30.0f);
    const kivtest::Ink ink = kivtest::ink_in(image, image.pixel((int32_t)ghost.x - 40, (int32_t)(ghost.y + 15)),
                                             (int32_t)ghost.x, (int32_t)ghost.y, (int32_t)(ghost.x + ghost.w),
                                             (int32_t)(ghost.y + ghost.h));
    EXPECT_GT(ink.pixels, 100);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, TreeTablePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
