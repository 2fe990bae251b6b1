// The property rows: the format and step each row takes from its params, dragging a
// label, integer steps and typed values, the vector's fields and axis colours, bool
// rows (checkbox or switch, disabled), the shown label and its tooltip, text, enum and
// colour rows.
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Runs one property row at a time in a small context, drives it with the pointer and keys, and
// checks the caller's value, the row's return and the items it built. A test sets row to a lambda
// over its own locals; each frame calls it and keeps the return in result, so row must be set
// before the first frame. The helpers find parts of a row by id, "#label" for the label and "##v"
// for the control, and run a frame after each step of input. Because result holds only the last
// frame's return, tests that act over several frames gather the returns in a changed variable of
// their own.
struct PropRowHarness {
    Ui ui;
    std::function<int()> row;
    int result = 0;
    PropRowHarness() { kiv_ctx_set_display(ui.ctx(), 800.0f, 600.0f, 1.0f); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frame() {
        ui.frame([&] { result = row(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // An id inside a row's scope.
    uint32_t in_row(const char* label, const char* part) {
        // The row's scope is its full label, including anything after "##", so a caller passes the
        // same string it gave the row. The pop keeps the id stack as it was, which lets this be
        // called between frames.
        kiv_id_push(ctx(), label);
        const uint32_t id = kiv_id_hash(ctx(), part);
        kiv_id_pop(ctx());
        return id;
    }
    // Presses at the point, moves it dx with the modifiers held, releases.
    void drag(kiv_vec2 at, float dx, int32_t mods = 0) {
        // The pointer settles on the label for a frame before the press, and the press gets its
        // own frame before the move, so the drag is measured from the starting point.
        ui.move(at.x, at.y);
        frame();
        // Key 0 carries only the modifiers. They are cleared after the release, or a held Shift
        // would slow the next drag too.
        kiv_input_key(ctx(), 0, 0, mods);
        ui.press();
        frame();
        ui.move(at.x + dx, at.y);
        frame();
        ui.release();
        frame();
        kiv_input_key(ctx(), 0, 0, 0);
    }
    // Clicks the row's number field open, types over its text and presses Enter.
    void type(const char* label, const char* text) {
        // The field is found by its centre, so the row must have been laid out by an earlier
        // frame. The value is stored on Enter, not while the text is typed.
        const kiv_vec2 at = kivtest::centre_of(ctx(), in_row(label, "##v"));
        ui.click_point(at.x, at.y, [&] { result = row(); });
        frame();
        kiv_input_text(ctx(), text);
        frame();
        ui.key(KIV_KEY_ENTER);
        frame();
    }
    // The whole text of an item has to match, so "5" is not satisfied by "5.000".
    bool shows(const std::string& text) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (kivtest::text_of(it) == text) return true;
        return false;
    }
};

TEST(PropRows, FormatAndStepFollowTheParams) {
    struct Case {
        const char* what;
        bool has_params;
        float min, max, step;
        const char* format;
        float value;
        const char* shown;
        float after_10px; // the value after dragging the label 10 px right
        bool range_fill;
    };
    // Without a step, a range is split into a hundred: 0..1000 gives 10 a pixel, and 10 px takes
    // 500 to 600. An explicit step wins over the range: 0.001 in 0..0.5 gives 0.25 + 10 * 0.001 =
    // 0.26. Equal min and max neither clamp nor fill, so 1.0 goes to 3.5, past the 2.0 in both.
    // The refused "%s" falls back to the format for the step of 1, which shows "5".
    const Case cases[] = {
        {"0..1 steps by 0.01", true, 0.0f, 1.0f, 0.0f, nullptr, 0.5f, "0.50", 0.6f, true},
        {"0..1000 steps by 10", true, 0.0f, 1000.0f, 0.0f, nullptr, 500.0f, "500", 600.0f, true},
        {"min = max is no range; step 0.25", true, 2.0f, 2.0f, 0.25f, nullptr, 1.0f, "1.0", 3.5f, false},
        {"no params: step 0.1", false, 0.0f, 0.0f, 0.0f, nullptr, 2.0f, "2.0", 3.0f, false},
        {"a step below 0.01 shows three decimals", true, 0.0f, 0.5f, 0.001f, nullptr, 0.25f, "0.250", 0.26f, true},
        {"a format of the caller's", true, 0.0f, 100.0f, 1.0f, "%.3f", 5.0f, "5.000", 15.0f, true},
        {"a refused format falls back", true, 0.0f, 100.0f, 1.0f, "%s", 5.0f, "5", 15.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropRowHarness r;
        float value = c.value;
        kiv_prop_params p{};
        p.min = c.min;
        p.max = c.max;
        p.step = c.step;
        p.format = c.format;
        r.row = [&] { return kiv_prop_float(r.ctx(), "Amount", &value, c.has_params ? &p : nullptr); };
        r.frames(3);
        EXPECT_TRUE(r.shows(c.shown));
        // Three frames without input must report no change; a row that returned 1 just for being
        // drawn would make callers store or undo nothing.
        EXPECT_EQ(r.result, 0);
        const kiv_item* field = kivtest::item_with_id(r.ctx(), r.in_row("Amount", "##v"));
        ASSERT_NE(field, nullptr);
        // The range fill is drawn by a custom draw function on the field, so its presence tells
        // whether the row took min and max as a range.
        EXPECT_EQ(field->draw != nullptr, c.range_fill);
        EXPECT_EQ(field->min_width, 0.0f);
        r.drag(kivtest::centre_of(r.ctx(), r.in_row("Amount", "#label")), 10.0f);
        EXPECT_NEAR(value, c.after_10px, 1e-4f);
    }
}

TEST(PropRows, DraggingTheLabel) {
    struct Case {
        const char* what;
        float dx;
        int32_t mods;
        bool disabled;
        float expect;
    };
    // One pixel is one step of 1, so 10 px takes 50 to 60; with Shift it is 10 * 0.1 = 1, giving
    // 51. A 2 px move stays under the drag threshold and leaves the value alone.
    const Case cases[] = {
        {"10 px moves ten steps", 10.0f, 0, false, 60.0f},
        {"2 px is not a drag", 2.0f, 0, false, 50.0f},
        {"Shift moves a tenth of a step a pixel", 10.0f, KIV_MOD_SHIFT, false, 51.0f},
        {"clamped at max", 1000.0f, 0, false, 100.0f},
        {"clamped at min", -1000.0f, 0, false, 0.0f},
        {"a disabled row does not drag", 10.0f, 0, true, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropRowHarness r;
        float value = 50.0f;
        kiv_prop_params p{};
        // The zeroed params leave min at 0, so setting max alone makes the range 0..100.
        p.max = 100.0f;
        p.step = 1.0f;
        p.disabled = c.disabled;
        int changed = 0;
        r.row = [&] {
            const int k = kiv_prop_float(r.ctx(), "Level", &value, &p);
            // The change is reported in the frame where it happens, and drag runs more frames
            // after it, so the returns are gathered here.
            changed |= k;
            return k;
        };
        r.frames(3);
        const kiv_vec2 at = kivtest::centre_of(r.ctx(), r.in_row("Level", "#label"));
        r.ui.move(at.x, at.y);
        r.frame();
        // The resize cursor is checked while only hovering, before any press, and a disabled row
        // must not offer it.
        EXPECT_EQ(r.ctx()->cursor, c.disabled ? KIV_CURSOR_ARROW : KIV_CURSOR_SIZE_WE);
        r.drag(at, c.dx, c.mods);
        EXPECT_EQ(value, c.expect);
        // The report has to agree with the value both ways: no change reported for a drag that
        // moved nothing, and none missed when it did.
        EXPECT_EQ(changed != 0, c.expect != 50.0f) << "the row reports the change";
    }
}

TEST(PropRows, IntegerStepsAndTypedValues) {
    struct Case {
        const char* what;
        bool ranged;
        const char* typed; // null: drag the label 10 px instead
        int32_t expect;
    };
    // The range 0..50 gives a step of 0.5, which is raised to 1, so 10 px takes 7 to 17 just as
    // without a range. Typed halves round away from zero. The limit 2147483520 is 2^31 - 128, the
    // largest float below 2^31; the next float up would no longer fit an int32_t.
    const Case cases[] = {
        {"0..50 steps by 1 (0.5 rounds up)", true, nullptr, 17},
        {"unranged steps by 1", false, nullptr, 17},
        {"3.6 stores 4", false, "3.6", 4},
        {"-2.5 stores -3, away from zero", false, "-2.5", -3},
        {"2.5 stores 3", false, "2.5", 3},
        {"3e9 is held below 2^31", false, "3e9", 2147483520},
        {"-3e9 is held above -2^31", false, "-3e9", -2147483520},
        {"not a number leaves the value", false, "abc", 7},
        {"a range clamps typing", true, "90", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropRowHarness r;
        int32_t value = 7;
        kiv_prop_params p{};
        // A max of 0 beside the zeroed min is no range, so typing is then limited only by what the
        // integer can hold.
        p.max = c.ranged ? 50.0f : 0.0f;
        int changed = 0;
        r.row = [&] {
            const int k = kiv_prop_int(r.ctx(), "Count", &value, &p);
            changed |= k;
            return k;
        };
        r.frames(3);
        EXPECT_TRUE(r.shows("7"));
        if (c.typed)
            r.type("Count", c.typed);
        else
            r.drag(kivtest::centre_of(r.ctx(), r.in_row("Count", "#label")), 10.0f);
        EXPECT_EQ(value, c.expect);
        EXPECT_EQ(changed != 0, c.expect != 7);
    }
}

TEST(PropRows, IntegerRowsKeepLargeValuesUntilChanged) {
    PropRowHarness r;
    // The nearest float is 2147483648, one more than an int32_t can hold, so a row that converted
    // its float copy back each frame would damage the value without any input.
    int32_t value = INT32_MAX; // no float holds it: shown rounded, never written back
    r.row = [&] { return kiv_prop_int(r.ctx(), "Big", &value, nullptr); };
    r.frames(3);
    EXPECT_EQ(value, INT32_MAX);
    EXPECT_EQ(r.result, 0);
}

TEST(PropRows, VectorFieldsAndAxisColours) {
    struct Case {
        int32_t count;
        std::vector<std::string> letters;
    };
    // The count is held to 1..4: 7 shows four fields and 0 shows one. The array below has four
    // floats, so the upper limit also keeps the row from reading past its end.
    const Case cases[] = {{7, {"X", "Y", "Z", "W"}}, {0, {"X"}}, {2, {"X", "Y"}}};
    const int32_t slots[4] = {39, 37, 35, 41};
    // The letter is the visible part and the number after "##" is the component's index; together
    // they form the field's id inside the row's scope.
    const char* labels[4] = {"X##0", "Y##1", "Z##2", "W##3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PropRowHarness r;
        float v[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        r.row = [&] { return kiv_prop_vec(r.ctx(), "Position", v, c.count, nullptr); };
        r.frames(3);
        for (int k = 0; k < 4; k++) {
            const kiv_item* field = kivtest::item_with_id(r.ctx(), r.in_row("Position", labels[k]));
            if (k >= (int)c.letters.size()) {
                EXPECT_EQ(field, nullptr);
                continue;
            }
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->pad_left, 9.0f);
            EXPECT_EQ(field->gap, 4.0f);
            EXPECT_EQ(field->draw, nullptr) << "no range, no range fill";
            // The axis letter is the field's first child, ahead of the number.
            const kiv_item* letter = kiv_item_at(r.ctx(), field->first_child);
            EXPECT_EQ(kivtest::text_of(letter), c.letters[k]);
            EXPECT_EQ(letter->text_color, kiv_theme_palette(r.ctx())[slots[k]]);
            // The top byte is the alpha. Comparing with the palette alone would also pass if both
            // colours were fully transparent.
            EXPECT_NE(letter->text_color >> 24, 0u) << "an opaque axis colour";
        }
        EXPECT_TRUE(r.shows("4.0") == (c.count >= 4)) << "one decimal at the default step";
    }
    // A range of 0..1 steps by 0.01 and shows two decimals.
    PropRowHarness r;
    // A single float is passed by address with a count of 1, so the row may touch just one
    // component.
    float v = 0.5f;
    kiv_prop_params p{};
    p.max = 1.0f;
    r.row = [&] { return kiv_prop_vec(r.ctx(), "Mix", &v, 1, &p); };
    r.frames(3);
    EXPECT_TRUE(r.shows("0.50"));
    EXPECT_NE(kivtest::item_with_id(r.ctx(), r.in_row("Mix", "X##0"))->draw, nullptr);
}

TEST(PropRows, BoolRowsToggleUnlessDisabled) {
    struct Case {
        const char* what;
        uint8_t checkbox, disabled;
        int32_t kind;
        uint8_t after_click;
    };
    const Case cases[] = {
        {"a switch", 0, 0, KIV_TOGGLE_SWITCH, 1},
        {"a checkbox", 1, 0, KIV_TOGGLE_CHECKBOX, 1},
        {"a disabled switch", 0, 1, KIV_TOGGLE_SWITCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropRowHarness r;
        uint8_t value = 0;
        kiv_prop_params p{};
        p.checkbox = c.checkbox;
        p.disabled = c.disabled;
        int changed = 0;
        r.row = [&] {
            const int k = kiv_prop_bool(r.ctx(), "Visible", &value, &p);
            changed |= k;
            return k;
        };
        // The two kinds mix different constants into the control's id, so a checkbox and a switch
        // under the same label do not share an id. The lookup has to choose the same way as the
        // row.
        const uint32_t id = r.in_row("Visible", "##v") ^ (c.checkbox ? 0xc0ec0001u : 0x5d17c002u);
        r.ui.click_through(id, [&] { r.result = r.row(); });
        EXPECT_EQ(value, c.after_click);
        EXPECT_EQ(changed != 0, c.after_click != 0);
        const kiv_item* toggle = kivtest::item_with_id(r.ctx(), id);
        ASSERT_NE(toggle, nullptr);
        // The drawn control is the toggle's first child, and its draw data records which kind was
        // built.
        const kiv_item* control = kiv_item_at(r.ctx(), toggle->first_child);
        EXPECT_EQ(((const kiv_toggle_draw_data*)control->draw_data)->kind, c.kind);
        const kiv_item* label = kivtest::item_with_id(r.ctx(), r.in_row("Visible", "#label"));
        EXPECT_EQ(label->opacity, c.disabled ? 0.45f : 1.0f);
        EXPECT_EQ(label->width.value, 120.0f) << "outside an inspector";
    }
}

TEST(PropRows, LabelShowsItsTextBeforeTheHashesAndItsTooltip) {
    PropRowHarness r;
    float value = 1.0f;
    kiv_prop_params p{};
    p.tooltip = "Opacity of the layer";
    r.row = [&] { return kiv_prop_float(r.ctx(), "Opacity##layer", &value, &p); };
    r.frames(3);
    // The id still uses the full "Opacity##layer" although only "Opacity" is shown, so two rows
    // can show the same word and stay apart.
    const kiv_item* label = kivtest::item_with_id(r.ctx(), r.in_row("Opacity##layer", "#label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(kivtest::text_of(kiv_item_at(r.ctx(), label->first_child)), "Opacity");
    EXPECT_NE(label->flags & KIV_ITEM_HIT, 0u) << "a number row's label is hit-testable";
    const kiv_vec2 at = kivtest::centre_of(r.ctx(), r.in_row("Opacity##layer", "#label"));
    r.ui.move(at.x, at.y);
    r.frames(90);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "Opacity of the layer");
    // Moving off the label must also take the tooltip away, not just keep it from appearing.
    r.ui.move(at.x + 400.0f, at.y + 200.0f);
    r.frames(30);
    EXPECT_EQ(kivtest::tooltip_text(r.ctx()), "");
}

TEST(PropRows, TextRowEditsItsBufferOrShowsOnlyTheLabel) {
    PropRowHarness r;
    char text[16] = "ab";
    kiv_prop_params p{};
    p.placeholder = "Name";
    bool with_buffer = true;
    int changed = 0;
    r.row = [&] {
        // The lambda captures text by reference, so sizeof gives the array's 16 bytes, terminator
        // included, and not the size of a pointer.
        const int k = kiv_prop_text(r.ctx(), "Title", with_buffer ? text : nullptr, sizeof text, &p);
        changed |= k;
        return k;
    };
    const uint32_t field = r.in_row("Title", "##v");
    r.ui.click_through(field, [&] { r.result = r.row(); });
    kiv_input_text(r.ctx(), "c");
    r.frame();
    EXPECT_STREQ(text, "abc");
    EXPECT_NE(changed, 0);

    // The same row is now given a null buffer: the field that was being edited must disappear, and
    // the row must report no change.
    with_buffer = false;
    r.frames(2);
    EXPECT_EQ(kivtest::item_with_id(r.ctx(), field), nullptr);
    EXPECT_EQ(r.result, 0);
}

TEST(PropRows, EnumRowShowsItsPlaceholderOutsideTheChoices) {
    const char* items[] = {"Linear", "Ease", "Spring"};
    // The cast gives both list entries the type const char*, without which the loop's list could
    // not be deduced.
    for (const char* placeholder : {(const char*)nullptr, "Pick one"}) {
        PropRowHarness r;
        int32_t index = 5;
        kiv_prop_params p{};
        p.placeholder = placeholder;
        r.row = [&] { return kiv_prop_enum(r.ctx(), "Curve", items, 3, &index, &p); };
        r.frames(3);
        EXPECT_TRUE(r.shows(placeholder ? placeholder : "Select"));
        // The row reads the index afresh each frame, so a change made by the caller shows after a
        // single frame.
        index = 1;
        r.frames(1);
        EXPECT_TRUE(r.shows("Ease"));
    }
}

TEST(PropRows, ColorRowSwatchFillsTheCellAndDims) {
    for (uint8_t disabled : {0, 1}) {
        PropRowHarness r;
        kiv_color color = 0xff3366ccu;
        kiv_prop_params p{};
        p.disabled = disabled;
        r.row = [&] { return kiv_prop_color(r.ctx(), "Tint", &color, &p); };
        r.frames(3);
        const kiv_item* swatch = kivtest::item_with_id(r.ctx(), r.in_row("Tint", "##v"));
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->width.mode, KIV_SIZE_GROW);
        EXPECT_EQ(swatch->opacity, disabled ? 0.45f : 1.0f);
        // Drawing the swatch, dimmed or not, must not write to the caller's colour.
        EXPECT_EQ(color, 0xff3366ccu);
    }
}

TEST(PropRows, NullValuesShowTheLabelAlone) {
    PropRowHarness r;
    int32_t depth_before = -1, depth_after = -1;
    r.row = [&] {
        // The parent depth is taken before and after the rows. A row that returned early on a null
        // value without closing what it opened would leave the depth higher and nest everything
        // after it.
        depth_before = kiv_kit_parent_depth(r.ctx());
        int k = kiv_prop_float(r.ctx(), "F", nullptr, nullptr);
        k |= kiv_prop_int(r.ctx(), "I", nullptr, nullptr);
        k |= kiv_prop_bool(r.ctx(), "B", nullptr, nullptr);
        k |= kiv_prop_vec(r.ctx(), "V", nullptr, 3, nullptr);
        k |= kiv_prop_enum(r.ctx(), "E", nullptr, 0, nullptr, nullptr);
        k |= kiv_prop_color(r.ctx(), "C", nullptr, nullptr);
        depth_after = kiv_kit_parent_depth(r.ctx());
        return k;
    };
    r.frames(3);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(kivtest::item_with_id(r.ctx(), r.in_row("F", "##v")), nullptr);
}

TEST(PropRows, FormatForStep) {
    struct Case {
        float step;
        const char* format;
    };
    // Each limit lies a thousandth below its round number: 0.999 still counts as 1, 0.0999 as 0.1
    // and 0.00999 as 0.01, while 0.998 gets a decimal. A step that float division leaves slightly
    // short therefore keeps the shorter format.
    const Case cases[] = {{1.0f, "%.0f"},   {0.999f, "%.0f"}, {0.998f, "%.1f"}, {0.1f, "%.1f"},
                          {0.0999f, "%.1f"}, {0.01f, "%.2f"}, {0.00999f, "%.2f"}, {0.001f, "%.3f"}};
    for (const Case& c : cases) EXPECT_STREQ(kiv_prop_format_for_step(c.step), c.format) << c.step;
}

} // namespace
