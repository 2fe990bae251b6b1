// The inline edit through public input: how it starts, commits, cancels and blurs, what
// Esc restores, and how wide its field is.
#include "support/ui.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The edit field's id is the label's id XOR this salt. It must equal the widget's own salt, or
// field() names an item that does not exist.
constexpr uint32_t kInlineFieldSalt = 0x1d17u;

// Every frame builds the inline edit and a plain input after it. The second input gives the tests
// somewhere else to click when they need the edit to lose focus.
class InlineEdit : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<char> buffer = std::vector<char>(64, 0);
    kiv_inline_edit_options opt{};
    uint32_t id = 0;
    char other[16] = {};

    void SetUp() override {
        kiv_ctx_set_display(ctx, 600, 300, 1);
        ui.frame([&] { id = kiv_id_hash(ctx, "Title"); });
    }
    // The buffer grows when the text and its terminator need more room and never shrinks, so a
    // test can reserve a larger capacity first. The rest is filled with zeros.
    void set(const char* text) {
        buffer.assign(std::max<size_t>(buffer.size(), strlen(text) + 1), 0);
        memcpy(buffer.data(), text, strlen(text) + 1);
    }
    std::string text() const { return buffer.data(); }
    // The return value is what the inline edit reported in this frame: 1 when a changed text was
    // committed, otherwise 0. The data pointer is fetched anew since set() may have moved the
    // buffer.
    int frame() {
        int r = 0;
        ui.frame([&] {
            r = kiv_inline_edit(ctx, "Title", buffer.data(), (int32_t)buffer.size(), &opt);
            kiv_input(ctx, "Other", other, sizeof other, nullptr);
        });
        return r;
    }
    uint32_t field() const { return id ^ kInlineFieldSalt; }
    // The last frame built the edit field.
    bool editing() { return kivtest::item_with_id(ctx, field()) != nullptr; }
    // Two frames lay out the label, one lets it see the pointer, and a press and release click it.
    // The focus is on the field after the release, and one more frame builds it. The results are
    // joined with OR, so a commit reported at any point after the press shows up in the return
    // value.
    int start() {
        frame();
        frame();
        const kiv_vec2 c = kivtest::centre_of(ctx, id);
        ui.move(c.x, c.y);
        frame();
        ui.press();
        int r = frame();
        ui.release();
        r |= frame();
        EXPECT_EQ(kiv_focus_id(ctx), field());
        r |= frame();
        EXPECT_TRUE(editing());
        return r;
    }
    int key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        const int r = frame();
        kiv_input_key(ctx, 0, 0, 0);
        return r;
    }
    int type(const char* t) {
        kiv_input_text(ctx, t);
        return frame();
    }
};

TEST_F(InlineEdit, AnEmptyTextShowsThePlaceholderAndOpensAnEmptyField) {
    struct Row {
        const char* placeholder;
        const char* shown;
    };
    // A null placeholder falls back to "Untitled".
    const Row rows[] = {{nullptr, "Untitled"}, {"Name the layer", "Name the layer"}};
    for (const Row& r : rows) {
        opt.placeholder = r.placeholder;
        set("");
        frame();
        const kiv_item* box = kivtest::item_with_id(ctx, id);
        ASSERT_TRUE(box);
        // The first child is the text, which is muted as long as it stands in for an empty value.
        const std::vector<const kiv_item*> kids = kivtest::children(ctx, box);
        ASSERT_GE(kids.size(), 2u);
        EXPECT_EQ(kivtest::text_of(kids[0]), r.shown);
        EXPECT_EQ(kids[0]->text_color, kivtest::slot(ctx, KIV_PAL_TEXT_MUTED));
    }
    // Opening the field is not a change, so start() reports nothing.
    EXPECT_FALSE(start());
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(type("Hello"));
    EXPECT_TRUE(editing()) << "a change alone does not end editing";
}

// The result depends on the final text compared with the one editing began with, not on whether
// keys were typed: retyping "Draft" reports no change. Enter and Esc hand the focus back to the
// label, while a click elsewhere leaves it with the other input.
TEST_F(InlineEdit, EnterEscAndAClickElsewhere) {
    struct Row {
        const char* what;
        const char* typed; // over the selected text, then the ending
        int ending;        // 0 Enter, 1 Esc, 2 a click elsewhere
        bool result;
        const char* after;
        bool focus_back; // the label has the focus again
    };
    const Row rows[] = {
        {"typed and Enter", "Board", 0, true, "Board", true},
        {"Enter without changes", nullptr, 0, false, "Draft", true},
        {"retyped to the same and Enter", "Draft", 0, false, "Draft", true},
        {"Esc after edits", "Gone", 1, false, "Draft", true},
        {"a click elsewhere commits", "Board", 2, true, "Board", false},
        {"a click elsewhere without changes", nullptr, 2, false, "Draft", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        set("Draft");
        start();
        if (r.typed) {
            // The first text replaces the selected "Draft"; the x and the Backspace then edit at
            // the caret, so "Board" becomes "Boardx" and "Board" again.
            type(r.typed);
            type("x");
            key(KIV_KEY_BACKSPACE);
        }
        int result = 0;
        if (r.ending == 0) {
            result = key(KIV_KEY_ENTER);
        } else if (r.ending == 1) {
            result = key(KIV_KEY_ESCAPE);
        } else {
            const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Other"));
            ui.move(c.x, c.y);
            ui.press();
            // The commit may be reported on the press or on the release, so both frames are
            // joined.
            result = frame();
            ui.release();
            result |= frame();
        }
        EXPECT_EQ(result, r.result ? 1 : 0);
        EXPECT_EQ(text(), r.after);
        EXPECT_EQ(kiv_focus_id(ctx) == id, r.focus_back);
        EXPECT_FALSE(frame()) << "reported once";
        EXPECT_FALSE(editing());
    }
}

TEST_F(InlineEdit, EnterUnderTheKeyboardFocusStartsEditing) {
    set("Draft");
    frame();
    // The label is the first stop for Tab in this frame, so one press reaches it.
    key(KIV_KEY_TAB);
    ASSERT_EQ(kiv_focus_id(ctx), id);
    key(KIV_KEY_ENTER);
    EXPECT_EQ(kiv_focus_id(ctx), field());
    // Two further frames would expose an Enter that is handled twice, once to start editing and
    // once to commit.
    frame();
    frame();
    EXPECT_TRUE(editing()) << "the press that started it does not end it";
    // The whole text is selected: typing replaces it.
    type("New");
    EXPECT_EQ(text(), "New");
}

// The text takes 600 bytes, and typing "short" over it leaves 5. Esc can only bring back all 600
// if the saved copy was not cut short.
TEST_F(InlineEdit, EscRestoresTheWholeOriginalText) {
    std::string long_text;
    for (int i = 0; i < 300; i++) long_text += "\xC3\xA9"; // 600 bytes of two-byte characters
    // Reserving 1024 bytes here leaves room beyond the 601 that set() needs.
    buffer.assign(1024, 0);
    set(long_text.c_str());
    start();
    type("short");
    EXPECT_EQ(text(), "short");
    EXPECT_FALSE(key(KIV_KEY_ESCAPE));
    EXPECT_EQ(text(), long_text);
}

TEST_F(InlineEdit, TheFieldIsAsWideAsItsTextPlusRoomButNoNarrowerThan80) {
    // An absent field gives an empty size spec, so the checks below fail instead of reading
    // through null.
    auto field_width = [&] {
        const kiv_item* f = kivtest::item_with_id(ctx, field());
        return f ? f->width : kiv_size_spec{};
    };
    set("A");
    start();
    EXPECT_EQ(field_width().mode, KIV_SIZE_FIXED);
    EXPECT_EQ(field_width().value, 80.0f);
    type("A rather longer title for a board");
    frame();
    const kiv_item* f = kivtest::item_with_id(ctx, field());
    // The expected width is measured in the same face and scaled body size as the field's text.
    const float text_w = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                               buffer.data(), (int32_t)strlen(buffer.data()), 0);
    // This guards the next check: if the text were too short, the minimum of 80 would decide the
    // width and the 24 px of room would go untested.
    EXPECT_GT(text_w + 24.0f, 80.0f);
    EXPECT_FLOAT_EQ(field_width().value, text_w + 24.0f);
    EXPECT_EQ(f->min_width, 0.0f);
    // Enter ends the editing, so start() can click the label again.
    key(KIV_KEY_ENTER);

    // A given width: the field grows into it.
    opt.width = kiv_fixed(300);
    start();
    EXPECT_NE(field_width().mode, KIV_SIZE_FIXED);
    // The 300 px belong to the outer item; the field inside has no fixed width of its own.
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->width.value, 300.0f);
}

// A null buffer and a capacity of 0 are both turned away with 0. Starting r at 1 shows that the
// first 0 comes from the call.
TEST_F(InlineEdit, BadArgumentsDoNothing) {
    int r = 1;
    ui.frame([&] { r = kiv_inline_edit(ctx, "Title", nullptr, 10, nullptr); });
    EXPECT_EQ(r, 0);
    char one[1] = {0};
    ui.frame([&] { r = kiv_inline_edit(ctx, "Title", one, 0, nullptr); });
    EXPECT_EQ(r, 0);
}

} // namespace
