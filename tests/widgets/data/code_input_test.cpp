// The code input: its boxes and dash, typing and pasting letters and digits,
// Backspace, Escape, and the result that reports completion once.
#include "support/edit_host.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Drives one code input through real frames and checks its layout, its buffer and its return
// value. CodeHost owns the UI, the edit host that supplies the clipboard, and the buffer the input
// edits in place. A call to frame() rebuilds the input and appends its result, so the results
// vector reads as a frame-by-frame log. The typing tests call focus() first, which clicks the
// input and then empties that log; type() and key() queue input and run one frame to consume it.
struct CodeHost {
    Ui ui;
    kivtest::EditHost edit;
    char buf[32] = {};
    int32_t length = 6;
    std::vector<int> results; // a frame's result, one per frame
    uint32_t id = 0;
    CodeHost() {
        edit.install(ui.ctx());
        kiv_ctx_set_display(ui.ctx(), 900.0f, 300.0f, 1.0f);
    }
    void frame() {
        ui.frame([&] {
            id = kiv_id_hash(ui.ctx(), "code");
            results.push_back(kiv_code_input(ui.ctx(), "code", buf, length));
        });
    }
    void focus() {
        // The id is only set inside frame(), and the click point comes from the item with that id,
        // so frames must run before the click.
        frame();
        frame();
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), id);
        // The click runs frames of its own, which must build the input as well; their results are
        // dropped below.
        ui.click_point(c.x, c.y, [&] {
            results.push_back(kiv_code_input(ui.ctx(), "code", buf, length));
        });
        ASSERT_TRUE(kiv_kit_has_focus(ui.ctx(), id));
        results.clear();
    }
    void type(const char* text) {
        kiv_input_text(ui.ctx(), text);
        frame();
    }
    void key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        frame();
    }
    // The root's children: boxes and, past five boxes, the dash.
    std::vector<const kiv_item*> parts() {
        const kiv_item* root = kivtest::item_with_id(ui.ctx(), id);
        return root ? kivtest::children(ui.ctx(), root) : std::vector<const kiv_item*>{};
    }
    // The index of the box outlined 1.5 px wide, -1 for none.
    int32_t active_box() {
        int32_t box = 0;
        for (const kiv_item* it : parts()) {
            // The dash is skipped without counting, so the index numbers boxes only: in a six-box
            // code the box after the dash is 3.
            if (it->h != 52.0f) continue;
            if (it->border_width == 1.5f) return box;
            box++;
        }
        return -1;
    }
};

TEST(CodeInput, BoxesAndDash) {
    // Length 20 is capped at 12 boxes. The width limit is 44 a box and 8 a gap, and a dash adds
    // 18, its own 10 plus one more gap: six boxes give 264 + 40 + 18 = 322.
    const struct {
        int32_t length, boxes;
        int32_t dash_after; // -1: no dash
        float max_width;
    } cases[] = {
        {4, 4, -1, 44 * 4 + 8 * 3},
        {6, 6, 2, 44 * 6 + 8 * 5 + 18},
        {20, 12, 5, 44 * 12 + 8 * 11 + 18},
        {1, 1, -1, 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CodeHost t;
        t.length = c.length;
        t.frame();
        t.frame();
        const kiv_item* root = kivtest::item_with_id(t.ui.ctx(), t.id);
        ASSERT_NE(root, nullptr);
        EXPECT_FLOAT_EQ(root->max_width, c.max_width);
        EXPECT_LE(root->w, c.max_width);
        int32_t boxes = 0, dash_after = -1;
        for (const kiv_item* it : t.parts()) {
            if (it->h == 52.0f) {
                boxes++;
                EXPECT_GE(it->w, 30.0f);
                EXPECT_LE(it->w, 44.0f);
            } else {
                EXPECT_FLOAT_EQ(it->w, 10.0f);
                EXPECT_FLOAT_EQ(it->h, 2.0f);
                // Children come in order, so with three boxes seen the dash follows box 2.
                dash_after = boxes - 1;
            }
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(dash_after, c.dash_after);
    }
}

TEST(CodeInput, TypingTakesLettersAndDigits) {
    CodeHost t;
    t.focus();
    EXPECT_EQ(t.active_box(), 0);
    for (const char* ch : {"a", "1", "-", "b", "2"}) t.type(ch);
    EXPECT_STREQ(t.buf, "a1b2");
    EXPECT_EQ(t.active_box(), 4);
    t.type("Z9 x"); // only up to the sixth box
    EXPECT_STREQ(t.buf, "a1b2Z9");
    EXPECT_EQ(t.active_box(), 5);
    // Full at the start of a frame: typing is ignored; Backspace still clears a box.
    kiv_input_text(t.ui.ctx(), "q");
    t.ui.key(KIV_KEY_BACKSPACE);
    // The extra frames would show a "q" that was merely held back and typed late.
    for (int f = 0; f < 3; f++) t.frame();
    EXPECT_STREQ(t.buf, "a1b2Z");
}

TEST(CodeInput, CompletionIsReportedOnce) {
    CodeHost t;
    t.focus();
    t.type("12345");
    t.type("6");
    t.frame();
    t.frame();
    // Five digits give 0, the sixth gives 1, and the two idle frames give 0 although the code is
    // still full.
    EXPECT_EQ(t.results, (std::vector<int>{0, 1, 0, 0}));
    // Changed while complete (Backspace and a new digit in one frame) reports again.
    t.results.clear();
    t.key(KIV_KEY_BACKSPACE);
    t.type("7");
    EXPECT_EQ(t.results, (std::vector<int>{0, 1}));
    EXPECT_STREQ(t.buf, "123457");
}

TEST(CodeInput, PasteReplacesTheCode) {
    CodeHost t;
    t.focus();
    t.type("9");
    t.edit.clip.text = "12 34 56";
    t.results.clear();
    t.key(KIV_KEY_V, KIV_MOD_CTRL);
    // The "9" typed before is gone and the spaces are dropped; appending would have given
    // "912345".
    EXPECT_STREQ(t.buf, "123456");
    t.frame();
    EXPECT_EQ(t.results, (std::vector<int>{1, 0}));
    // A clipboard longer than the code keeps what fits; an empty one clears it.
    t.edit.clip.text = "abcdefghij";
    t.key(KIV_KEY_V, KIV_MOD_CTRL);
    EXPECT_STREQ(t.buf, "abcdef");
    t.edit.clip.text = "";
    t.key(KIV_KEY_V, KIV_MOD_CTRL);
    EXPECT_STREQ(t.buf, "");
}

TEST(CodeInput, EscapeLetsTheFocusGo) {
    CodeHost t;
    t.focus();
    t.type("ab");
    t.key(KIV_KEY_ESCAPE);
    EXPECT_FALSE(kiv_kit_has_focus(t.ui.ctx(), t.id));
    EXPECT_EQ(t.active_box(), -1);
    EXPECT_STREQ(t.buf, "ab");
    // Four boxes are still empty, so only the lost focus can keep this letter out.
    t.type("c");
    EXPECT_STREQ(t.buf, "ab");
}

TEST(CodeInput, FullBeforeTheFirstCallAndBadArguments) {
    CodeHost t;
    strcpy(t.buf, "9876543"); // longer than the code: cut to its six boxes
    t.frame();
    t.frame();
    // A buffer that is already full counts as newly complete on the first call, without focus or
    // typing.
    EXPECT_EQ(t.results, (std::vector<int>{1, 0}));
    EXPECT_STREQ(t.buf, "987654");

    Ui ui;
    char buf[4] = "ab";
    ui.frame([&] {
        EXPECT_EQ(kiv_code_input(ui.ctx(), "zero", buf, 0), 0);
        EXPECT_EQ(kiv_code_input(ui.ctx(), "negative", buf, -3), 0);
        EXPECT_EQ(kiv_code_input(ui.ctx(), "null", nullptr, 4), 0);
    });
    EXPECT_STREQ(buf, "ab");
    // A rejected length leaves no item behind, not even an empty root.
    EXPECT_EQ(kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "zero")), nullptr);
}

TEST(CodeInput, CaretBlinksInTheActiveBox) {
    CodeHost t;
    t.focus();
    t.frame();
    // No input arrives while the caret blinks, so the input itself must ask for the next frame, at
    // most 0.53 s ahead.
    EXPECT_GE(kiv_ctx_wake_delay(t.ui.ctx()), 0.0f);
    EXPECT_LE(kiv_ctx_wake_delay(t.ui.ctx()), 0.53f);
    int32_t lit = 0, dark = 0;
    for (int f = 0; f < 120; f++) {
        t.frame();
        bool caret = false;
        // The caret is recognised by its size alone, 1.5 by 22, among all the items of the frame.
        for (const kiv_item* it : kivtest::items(t.ui.ctx())) caret |= it->w == 1.5f && it->h == 22.0f;
        (caret ? lit : dark)++;
    }
    EXPECT_GT(lit, 0);
    EXPECT_GT(dark, 0);
}

} // namespace
