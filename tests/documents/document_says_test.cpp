// A document shows what it says, and its reader reads all of its text or says where it
// stopped: a dockspace of five panel nodes shows five tabs and one panel's content per
// leaf; a byte order mark is skipped; text after the document and an unclosed comment
// are errors with their offset; a message cut to a small buffer ends on a whole
// character; a time node reports only when its second changes; and the kinds the guide
// lists as drawing nothing from a document draw nothing.
#include "emitted.h"
#include "support/draw_probe.h"
#include "support/paths.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace document_says_test {

using Doc = doctest::emitted;

namespace {

// The file explorer of the guide: five panels of a dockspace laid out in three leaves,
// each panel's content its children.
const char* const kExplorer = R"j({"type":"column","children":[
  {"type":"dockspace_begin","id":"explorer","height":400,
   "layout":"dock1 h0.3([*Files,Outline],v0.7([*Editor,Preview],[*Log]))"},
  {"type":"dock_panel_begin","id":"files","text":"Files","children":[{"type":"label","text":"files body"}]},
  {"type":"dock_panel_begin","id":"outline","text":"Outline","children":[{"type":"label","text":"outline body"}]},
  {"type":"dock_panel_begin","id":"editor","text":"Editor","children":[{"type":"label","text":"editor body"}]},
  {"type":"dock_panel_begin","id":"preview","text":"Preview","children":[{"type":"label","text":"preview body"}]},
  {"type":"dock_panel_begin","id":"log","text":"Log","children":[{"type":"label","text":"log body"}]}]})j";

std::vector<std::string> texts(kiv_ctx* ctx) {
    std::vector<std::string> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
    return out;
}

std::string read_source_file(const char* relative) {
    std::ifstream in(kivtest::source_path(relative));
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

int count_of(const std::vector<std::string>& all, const std::string& text) {
    int n = 0;
    for (const std::string& t : all) n += t == text;
    return n;
}

} // namespace

TEST(DocumentSays, FivePanelNodesAreFiveTabs) {
    Doc doc(kExplorer);
    doc.frames(5);
    kiv_ctx* ctx = doc.ctx();
    const std::vector<std::string> shown = texts(ctx);
    // Every panel is a tab; the selected tab of each of the three leaves shows its body,
    // once, and the background tabs' bodies are not built.
    for (const char* tab : {"Files", "Outline", "Editor", "Preview", "Log"})
        EXPECT_EQ(count_of(shown, tab), 1) << tab;
    for (const char* body : {"files body", "editor body", "log body"}) EXPECT_EQ(count_of(shown, body), 1) << body;
    for (const char* body : {"outline body", "preview body"}) EXPECT_EQ(count_of(shown, body), 0) << body;
    char saved[128];
    kiv_dock_save_layout(ctx, "explorer", saved, sizeof saved);
    EXPECT_STREQ(saved, "dock1 h0.3([*Files,Outline],v0.7([*Editor,Preview],[*Log]))");
    EXPECT_EQ(doc.events, 0) << "a shown panel is no event";
    // Each body lies inside its panel's leaf, not piled into the first.
    const kiv_item* files = nullptr;
    const kiv_item* editor = nullptr;
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (kivtest::text_of(it) == "files body") files = it;
        if (kivtest::text_of(it) == "editor body") editor = it;
    }
    ASSERT_TRUE(files && editor);
    EXPECT_LT(files->x + files->w, editor->x + 1.0f) << "Files sits left of Editor, over 3/10 of the width";
}

// Clicking a background tab shows its panel's content instead of the other's.
TEST(DocumentSays, AClickedTabShowsItsPanel) {
    Doc doc(kExplorer);
    doc.frames(5);
    kiv_ctx* ctx = doc.ctx();
    const kiv_item* tab = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "Outline") tab = it;
    ASSERT_NE(tab, nullptr);
    const float x = tab->x + tab->w * 0.5f, y = tab->y + tab->h * 0.5f;
    doc.ui.move(x, y);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.release();
    doc.frames(3);
    const std::vector<std::string> shown = texts(ctx);
    EXPECT_EQ(count_of(shown, "outline body"), 1);
    EXPECT_EQ(count_of(shown, "files body"), 0);
}

// What the reader makes of a text: the document, or the message with its offset.
TEST(DocumentSays, TheReaderReadsAllOrSaysWhere) {
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::string message;
    };
    const Case cases[] = {
        {"a byte order mark", "\xEF\xBB\xBF{\"type\":\"label\"}", true, ""},
        {"a mark and a comment", "\xEF\xBB\xBF// note\n{\"type\":\"label\"} /* end */ \n", true, ""},
        {"text after the document", "{\"type\":\"label\"} xyz", false, "文档后有多余内容（偏移 17）"},
        {"a second document", "{\"type\":\"label\"}{\"type\":\"label\"}", false, "文档后有多余内容（偏移 16）"},
        {"an unclosed comment after it", "{\"type\":\"label\"} /* open", false, "注释未闭合（偏移 17）"},
        {"an unclosed comment inside", "{\"type\": /* open", false, "注释未闭合（偏移 9）"},
        {"a mark counts in the offset", "\xEF\xBB\xBF{} x", false, "文档后有多余内容（偏移 6）"},
    };
    for (const Case& c : cases) {
        const doctest::loaded l = doctest::load(c.text);
        EXPECT_EQ(l.node != nullptr, c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(l.message, c.message) << c.name;
        }
    }
}

// A message cut to a small buffer ends on a whole character, NUL-terminated.
TEST(DocumentSays, ACutMessageEndsOnAWholeCharacter) {
    const std::string text = "{\"type\":\"label\"} xyz";
    const std::string whole = "文档后有多余内容（偏移 17）";
    for (size_t size = 1; size <= whole.size() + 1; size++) {
        std::vector<char> buffer(size + 1, 'x');
        EXPECT_EQ(kiv_doc_load(text.data(), text.size(), buffer.data(), size), nullptr);
        const std::string got(buffer.data());
        ASSERT_LT(got.size(), size) << size;
        EXPECT_EQ(whole.compare(0, got.size(), got), 0) << size;
        // The next byte of the whole message starts a character: nothing was split.
        const unsigned char next = got.size() < whole.size() ? (unsigned char)whole[got.size()] : 0;
        EXPECT_NE(next & 0xC0, 0x80) << size << ": " << got;
        EXPECT_EQ(buffer[size], 'x') << size << ": nothing written past the buffer";
    }
}

// A time node reports the whole seconds in the frame they change, and nothing in the
// frames between, so a click on a node before it stays the frame's last event.
TEST(DocumentSays, ATimeNodeReportsAChange) {
    Doc doc(R"j({"type":"column","children":[{"type":"time","id":"clock"}]})j");
    std::vector<int32_t> events;
    for (int i = 0; i < 150; i++) { // 2.5 s at 60 frames a second
        doc.frame();
        events.push_back(doc.events);
    }
    std::vector<int32_t> reported;
    for (int32_t e : events)
        if (e != 0) reported.push_back(e);
    EXPECT_EQ(reported, (std::vector<int32_t>{1, 2}));
    // Half-second frames cross a second boundary every other frame.
    Doc slow(R"j({"type":"time","id":"clock"})j");
    std::vector<int32_t> steps;
    for (int i = 0; i < 6; i++) {
        slow.frame(0.5f);
        steps.push_back(slow.events);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 0, 2, 0, 3}));
}

// The kinds the guide names as drawing nothing from a document draw nothing: no shape,
// no glyph, whatever room they keep.
TEST(DocumentSays, KindsThatDrawNothing) {
    const char* const kinds[] = {"bar_chart",        "line_chart",         "bar_list",     "funnel",
                                 "activity_rings",   "heatmap",            "radio_cards",  "prompt_suggestions",
                                 "selection_bar",    "gradient_editor",    "live_cursors", "status_spinner",
                                 "canvas",           "image"};
    for (const char* kind : kinds) {
        for (int dark = 0; dark < 2; dark++) {
            Doc doc(std::string("{\"type\":\"column\",\"children\":[{\"type\":\"") + kind +
                        "\",\"id\":\"n\",\"text\":\"n\"}]}");
            kiv_theme_init(doc.ctx(), dark, 2);
            const kiv_draw_data* dd = nullptr;
            for (int i = 0; i < 4; i++) dd = doc.ui.frame([&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
            EXPECT_TRUE(kivtest::drawn_quads(dd).empty()) << kind << (dark ? " dark" : " light");
        }
    }
}

// The guide names each of those kinds, the reader's new messages and the panel nodes'
// children; the header guide answers a newcomer's questions.
TEST(DocumentSays, TheGuidesSayIt) {
    const std::string documents = read_source_file("docs/documents.md");
    for (const char* kind : {"`bar_chart`", "`line_chart`", "`bar_list`", "`funnel`", "`activity_rings`", "`heatmap`",
                             "`radio_cards`", "`prompt_suggestions`", "`selection_bar`", "`gradient_editor`",
                             "`live_cursors`", "`status_spinner`", "`canvas`", "`image`", "文档后有多余内容",
                             "注释未闭合", "byte order mark", "`dock_panel_begin`", "A `time` node reports the context's whole seconds in the frame they"})
        EXPECT_NE(documents.find(kind), std::string::npos) << kind;
    const std::string headers = read_source_file("docs/headers.md");
    for (const char* point : {"dock1 v0.3([*Files],[*Editor,-Log])", "kiv_dockspace_options.layout",
                              "`kiv_log_view_options.height`", "`size` is the rows' text size",
                              "seconds since local midnight", "Unix", "writing -1 does not clear the row",
                              "the grid never reorders your data"})
        EXPECT_NE(headers.find(point), std::string::npos) << point;
}

} // namespace document_says_test
