// The board's document kinds through kiv_doc_emit: a board the walk never ends opens
// again every frame, its view and each item's box persist in the store under their
// node ids, two items (both item number 0) keep their own boxes, and the board's
// menu opens on a secondary click and hands its target to the node's block.
#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

namespace {

const char* const kBoardDoc = R"({"type":"column","children":[
    {"type":"board_begin","id":"wall","height":"360px","snap":10},
    {"type":"board_item_begin","id":"a","tone":"info"},
    {"type":"label","text":"first"},
    {"type":"board_item_begin","id":"b"},
    {"type":"label","text":"second"},
    {"type":"board_link","label":"joins","dash":"dashed"},
    {"type":"board_menu","id":"wall","children":[{"type":"menu_item","id":"remove","text":"Remove"}]}
]})";

// The scratch sizes the board's adapters keep their blocks at.
constexpr int32_t kViewBlock = 51, kRectBlock = 52, kMenuBlock = 53;

struct BoardDoc {
    doctest::tree tree;
    kiv_bind_store* store = kiv_bind_store_create();
    kivtest::Ui ui;
    int32_t events = 0;
    explicit BoardDoc(const char* json) : tree(doctest::load(json).node) {
        EXPECT_NE(tree, nullptr);
        kiv_ctx_set_display(ui.ctx(), 800, 600, 1.0f);
    }
    ~BoardDoc() { kiv_bind_store_free(store); }
    void frames(int n) {
        for (int i = 0; i < n; i++) ui.frame([&] { events = kiv_doc_emit(ui.ctx(), tree.get(), store); });
    }
    kiv_board_rect* rect(const char* id) { return (kiv_board_rect*)kiv_bind_scratch(store, id, kRectBlock); }
    // The board's item of the frame.
    const kiv_item* board() {
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (it->draw == kiv_board_draw_background) return it;
        return nullptr;
    }
};

TEST(DocBoardKinds, OpensEveryFrameAndKeepsBoxes) {
    BoardDoc d(kBoardDoc);
    d.rect("b")->x = 300;
    d.frames(3);
    const kiv_item* board = d.board();
    ASSERT_NE(board, nullptr) << "the board opens although its end is never called";
    kiv_canvas_view* view = (kiv_canvas_view*)kiv_bind_scratch(d.store, "wall", kViewBlock);
    EXPECT_FLOAT_EQ(view->zoom, 1);
    const uint32_t board_id = (uint32_t)board->id;
    // Both items are item 0: one layout id, two boxes.
    int cards = 0;
    for (const kiv_item* it : kivtest::items(d.ui.ctx())) cards += it->draw == kiv_board_item_draw;
    EXPECT_EQ(cards, 2);
    EXPECT_FLOAT_EQ(d.rect("a")->x, 0);
    EXPECT_FLOAT_EQ(d.rect("b")->x, 300);
    // Drag the first card: as item 0 both are selected and move, each its own box,
    // snapped to the grid of 10 on release.
    kiv_rect r = kiv_state_rect(d.ui.ctx(), board_id);
    float x0 = r.x + 40, y0 = r.y + 10;
    d.ui.move(x0, y0);
    d.frames(1);
    d.ui.press();
    d.frames(1);
    d.ui.move(x0 + 20, y0 + 4);
    d.frames(1);
    d.ui.move(x0 + 33, y0 + 8);
    d.frames(1);
    d.ui.release();
    d.frames(2);
    EXPECT_FLOAT_EQ(d.rect("a")->x, 30);
    EXPECT_FLOAT_EQ(d.rect("a")->y, 10);
    EXPECT_FLOAT_EQ(d.rect("b")->x, 330);
    EXPECT_FLOAT_EQ(view->zoom, 1);
}

TEST(DocBoardKinds, MenuOpensOnTheBoardAndKeepsItsTarget) {
    BoardDoc d(kBoardDoc);
    d.frames(3);
    const kiv_item* board = d.board();
    ASSERT_NE(board, nullptr);
    kiv_rect r = kiv_state_rect(d.ui.ctx(), (uint32_t)board->id);
    d.ui.move(r.x + 600, r.y + 300);
    d.frames(1);
    kiv_input_mouse_button(d.ui.ctx(), 1, 1);
    d.frames(1);
    kiv_input_mouse_button(d.ui.ctx(), 1, 0);
    d.frames(2);
    const kiv_board_menu_target* target = (const kiv_board_menu_target*)kiv_bind_scratch(d.store, "wall", kMenuBlock);
    EXPECT_EQ(target->item, -1);
    EXPECT_EQ(target->link, -1);
    EXPECT_FLOAT_EQ(target->x, 600);
    EXPECT_FLOAT_EQ(target->y, 300);
    bool row = false;
    for (const kiv_item* it : kivtest::items(d.ui.ctx())) row = row || kivtest::text_of(it) == "Remove";
    EXPECT_TRUE(row) << "the menu's children show while it is open";
}

TEST(DocBoardKinds, ItemsAndLinksOutsideABoardDoNothing) {
    BoardDoc d(R"({"type":"column","children":[{"type":"board_item_begin","id":"a"},{"type":"board_link"},
        {"type":"board_menu","id":"nothing","children":[{"type":"label","text":"hidden"}]}]})");
    d.frames(2);
    EXPECT_EQ(d.events, 0);
    for (const kiv_item* it : kivtest::items(d.ui.ctx())) EXPECT_NE(kivtest::text_of(it), "hidden");
}

} // namespace
