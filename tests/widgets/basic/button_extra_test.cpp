/*
 * Drives the copy, hold, split and theme buttons frame by frame and checks what they return, which
 * items they leave in the context and how those look. Each test wraps the widget call in a body
 * that runs again for every frame; input is queued between frames, and its effect is read from the
 * summed return values, the items or the kept state. Widgets are found by id, so the helpers
 * repeat the pushes, labels and xor constants the widgets hash with. A few frames run before a
 * click, because its position comes from a rect laid out earlier.
 */
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// kCheck and kCopy are compared with the text an item shows. The other three are hashed into ids
// as well, so changing one makes the lookup miss its button.
constexpr const char* kCheck = "\xEE\x81\xAC";
constexpr const char* kCopy = "\xEE\x82\x9E";
constexpr const char* kChevron = "\xEE\x81\xAD";
constexpr const char* kSun = "\xEE\x85\xB8";
constexpr const char* kMoon = "\xEE\x84\x9E";

// Tab until the id holds the focus (shown, as keyboard focus is).
template <typename Body>
void tab_to(Ui& ui, uint32_t id, Body body) {
    ui.frames(2, body);
    // The cap of 8 Tabs makes a button that cannot take focus fail the check below instead of
    // looping for ever.
    for (int i = 0; i < 8 && kiv_focus_id(ui.ctx()) != id; i++) {
        ui.key(KIV_KEY_TAB);
        ui.frame(body);
    }
    // A fatal failure here leaves only this helper; the calling test runs on.
    ASSERT_EQ(kiv_focus_id(ui.ctx()), id);
}

// ---- Copy button ---------------------------------------------------------------------

struct Clipboard {
    std::vector<std::string> taken;
    int accept = 1;
};

// The hooks keep a bare pointer to the clipboard, which must outlive their use. The lambda
// captures nothing, so it converts to a function pointer and gets the clipboard back through user.
kiv_platform_hooks clipboard_hooks(Clipboard* clip) {
    kiv_platform_hooks hooks{};
    hooks.user = clip;
    hooks.clipboard_set = [](void* user, const char* text) {
        auto* c = (Clipboard*)user;
        // Recorded before the answer is given, so a refused text is in the list too.
        c->taken.push_back(text);
        return c->accept;
    };
    return hooks;
}

// Hashed inside the label's scope, so copy buttons with different labels get different ids. The
// pop must match the push, or later ids would shift.
uint32_t copy_id(kiv_ctx* ctx, const char* label) {
    kiv_id_push(ctx, label);
    const uint32_t id = kiv_id_hash(ctx, "#copy-button");
    kiv_id_pop(ctx);
    return id;
}

// Reads the button's first child as its icon. A missing or childless item gives an empty string,
// so the comparison fails without a null access.
std::string icon_of(kiv_ctx* ctx, uint32_t id) {
    const kiv_item* b = item_with_id(ctx, id);
    return b && !children(ctx, b).empty() ? text_of(children(ctx, b)[0]) : std::string();
}

// The check appears when the hook accepts, and also for a null text, which must never reach the
// hook. A refusal or an absent hook leaves the copy icon in place.
TEST(CopyButton, CopiesWhatTheClipboardTakesAndShowsTheCheckForAWhile) {
    struct Case {
        const char* name;
        const char* text;
        int hook;   // 0 none, 1 accepting, 2 refusing
        bool shown; // "Copied" after the click
        std::vector<std::string> taken;
    } cases[] = {
        {"null_text", nullptr, 1, true, {}},
        {"text", "npm i kiv", 1, true, {"npm i kiv"}},
        {"refused", "npm i kiv", 2, false, {"npm i kiv"}},
        {"no_hook", "npm i kiv", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        Clipboard clip;
        // Case 2 still installs the hook, but it answers 0.
        clip.accept = c.hook == 1;
        if (c.hook) {
            kiv_platform_hooks hooks = clipboard_hooks(&clip);
            kiv_ctx_set_platform_hooks(ctx, &hooks);
        }
        int clicks = 0;
        auto body = [&] { clicks += kiv_copy_button(ctx, "install", c.text); };
        // The id is worked out inside a frame of its own, before the button is first built.
        const uint32_t id = [&] {
            uint32_t out = 0;
            ui.frame([&] { out = copy_id(ctx, "install"); });
            return out;
        }();
        tab_to(ui, id, body);
        EXPECT_EQ(icon_of(ctx, id), kCopy);
        ui.key(KIV_KEY_ENTER);
        ui.frame(body);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(clip.taken, c.taken);
        if (c.shown) {
            // The click frame asks to be woken just past the 1.6 s the check stays, so that it is
            // gone on waking.
            EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 1.61f, 1e-4f);
        }
        ui.frame(body);
        EXPECT_EQ(icon_of(ctx, id), c.shown ? kCheck : kCopy);
        if (!c.shown) continue;
        const kiv_item* b = item_with_id(ctx, id);
        EXPECT_EQ(children(ctx, b)[0]->text_color, kiv_palette_get(ctx, KIV_PAL_SUCCESS));
        EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 1.61f - 1.0f / 60.0f, 1e-3f) << "wakes when the check must go";
        // One frame of 1/60 s has passed already, so this makes about 1.617 s, past the 1.6 s
        // limit.
        ui.frame(body, 1.6f);
        EXPECT_EQ(icon_of(ctx, id), kCopy) << "the check mark goes after 1.6 s";
    }
}

// ---- Hold button ---------------------------------------------------------------------

kiv_hold_button_state* hold_state(kiv_ctx* ctx, const char* label) {
    // The xor constant has to match the widget's own key for its state. The result may be null,
    // which the Space test allows for.
    return (kiv_hold_button_state*)kiv_state_find(ctx, kiv_id_hash(ctx, label) ^ 0x401du,
                                                  sizeof(kiv_hold_button_state), 0);
}

TEST(HoldButton, ThePointerFiresOnceAtTheDurationAndAnEarlyReleaseDrains) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int fired = 0;
    auto body = [&] { fired += kiv_hold_button(ctx, "Delete", nullptr); };
    ui.frames(2, body);
    const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Delete"));
    ui.move(c.x, c.y);
    ui.frame(body);
    ui.press();
    ui.frame(body, 0.1f); // the press frame: the button takes the pointer
    // About 0.5 s of the 1.2 s hold has gone by, so progress is near 0.42; the bounds below leave
    // room for how the press frame counts.
    ui.frames(5, body, 0.1f);
    EXPECT_EQ(fired, 0);
    const float half = hold_state(ctx, "Delete")->progress;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.6f);
    ui.release();
    ui.frame(body, 0.1f);
    EXPECT_LT(hold_state(ctx, "Delete")->progress, half) << "drains at once";
    EXPECT_GT(hold_state(ctx, "Delete")->progress, 0.0f) << "drains, not resets";
    // 1.5 s without the pointer down is enough to drain whatever was left.
    ui.frames(30, body, 0.05f);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(hold_state(ctx, "Delete")->progress, 0.0f, 0.01f);

    // Held to the end: 1.2 s of 0.1 s frames fire once, holding on fires no more.
    ui.press();
    ui.frame(body, 0.1f);
    int frames = 0;
    while (fired == 0 && frames < 40) {
        ui.frame(body, 0.1f);
        frames++;
    }
    EXPECT_EQ(fired, 1);
    // The press frame is not counted. The tolerance is one 0.1 s frame, so 11, 12 or 13 frames
    // pass.
    EXPECT_NEAR(frames * 0.1f, 1.2f, 0.11f);
    // No release has been sent, so the button is held for 2 s more.
    ui.frames(20, body, 0.1f);
    EXPECT_EQ(fired, 1) << "once per press";
    ui.release();
    ui.frames(3, body, 0.1f);
    ui.press();
    // 1.4 s covers the 1.2 s hold with room for the press frame, but not a second firing.
    ui.frames(14, body, 0.1f);
    EXPECT_EQ(fired, 2) << "a new press fires again";
}

// A non-zero result takes the event. Only type and key are looked at, not whether the key goes
// down or up.
int take_space(kiv_ctx*, kiv_input_event* ev, void*) {
    return ev->type == KIV_INPUT_KEY && ev->key == KIV_KEY_SPACE;
}

TEST(HoldButton, SpaceUnderVisibleFocusHoldsUnlessTheEventHookTookIt) {
    for (int hooked = 0; hooked <= 1; hooked++) {
        SCOPED_TRACE(hooked ? "hook takes Space" : "Space held");
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        int fired = 0;
        auto body = [&] { fired += kiv_hold_button(ctx, "Wipe", nullptr); };
        tab_to(ui, kiv_id_hash(ctx, "Wipe"), body);
        // Set after the tabbing, so the hook plays no part in reaching the focus.
        if (hooked) kiv_ctx_set_event_hook(ctx, take_space, nullptr);
        // Only the key-down is sent, so Space stays held through the 15 frames, 1.5 s in all.
        kiv_input_key(ctx, KIV_KEY_SPACE, 1, 0);
        ui.frames(15, body, 0.1f);
        EXPECT_EQ(fired, hooked ? 0 : 1);
        kiv_hold_button_state* st = hold_state(ctx, "Wipe");
        const float progress = st ? st->progress : 0.0f;
        if (hooked) {
            EXPECT_EQ(progress, 0.0f);
        } else {
            EXPECT_GT(progress, 0.0f);
            // The hold fills at about 1.2 s and drains for the remaining 0.3 s, which leaves
            // progress between empty and half.
            EXPECT_LT(progress, 0.5f) << "held after firing, it drains";
        }
        kiv_input_key(ctx, KIV_KEY_SPACE, 0, 0);
    }
}

TEST(HoldButton, DefaultsToTheDangerLookAndDrawsItsFillUnderTheLabel) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frames(2, [&] { kiv_hold_button(ctx, "Erase", nullptr); });
    const kiv_item* b = item_with_id(ctx, kiv_id_hash(ctx, "Erase"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bg_color, kiv_button_colors_get(ctx, KIV_BUTTON_DANGER, 0).bg);
    EXPECT_EQ(b->draw, kiv_hold_button_draw);
    // With the late flag clear, the fill is drawn before the label and does not cover it.
    EXPECT_EQ(b->flags & KIV_ITEM_DRAW_LATE, 0u);
}

// ---- Split button --------------------------------------------------------------------

struct SplitButton {
    Ui ui;
    // Reads ui, so it must stay declared after it.
    kiv_ctx* ctx = ui.ctx();
    const char* items[3] = {"Save as", "Export", "Print"};
    int32_t count = 3;
    // One entry per frame: -1 for nothing, 0 for the main part, and a menu item's place counted
    // from one.
    std::vector<int32_t> results;
    void body() { results.push_back(kiv_split_button(ctx, "Save", items, count, nullptr)); }
    uint32_t id() { return kiv_id_hash(ctx, "Save"); }
    // Two hashes: the tooltip inside the "Save" scope, then the icon seeded with that result.
    uint32_t chevron() {
        kiv_id_push(ctx, "Save");
        uint32_t out = kiv_id_hash_str(kChevron, kiv_id_hash(ctx, "More options"));
        kiv_id_pop(ctx);
        return out;
    }
    // The label hashed within its own scope, which makes it differ from id(), the whole control.
    uint32_t main_part() {
        kiv_id_push(ctx, "Save");
        uint32_t out = kiv_id_hash(ctx, "Save");
        kiv_id_pop(ctx);
        return out;
    }
    // A popup that was never made, or got no slot, counts as closed.
    bool open() {
        kiv_popup* p = kiv_popup_lookup(ctx, id() ^ 0x6557u, 0);
        return p && p->open;
    }
    void run(int n = 1) {
        ui.frames(n, [&] { body(); });
    }
    // Needs an earlier run, since the stored rect gives the click point. Afterwards results.back()
    // is the answer of the release frame.
    void click(uint32_t target) {
        kiv_rect r = kiv_state_rect(ctx, target);
        ui.click_at(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        run(2); // the press, then the release
    }
};

TEST(SplitButton, MainPartGivesZeroAndAMenuItemItsPlace) {
    SplitButton s;
    s.run(3);
    EXPECT_EQ(s.results.back(), -1);
    s.click(s.main_part());
    EXPECT_EQ(s.results.back(), 0);
    EXPECT_FALSE(s.open());
    s.run();
    s.click(s.chevron());
    s.run(3);
    EXPECT_TRUE(s.open());
    // Cleared so the last result cannot be one left from opening the menu.
    s.results.clear();
    // The second item of the menu card.
    const kiv_item* second = nullptr;
    for (const kiv_item* it : kivtest::items(s.ctx))
        if (text_of(it) == "Export") second = it;
    ASSERT_NE(second, nullptr);
    s.ui.click_at(second->x + 4.0f, second->y + second->h * 0.5f);
    s.run(2);
    // "Export" has index 1 in items and returns 2, because 0 belongs to the main part.
    EXPECT_EQ(s.results.back(), 2);
}

TEST(SplitButton, TheChevronTogglesByClickAndOnlyOpensByKeys) {
    SplitButton s;
    s.run(3);
    s.click(s.chevron());
    EXPECT_TRUE(s.open());
    s.click(s.chevron());
    EXPECT_FALSE(s.open()) << "a click closes an open menu";

    for (int32_t key : {KIV_KEY_ENTER, KIV_KEY_SPACE, KIV_KEY_DOWN}) {
        SCOPED_TRACE(kiv_key_name(key));
        // A fresh control for each key, so no open menu carries over.
        SplitButton k;
        tab_to(k.ui, k.chevron(), [&] { k.body(); });
        k.ui.key(key);
        k.run();
        EXPECT_TRUE(k.open());
        if (key != KIV_KEY_DOWN) {
            // Opening the menu may have moved the focus, so it is put back before the second key
            // press.
            kiv_focus_set(k.ctx, k.chevron());
            k.run();
            k.ui.key(key);
            k.run();
            EXPECT_TRUE(k.open()) << "a key never closes it";
        }
    }
}

// A mouse click arrives as a press in one frame and a release in a later one.
TEST(SplitButton, TheChevronClickedTwiceClosesItsMenu) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(mode ? "click on press" : "click on release");
        SplitButton s;
        kiv_press_mode_set_default(s.ctx, mode);
        s.run(3);
        const kiv_vec2 at = kivtest::centre_of(s.ctx, s.chevron());
        s.ui.move(at.x, at.y);
        // The first press and release must open the menu, the second must close it. If the press
        // closed it as an outside click and the release then toggled it, the second round would
        // end open.
        for (bool opens : {true, false}) {
            s.run();
            s.ui.press();
            s.run();
            s.ui.release();
            s.run(3);
            EXPECT_EQ(s.open(), opens);
        }
    }
}

TEST(SplitButton, WithoutAPopupSlotItIsAPlainButton) {
    SplitButton s;
    // Opens 32 popups under made-up ids to use up the slots before the button is first built.
    for (uint32_t i = 1; i <= 32; i++) kiv_popup_set_open(s.ctx, 0x70000000u + i, 1);
    s.run(3);
    // Null even with 1 as the last argument, where open() passes 0: this shows that no slot is
    // left.
    ASSERT_EQ(kiv_popup_lookup(s.ctx, s.id() ^ 0x6557u, 1), nullptr);
    s.click(s.chevron());
    s.run(2);
    EXPECT_FALSE(s.open());
    s.click(s.main_part());
    EXPECT_EQ(s.results.back(), 0);
}

TEST(SplitButton, NoItemsOpenAnEmptyCard) {
    SplitButton s;
    s.count = 0;
    s.run(3);
    s.click(s.chevron());
    s.run(3);
    EXPECT_TRUE(s.open());
    bool card = false;
    // An empty menu has no text to search for, so the card is found by its layer flag.
    for (const kiv_item* it : kivtest::items(s.ctx)) card = card || (it->flags & KIV_ITEM_LAYER) != 0;
    EXPECT_TRUE(card);
}

TEST(SplitButton, PartsJoinInOneStripWithADivider) {
    SplitButton s;
    s.run(3);
    const kiv_item* group = item_with_id(s.ctx, s.id() ^ 0x5b17u);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->draw, kiv_split_button_draw);
    auto parts = children(s.ctx, group);
    ASSERT_EQ(parts.size(), 2u);
    const float h = kiv_control_height(s.ctx, KIV_SIZE_MD);
    // Corners 1 and 2 lie on the first part's joined side, 0 and 3 on the second's. They are
    // square there, while the outer corner stays round.
    EXPECT_EQ(parts[0]->radii[1], 0.0f);
    EXPECT_EQ(parts[0]->radii[2], 0.0f);
    EXPECT_GT(parts[0]->radii[0], 0.0f);
    EXPECT_EQ(parts[0]->pad_right, 13.0f);
    EXPECT_EQ(parts[1]->radii[0], 0.0f);
    EXPECT_EQ(parts[1]->radii[3], 0.0f);
    EXPECT_EQ(parts[1]->w, h - 4.0f);
    // Exact equality: no gap and no overlap between the parts.
    EXPECT_EQ(parts[1]->x, parts[0]->x + parts[0]->w);
}

// ---- Theme toggle and switcher -------------------------------------------------------

TEST(ThemeToggle, FlipsTheThemeAndItsIdFollowsItsTooltip) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_set_dark(ctx, 0);
    int clicks = 0;
    auto body = [&] { clicks += kiv_theme_toggle(ctx); };
    // Icon and tooltip both go into the id, and both change with the theme, so the button has
    // another id after a flip.
    auto id_for = [&](const char* icon, const char* tooltip) {
        kiv_id_push(ctx, "##theme-toggle");
        uint32_t id = kiv_id_hash_str(icon, kiv_id_hash(ctx, tooltip));
        kiv_id_pop(ctx);
        return id;
    };
    ui.frames(3, body);
    const uint32_t light_id = id_for(kMoon, "Switch to dark");
    ASSERT_NE(item_with_id(ctx, light_id), nullptr);
    kiv_rect r = kiv_state_rect(ctx, light_id);
    ui.click_at(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    ui.frames(2, body);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(kiv_theme_dark(ctx), 1);
    // Builds the button once more, now wholly under the new theme.
    ui.frame(body);
    EXPECT_NE(item_with_id(ctx, id_for(kSun, "Switch to light")), nullptr);
    EXPECT_EQ(item_with_id(ctx, light_id), nullptr);
}

TEST(ThemeSwitcher, AChoiceOutOfRangeTakesTheThemeAndSystemOnlyStores) {
    // Without the system entry only 0 and 1 are valid, so 2 becomes the current theme: 1 when
    // dark, 0 when light. With it, 2 is kept, while -1 and 7 are replaced.
    struct Case {
        int32_t dark, choice, with_system, expect;
    } cases[] = {{1, 2, 0, 1}, {0, 2, 0, 0}, {0, -1, 1, 0}, {1, 7, 1, 1}, {0, 2, 1, 2}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_theme_set_dark(ctx, c.dark);
        int32_t choice = c.choice;
        ui.frame([&] { kiv_theme_switcher(ctx, &choice, c.with_system); });
        EXPECT_EQ(choice, c.expect) << c.choice << " with system " << c.with_system;
    }

    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_theme_set_dark(ctx, 0);
    int32_t choice = 0;
    int changes = 0;
    auto body = [&] { changes += kiv_theme_switcher(ctx, &choice, 1); };
    ui.frames(3, body);
    const uint32_t control = kiv_id_hash(ctx, "##theme-switcher");
    // The choice starts at 0, so this order makes every click a real change, three in all. Segment
    // 2 comes first, while the theme is light, and must leave it light.
    for (int32_t segment : {2, 1, 0}) {
        kiv_rect r = kiv_state_rect(ctx, kiv_sub_id(control, segment));
        ui.click_at(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        ui.frames(2, body);
        EXPECT_EQ(choice, segment);
        EXPECT_EQ(kiv_theme_dark(ctx), segment == 1 ? 1 : 0) << "segment " << segment;
    }
    EXPECT_EQ(changes, 3);
}

} // namespace
