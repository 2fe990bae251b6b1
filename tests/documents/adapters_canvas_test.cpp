// The node editor's document kinds through kiv_doc_emit: the editor's view and a
// node's position persist in the store, a dragged node moves along both axes, pins
// and a content area join the node, and a link outside an editor appends nothing.
#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kDoc = R"({"type":"column","children":[
    {"type":"node_editor_begin","id":"graph","height":"300px"},
    {"type":"node_begin","id":"n","text":"Node"},
    {"type":"node_input","text":"In"},
    {"type":"node_output","text":"Out"},
    {"type":"node_content","children":[{"type":"label","text":"inside"}]},
    {"type":"node_link"}
]})";

struct Emitted {
    doctest::tree tree;
    kiv_bind_store* store = kiv_bind_store_create();
    kivtest::Ui ui;
    int32_t events = 0;
    explicit Emitted(const char* json) : tree(doctest::load(json).node) {
        EXPECT_NE(tree, nullptr);
        kiv_ctx_set_display(ui.ctx(), 800, 600, 1.0f);
    }
    ~Emitted() { kiv_bind_store_free(store); }
    void frames(int n) {
        for (int i = 0; i < n; i++) ui.frame([&] { events = kiv_doc_emit(ui.ctx(), tree.get(), store); });
    }
};

TEST(DocCanvasKinds, ViewAndNodePositionPersistAndMove) {
    Emitted e(kDoc);
    e.frames(3);
    kiv_canvas_view* view = (kiv_canvas_view*)kiv_bind_scratch(e.store, "graph", (int32_t)sizeof(kiv_canvas_view));
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->zoom, 1) << "a zeroed view is written back at zoom 1";
    // Drag the node's header by (30, 20): both floats move.
    // The editor's id comes from its name inside the document's id scope.
    uint32_t editor = 0;
    for (const kiv_item* it : kivtest::items(e.ui.ctx()))
        if (it->draw == kiv_node_editor_draw_background) editor = (uint32_t)it->id;
    ASSERT_NE(editor, 0u);
    kiv_rect r = kiv_state_rect(e.ui.ctx(), kiv_node_item_id(editor, 0));
    ASSERT_GT(r.h, 36) << "two pins and a content area make the node taller than an empty one";
    float x0 = r.x + 50, y0 = r.y + 15;
    e.ui.move(x0, y0);
    e.frames(1);
    e.ui.press();
    e.frames(1);
    e.ui.move(x0 + 30, y0 + 20);
    e.frames(1);
    e.ui.release();
    e.frames(1);
    float* x = (float*)(void*)kiv_bind_color_ptr(e.store, "n");
    float* y = (float*)kiv_bind_scratch(e.store, "n", (int32_t)sizeof(float));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_FLOAT_EQ(*x, 30);
    EXPECT_FLOAT_EQ(*y, 20);
    // A second emit of the same store keeps the view and the position.
    view->zoom = 1.5f;
    e.frames(1);
    EXPECT_FLOAT_EQ(view->zoom, 1.5f);
    kiv_rect moved = kiv_state_rect(e.ui.ctx(), kiv_node_item_id(editor, 0));
    EXPECT_FLOAT_EQ(moved.w, 184 * 1.5f);
}

TEST(DocCanvasKinds, LinkOutsideAnEditorAppendsNothing) {
    Emitted e(R"({"type":"column","children":[{"type":"node_link"},{"type":"node_input","text":"x"}]})");
    e.frames(2);
    EXPECT_EQ(e.events, 0);
}

} // namespace
