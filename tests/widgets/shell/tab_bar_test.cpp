// The tab bar: badges, clicks on the selected and other tabs, the arrow keys at both
// ends, the pill's jump then spring, labels on the selected tab only, a null
// selection, a selection outside the list and no tabs at all.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <algorithm>
#include <string>
#include <vector>

using kivtest::Ui;

namespace tab_bar_test {

// These bytes are UTF-8 for U+E076, and the tab given no icon is expected to show the same three.
constexpr const char* kHome = "\xEE\x81\xB6";

// The upper halves of the two constants cancel, so together they flip only 0x07AB in the bar's id.
// The oracle then works out tab i's id from that seed, independently of what the bar reports.
uint32_t tab_id(uint32_t bar, int32_t i) { return kivtest::index_id_oracle(bar ^ 0x811c9a6eu ^ 0x811C9DC5u, i); }

// Holds all that the bar is given, so a test changes a field and the next frame() picks it up.
// Rectangles, texts and pills are then looked up by the ids derived from bar.
struct TabWindow {
    Ui ui;
    // Members are initialised in declaration order, so ui has to stay above ctx.
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_tab_bar_tab> tabs = {{kHome, "Home", 0}, {nullptr, "Search", 0}, {kHome, "Inbox", 0}, {kHome, "Me", 0}};
    int32_t selected = 0;
    bool null_selection = false;
    kiv_tab_bar_options options{};
    // -1 stands until the first frame; it is neither of the results the tests compare with.
    int changed = -1;
    uint32_t bar = 0;

    explicit TabWindow(const kiv_ctx_options* o = nullptr) : ui(o) {
        kiv_ctx_set_display(ctx, 480.0f, 300.0f, 1.0f);
        bar = kiv_id_hash(ctx, "nav");
    }
    const kiv_draw_data* frame() {
        // The lambda reads the fields anew in each frame, and changed holds the result of the
        // latest frame alone.
        return ui.frame([&] {
            changed = kiv_tab_bar(ctx, "nav", tabs.data(), (int32_t)tabs.size(), null_selection ? nullptr : &selected,
                                  &options);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    kiv_rect tab(int32_t i) { return kiv_state_rect(ctx, tab_id(bar, i)); }
    // Clicks tab i; whether any of the three frames reported a change.
    bool click(int32_t i) {
        // The rectangle is the one kept from an earlier frame, so at least one must have run.
        // Moving, pressing and releasing each get their own frame, and the result is gathered over
        // all three because the caller need not know which one reports.
        const kiv_rect r = tab(i);
        bool any = false;
        ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        frame();
        any |= changed != 0;
        ui.press();
        frame();
        any |= changed != 0;
        ui.release();
        frame();
        any |= changed != 0;
        return any;
    }
    std::vector<std::string> texts_in_tab(int32_t i) {
        std::vector<std::string> out;
        const kiv_item* t = kivtest::item_with_id(ctx, tab_id(bar, i));
        for (const kiv_item* it : kivtest::items(ctx)) {
            if (!(it->flags & KIV_ITEM_TEXT)) continue;
            // Climbs the parent indices until the tab is met or a negative index marks the root. A
            // text is added once at most, and the results keep the order of the items.
            for (int32_t p = it->parent; p >= 0; p = kiv_item_at(ctx, p)->parent)
                if (kiv_item_at(ctx, p) == t) {
                    out.push_back(kivtest::text_of(it));
                    break;
                }
        }
        return out;
    }
    std::vector<kivtest::DrawnQuad> pills(const kiv_draw_data* dd) {
        // The pill is recognised by its fill alone: the subtle accent when the theme has one, else
        // the foreground at 12% alpha in a dark theme and 7% otherwise. A count of one therefore
        // also means that no other box has this colour.
        const kiv_color c = kiv_theme_accent(ctx) != 0
                                ? kivtest::slot(ctx, KIV_PAL_ACCENT_SUBTLE)
                                : kiv_color_scale_alpha(kivtest::slot(ctx, KIV_PAL_FOREGROUND),
                                                        kiv_theme_dark(ctx) == 1 ? 0.12f : 0.07f);
        return kivtest::boxes_with_color(kivtest::drawn_quads(dd), c);
    }
};

TEST(TabBar, BadgesShowTheCountUpToNine) {
    struct Case {
        int32_t badge;
        std::vector<std::string> texts; // of the tab, in order
    };
    // 9 and 10 sit on either side of the limit, and a badge of 0 adds no text at all. The badge
    // comes between the icon and the label.
    const Case cases[] = {
        {0, {kHome, "Home"}},
        {9, {kHome, "9", "Home"}},
        {10, {kHome, "9+", "Home"}},
        {250, {kHome, "9+", "Home"}},
    };
    for (const Case& c : cases) {
        TabWindow w;
        w.tabs[0].badge = c.badge;
        w.frame();
        EXPECT_EQ(w.texts_in_tab(0), c.texts) << c.badge;
    }
    // A tab without an icon shows the default glyph.
    TabWindow w;
    w.frame();
    EXPECT_EQ(w.texts_in_tab(1), (std::vector<std::string>{"\xEE\x81\xB6", "Search"}));
}

TEST(TabBar, ClicksSelectOtherTabsOnly) {
    TabWindow w;
    w.frames(2);
    // Tab 0 is already selected, so clicking it must report no change.
    EXPECT_FALSE(w.click(0));
    EXPECT_EQ(w.selected, 0);
    EXPECT_TRUE(w.click(2));
    EXPECT_EQ(w.selected, 2);
    EXPECT_EQ(w.ctx->cursor, KIV_CURSOR_HAND);
    // Enter and Space under the focus select as a click does.
    w.ui.key(KIV_KEY_TAB);
    // Clicking left the focus on tab 2. The Tab key gets its own frame so that the focus is on tab
    // 3 before Space arrives.
    w.frame();
    w.ui.key(KIV_KEY_SPACE);
    w.frame();
    EXPECT_EQ(w.changed, 1);
    EXPECT_EQ(w.selected, 3);
}

TEST(TabBar, ArrowsMoveSelectionAndFocusButNotPastTheEnds) {
    struct Case {
        int32_t focused;
        int32_t key;
        int32_t selected; // afterwards; the focus follows
        bool changed;
    };
    // The first two rows move by one tab; the last two start at an end, where the selection stays
    // and no change is reported instead of wrapping round.
    const Case cases[] = {
        {0, KIV_KEY_RIGHT, 1, true},
        {2, KIV_KEY_LEFT, 1, true},
        {3, KIV_KEY_RIGHT, 3, false},
        {0, KIV_KEY_LEFT, 0, false},
    };
    for (const Case& c : cases) {
        TabWindow w;
        w.frames(2);
        // A click both selects and focuses its tab. Tab 0 is selected from the start, so the Tab
        // key alone puts the focus there.
        if (c.focused != 0) w.click(c.focused);
        else {
            w.ui.key(KIV_KEY_TAB);
            w.frame();
        }
        ASSERT_EQ(kiv_focus_id(w.ctx), tab_id(w.bar, c.focused));
        w.ui.key(c.key);
        w.frame();
        EXPECT_EQ(w.changed != 0, c.changed) << c.focused;
        EXPECT_EQ(w.selected, c.selected) << c.focused;
        // The selection is checked in the frame of the key press, the focus one frame later.
        w.frame();
        EXPECT_EQ(kiv_focus_id(w.ctx), tab_id(w.bar, c.selected)) << c.focused;
    }
}

TEST(TabBar, ThePillJumpsOnceThenSprings) {
    TabWindow w;
    EXPECT_TRUE(w.pills(w.frame()).empty()); // no rectangle yet
    // The second frame knows the tab's rectangle and puts the pill right on it, with no movement
    // from elsewhere.
    auto pills = w.pills(w.frame());
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_FLOAT_EQ(pills[0].x, w.tab(0).x);
    EXPECT_FLOAT_EQ(pills[0].w, w.tab(0).w);
    // The pill is inset by 6 at the top and the bottom of the 64 high bar, which leaves 52.
    EXPECT_FLOAT_EQ(pills[0].y, kiv_state_rect(w.ctx, w.bar).y + 6.0f);
    EXPECT_FLOAT_EQ(pills[0].h, 64.0f - 12.0f);

    w.click(2);
    pills = w.pills(w.frame());
    ASSERT_EQ(pills.size(), 1u);
    // Strictly between the two tabs: this fails both for a pill that jumped and for one that has
    // not moved.
    EXPECT_GT(pills[0].x, w.tab(0).x);
    EXPECT_LT(pills[0].x, w.tab(2).x);
    // Sixty more frames let the spring come to rest exactly on tab 2, after which no further frame
    // is asked for.
    w.frames(60);
    pills = w.pills(w.frame());
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_FLOAT_EQ(pills[0].x, w.tab(2).x);
    EXPECT_EQ(w.ctx->want_frame, 0);
}

TEST(TabBar, LabelsOnTheSelectedTabOnly) {
    TabWindow w;
    w.options.labels_on_selected_only = 1;
    w.frames(2);
    EXPECT_EQ(w.texts_in_tab(0), (std::vector<std::string>{kHome, "Home"}));
    EXPECT_EQ(w.texts_in_tab(2), (std::vector<std::string>{kHome}));
    w.click(2);
    w.frame(); // the tabs before the clicked one were built before the click
    EXPECT_EQ(w.texts_in_tab(0), (std::vector<std::string>{kHome}));
    EXPECT_EQ(w.texts_in_tab(2), (std::vector<std::string>{kHome, "Inbox"}));
    // The selected tab's label is in the medium font, the others' in the regular one.
    w.options.labels_on_selected_only = 0;
    // With the option off the labels are all back, so the selected "Inbox" can be compared with
    // "Home" and "Me".
    w.frame();
    for (const kiv_item* it : kivtest::items(w.ctx)) {
        const std::string t = kivtest::text_of(it);
        if (t == "Inbox" || t == "Home" || t == "Me") {
            EXPECT_EQ(it->font, t == "Inbox" ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR) << t;
        }
    }
}

TEST(TabBar, ANullSelectionReadsZeroAndKeepsNothing) {
    TabWindow w;
    w.null_selection = true;
    w.frames(2);
    EXPECT_FALSE(w.click(0));
    // The choice has nowhere to be stored, so the next frame selects tab 0 again and a second
    // click on tab 1 is a change once more.
    EXPECT_TRUE(w.click(1));
    EXPECT_TRUE(w.click(1)); // still 0 in the next frame
}

TEST(TabBar, ASelectionOutsideTheListShowsNoPill) {
    TabWindow w;
    w.selected = 7;
    // A valid selection shows its pill from the second frame, so an empty result in the fourth is
    // not just a late start.
    w.frames(3);
    EXPECT_TRUE(w.pills(w.frame()).empty());
    // A click still works from the invalid 7 and brings the selection back into the list.
    EXPECT_TRUE(w.click(1));
    EXPECT_EQ(w.selected, 1);
}

TEST(TabBar, NoTabsDrawAnEmptyBar) {
    // The negative count is treated as none, and with no tabs both the null array and the null
    // options are accepted.
    for (int32_t count : {0, -3}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        int32_t selected = 2;
        int changed = -1;
        ui.frames(3, [&] { changed = kiv_tab_bar(ctx, "nav", nullptr, count, &selected, nullptr); });
        EXPECT_EQ(changed, 0);
        // The selection is left as it was, not clamped to the empty list.
        EXPECT_EQ(selected, 2);
        const kiv_item* bar = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "nav"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->child_count, 0);
        EXPECT_FLOAT_EQ(bar->h, 64.0f);
    }
}

} // namespace tab_bar_test
