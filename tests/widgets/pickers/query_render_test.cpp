// The command palette over a page and the query builder with a nested group, drawn
// through the software rasteriser in light and dark. The pictures stay in the test
// output folder for a person to look at; the checks are what a reader sees first: the
// dimmed window, the panel's raised surface, the highlighted first row, the footer's
// muted band, and the nested group's frame on its alternate surface.
#include "support/render.h"
#include "support/ui.h"
#include "tests/widgets/pickers/query_tree.h"
#include "widgets/pickers/kiv_pickers.h"

using kivtest::slot;
using kivtest::Ui;

namespace {

// The display size, the parked pointer and the panel and pixel checks are all computed from these
// two values, so a new size carries through to them.
constexpr int32_t kQueryPictureWidth = 720, kQueryPictureHeight = 480;

struct QueryPicture {
    int dark;
    // Chooses the widget that is drawn and the set of checks that is run: the palette when true,
    // the query builder when false.
    bool palette;
};

class QueryPictured : public testing::TestWithParam<QueryPicture> {};

// The number of rows is written by hand as 5 in the kiv_command_palette call below, so a row added
// or removed here needs that number changed too.
const kiv_command kPictureCommands[] = {
    {"Open file", "\xEE\x83\x80", "File", "Ctrl O"},
    {"Save", nullptr, "File", "Ctrl S"},
    {"Toggle offline mode", nullptr, "View", nullptr},
    {"Go to line", nullptr, "Go", "Ctrl G"},
    {"Open settings", "\xEE\x83\xB9", "Preferences", "Ctrl ,"},
};

TEST_P(QueryPictured, Pictured) {
    const QueryPicture c = GetParam();
    kiv_ctx_options o = kivtest::picture_options(c.dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kQueryPictureWidth, kQueryPictureHeight, 1.0f);
    // Starts at 1, so the palette is already open in the first frame and no key or click is needed
    // to bring it up.
    uint8_t open = 1;
    // The tree is stored flat, with parents before children and the depth giving the nesting. Node
    // 2 is the nested group, nodes 3 and 4 at depth 2 belong to it, and node 5 drops back to depth
    // 1 under the root. The id lookup in the builder branch depends on the nested group staying at
    // index 2.
    kiv_query_node nodes[8] = {qtree::group(0), qtree::cond(1, qtree::kName, 2, "ab"), qtree::group(1, true),
                               qtree::cond(2, qtree::kAge, 2, "30"), qtree::cond(2, qtree::kActive, 0),
                               qtree::cond(1, qtree::kPlan, 0, "pro")};
    // Six of the eight slots are in use; the builder gets the count by address and the capacity of
    // 8 separately.
    int32_t count = 6;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20, 12);
        kiv_column_begin(ctx, &page);
        if (c.palette) {
            kiv_text(ctx, "The page under the palette", nullptr);
            kiv_button(ctx, "A button", nullptr);
        } else {
            kiv_query_builder(ctx, "filter", qtree::fields, 4, nodes, &count, 8, nullptr);
        }
        // Closes the page column before the palette is called, so the palette is not laid out as
        // one of the column's children.
        kiv_item_parent_pop(ctx);
        if (c.palette) kiv_command_palette(ctx, &open, kPictureCommands, 5);
    };
    // Parks the pointer two pixels from the bottom right corner, away from the controls, so no
    // hover colour gets into the sampled pixels.
    ui.move(kQueryPictureWidth - 2, kQueryPictureHeight - 2);
    const kiv_draw_data* dd = nullptr;
    // Only the last frame's draw data is kept. The checks expect final colours and positions, so
    // any opening transition has to be over by then.
    for (int i = 0; i < 40; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string(c.palette ? "command_palette" : "query_builder") + (c.dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    if (c.palette) {
        const uint32_t id = kiv_id_hash(ctx, "#command-palette");
        // The expected colour is built the way the window is painted: the scrim at 0.7 of its own
        // alpha, laid over the page background.
        const kiv_color dimmed = kivtest::over(slot(ctx, KIV_PAL_BACKGROUND),
                                               kiv_color_scale_alpha(slot(ctx, KIV_PAL_SCRIM), 0.7f));
        EXPECT_TRUE(kivtest::near(image.straight_pixel(4, kQueryPictureHeight - 4), dimmed, 8)) << "the scrim";
        const kiv_rect panel = kiv_state_rect(ctx, id ^ kiv_salt_modal_panel);
        ASSERT_GT(panel.w, 0.0f);
        EXPECT_EQ(panel.w, 580.0f);
        // 0.14 of 480 is 67.2, so a top edge between 66.2 and 68.2 passes.
        EXPECT_NEAR(panel.y, 0.14f * kQueryPictureHeight, 1.0f) << "near the top";
        const kiv_rect row = kiv_state_rect(ctx, kiv_id_hash_int(id, 0));
        const kiv_color lit = kivtest::over(slot(ctx, KIV_PAL_SURFACE_RAISED), slot(ctx, KIV_PAL_PRESSED));
        // Sampled 20 pixels in from the right end and 4 below the top, which should hit the row's
        // fill and not the strokes of its text.
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(row.x + row.w - 20), (int)(row.y + 4)), lit, 6))
            << "the first row is highlighted";
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(panel.x + 4), (int)(panel.y + panel.h - 6)),
                                  slot(ctx, KIV_PAL_SURFACE_MUTED), 8))
            << "the footer's band";
    } else {
        // Rebuilds the id scope of the nested group: the builder's name, then 0 for the root node,
        // then 2 for the group's index in nodes. The hash has to be taken before the three pops,
        // which leave the id stack as it was.
        kiv_id_push(ctx, "filter");
        kiv_id_push_int(ctx, 0);
        kiv_id_push_int(ctx, 2);
        const uint32_t join = kiv_id_hash(ctx, "join");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        const kiv_rect j = kiv_state_rect(ctx, join);
        ASSERT_GT(j.w, 0.0f);
        // 40 pixels to the right of the join control, so the sample shows the surface behind it
        // and not the control itself.
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(j.x + j.w + 40), (int)(j.y + 2)),
                                  slot(ctx, KIV_PAL_SURFACE_MUTED), 6))
            << "the nested group on the muted surface";
    }
    // Comes after the expectations, so their failures are already recorded when it is called.
    kivtest::keep_png_on_failure(image, name);
}

// Becomes part of the test's name, where googletest accepts only letters, digits and underscores
// and wants no duplicates: {1, false} gives builder_dark.
std::string query_picture_name(const testing::TestParamInfo<QueryPicture>& i) {
    return std::string(i.param.palette ? "palette" : "builder") + (i.param.dark ? "_dark" : "_light");
}

INSTANTIATE_TEST_SUITE_P(Widgets, QueryPictured,
                         testing::Values(QueryPicture{0, true}, QueryPicture{1, true}, QueryPicture{0, false},
                                         QueryPicture{1, false}),
                         query_picture_name);

} // namespace
