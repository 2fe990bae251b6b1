// The path bar driven through the public input calls: folding at widths worked out
// from the measured segment texts, the "more" menu, clicks on segments, the edit mode
// (its ways in and out, Enter's copy, the joined text and its cut), the separator
// menus and the id suffixes.
#include "support/ui.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/shell/kiv_shell.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// XORed with the bar's id, this gives the key state() looks the bar's block up by, so it has to
// equal the salt the widget stores that block under.
constexpr uint32_t kStateSalt = 0x9a7b0u;

// One bar with its inputs and what the last frame returned. The ids are 0 and the id lists empty
// until build() has run once, so a frame must come before click(), state() or trail().
struct PathBar {
    // Declared before `ctx`, which is initialised from it: members are set up in the order of
    // their declaration.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::string> texts = {"C:", "Users", "me", "Documents"};
    kiv_path_bar_options options{};
    kiv_path_bar_result result{};
    bool with_field = false; // a focused text field built before the bar
    char field[32] = "";
    int menu_open = 0;
    // -9 is no segment's index, so a value left at -9 shows that the menu call wrote nothing.
    int32_t menu_segment = -9;
    uint32_t bar = 0, more = 0;
    std::vector<uint32_t> seg, sep; // per segment: its box and the separator after it

    // At 1200 wide the four default texts fit without folding, and the height of 300 leaves free
    // space below the bar for a click elsewhere.
    PathBar() { kiv_ctx_set_display(ctx, 1200.0f, 300.0f, 1.0f); }

    // One frame's calls: the field, the bar, its menu, and the ids of its parts.
    void build() {
        // The pointers reach into `texts` and are gathered anew in each frame, so a test may
        // replace `texts` between frames.
        std::vector<const char*> segs;
        for (const std::string& t : texts) segs.push_back(t.c_str());
        if (with_field) {
            kiv_input_options fo{};
            fo.autofocus = 1;
            kiv_input(ctx, "other", field, sizeof field, &fo);
        }
        result = kiv_path_bar(ctx, "path", segs.data(), (int32_t)segs.size(), &options);
        // Put back before each call, so that an index from an earlier frame cannot pass for this
        // one's.
        menu_segment = -9;
        menu_open = kiv_path_bar_menu_begin(ctx, "path", &menu_segment);
        // The end call belongs only to a begin that returned true.
        if (menu_open) kiv_popup_end(ctx);
        bar = kiv_id_hash(ctx, "path");
        // The widget has closed its own id scope by now, so the same scopes are opened again:
        // "more" is hashed under the bar, "seg" and "sep" under the bar and the segment's index.
        // Each push needs its pop, or the next frame's ids would differ.
        kiv_id_push(ctx, "path");
        more = kiv_id_hash(ctx, "more");
        seg.clear();
        sep.clear();
        // Folded segments get ids here too; trail() finds out which of them were really built.
        for (int32_t i = 0; i < (int32_t)segs.size(); i++) {
            kiv_id_push_int(ctx, i);
            seg.push_back(kiv_id_hash(ctx, "seg"));
            sep.push_back(kiv_id_hash(ctx, "sep"));
            kiv_id_pop(ctx);
        }
        kiv_id_pop(ctx);
    }
    void frame() {
        ui.frame([&] { build(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The point comes from the last frame built, so the item must have been in it: a folded
    // segment has no place to click.
    void click(uint32_t id) {
        const kiv_vec2 c = kivtest::centre_of(ctx, id);
        ui.click_point(c.x, c.y, [&] { build(); });
    }
    // The key is queued before the frame is built, so `result` afterwards is that of the frame
    // that took the key.
    void key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        frame();
    }
    const kiv_path_bar_state* state() {
        return (const kiv_path_bar_state*)kivtest::state_block(ctx, bar ^ kStateSalt, sizeof(kiv_path_bar_state));
    }

    // What the trail shows, in order: the segments' texts and "more".
    std::vector<std::string> trail() {
        // Only the bar's direct children are compared; separators match none of the ids and drop
        // out. A segment's text is read from its first child. Without a bar item the list is
        // empty, as it is before the first frame.
        std::vector<std::string> out;
        const kiv_item* b = kivtest::item_with_id(ctx, bar);
        if (!b) return out;
        for (const kiv_item* c : kivtest::children(ctx, b)) {
            if ((uint32_t)c->id == more) out.push_back("more");
            for (size_t i = 0; i < seg.size(); i++)
                if ((uint32_t)c->id == seg[i]) out.push_back(kivtest::text_of(kivtest::children(ctx, c)[0]));
        }
        return out;
    }

    // The text's width in the font the bar draws it with, medium for the last segment, plus 16 for
    // the space around it. The size is scaled first, so the sum holds for the context's text
    // scale.
    float measured(int32_t i) {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        const int32_t font = i == (int32_t)texts.size() - 1 ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        const std::string& t = texts[(size_t)i];
        return kiv_widget_text_width(ctx, font, size, t.c_str(), (int32_t)t.size(), 0) + 16.0f;
    }
    // The trail's width with separators of 18 and, when `folded` is not empty, the
    // "more" button in place of the segments [from, to).
    float trail_width(int32_t from, int32_t to) {
        // trail_width(0, 0) folds nothing. With the four default texts, trail_width(1, 3) adds
        // "C:", then 30 + 22 for the button, then "Documents" + 22; the first piece has no
        // separator before it.
        float total = 0.0f;
        bool first = true;
        for (int32_t i = 0; i < (int32_t)texts.size(); i++) {
            float w = 0.0f;
            if (from < to && i == from) w = 30.0f;
            else if (i >= from && i < to) continue;
            else w = measured(i);
            // Jumps to the last folded segment, so that the loop's own step lands on `to`: for [1,
            // 3) the index goes from 1 to 2 and on to 3.
            if (from < to && i == from) i = to - 1;
            total += first ? w : w + 18.0f + 4.0f;
            first = false;
        }
        return total;
    }
    // Lays the bar out at a width whose trail room is `room` (the bar loses 4 + 4 + 2).
    void at_room(float room) {
        // A room of 10 makes a bar 20 wide. Folding goes by a width measured in an earlier frame,
        // so one frame at the new width would not be enough.
        options.width = {KIV_SIZE_FIXED, room + 10.0f};
        frames(3);
    }
};

TEST(PathBar, FoldsByTheRoomOfTheLastFrame) {
    PathBar b;
    b.frame();
    // Nothing measured yet: the first frame shows everything.
    EXPECT_EQ(b.trail(), (std::vector<std::string>{"C:", "Users", "me", "Documents"}));
    b.frames(2);
    ASSERT_FALSE(b.trail().empty());

    struct Case {
        const char* name;
        float room;
        std::vector<std::string> shown;
    };
    // The three widths at which a fold is due: nothing folded, "Users" and "me" folded, "Users"
    // alone folded. The cases add half a unit or more to stay clear of rounding, and middle - 1 is
    // just too narrow for "C:" to stay.
    const float all = b.trail_width(0, 0);
    const float middle = b.trail_width(1, 3);
    const float second = b.trail_width(1, 2);
    const Case cases[] = {
        {"wide", all + 1.0f, {"C:", "Users", "me", "Documents"}},
        {"second folds first", second + 0.5f, {"C:", "more", "me", "Documents"}},
        {"middle folds", middle + 0.5f, {"C:", "more", "Documents"}},
        {"first folds too", middle - 1.0f, {"more", "Documents"}},
        {"far too narrow", 10.0f, {"more", "Documents"}},
    };
    // One bar takes all the widths in turn, so each case starts from the fold the case before it
    // left.
    for (const Case& c : cases) {
        b.at_room(c.room);
        EXPECT_EQ(b.trail(), c.shown) << c.name;
    }

    // With two segments the first one folds straight away, as there is no middle to give up before
    // it.
    b.texts = {"C:", "Documents"};
    b.at_room(20.0f);
    EXPECT_EQ(b.trail(), (std::vector<std::string>{"more", "Documents"}));
    // A lone segment has nothing to fold, so no button appears even in a bar 15 wide.
    b.texts = {"Documents"};
    b.at_room(5.0f);
    EXPECT_EQ(b.trail(), (std::vector<std::string>{"Documents"}));
}

TEST(PathBar, TheLastSegmentIsMediumAndOnlyItShrinks) {
    PathBar b;
    b.frames(3);
    for (size_t i = 0; i < b.seg.size(); i++) {
        const kiv_item* s = kivtest::item_with_id(b.ctx, b.seg[i]);
        ASSERT_NE(s, nullptr);
        // The last segment is the one allowed to give way when the room is short, so the flag is
        // expected on all the others.
        const bool last = i + 1 == b.seg.size();
        EXPECT_EQ((s->flags & KIV_ITEM_NO_SHRINK) != 0, !last) << i;
        EXPECT_EQ(kivtest::children(b.ctx, s)[0]->font, last ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR) << i;
    }
}

TEST(PathBar, SegmentClicksAndTheMoreMenuReportTheirIndex) {
    PathBar b;
    b.frames(3);
    b.click(b.seg[1]);
    EXPECT_EQ(b.result.clicked, 1);
    // A click is reported for one frame only; the next one returns to -1.
    b.frame();
    EXPECT_EQ(b.result.clicked, -1);

    b.at_room(b.trail_width(1, 3) + 0.5f);
    ASSERT_EQ(b.trail(), (std::vector<std::string>{"C:", "more", "Documents"}));
    b.click(b.more);
    // The menu's popup is keyed by the bar's id and a salt of its own.
    const kiv_popup* p = kiv_popup_lookup(b.ctx, b.bar ^ 0x3011eu, 0);
    ASSERT_TRUE(p && p->open);
    b.frames(20);
    // "me" is folded, as the trail has just shown, so an item with this text can only be the
    // menu's row.
    const kiv_item* me = nullptr;
    for (const kiv_item* it : kivtest::items(b.ctx))
        if (kivtest::text_of(it) == "me") me = it;
    ASSERT_NE(me, nullptr);
    // Move, press and release each get a frame of their own, so the row is hovered before it is
    // pressed; the click arrives with the release.
    b.ui.move(me->x + me->w * 0.5f, me->y + me->h * 0.5f);
    b.frame();
    b.ui.press();
    b.frame();
    b.ui.release();
    b.frame();
    // The index counts in the full list: "me" is the second folded segment but number 2 of the
    // path.
    EXPECT_EQ(b.result.clicked, 2);
}

TEST(PathBar, EnterOnTheFocusedMoreButtonOnlyOpensItsMenu) {
    PathBar b;
    b.frames(3);
    b.at_room(b.trail_width(1, 3) + 0.5f);
    b.key(KIV_KEY_TAB);
    b.key(KIV_KEY_TAB);
    ASSERT_EQ(kiv_focus_id(b.ctx), b.more);
    const uint32_t popup = b.bar ^ 0x3011eu;
    // The second Enter comes after the menu has opened and must not close it.
    for (int i = 0; i < 2; i++) {
        b.key(KIV_KEY_ENTER);
        const kiv_popup* p = kiv_popup_lookup(b.ctx, popup, 0);
        EXPECT_TRUE(p && p->open) << i;
    }
}

TEST(PathBar, EditingStartsSubmitsAndLeaves) {
    PathBar b;
    b.frames(3);
    // The last segment is the current place, so a click on it starts editing and reports no index.
    b.click(b.seg[3]);
    EXPECT_EQ(b.result.clicked, -1);
    ASSERT_TRUE(b.result.editing);
    EXPECT_STREQ(b.state()->edit_text, "C:/Users/me/Documents");
    // The click sets the edit state; the focus is checked one frame later, once the field has been
    // built.
    b.frame();
    EXPECT_TRUE(kiv_focus_id(b.ctx) == (b.bar ^ 0xed17u));
    b.key(KIV_KEY_ENTER);
    // `submitted` is set only in the frame that took Enter, and editing has ended by then. It has
    // to be read before the next frame.
    ASSERT_NE(b.result.submitted, nullptr);
    EXPECT_STREQ(b.result.submitted, "C:/Users/me/Documents");
    EXPECT_FALSE(b.result.editing);
    b.frame();
    EXPECT_EQ(b.result.submitted, nullptr);

    // Ctrl+L in, Esc out: nothing submitted, the trail is back in the same frame.
    b.key(KIV_KEY_L, KIV_MOD_CTRL);
    EXPECT_TRUE(b.result.editing);
    b.frame();
    b.key(KIV_KEY_ESCAPE);
    EXPECT_EQ(b.result.submitted, nullptr);
    EXPECT_FALSE(b.result.editing);
    EXPECT_EQ(b.trail().size(), 4u);

    // The options' text replaces the joined segments; a click elsewhere leaves.
    b.options.text = "D:/Work";
    b.click(b.bar);
    ASSERT_TRUE(b.result.editing);
    EXPECT_STREQ(b.state()->edit_text, "D:/Work");
    b.frames(2);
    // A point near the bottom of the 300 high display, well away from the bar.
    b.ui.move(5.0f, 290.0f);
    b.ui.press();
    b.frame();
    b.ui.release();
    b.frame();
    EXPECT_FALSE(b.result.editing);
    EXPECT_EQ(b.result.submitted, nullptr);
}

TEST(PathBar, KeysAndClicksThatDoNotStartEditing) {
    struct Case {
        const char* name;
        int32_t mods;
        bool field;
        bool no_edit;
    };
    // An extra modifier spoils the shortcut, a focused field elsewhere keeps the keys to itself,
    // and `no_edit` shuts every way in.
    const Case cases[] = {
        {"Ctrl+Shift+L", KIV_MOD_CTRL | KIV_MOD_SHIFT, false, false},
        {"Ctrl+L beside a focused field", KIV_MOD_CTRL, true, false},
        {"no_edit", KIV_MOD_CTRL, false, true},
    };
    for (const Case& c : cases) {
        PathBar b;
        b.with_field = c.field;
        b.options.no_edit = c.no_edit;
        b.frames(3);
        b.key(KIV_KEY_L, c.mods);
        // One more frame, to catch an edit that would start late.
        b.frame();
        EXPECT_FALSE(b.result.editing) << c.name;
        if (c.no_edit) {
            b.click(b.seg[3]);
            EXPECT_FALSE(b.result.editing) << c.name;
            // Without editing the last segment still does not count as clicked.
            EXPECT_EQ(b.result.clicked, -1) << c.name;
        }
    }
}

TEST(PathBar, IdSuffixesAreNeitherShownNorJoined) {
    PathBar b;
    b.texts = {"C:", "Users##id7", "me"};
    b.frames(3);
    EXPECT_EQ(b.trail(), (std::vector<std::string>{"C:", "Users", "me"}));
    b.key(KIV_KEY_L, KIV_MOD_CTRL);
    EXPECT_STREQ(b.state()->edit_text, "C:/Users/me");
}

TEST(PathBar, SeparatorMenuStaysOpenUntilClickedAgain) {
    PathBar b;
    b.options.menus = 1;
    b.frames(3);
    EXPECT_FALSE(b.menu_open);
    b.click(b.sep[1]);
    EXPECT_TRUE(b.menu_open);
    EXPECT_EQ(b.menu_segment, 1);
    // Frames without input must not close the menu, and each of them has to report the same
    // segment again.
    b.frames(10);
    EXPECT_TRUE(b.menu_open);
    EXPECT_EQ(b.menu_segment, 1);
    b.click(b.sep[1]);
    b.frames(30);
    EXPECT_FALSE(b.menu_open);
    // The separator menus have a popup apart from the "more" menu's, with another salt.
    const kiv_popup* p = kiv_popup_lookup(b.ctx, b.bar ^ 0x5e9a0u, 0);
    EXPECT_FALSE(p && p->open);

    // Editing hides the menu.
    b.click(b.sep[0]);
    EXPECT_TRUE(b.menu_open);
    EXPECT_EQ(b.menu_segment, 0);
    b.key(KIV_KEY_L, KIV_MOD_CTRL);
    EXPECT_FALSE(b.menu_open);
}

TEST(PathBar, NoSegmentsAndNoList) {
    Ui ui;
    kiv_path_bar_result r{};
    // A null list counts as empty whatever its count says, and below a negative count does the
    // same for a real list.
    ui.frames(2, [&] { r = kiv_path_bar(ui.ctx(), "empty", nullptr, 3, nullptr); });
    EXPECT_EQ(r.clicked, -1);
    EXPECT_EQ(r.submitted, nullptr);
    const char* one[] = {"x"};
    ui.frame([&] { r = kiv_path_bar(ui.ctx(), "neg", one, -2, nullptr); });
    EXPECT_EQ(r.clicked, -1);
    // Starts at 5 to show that a failed begin leaves the caller's value alone.
    int32_t seg = 5;
    ui.frame([&] { EXPECT_FALSE(kiv_path_bar_menu_begin(ui.ctx(), "never built", &seg)); });
    EXPECT_EQ(seg, 5);
}

// The edit text holds 1,023 bytes: joining stops at the first piece that does not fit,
// cut at a character boundary, and so is a long text from the options.
TEST(PathBarEdit, JoinedTextIsCutAtACharacterBoundary) {
    Ui ui;
    kiv_path_bar_state st{};
    const std::string six(600, 'a');
    // 1,021 bytes and the slash make 1,022, which leaves one byte free: too little for a two-byte
    // character.
    const std::string ascii_rest(1021, 'x');
    std::string two_byte;
    for (int i = 0; i < 700; i++) two_byte += "\xC3\xA9";
    struct Case {
        const char* name;
        std::vector<const char*> segments;
        const char* text;
        size_t length;
        std::string tail;
    };
    const Case cases[] = {
        {"three 600-byte segments", {six.c_str(), six.c_str(), six.c_str()}, nullptr, 1023, "aaaa"},
        {"a two-byte character at the end", {ascii_rest.c_str(), "\xC3\xA9\xC3\xA9"}, nullptr, 1022, "xx/"},
        {"null segments count as empty", {"C:", nullptr, "me##2"}, nullptr, 6, "C://me"},
        {"segments up to their id suffix", {"C:", "Users##3", "me"}, nullptr, 11, "C:/Users/me"},
        {"a long text of two-byte characters", {"ignored"}, two_byte.c_str(), 1022, "\xC3\xA9"},
    };
    // The state is shared by the cases, so a short text also has to end properly over the longer
    // one before it.
    for (const Case& c : cases) {
        ui.frame([&] {
            kiv_path_bar_begin_edit(ui.ctx(), &st, c.segments.data(), (int32_t)c.segments.size(), c.text);
        });
        const std::string got = st.edit_text;
        EXPECT_EQ(got.size(), c.length) << c.name;
        EXPECT_EQ(got.substr(got.size() - c.tail.size()), c.tail) << c.name;
        EXPECT_TRUE(st.editing && st.focus_pending) << c.name;
    }
}

// The other name of the edit switch does the same.
TEST(PathBarEdit, SetResultIsTheSameSwitch) {
    Ui ui;
    kiv_path_bar_state st{};
    const char* segments[] = {"C:", "Users##3", "me"};
    ui.frame([&] {
        // Taken before the switch, so that there is a focus to save; the last check looks for this
        // id.
        kiv_kit_focus_take(ui.ctx(), 0x70cu);
        kiv_path_bar_set_result(ui.ctx(), &st, segments, 3, nullptr);
    });
    EXPECT_STREQ(st.edit_text, "C:/Users/me");
    EXPECT_TRUE(st.editing && st.focus_pending);
    EXPECT_EQ(st.saved_focus, 0x70cu);
}

TEST(PathBarSegment, HoverTintsAndHoldTintsHarder) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t id = 0x5e61u;
    kiv_interaction in{};
    // The segment call leaves its item open as the parent, so the body has to pop it.
    auto body = [&] {
        kiv_path_bar_segment(ctx, id, 24.0f, &in);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(2, body);
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->bg_color >> 24, 0u);
    const kiv_vec2 c = kivtest::centre_of(ctx, id);
    ui.move(c.x, c.y);
    // Sixty frames let the hover tint finish fading in; otherwise a rise after the press could be
    // the rest of that fade. The colour's top byte is its alpha.
    ui.frames(60, body);
    EXPECT_TRUE(in.hovered);
    const uint32_t hovered = kivtest::item_with_id(ctx, id)->bg_color >> 24;
    EXPECT_GT(hovered, 0u);
    ui.press();
    ui.frame(body);
    EXPECT_TRUE(in.held);
    EXPECT_GT(kivtest::item_with_id(ctx, id)->bg_color >> 24, hovered);
    EXPECT_EQ(ctx->cursor, KIV_CURSOR_HAND);
}

} // namespace
