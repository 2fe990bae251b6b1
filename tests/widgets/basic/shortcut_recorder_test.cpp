// Key names and chord texts as tables, and the shortcut recorder through public input:
// what starts and stops it, what each key does to the chord, the live modifiers and
// its Clear button.
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The test needs this string twice: as the last text after a recorded chord's caps, and as part of
// the Clear button's id in ClearEmptiesTheChord. A change of icon therefore breaks both.
constexpr const char* kRecorderClearIcon = "\xEE\x86\xB2";

TEST(KeyNames, EveryCodeHasItsNameAndOthersAreEmpty) {
    // The position in the table is the key code, so an inserted or dropped entry shifts the names
    // after it: "A" is 15, which puts "K" at 25.
    const char* const names[74] = {
        "",    "Tab", "Enter", "Esc", "Backspace", "Delete", "Space", "Left", "Right", "Up",  "Down", "Home", "End",
        "PgUp", "PgDn", "A",   "B",   "C",         "D",      "E",     "F",    "G",     "H",   "I",    "J",    "K",
        "L",   "M",   "N",     "O",   "P",         "Q",      "R",     "S",    "T",     "U",   "V",    "W",    "X",
        "Y",   "Z",   "0",     "1",   "2",         "3",      "4",     "5",    "6",     "7",   "8",    "9",    "-",
        "=",   ",",   ".",     "/",   "F1",        "F2",     "F3",    "F4",   "F5",    "F6",  "F7",   "F8",   "F9",
        "F10", "F11", "F12",   "[",   "]",         ";",      "'",     "\\",   "`"};
    for (int32_t code = 0; code < 74; code++) EXPECT_STREQ(kiv_key_name(code), names[code]) << "code " << code;
    // -1 and 74 are the nearest codes outside the table on each side.
    for (int32_t code : {-1, 74, 1000, INT32_MIN}) EXPECT_STREQ(kiv_key_name(code), "") << "code " << code;
}

TEST(ChordText, ModifiersInTheirOrderThenTheKey) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Packs the key into the high 32 bits and the modifiers into the low 32. The key parameter is
    // 64 bits wide because shifting a 32-bit value by 32 is undefined. Key 25 with modifiers 3
    // gives 0x1900000003.
    auto chord = [](uint64_t key, uint32_t mods) { return (key << 32) | mods; };
    struct Row {
        uint64_t chord;
        const char* text;
    };
    // The order of the flags in a row has no effect on the text. A zero key empties it even with
    // modifiers held, while a nonzero key without a name still leaves the modifiers and their
    // trailing space.
    const Row rows[] = {
        {chord(KIV_KEY_K, KIV_MOD_CTRL | KIV_MOD_SHIFT), "Ctrl Shift K"},
        {chord(KIV_KEY_F5, 0), "F5"},
        {chord(KIV_KEY_A, KIV_MOD_SHIFT | KIV_MOD_ALT | KIV_MOD_SUPER | KIV_MOD_CTRL), "Ctrl Win Alt Shift A"},
        {chord(KIV_KEY_GRAVE, KIV_MOD_ALT), "Alt `"},
        {chord(0, KIV_MOD_CTRL), ""}, // no key: no shortcut
        {chord(0, 0), ""},
        {chord(74, KIV_MOD_CTRL), "Ctrl "}, // a key above the table: no name
        {chord(0xFFFFFFFFu, KIV_MOD_ALT), "Alt "},
        {chord(KIV_KEY_B, 0xFFFFFFF0u), "B"}, // bits that are no modifier
    };
    ui.frame([&] {
        for (const Row& r : rows) EXPECT_STREQ(kiv_chord_text(ctx, r.chord), r.text) << std::hex << r.chord;
    });
}

// Builds the recorder with a text field after it and drives both through input events. The field
// gives Tab somewhere to go and catches typed text that the recorder lets through. `ui` must stay
// declared before `ctx`, whose initializer calls it.
class Recorder : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_chord chord{};
    uint32_t id = 0;
    char typed[16] = {}; // a field that must never see what the recorder takes
    bool ltr = false;

    void SetUp() override {
        // StartsAndStops presses at (490, 290), which has to lie inside this display but off the
        // recorder.
        kiv_ctx_set_display(ctx, 500, 300, 1);
        // The id is hashed at the same scope in which frame() builds the recorder; inside a pushed
        // id it would differ.
        ui.frame([&] { id = kiv_id_hash(ctx, "Shortcut"); });
    }
    int frame() {
        int r = 0;
        ui.frame([&] {
            r = ltr ? kiv_shortcut_recorder_ltr(ctx, "Shortcut", &chord, nullptr)
                    : kiv_shortcut_recorder(ctx, "Shortcut", &chord, nullptr);
            kiv_input(ctx, "Typed", typed, sizeof typed, nullptr);
        });
        return r;
    }
    bool recording() {
        auto* st = (kiv_shortcut_recorder_state*)kiv_state_find(ctx, id, sizeof(kiv_shortcut_recorder_state), 0);
        // A state record that does not exist yet counts as not recording.
        return st && st->recording;
    }
    void click_on(uint32_t target) {
        // The target must have been laid out before its centre can be read. Move, press and
        // release then get a frame each, and the results of these frames are dropped.
        frame();
        frame();
        const kiv_vec2 c = kivtest::centre_of(ctx, target);
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
    // A failed ASSERT returns from this helper only, so the calling test carries on after it.
    void start() {
        click_on(id);
        ASSERT_TRUE(recording());
    }
    // A key pressed with modifiers held, the typed text it makes, then released.
    int chord_key(int32_t key, int32_t mods, const char* text = nullptr) {
        // Key 0 stands for a change of modifiers alone, sent ahead of the key as a keyboard would.
        if (mods) kiv_input_key(ctx, 0, 1, mods);
        kiv_input_key(ctx, key, 1, mods);
        if (text) kiv_input_text(ctx, text);
        // Only the frame that sees the press gives the returned result. The frame after the
        // releases is there to leave no key or modifier held for the next call.
        const int r = frame();
        kiv_input_key(ctx, key, 0, mods);
        kiv_input_key(ctx, 0, 0, 0);
        frame();
        return r;
    }
    // The texts of the recorder's items in the last frame, in order.
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        const std::vector<const kiv_item*> all = kivtest::items(ctx);
        bool inside = false;
        int32_t depth_parent = -1;
        for (int32_t i = 0; i < (int32_t)all.size(); i++) {
            // The scan relies on a parent coming before its descendants and on the recorder's
            // subtree being contiguous.
            if ((uint32_t)all[i]->id == id) {
                inside = true;
                depth_parent = i;
                continue;
            }
            if (!inside) continue;
            // Climbs the parent indices until it meets the recorder or runs out at a negative
            // index. The first item that misses the recorder ends the subtree, so the text field's
            // own texts stay out.
            int32_t p = all[i]->parent;
            while (p >= 0 && p != depth_parent) p = all[p]->parent;
            if (p != depth_parent) break;
            if (all[i]->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(all[i]));
        }
        return out;
    }
};

TEST_F(Recorder, KeysWhileRecording) {
    struct Row {
        const char* what;
        kiv_chord before;
        int32_t key, mods;
        kiv_chord after;
        bool result;
    };
    const kiv_chord none{0, 0};
    const kiv_chord ctrl_s{KIV_MOD_CTRL, KIV_KEY_S};
    // A kiv_chord lists modifiers first, then the key, so {3, 25} is Ctrl and Shift with K. The
    // result tells whether the chord changed, not whether recording ended: cancelling or repeating
    // the stored chord gives false. Esc, Tab, Backspace and Delete act as commands only without
    // modifiers.
    const Row rows[] = {
        {"Ctrl+Shift+K", none, KIV_KEY_K, KIV_MOD_CTRL | KIV_MOD_SHIFT, {3, 25}, true},
        {"Esc cancels", ctrl_s, KIV_KEY_ESCAPE, 0, ctrl_s, false},
        {"Tab cancels", ctrl_s, KIV_KEY_TAB, 0, ctrl_s, false},
        {"Backspace clears", ctrl_s, KIV_KEY_BACKSPACE, 0, none, true},
        {"Delete clears", ctrl_s, KIV_KEY_DELETE, 0, none, true},
        {"Backspace with nothing stored", none, KIV_KEY_BACKSPACE, 0, none, false},
        {"Ctrl+Backspace records", ctrl_s, KIV_KEY_BACKSPACE, KIV_MOD_CTRL, {KIV_MOD_CTRL, KIV_KEY_BACKSPACE}, true},
        {"Shift+Esc records", none, KIV_KEY_ESCAPE, KIV_MOD_SHIFT, {KIV_MOD_SHIFT, KIV_KEY_ESCAPE}, true},
        {"the same chord again", ctrl_s, KIV_KEY_S, KIV_MOD_CTRL, ctrl_s, false},
        {"a plain letter", ctrl_s, KIV_KEY_Q, 0, {0, KIV_KEY_Q}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        chord = r.before;
        start();
        // Only the Q row sends text, so that row is the one that could leak into the field.
        EXPECT_EQ(chord_key(r.key, r.mods, r.key == KIV_KEY_Q ? "q" : nullptr), r.result ? 1 : 0);
        EXPECT_EQ(chord.modifiers, r.after.modifiers);
        EXPECT_EQ(chord.key, r.after.key);
        EXPECT_FALSE(recording());
        EXPECT_STREQ(typed, "") << "what the recorder took reached no field";
    }
}

TEST_F(Recorder, ARecordedChordShowsAsKeyCaps) {
    start();
    chord_key(KIV_KEY_K, KIV_MOD_CTRL | KIV_MOD_SHIFT);
    // Each modifier and the key is a text item of its own, unlike the single string shown while
    // modifiers are held.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Ctrl", "Shift", "K", kRecorderClearIcon}));
}

TEST_F(Recorder, AModifierAloneShowsItsNameAndKeepsRecording) {
    start();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Press a shortcut"}));
    EXPECT_TRUE(kiv_input_text_wanted(ctx)) << "the recorder is the frame's text input";
    // No key comes with these modifiers, so there is nothing to store yet.
    kiv_input_key(ctx, 0, 1, KIV_MOD_CTRL | KIV_MOD_SUPER);
    EXPECT_FALSE(frame());
    EXPECT_TRUE(recording());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Ctrl Super "}));
    // While recording, the context must ask to be woken within 0.05 even if no input arrives.
    EXPECT_GE(kiv_ctx_wake_delay(ctx), 0.0f);
    EXPECT_LE(kiv_ctx_wake_delay(ctx), 0.05f);
    kiv_input_key(ctx, 0, 0, 0);
    frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Press a shortcut"}));
    EXPECT_EQ(chord.key, 0u);
}

TEST_F(Recorder, StartsAndStops) {
    // A press outside stops it without a change.
    chord = {KIV_MOD_ALT, KIV_KEY_F4};
    start();
    const kiv_vec2 far = {490, 290};
    ui.move(far.x, far.y);
    ui.press();
    EXPECT_FALSE(frame());
    ui.release();
    frame();
    EXPECT_FALSE(recording());
    EXPECT_EQ(chord.key, (uint32_t)KIV_KEY_F4);

    // A click on it while recording keeps it recording.
    start();
    click_on(id);
    EXPECT_TRUE(recording());
    // Ends the recording without touching the stored chord, which the loop below still expects to
    // be F4.
    chord_key(KIV_KEY_ESCAPE, 0);

    // Enter or Space under the keyboard focus start it, and do not become the chord.
    for (int32_t k : {KIV_KEY_ENTER, KIV_KEY_SPACE}) {
        // With the focus dropped, the next Tab lands on the recorder, the first control built.
        kiv_focus_set(ctx, 0);
        frame();
        ui.key(KIV_KEY_TAB);
        frame();
        ASSERT_EQ(kiv_focus_id(ctx), id);
        ui.key(k);
        // The key that starts recording arrives in this same frame, so it must be used up before
        // it can be recorded.
        EXPECT_FALSE(frame());
        EXPECT_TRUE(recording()) << k;
        EXPECT_EQ(chord.key, (uint32_t)KIV_KEY_F4);
        // Losing the focus stops it.
        ui.key(KIV_KEY_TAB);
        frame();
        frame();
        EXPECT_FALSE(recording()) << k;
    }
}

TEST_F(Recorder, ClearEmptiesTheChord) {
    chord = {KIV_MOD_CTRL, KIV_KEY_S};
    frame();
    uint32_t clear = 0;
    ui.frame([&] {
        kiv_id_push(ctx, "Shortcut");
        // Repeats the button's id path: the "Shortcut" scope, then "Clear", then the icon hashed
        // from that id. The surrounding frame builds no recorder, so another must run before the
        // button can be found.
        clear = kiv_id_hash_str(kRecorderClearIcon, kiv_id_hash(ctx, "Clear"));
        kiv_id_pop(ctx);
    });
    frame();
    const kiv_item* button = kivtest::item_with_id(ctx, clear);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->width.value, 24.0f);
    EXPECT_EQ(button->height.value, 24.0f);
    const kiv_vec2 c = kivtest::centre_of(ctx, clear);
    ui.move(c.x, c.y);
    frame();
    ui.press();
    // The results of the press and release frames are combined, so the test accepts the report
    // from either one.
    int r = frame();
    ui.release();
    r |= frame();
    EXPECT_TRUE(r);
    EXPECT_EQ(chord.key, 0u);
    EXPECT_EQ(chord.modifiers, 0u);
    EXPECT_FALSE(recording()) << "the Clear button does not start recording";
    // The emptied look is read one frame later, and the context has to ask for that frame itself.
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    frame();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Click to record", "\xEE\x8A\x84"})); // and the keyboard glyph
}

TEST_F(Recorder, TheLeftToRightFormInsideARightToLeftRow) {
    ltr = true;
    frame();
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->text_direction, KIV_DIRECTION_LTR);
    ltr = false;
    frame();
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->text_direction, KIV_DIRECTION_INHERIT);
    // Starting from 1 proves that the 0 comes from the call, which accepts a null chord and
    // reports no change.
    int r = 1;
    ui.frame([&] { r = kiv_shortcut_recorder(ctx, "Shortcut", nullptr, nullptr); });
    EXPECT_EQ(r, 0);
}

} // namespace
