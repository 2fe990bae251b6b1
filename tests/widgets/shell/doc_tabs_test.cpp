// Document tabs driven through the public input calls: the keys and shortcuts (with
// none and three tabs, with and without focus, without closing or reordering),
// activation on press, the drag threshold, a drop on the tab's own slot, moves with the
// active index following, the middle click, the close button and its tooltip, the
// dirty dot, the ids of tabs without labels, the wheel, scrolling into view and the
// strip's edge scrolling.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Plays the application's part around one strip: it owns the labels, the dirty marks and the
// active index, hands them over anew in each frame(), and keeps the latest `result`. The strip
// changes `active` itself but only reports moves and closes, so a test calls apply() to carry out
// a move in `labels`. Input helpers that run a frame leave that frame's result ready to check.
struct TabStrip {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::string> labels = {"a.txt", "b.txt", "c.txt"};
    // Borrows the character pointers of `labels`, so its entries hold good until `labels` is next
    // changed; frame() fills it afresh.
    std::vector<kiv_doc_tab> tabs;
    int32_t active = 0;
    kiv_doc_tabs_options options{};
    kiv_doc_tabs_result result{};
    // Passes a null array while the count still says how many labels there are.
    bool null_tabs = false;

    bool in_page = false; // inside a page that scrolls up and down

    explicit TabStrip(float width = 600.0f) { kiv_ctx_set_display(ctx, width, 200.0f, 1.0f); }

    void frame() {
        tabs.clear();
        for (const std::string& l : labels) tabs.push_back(kiv_doc_tab{l.c_str(), nullptr, nullptr, 0, 0});
        // `dirty` may be shorter than the tabs, or empty; the tabs beyond its end stay clean.
        for (size_t i = 0; i < tabs.size() && i < dirty.size(); i++) tabs[i].dirty = dirty[i];
        ui.frame([&] {
            kiv_box_options page{};
            page.height = {KIV_SIZE_FIXED, 200.0f};
            page.width = {KIV_SIZE_GROW, 1.0f};
            if (in_page) kiv_scroll_box_begin(ctx, 77, &page, 0);
            result = kiv_doc_tabs(ctx, "docs", null_tabs ? nullptr : tabs.data(), (int32_t)tabs.size(), &active,
                                  &options);
            if (in_page) {
                // 900 px of content in a 200 px page gives the page something to scroll, so it
                // competes with the strip for the vertical wheel.
                kiv_item_push_sized(ctx, 78, {KIV_SIZE_FIXED, 10.0f}, {KIV_SIZE_FIXED, 900.0f});
                kiv_item_parent_pop(ctx);
            }
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The caller's side of a reported move and close.
    void apply() {
        // Does nothing when the last frame reported no move, so it can be called after any key.
        if (result.move_from >= 0) {
            const std::string moved = labels[(size_t)result.move_from];
            // The erase comes before the insert because `move_to` is the index in the finished
            // order. Moving 0 to 2 in a, b, c leaves b, c and then inserts at 2, giving b, c, a.
            labels.erase(labels.begin() + result.move_from);
            labels.insert(labels.begin() + result.move_to, moved);
        }
    }
    // The expected id comes from the oracle, with the strip's own hash as the scope, and not from
    // the context's id stack.
    uint32_t tab_id(const std::string& label) {
        return kivtest::id_oracle(kiv_id_hash(ctx, "docs"), label);
    }
    // Goes through the current `labels`: after apply() the same index can mean another document.
    uint32_t tab_id(int32_t i) { return tab_id(labels[(size_t)i]); }
    kiv_rect rect(int32_t i) { return kiv_state_rect(ctx, tab_id(i)); }
    kiv_vec2 centre(int32_t i) { return kivtest::centre_of(ctx, tab_id(i)); }
    const kiv_item* item(int32_t i) { return kivtest::item_with_id(ctx, tab_id(i)); }
    void focus(int32_t i) {
        // The frame lets the strip see the new focus before a test sends the next key.
        kiv_focus_set(ctx, tab_id(i));
        frame();
    }
    // The pointer to p, then the left button down there.
    void press_at(kiv_vec2 p) {
        // The move gets a frame first, so the press arrives with the pointer already over its
        // target. The button stays down; releasing it is up to the test.
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
    }
    void key(int32_t key, int32_t mods) {
        ui.key(key, mods);
        frame();
    }
    std::vector<uint8_t> dirty;
};

TEST(DocTabs, KeysAndShortcuts) {
    // The last four fields are the active index and the result expected in the key's own frame; -1
    // in `close`, `move_from` and `move_to` means nothing was reported.
    struct Case {
        const char* what;
        int32_t count, active;
        bool focused;
        uint8_t shortcuts, no_close, no_reorder;
        int32_t key, mods;
        int32_t want_active, close, move_from, move_to;
    };
    constexpr int32_t C = KIV_MOD_CTRL, S = KIV_MOD_SHIFT;
    // An index outside the tabs, such as -1 or 7 of three, counts as no active tab: stepping
    // forward then starts at 0 and stepping back at the last tab, 2.
    const Case cases[] = {
        {"ctrl tab", 3, 1, false, 1, 0, 0, KIV_KEY_TAB, C, 2, -1, -1, -1},
        {"ctrl tab wraps", 3, 2, false, 1, 0, 0, KIV_KEY_TAB, C, 0, -1, -1, -1},
        {"ctrl tab from none", 3, -1, false, 1, 0, 0, KIV_KEY_TAB, C, 0, -1, -1, -1},
        {"ctrl tab without shortcuts", 3, 1, false, 0, 0, 0, KIV_KEY_TAB, C, 1, -1, -1, -1},
        {"ctrl page down", 3, 0, false, 1, 0, 0, KIV_KEY_PAGE_DOWN, C, 1, -1, -1, -1},
        {"ctrl shift tab wraps", 3, 0, false, 1, 0, 0, KIV_KEY_TAB, C | S, 2, -1, -1, -1},
        {"ctrl shift tab from none", 3, 7, false, 1, 0, 0, KIV_KEY_TAB, C | S, 2, -1, -1, -1},
        {"ctrl page up", 3, 2, false, 1, 0, 0, KIV_KEY_PAGE_UP, C, 1, -1, -1, -1},
        {"ctrl alt page up", 3, 2, false, 1, 0, 0, KIV_KEY_PAGE_UP, C | KIV_MOD_ALT, 2, -1, -1, -1},
        {"ctrl w", 3, 1, false, 1, 0, 0, KIV_KEY_W, C, 1, 1, -1, -1},
        {"ctrl w without an active tab", 3, -1, false, 1, 0, 0, KIV_KEY_W, C, -1, -1, -1, -1},
        {"ctrl w without closing", 3, 1, false, 1, 1, 0, KIV_KEY_W, C, 1, -1, -1, -1},
        {"right", 3, 1, true, 0, 0, 0, KIV_KEY_RIGHT, 0, 2, -1, -1, -1},
        {"right unfocused", 3, 1, false, 0, 0, 0, KIV_KEY_RIGHT, 0, 1, -1, -1, -1},
        {"right at the end", 3, 2, true, 0, 0, 0, KIV_KEY_RIGHT, 0, 2, -1, -1, -1},
        {"left", 3, 1, true, 0, 0, 0, KIV_KEY_LEFT, 0, 0, -1, -1, -1},
        {"left at the start", 3, 0, true, 0, 0, 0, KIV_KEY_LEFT, 0, 0, -1, -1, -1},
        {"shift right moves", 3, 1, true, 0, 0, 0, KIV_KEY_RIGHT, S, 2, -1, 1, 2},
        {"shift left moves", 3, 1, true, 0, 0, 0, KIV_KEY_LEFT, S, 0, -1, 1, 0},
        {"shift right without reordering", 3, 1, true, 0, 0, 1, KIV_KEY_RIGHT, S, 1, -1, -1, -1},
        {"home", 3, 2, true, 0, 0, 0, KIV_KEY_HOME, 0, 0, -1, -1, -1},
        {"end", 3, 0, true, 0, 0, 0, KIV_KEY_END, 0, 2, -1, -1, -1},
        {"shift home", 3, 2, true, 0, 0, 0, KIV_KEY_HOME, S, 2, -1, -1, -1},
        {"delete", 3, 1, true, 0, 0, 0, KIV_KEY_DELETE, 0, 1, 1, -1, -1},
        {"delete unfocused", 3, 1, false, 0, 0, 0, KIV_KEY_DELETE, 0, 1, -1, -1, -1},
        {"ctrl delete", 3, 1, true, 0, 0, 0, KIV_KEY_DELETE, C, 1, -1, -1, -1},
        {"delete without closing", 3, 1, true, 0, 1, 0, KIV_KEY_DELETE, 0, 1, -1, -1, -1},
        // A strip with no tabs (what a document shows) does nothing, whatever the index.
        {"no tabs ctrl tab", 0, 0, false, 1, 0, 0, KIV_KEY_TAB, C, 0, -1, -1, -1},
        {"no tabs ctrl shift tab", 0, -1, false, 1, 0, 0, KIV_KEY_TAB, C | S, -1, -1, -1, -1},
        {"no tabs ctrl page up", 0, 0, false, 1, 0, 0, KIV_KEY_PAGE_UP, C, 0, -1, -1, -1},
        {"no tabs ctrl w", 0, 0, false, 1, 0, 0, KIV_KEY_W, C, 0, -1, -1, -1},
        {"no tabs home", 0, 0, false, 1, 0, 0, KIV_KEY_HOME, 0, 0, -1, -1, -1},
        {"no tabs delete", 0, 0, false, 1, 0, 0, KIV_KEY_DELETE, 0, 0, -1, -1, -1},
    };
    for (const Case& c : cases) {
        TabStrip t;
        // Other counts use the fixture's three labels.
        if (c.count == 0) t.labels.clear();
        t.options.shortcuts = c.shortcuts;
        t.options.no_close = c.no_close;
        t.options.no_reorder = c.no_reorder;
        t.active = c.active;
        t.frames(2);
        if (c.focused) t.focus(c.active);
        // Building the strip and focusing a tab must leave the index alone, even when it is out of
        // range; otherwise the key's effect could not be told apart.
        ASSERT_EQ(t.active, c.active) << c.what;
        t.key(c.key, c.mods);
        EXPECT_EQ(t.active, c.want_active) << c.what;
        // `changed` follows from the index alone, so a key that stops at an end, like Right on tab
        // 2, must report 0.
        EXPECT_EQ(t.result.changed, c.want_active != c.active ? 1 : 0) << c.what;
        EXPECT_EQ(t.result.close, c.close) << c.what;
        EXPECT_EQ(t.result.move_from, c.move_from) << c.what;
        EXPECT_EQ(t.result.move_to, c.move_to) << c.what;
        // Arrow activation takes the focus along, shown.
        if (c.focused && c.count > 0) {
            // For a move the labels must be reordered first. After Shift+Right on tab 1 the order
            // is a, c, b with `active` 2, so the focus is expected on b's id, the same document as
            // before.
            t.apply();
            t.frame();
            EXPECT_EQ(kiv_focus_id(t.ctx), t.tab_id(t.active)) << c.what;
        }
    }
}

TEST(DocTabs, ShortcutsCarryTheFocusOnlyWhenTheActiveTabHadIt) {
    TabStrip t;
    t.options.shortcuts = 1;
    t.frames(2);
    t.focus(0);
    t.key(KIV_KEY_TAB, KIV_MOD_CTRL);
    EXPECT_EQ(t.active, 1);
    EXPECT_EQ(kiv_focus_id(t.ctx), t.tab_id(1));
    // Id 0 clears the focus. The shortcut still switches tabs, but must not pull the focus into
    // the strip.
    kiv_focus_set(t.ctx, 0);
    t.frame();
    t.key(KIV_KEY_TAB, KIV_MOD_CTRL);
    EXPECT_EQ(t.active, 2);
    EXPECT_EQ(kiv_focus_id(t.ctx), 0u);
}

TEST(DocTabs, APressActivatesBeforeTheRelease) {
    TabStrip t;
    t.frames(2);
    const kiv_vec2 c = t.centre(2);
    t.press_at(c);
    EXPECT_EQ(t.active, 2);
    EXPECT_EQ(t.result.changed, 1);
    // The focus follows the press, without a ring.
    EXPECT_EQ(kiv_focus_id(t.ctx), t.tab_id(2));
    // The release adds nothing: the change was reported with the press, and without movement there
    // is no drop.
    t.ui.release();
    t.frame();
    EXPECT_EQ(t.result.changed, 0);
    EXPECT_EQ(t.result.move_from, -1);
}

TEST(DocTabs, ADragStartsPastFourPixels) {
    TabStrip t;
    t.frames(2);
    const kiv_vec2 c = t.centre(0);
    t.press_at(c);
    t.ui.move(c.x + 4.0f, c.y);
    t.frame();
    EXPECT_FALSE(t.item(0)->flags & KIV_ITEM_ON_TOP) << "4 px is still a press";
    // One pixel further exceeds the threshold and lifts the tab.
    t.ui.move(c.x + 5.0f, c.y);
    t.frame();
    const kiv_item* lifted = t.item(0);
    EXPECT_TRUE(lifted->flags & KIV_ITEM_ON_TOP);
    EXPECT_EQ(lifted->elevation, KIV_ELEVATION_FLOATING);
    // The offset is the full distance from the press, 5, and not the 1 px beyond the threshold.
    EXPECT_FLOAT_EQ(lifted->offset_x, 5.0f); // it follows the pointer
    EXPECT_EQ(lifted->radii[3], lifted->radii[0]); // all four corners round

    // With reordering off a press never drags.
    TabStrip fixed;
    fixed.options.no_reorder = 1;
    fixed.frames(2);
    // The point from the first strip fits here too, since both have the same labels and width.
    fixed.press_at(c);
    fixed.ui.move(c.x + 60.0f, c.y);
    fixed.frames(2);
    EXPECT_FALSE(fixed.item(0)->flags & KIV_ITEM_ON_TOP);
    fixed.ui.release();
    fixed.frame();
    EXPECT_EQ(fixed.result.move_from, -1);
}

TEST(DocTabs, DroppingOnItsOwnSlotSpringsBack) {
    TabStrip t;
    t.frames(2);
    const kiv_vec2 c = t.centre(1);
    t.press_at(c);
    // 12 px is enough to start a drag but too little to reach a neighbour's slot.
    t.ui.move(c.x + 12.0f, c.y);
    t.frame();
    t.ui.release();
    t.frame();
    EXPECT_EQ(t.result.move_from, -1);
    EXPECT_EQ(t.result.move_to, -1);
    // The offset does not drop to zero with the release: most of the 12 px is still there for the
    // spring to take back.
    const float start = t.item(1)->offset_x;
    EXPECT_GT(start, 5.0f);
    EXPECT_FALSE(t.item(1)->flags & KIV_ITEM_ON_TOP);
    t.frames(60);
    EXPECT_NEAR(t.item(1)->offset_x, 0.0f, 0.5f);
}

TEST(DocTabs, DraggedMovesAndTheActiveIndexFollows) {
    struct Case {
        int32_t from, to;
        int32_t active; // set by the caller while the drag is held
        int32_t want;   // the active index after the move
    };
    // Each row is from, to, active, want. In {2, 0, 0, 1} the order a, b, c becomes c, a, b, so
    // the active a goes from 0 to 1. When the dragged tab is the active one, `want` equals `to`.
    const Case cases[] = {
        {0, 2, 1, 0}, // tab 1's document stays active, now at index 0
        {0, 2, 0, 2}, {0, 1, 2, 2}, {2, 0, 1, 2}, {2, 0, 0, 1}, {1, 2, 0, 0}, {2, 1, 1, 2},
    };
    for (const Case& c : cases) {
        TabStrip t;
        t.frames(2);
        const std::string moved = t.labels[(size_t)c.from];
        const kiv_vec2 from = t.centre(c.from);
        // Dropped 8 px short of the target's slot, on the side it came from.
        const kiv_vec2 to = {t.centre(c.to).x + (c.to > c.from ? -8.0f : 8.0f), from.y};
        // The tab is held at its centre and moves as far as the pointer, so its left edge at the
        // drop is its slot's edge plus that distance.
        const float dropped_left = t.rect(c.from).x + (to.x - from.x);
        t.press_at(from);
        // Set after the press, because the press itself activates the dragged tab and would
        // overwrite it.
        t.active = c.active;
        // Goes by way of the midpoint, so the drag is already running when the pointer reaches the
        // drop point.
        t.ui.move((from.x + to.x) * 0.5f, from.y);
        t.frame();
        t.ui.move(to.x, from.y);
        t.frame();
        // The tabs between make room while the dragged one is held.
        if (c.to > c.from) {
            // The target's neighbour shifts towards the gap the dragged tab left, so to the left
            // when dragging right and the other way round.
            EXPECT_LT(t.item(c.to)->offset_x, 0.0f) << c.from << "->" << c.to;
        } else {
            EXPECT_GT(t.item(c.to)->offset_x, 0.0f) << c.from << "->" << c.to;
        }
        t.ui.release();
        t.frame();
        EXPECT_EQ(t.result.move_from, c.from) << c.from << "->" << c.to;
        EXPECT_EQ(t.result.move_to, c.to) << c.from << "->" << c.to;
        // The strip has already adjusted the index for the new order in the release frame, before
        // the caller reorders its labels.
        EXPECT_EQ(t.active, c.want) << c.from << "->" << c.to << " active " << c.active;
        EXPECT_EQ(t.result.changed, c.want != c.active ? 1 : 0);
        // Applied by the caller, the moved tab starts near where it was dropped and
        // slides into its slot; the others take theirs at once.
        t.apply();
        t.frame();
        EXPECT_EQ(t.labels[(size_t)c.to], moved);
        // (The spring has taken its first step of 1/60 s: a few hundredths of the way.)
        const float left = t.rect(c.to).x + t.item(c.to)->offset_x;
        // The rectangle gives the slot and `offset_x` the drawn displacement, so their sum is
        // where the tab appears. The margin allows for the spring's first step, 5% of the travel,
        // plus half a pixel.
        EXPECT_NEAR(left, dropped_left, 0.05f * fabsf(to.x - from.x) + 0.5f);
        // The drop was about 8 px short of the slot and one step removes little of that, so a tab
        // that jumped straight into place would fail here.
        EXPECT_GT(fabsf(t.item(c.to)->offset_x), 7.0f);
        for (int32_t i = 0; i < 3; i++) EXPECT_TRUE(i == c.to || fabsf(t.item(i)->offset_x) < 0.01f) << i;
        t.frames(60);
        EXPECT_NEAR(t.item(c.to)->offset_x, 0.0f, 0.5f);
    }
}

TEST(DocTabs, AKeyboardMoveSlidesTheTabFromItsOldPlace) {
    TabStrip t;
    // The unequal widths put the short tab's new slot far from its old one, since it must pass the
    // long name.
    t.labels = {"short", "a much longer name", "c"};
    t.frames(2);
    const float old_left = t.rect(0).x;
    t.focus(0);
    t.key(KIV_KEY_RIGHT, KIV_MOD_SHIFT);
    ASSERT_EQ(t.result.move_from, 0);
    t.apply();
    t.frame();
    // Drawn where it stood before the move, then springing to its new slot.
    EXPECT_NEAR(t.rect(1).x + t.item(1)->offset_x, old_left, 0.05f * (t.rect(1).x - old_left) + 0.5f);
    EXPECT_LT(t.item(1)->offset_x, -20.0f);
    EXPECT_NEAR(t.item(0)->offset_x, 0.0f, 0.01f);
}

TEST(DocTabs, ClosingByButtonAndMiddleClick) {
    struct Case {
        const char* what;
        uint8_t no_close;
        int32_t button; // 0 on the close button, 2 on the tab
        int32_t tab;
        int32_t close;
    };
    const Case cases[] = {
        {"close button", 0, 0, 1, 1},
        {"middle click", 0, 2, 2, 2},
        {"middle click without closing", 1, 2, 2, -1},
    };
    for (const Case& c : cases) {
        TabStrip t;
        t.options.no_close = c.no_close;
        t.frames(2);
        // The close button has its own id, the tab's id xor 0xc105e.
        const uint32_t target = c.button == 0 ? t.tab_id(c.tab) ^ 0xc105eu : t.tab_id(c.tab);
        const kiv_vec2 p = kivtest::centre_of(t.ctx, target);
        t.ui.move(p.x, p.y);
        t.frames(2);
        kiv_input_mouse_button(t.ctx, c.button, 1);
        t.frame();
        // `result` is replaced by the release frame, so the press frame's report is saved first;
        // the test accepts a close from either.
        int32_t close = t.result.close;
        kiv_input_mouse_button(t.ctx, c.button, 0);
        t.frame();
        if (close < 0) close = t.result.close;
        EXPECT_EQ(close, c.close) << c.what;
        // Tab 0 starts active and the targets are tabs 1 and 2, so an unwanted activation would
        // show in the index.
        EXPECT_EQ(t.active, 0) << c.what << ": closing does not activate";
    }
}

TEST(DocTabs, WithoutClosingThereIsNoCloseButton) {
    for (uint8_t no_close : {0, 1}) {
        TabStrip t;
        t.options.no_close = no_close;
        t.frames(2);
        // The right padding grows from 6 to 12 px when no button takes up the end of the tab.
        EXPECT_EQ(t.item(1)->pad_right, no_close ? 12.0f : 6.0f);
        EXPECT_EQ(kivtest::item_with_id(t.ctx, t.tab_id(1) ^ 0xc105eu) != nullptr, no_close == 0);
    }
}

TEST(DocTabs, TheCloseButtonExplainsItself) {
    struct Case {
        uint8_t shortcuts;
        int32_t tab;
        const char* tooltip;
    };
    // Tab 0 is the active one. Ctrl+W closes the active tab, so the hint appears on that tab's
    // button alone, and not at all with the shortcuts off.
    const Case cases[] = {{1, 0, "Close  \xC2\xB7  Ctrl W"}, {1, 1, "Close"}, {0, 0, "Close"}};
    for (const Case& c : cases) {
        TabStrip t;
        t.options.shortcuts = c.shortcuts;
        t.frames(2);
        const kiv_vec2 p = kivtest::centre_of(t.ctx, t.tab_id(c.tab) ^ 0xc105eu);
        t.ui.move(p.x, p.y);
        // The pointer rests for 90 frames to give the tooltip time to open.
        t.frames(90);
        EXPECT_EQ(kivtest::tooltip_text(t.ctx), c.tooltip) << c.tab;
    }
}

// The dirty mark of each tab's close button: its strength.
float dirty_strength(TabStrip& t, int32_t tab) {
    const kiv_item* close = kivtest::item_with_id(t.ctx, t.tab_id(tab) ^ 0xc105eu);
    // -1 means there is no button or no mark to read, which differs from 0, a mark that is present
    // but fully faded.
    if (!close) return -1.0f;
    // The draw callback tells which child is the mark; `draw_data` may be read as a dot only after
    // that match.
    for (const kiv_item* it : kivtest::children(t.ctx, close))
        if (it->draw == kiv_dirty_dot_draw) return ((const kiv_dirty_dot*)it->draw_data)->strength;
    return -1.0f;
}

TEST(DocTabs, ADirtyTabShowsItsDotUntilHovered) {
    TabStrip t;
    t.dirty = {1, 0, 1};
    // Parked away from the strip, so no tab is hovered while the marks settle over 40 frames.
    t.ui.move(590.0f, 150.0f);
    t.frames(40);
    EXPECT_GT(dirty_strength(t, 0), 0.95f) << "the dirty active tab shows the dot, not the cross";
    EXPECT_EQ(dirty_strength(t, 1), 0.0f) << "a clean tab never shows it";
    EXPECT_GT(dirty_strength(t, 2), 0.95f);
    const kiv_vec2 c = t.centre(0);
    t.ui.move(c.x, c.y);
    t.frames(40);
    EXPECT_LT(dirty_strength(t, 0), 0.05f) << "hovered, the cross comes back";
}

TEST(DocTabs, TabsWithoutLabelsTakeTheIdOfTheirIndex) {
    TabStrip t;
    // Two empty labels would give both tabs the same id if they were hashed by label.
    t.labels = {"", "", "named"};
    t.frames(2);
    const uint32_t s = kiv_id_hash(t.ctx, "docs");
    for (int32_t i = 0; i < 2; i++) {
        // FNV-1a from the basis s ^ 0x811c90be: the oracle's scope is xor'ed with the
        // standard basis, so it is given s ^ 0x811c90be ^ 0x811c9dc5.
        const uint32_t want = kivtest::index_id_oracle(s ^ 0x811c90beu ^ 0x811C9DC5u, i);
        EXPECT_NE(kivtest::item_with_id(t.ctx, want), nullptr) << i;
    }
    // The labelled tab still takes its id from its label, although unlabelled ones come before it.
    EXPECT_NE(t.item(2), nullptr);
}

TEST(DocTabs, NullTabsAndNullActiveDrawAnEmptyStrip) {
    TabStrip t;
    t.null_tabs = true;
    t.options.shortcuts = 1;
    t.frames(2);
    // The count passed is still 3, so this shows that a null array leaves the shortcut nothing to
    // step through.
    t.key(KIV_KEY_TAB, KIV_MOD_CTRL);
    EXPECT_EQ(t.active, 0);
    EXPECT_EQ(t.result.close, -1);
    const kiv_item* row = kivtest::item_with_id(t.ctx, kiv_id_hash(t.ctx, "docs") ^ 0x5707u);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->child_count, 0);
    // The strip lays out left to right unless a caller says otherwise.
    const kiv_item* strip = kivtest::item_with_id(t.ctx, kiv_id_hash(t.ctx, "docs") ^ 0xd0c7u);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text_direction, KIV_DIRECTION_LTR);
    kiv_doc_tabs_result r{};
    // A negative count with a real array, and null for both the index and the options, must act as
    // an empty strip.
    t.ui.frame([&] { r = kiv_doc_tabs(t.ctx, "other", t.tabs.data(), -3, nullptr, nullptr); });
    EXPECT_EQ(r.close, -1);
    EXPECT_EQ(r.changed, 0);
    // With three real tabs but no index to write to, no change may be reported.
    t.ui.frame([&] { r = kiv_doc_tabs(t.ctx, "other", t.tabs.data(), 3, nullptr, nullptr); });
    EXPECT_EQ(r.changed, 0);
}

// Many tabs in a narrow window: the strip scrolls.
struct ManyTabs : TabStrip {
    ManyTabs() : TabStrip(300.0f) {
        // Replacing the default labels here is early enough, since no frame has run yet.
        labels.clear();
        for (int i = 0; i < 12; i++) labels.push_back("document " + std::to_string(i) + ".txt");
    }
    kiv_rect strip() { return kiv_state_rect(ctx, kiv_id_hash(ctx, "docs") ^ 0xd0c7u); }
};

TEST(DocTabs, ANewlyActiveTabScrollsIntoView) {
    ManyTabs t;
    t.frames(3);
    // Makes sure the last tab starts beyond the strip's right edge; otherwise the scrolling below
    // would prove nothing.
    EXPECT_GT(t.rect(11).x, t.strip().x + t.strip().w);
    // Set by the caller without any input: the strip has to notice the new index and scroll by
    // itself.
    t.active = 11;
    t.frames(60);
    const kiv_rect tab = t.rect(11), strip = t.strip();
    EXPECT_LE(tab.x + tab.w, strip.x + strip.w + 0.5f);
    EXPECT_GE(tab.x, strip.x);
    t.active = 0;
    t.frames(60);
    EXPECT_GE(t.rect(0).x, t.strip().x - 0.5f);
}

TEST(DocTabs, TheWheelScrollsTheStripSideways) {
    for (bool in_page : {false, true}) {
        ManyTabs t;
        t.in_page = in_page;
        t.frames(3);
        const float before = t.rect(0).x;
        const kiv_rect strip = t.strip();
        t.ui.move(strip.x + 100.0f, strip.y + strip.h * 0.5f);
        t.frame();
        // A vertical wheel of two notches moves the tabs left by 2 x 44 = 88 px, and must do so
        // even inside a page that scrolls vertically.
        kiv_input_wheel(t.ctx, 0.0f, -2.0f);
        t.frames(60);
        EXPECT_NEAR(before - t.rect(0).x, 88.0f, 1.0f) << "in a page: " << in_page; // 44 px a notch
        // Outside the strip the wheel is not the strip's.
        t.ui.move(strip.x + 100.0f, strip.y + strip.h + 40.0f);
        t.frame();
        kiv_input_wheel(t.ctx, 0.0f, -2.0f);
        t.frames(30);
        // Still 88 and not 176: the second wheel, sent 40 px below the strip, left it where it
        // was.
        EXPECT_NEAR(before - t.rect(0).x, 88.0f, 1.0f);
    }
}

TEST(DocTabs, DraggingAtAnEdgeScrollsTheStrip) {
    ManyTabs t;
    t.frames(3);
    const kiv_vec2 c = t.centre(0);
    const kiv_rect strip = t.strip();
    t.press_at(c);
    // 10 px inside the right edge, where a held tab makes the strip scroll although the pointer
    // then stays still.
    t.ui.move(strip.x + strip.w - 10.0f, c.y);
    const float before = t.rect(3).x;
    t.frames(30); // half a second at 520 px/s
    // Tab 3's slot shows the scrolling, as the dragged tab's displacement is kept apart in its
    // offset. Half a second at full speed would be 260 px; 150 leaves room for a slower start.
    EXPECT_LT(t.rect(3).x, before - 150.0f);
    t.ui.release();
    t.frame();
    EXPECT_EQ(t.result.move_from, 0);
    // The drop index counts the tabs scrolled past, so it lies further along than the pointer's
    // travel alone would reach.
    EXPECT_GT(t.result.move_to, 2);
}

} // namespace
