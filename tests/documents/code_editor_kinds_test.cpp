// The code editor's kinds in a document: the editor over its bound text, and the find,
// go-to and select nodes that leave requests for the editor named by their id.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <string>

using doctest::load;
using kivtest::Ui;

namespace {

constexpr uint32_t kStateSalt = 0xed17c0deu;

struct Document {
    doctest::tree tree;
    kiv_bind_store* store = kiv_bind_store_create();
    Ui ui;
    explicit Document(const std::string& json) : tree(load(json).node) { EXPECT_NE(tree, nullptr) << json; }
    ~Document() { kiv_bind_store_free(store); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frames(int n) {
        for (int i = 0; i < n; i++) ui.frame([&] { kiv_doc_emit(ctx(), tree.get(), store); });
    }
    kiv_code_editor_state* state(const char* label) {
        uint32_t id = 0;
        ui.frame([&] { id = kiv_id_hash(ctx(), label); });
        return (kiv_code_editor_state*)kivtest::state_block(ctx(), id ^ kStateSalt, sizeof(kiv_code_editor_state));
    }
};

TEST(CodeEditorKinds, FindNodeOpensTheBarWithAtMost127Bytes) {
    const std::string long_text(200, 'q');
    Document doc(R"({"type":"column","children":[{"type":"code_editor_find","id":"ed","text":")" + long_text +
                 R"("},{"type":"code_editor","id":"ed","lang":"c","mark_count":3}]})");
    doc.frames(3);
    kiv_code_editor_state* s = doc.state("ed");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->bar_mode, 1);
    EXPECT_EQ(std::string(s->find_text), long_text.substr(0, 127));
    // The editor lays out left to right.
    uint32_t id = 0;
    doc.ui.frame([&] {
        kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store);
        id = kiv_id_hash(doc.ctx(), "ed");
    });
    const kiv_item* box = kivtest::item_with_id(doc.ctx(), id);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text_direction, KIV_DIRECTION_LTR);
}

TEST(CodeEditorKinds, GoToAndSelectNodesPutTheCaretAtTheStart) {
    for (const char* kind : {"code_editor_goto", "code_editor_select"}) {
        Document doc(std::string(R"({"type":"column","children":[{"type":")") + kind +
                     R"(","id":"ed"},{"type":"code_editor","id":"ed"}]})");
        doc.frames(2);
        kiv_code_editor_state* s = doc.state("ed");
        ASSERT_NE(s, nullptr) << kind;
        EXPECT_EQ(s->edit.caret, 0) << kind;
        EXPECT_EQ(s->edit.anchor, 0) << kind;
        EXPECT_EQ(s->goto_request + s->select_request, 0) << kind; // served
    }
    // With no editor of that id, the request only makes the editor's state, which
    // owns the history's destroy callback.
    Document alone(R"({"type":"code_editor_goto","id":"nobody"})");
    alone.frames(2);
    kiv_code_editor_state* s = alone.state("nobody");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->goto_request, 1);
    EXPECT_EQ(s->edit.count, 0);
}

} // namespace
