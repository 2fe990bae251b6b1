// The diff and JSON views' kinds in a document: a diff node compares its text with
// itself and shows no changes; a JSON node shows the widget's error row for invalid
// text, and its event is the low byte of the widget's result.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts of the last frame, then "#" and the node that fired last.
std::string emitted_texts(const char* document) {
    doctest::tree tree(doctest::load(document).node);
    EXPECT_NE(tree, nullptr);
    if (!tree) return "";
    kiv_bind_store* store = kiv_bind_store_create();
    kivtest::Ui ui;
    kiv_ctx_set_display(ui.ctx(), 800, 600, 1.0f);
    for (int i = 0; i < 3; i++) ui.frame([&] { kiv_doc_emit(ui.ctx(), tree.get(), store); });
    std::string out;
    for (const kiv_item* it : kivtest::items(ui.ctx()))
        if (!kivtest::text_of(it).empty()) out += kivtest::text_of(it) + "|";
    out += std::string("#") + kiv_bind_last_event(store);
    kiv_bind_store_free(store);
    return out;
}

TEST(TextViewKinds, DiffNodeShowsNoChangesAndJsonNodeItsErrorRow) {
    const std::string diff = emitted_texts(
        R"({"type":"column","children":[{"type":"diff_view","id":"d","text":"a\nb\n","mode":"KIV_DIFF_INLINE","no_fold":true}]})");
    EXPECT_EQ(diff, "#"); // rows are drawn by callbacks; no message, no event
    const std::string empty = emitted_texts(R"({"type":"column","children":[{"type":"diff_view","id":"d"}]})");
    EXPECT_EQ(empty, "Both texts are empty|#");
    const std::string broken =
        emitted_texts(R"({"type":"column","children":[{"type":"json_view","id":"j","text":"[1,]"}]})");
    EXPECT_NE(broken.find("Invalid JSON: unexpected character (line 1, column 4)|#"), std::string::npos) << broken;
    EXPECT_EQ(broken.substr(broken.size() - 1), "#");
    const std::string valid =
        emitted_texts(R"({"type":"column","children":[{"type":"json_view","id":"j","text":"{\"k\": 1}"}]})");
    EXPECT_NE(valid.find("\"k\"|: |1|"), std::string::npos) << valid;
    EXPECT_EQ(valid.substr(valid.size() - 2), "#j");
}

} // namespace
