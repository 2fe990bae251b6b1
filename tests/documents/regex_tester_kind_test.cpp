// The regex tester's kind in a document: the node's one text buffer cannot be both
// pattern and sample text, so the row passes no capacities and nothing is drawn.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

TEST(RegexTesterKind, DrawsNothing) {
    doctest::tree tree(doctest::load(R"({"type":"column","children":[{"type":"regex_tester","id":"rx","text":"a+",)"
                                     R"("width":300,"height":120}]})")
                           .node);
    ASSERT_NE(tree, nullptr);
    kiv_bind_store* store = kiv_bind_store_create();
    kivtest::Ui ui;
    int32_t before = 0, after = 0;
    uint32_t id = 0;
    for (int i = 0; i < 3; i++) {
        ui.frame([&] {
            before = kiv_kit_item_count(ui.ctx());
            kiv_doc_emit(ui.ctx(), tree.get(), store);
            after = kiv_kit_item_count(ui.ctx());
            id = kiv_id_hash(ui.ctx(), "rx");
        });
    }
    EXPECT_EQ(after - before, 1); // the column alone
    EXPECT_EQ(kivtest::item_with_id(ui.ctx(), id), nullptr);
    EXPECT_EQ(kiv_state_find(ui.ctx(), id ^ 0x2E6Eu, sizeof(kiv_regex_tester_state), 0), nullptr);
    kiv_bind_store_free(store);
}
