// The file browser and file picker kinds through kiv_doc_emit, over a folder made for
// the test: the browser shows and navigates the folder in the node's bound text, and
// the picker opens while its bound bool is set and leaves the chosen path in the text.
#include "emitted.h"
#include "support/id_oracle.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace file_kinds_test {

using doctest::emitted;

class DocFileKinds : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kiv-doc-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_EQ(mkdir((root_ + "/sub").c_str(), 0755), 0);
    }
    void TearDown() override {
        rmdir((root_ + "/sub").c_str());
        rmdir(root_.c_str());
    }
    void click(emitted& doc, uint32_t id) {
        const kiv_vec2 c = kivtest::centre_of(doc.ctx(), id);
        doc.ui.move(c.x, c.y);
        doc.frame();
        doc.ui.press();
        doc.frame();
        doc.ui.release();
        doc.frame();
    }
    std::string root_;
};

TEST_F(DocFileKinds, TheBrowserNavigatesTheBoundText) {
    emitted doc(R"j({"type":"file_browser","id":"dir","width":800,"max_entries":10})j");
    char folder[512];
    snprintf(folder, sizeof folder, "%s", root_.c_str());
    kiv_bind_text(doc.store, "dir", folder, sizeof folder);
    doc.frames(3);
    EXPECT_EQ(doc.events, 0);
    const uint32_t browser = kiv_id_hash(doc.ctx(), "dir");
    const uint32_t row = kivtest::index_id_oracle(browser ^ 0x20E5u, 0);
    ASSERT_NE(kivtest::item_with_id(doc.ctx(), row), nullptr);
    click(doc, row);
    kiv_input_key(doc.ctx(), KIV_KEY_ENTER, 1, 0);
    kiv_input_key(doc.ctx(), KIV_KEY_ENTER, 0, 0);
    doc.frame();
    EXPECT_EQ(std::string(folder), root_ + "/sub");
    EXPECT_EQ(doc.events, 0);
}

TEST_F(DocFileKinds, ThePickerOpensOnItsBoolAndLeavesThePathInItsText) {
    const std::string json = R"j({"type":"file_picker","id":"pick","folders":true,"start":")j" + root_ + "\"}";
    emitted doc(json);
    doc.frames(2);
    EXPECT_EQ(kiv_bind_get_bool(doc.store, "pick"), 0);
    uint8_t* open = kiv_bind_bool_ptr(doc.store, "pick");
    ASSERT_NE(open, nullptr);
    *open = 7; // any non-zero byte opens it and is left as it is while the dialog stays
    doc.frames(40);
    EXPECT_EQ(*open, 7);
    kiv_id_push(doc.ctx(), "pick");
    kiv_id_push_int(doc.ctx(), (int32_t)(kiv_id_hash(doc.ctx(), "Choose a folder") ^ 0xD1A106u));
    const uint32_t choose = kiv_id_hash(doc.ctx(), "Choose");
    kiv_id_pop(doc.ctx());
    kiv_id_pop(doc.ctx());
    click(doc, choose);
    EXPECT_EQ(doc.events, 1);
    EXPECT_EQ(*open, 0);
    EXPECT_STREQ(kiv_bind_get_text(doc.store, "pick"), root_.c_str());
}

} // namespace file_kinds_test
