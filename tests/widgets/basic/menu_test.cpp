/*
 * Opens menus, context menus, popovers and bare popups by simulated input or direct calls, then
 * checks which stay open, what was chosen and where cards land. The Menus helper rebuilds one File
 * menu with a Recent submenu in each frame and records ids and choices; the other tests pass their
 * own body to the frame. Popup state lives in the context under ids and outlasts a frame, so the
 * tests must derive those ids just as the widgets do. A widget has to be built in an earlier frame
 * before the pointer can be aimed at it.
 */
#include "support/ui.h"

#include <map>
#include <string>

using kivtest::Ui;

namespace {

// A menu's trigger and its popup share a label, and the XOR keeps their ids apart. The hash
// depends on the current id scope, so a submenu's id must be taken inside its parent menu.
uint32_t menu_id(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0x3E40u; }

// A popup the context does not know counts as closed.
bool is_open(kiv_ctx* ctx, uint32_t id) {
    const kiv_popup* p = kiv_popup_lookup(ctx, id, 0);
    return p && p->open;
}

// The highlight is kept apart from the popup, under the popup's id XOR 0x4E4156. The result can be
// null when no such state exists, so check it before the first use.
kiv_menu_nav* nav_of(kiv_ctx* ctx, uint32_t popup) {
    return (kiv_menu_nav*)kiv_state_find(ctx, popup ^ 0x4E4156u, sizeof(kiv_menu_nav), 0);
}

// A menu bar of one menu "File" holding items and a submenu "Recent"; remembers the
// ids and the results each frame saw.
struct Menus {
    explicit Menus(Ui& u) : ui(u) {}
    Ui& ui;
    // These ids are 0 until build() fills them in. The ones of the submenu need File to be open,
    // since they are hashed inside it.
    uint32_t file = 0, recent = 0;         // popup ids
    uint32_t file_trigger = 0, recent_trigger = 0, recent_heading_item = 0;
    // Reading a label that was never chosen inserts a count of 0, so tests can compare it
    // directly.
    std::map<std::string, int> chosen;
    int item_count = 5;

    void build() {
        kiv_ctx* ctx = ui.ctx();
        file_trigger = kiv_id_hash(ctx, "File");
        file = menu_id(ctx, "File");
        // The contents and the matching end run only when begin returns nonzero; the submenu
        // follows the same rule one level down.
        if (kiv_menu_begin(ctx, "File", nullptr)) {
            for (int i = 0; i < item_count; i++) {
                std::string label = "Item " + std::to_string(i);
                if (kiv_menu_item(ctx, label.c_str(), nullptr)) chosen[label]++;
            }
            recent_trigger = kiv_id_hash(ctx, "Recent");
            recent = menu_id(ctx, "Recent");
            if (kiv_menu_begin(ctx, "Recent", nullptr)) {
                kiv_menu_heading(ctx, "Lately");
                // The heading has no id of its own, so its index is noted as the last item added.
                // It holds only for the items of the latest frame.
                recent_heading_item = kiv_kit_item_count(ctx) - 1;
                if (kiv_menu_item(ctx, "notes.txt", nullptr)) chosen["notes.txt"]++;
                kiv_menu_end(ctx);
            }
            kiv_menu_end(ctx);
        }
    }
    void frames(int n) { ui.frames(n, [&] { build(); }); }
    void frame() { ui.frame([&] { build(); }); }
    // Moves over the id's last rectangle, presses and releases over two frames.
    void click(uint32_t id) {
        kiv_vec2 c = kivtest::centre_of(ui.ctx(), id);
        click_at(c.x, c.y);
    }
    // The move gets a frame of its own so that the widget is hovered before the press arrives.
    // Press and release are also spread over two frames, as a real click would be.
    void click_at(float x, float y) {
        ui.move(x, y);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
    void press_key(int32_t key) {
        ui.key(key);
        frame();
    }
    // Opens File, then Recent inside it, each by a click on its trigger.
    void open_both() {
        // The first frames set file_trigger and lay it out. The 20 frames after each click give
        // the card time to open, and the id of the Recent trigger is only known once File is
        // showing.
        frames(3);
        click(file_trigger);
        frames(20);
        click(recent_trigger);
        frames(20);
    }
};

// The submenu's card lies outside File's card, yet a press in it must not count as a press outside
// File. Escape goes to the topmost menu alone, so two presses are needed to close both.
TEST(Menu, NestedMenusCloseInnerFirstAndSpareEachOther) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Menus m(ui);
    m.open_both();
    ASSERT_TRUE(is_open(ctx, m.file));
    ASSERT_TRUE(is_open(ctx, m.recent)) << "the press on the submenu's trigger closed nothing";

    m.press_key(KIV_KEY_ESCAPE);
    EXPECT_FALSE(is_open(ctx, m.recent));
    EXPECT_TRUE(is_open(ctx, m.file)) << "one Escape closes the topmost menu only";
    m.press_key(KIV_KEY_ESCAPE);
    EXPECT_FALSE(is_open(ctx, m.file));

    // A click inside the submenu (on its heading) keeps both; one outside closes both.
    m.frames(20);
    m.open_both();
    // The index is looked up after the last frame of open_both(), while it still points at the
    // heading. The click lands 4 px inside the left edge at half height.
    const kiv_item* heading = kiv_item_at(ctx, m.recent_heading_item);
    ASSERT_NE(heading, nullptr);
    m.click_at(heading->x + 4.0f, heading->y + heading->h * 0.5f);
    EXPECT_TRUE(is_open(ctx, m.recent));
    EXPECT_TRUE(is_open(ctx, m.file));
    m.click_at(790.0f, 590.0f);
    EXPECT_FALSE(is_open(ctx, m.recent));
    EXPECT_FALSE(is_open(ctx, m.file));
}

// A press on the trigger also lies outside the card. If it closed the menu and the click then
// opened it again, the menu would end up open with a new opened_frame; both are checked.
TEST(Menu, TriggerTogglesInsteadOfClosingAndReopening) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Menus m(ui);
    m.frames(3);
    m.click(m.file_trigger);
    ASSERT_TRUE(is_open(ctx, m.file));
    const uint64_t opened = kiv_popup_lookup(ctx, m.file, 0)->opened_frame;
    m.frames(10);
    m.click(m.file_trigger);
    EXPECT_FALSE(is_open(ctx, m.file));
    EXPECT_EQ(kiv_popup_lookup(ctx, m.file, 0)->opened_frame, opened) << "it was never reopened";
}

// Five items have the indices 0 to 4. The first Down goes to 0, Up wraps to 4, and Down wraps back
// to 0, so the Recent trigger is no stop on the way.
TEST(Menu, ArrowsWrapAroundTheItems) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Menus m(ui);
    m.frames(3);
    // Opening the popup directly keeps the pointer out of the test, so only the keys move the
    // highlight.
    kiv_popup_set_open(ctx, m.file, 1); // five items; the submenu's trigger is a button
    m.frames(3);
    m.press_key(KIV_KEY_DOWN);
    ASSERT_NE(nav_of(ctx, m.file), nullptr);
    EXPECT_EQ(nav_of(ctx, m.file)->highlighted, 0);
    m.press_key(KIV_KEY_UP);
    EXPECT_EQ(nav_of(ctx, m.file)->highlighted, 4);
    m.press_key(KIV_KEY_DOWN);
    EXPECT_EQ(nav_of(ctx, m.file)->highlighted, 0);
}

TEST(Menu, KeyboardHighlightBeatsARestingPointerForEnter) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Menus m(ui);
    m.frames(3);
    kiv_popup_set_open(ctx, m.file, 1);
    m.frames(20);
    // The pointer comes to rest over item 1, which takes the highlight...
    uint32_t item1 = 0;
    ui.frame([&] {
        m.build();
        // Items inside a menu are hashed under its popup id. Pushing the same id here reproduces
        // that scope, and the pop restores the stack for the rest of the frame.
        kiv_id_push_int(ctx, (int32_t)m.file);
        item1 = kiv_id_hash(ctx, "Item 1");
        kiv_id_pop(ctx);
    });
    kiv_vec2 c = kivtest::centre_of(ctx, item1);
    ui.move(c.x, c.y);
    m.frames(2);
    ASSERT_EQ(nav_of(ctx, m.file)->highlighted, 1);
    // ...then the keys move it to item 3 while the pointer stays put.
    m.press_key(KIV_KEY_DOWN);
    m.press_key(KIV_KEY_DOWN);
    EXPECT_EQ(nav_of(ctx, m.file)->highlighted, 3);
    m.frames(2);
    EXPECT_EQ(nav_of(ctx, m.file)->highlighted, 3) << "a resting pointer steals nothing";
    // Enter has to choose the highlighted item 3, not the item 1 under the pointer, and then close
    // the menu.
    m.press_key(KIV_KEY_ENTER);
    EXPECT_EQ(m.chosen["Item 3"], 1);
    EXPECT_EQ(m.chosen["Item 1"], 0);
    EXPECT_FALSE(is_open(ctx, m.file));
}

TEST(Menu, ChoosingAnItemClosesEveryPopup) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    Menus m(ui);
    m.open_both();
    // No code in build() draws this popup, so it can only be closed through the context's popup
    // state.
    kiv_popup_set_open(ctx, 0x5150u, 1); // another popup, opened by the host
    m.frames(20);
    uint32_t notes = 0;
    ui.frame([&] {
        m.build();
        // The entry sits two menus deep, so both popup ids are pushed, the outer one first. In any
        // other order the hash would be a different id.
        kiv_id_push_int(ctx, (int32_t)m.file);
        kiv_id_push_int(ctx, (int32_t)m.recent);
        notes = kiv_id_hash(ctx, "notes.txt");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
    });
    m.click(notes);
    EXPECT_EQ(m.chosen["notes.txt"], 1);
    EXPECT_FALSE(is_open(ctx, m.recent));
    EXPECT_FALSE(is_open(ctx, m.file));
    EXPECT_FALSE(is_open(ctx, 0x5150u));
}

// The card is never narrower than 180: a fixed 120 is raised to 180, while 260 stays. A width of 0
// fits the content, and 1e9 stands for no upper limit.
TEST(Menu, WidthRules) {
    struct Case {
        const char* name;
        float width;
        float at_least, at_most;
    };
    const Case cases[] = {
        {"narrow fixed width still 180", 120.0f, 180.0f, 180.0f},
        {"wider fixed width kept", 260.0f, 260.0f, 260.0f},
        {"fitting content at least 180", 0.0f, 180.0f, 1e9f},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_menu_options o{};
        o.width = c.width;
        const uint32_t id = menu_id(ctx, "M");
        // The popup is opened before the first frame, so the menu is built without a click on its
        // trigger.
        kiv_popup_set_open(ctx, id, 1);
        ui.frames(20, [&] {
            if (kiv_menu_begin(ctx, "M", &o)) {
                kiv_menu_item(ctx, "A", nullptr);
                kiv_menu_end(ctx);
            }
        });
        const kiv_item* card = kivtest::item_with_id(ctx, id);
        ASSERT_NE(card, nullptr) << c.name;
        EXPECT_GE(card->w, c.at_least) << c.name;
        EXPECT_LE(card->w, c.at_most) << c.name;
        EXPECT_EQ(card->max_height, 420.0f) << c.name;
    }
}

TEST(ContextMenu, OpensAtThePointerAndClosesOthers) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // A context menu has its own XOR value, so the same label used for a menu would give a
    // different popup.
    const uint32_t menu = kiv_id_hash(ctx, "ctx") ^ 0xC7Cu;
    int built = 0;
    auto body = [&] {
        kiv_button(ctx, "Target", nullptr);
        if (kiv_context_menu_begin(ctx, "ctx")) {
            built++;
            kiv_menu_item(ctx, "Copy", nullptr);
            kiv_context_menu_end(ctx);
        }
    };
    ui.frames(3, body);
    EXPECT_EQ(built, 0);
    // This popup is open before the press, to show that opening the context menu closes it.
    kiv_popup_open(ctx, "elsewhere");
    ui.frames(2, body);
    kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Target"));
    // The offset of 3 and 1 keeps the pointer off the button's exact centre, so a card placed by
    // the button instead of the pointer would fail the checks.
    ui.move(c.x + 3.0f, c.y + 1.0f);
    ui.frame(body);
    kiv_input_mouse_button(ctx, 1, 1);
    ui.frame(body);
    kiv_input_mouse_button(ctx, 1, 0);
    ui.frames(20, body);
    const kiv_popup* p = kiv_popup_lookup(ctx, menu, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->open) << "the opening press closed nothing";
    EXPECT_TRUE(p->at_point);
    EXPECT_EQ(p->point.x, c.x + 3.0f);
    EXPECT_EQ(p->point.y, c.y + 1.0f);
    EXPECT_FALSE(kiv_popup_is_open(ctx, "elsewhere"));
    const kiv_item* card = kivtest::item_with_id(ctx, menu);
    ASSERT_NE(card, nullptr);
    EXPECT_NEAR(card->x, c.x + 3.0f, 0.5f);
    EXPECT_NEAR(card->y, c.y + 1.0f, 0.5f);
}

TEST(Popover, AnchorsToTheButtonThatOpenedItOnItsPress) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_press_mode_set_default(ctx, 1); // clicks come on the press
    const uint32_t id = kiv_id_hash(ctx, "Details");
    auto body = [&] {
        // The spacer comes first, so the popover has to pick the button that was pressed rather
        // than just the first one in the frame.
        kiv_button(ctx, "Spacer", nullptr);
        // In this press mode the button reports its click while the press is still new. The
        // popover is begun in that same frame and must not take the press for one outside its
        // card.
        if (kiv_button(ctx, "Details", nullptr)) kiv_popup_toggle(ctx, "Details");
        if (kiv_popover_begin(ctx, "Details", nullptr)) {
            kiv_text(ctx, "Inside", nullptr);
            kiv_popover_end(ctx);
        }
    };
    ui.frames(3, body);
    kiv_vec2 c = kivtest::centre_of(ctx, id);
    ui.move(c.x, c.y);
    ui.frame(body);
    ui.press();
    ui.frame(body);
    ui.release();
    ui.frames(20, body);
    const kiv_popup* p = kiv_popup_lookup(ctx, id, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->open) << "the press that opened it did not close it";
    EXPECT_EQ((uint32_t)p->anchor, id);
    EXPECT_TRUE(kiv_popup_is_open(ctx, "Details"));
}

TEST(Popup, EscapeIsTakenByTheTopmostPopup) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_popup_open(ctx, "p");
    bool escape_left = true;
    auto body = [&] {
        // The popup is begun before the key is asked for. By closing on Escape it uses the key up,
        // so code later in the same frame no longer sees it.
        if (kiv_popup_begin(ctx, kiv_id_hash(ctx, "p"), 0, KIV_PLACE_BOTTOM, 0.0f, 8.0f, 0.0f, 0)) kiv_popup_end(ctx);
        escape_left = kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE) != 0;
    };
    ui.frames(3, body);
    ui.key(KIV_KEY_ESCAPE);
    ui.frame(body);
    EXPECT_FALSE(escape_left);
    EXPECT_FALSE(kiv_popup_is_open(ctx, "p"));
}

TEST(Popup, LabelsNameTheirPopupFromInsideIt) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_popup_open(ctx, "outer");
    int inside_open = -1;
    bool toggle = false;
    auto body = [&] {
        if (kiv_popup_begin(ctx, kiv_id_hash(ctx, "outer"), 0, KIV_PLACE_BOTTOM, 0.0f, 8.0f, 0.0f, 0)) {
            // These calls run between begin and end, where the label must still lead to the popup
            // that was opened by the same label outside.
            inside_open = kiv_popup_is_open(ctx, "outer");
            if (toggle) kiv_popup_toggle(ctx, "outer");
            kiv_popup_end(ctx);
        }
    };
    ui.frames(3, body);
    EXPECT_EQ(inside_open, 1);
    // The toggle is held back until the popup has been seen open, and then runs once from inside,
    // which closes it.
    toggle = true;
    ui.frame(body);
    EXPECT_FALSE(kiv_popup_is_open(ctx, "outer"));
}

// Popups nest 16 deep: the seventeenth begin returns 0 though its popup is open. The parent depth,
// the id scope and the disabled state must then come out as they went in.
TEST(Popup, SeventeenNestedPopupsLeaveTheStacksIntact) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    constexpr int kNested = 17;
    for (int i = 1; i <= kNested; i++) kiv_popup_set_open(ctx, 0x7000u + (uint32_t)i, 1);
    int begun = 0;
    // The start values of each before and after pair differ, so the comparisons fail if the frame
    // body never ran.
    int32_t parents_before = -1, parents_after = -2;
    int disabled_after = -1;
    uint32_t id_after = 0, id_before = 1;
    ui.frames(3, [&] {
        begun = 0;
        parents_before = kiv_kit_parent_depth(ctx);
        id_before = kiv_id_hash(ctx, "probe");
        for (int i = 1; i <= kNested; i++)
            if (kiv_popup_begin(ctx, 0x7000u + (uint32_t)i, 0, KIV_PLACE_BOTTOM, 0.0f, 4.0f, 0.0f, 0)) begun++;
        // Only the begins that succeeded get an end, so 16 of them unwind the stacks.
        for (int i = 0; i < begun; i++) kiv_popup_end(ctx);
        kiv_popup_end(ctx); // one end too many does nothing
        parents_after = kiv_kit_parent_depth(ctx);
        id_after = kiv_id_hash(ctx, "probe");
        disabled_after = kiv_is_disabled(ctx);
        kiv_text(ctx, "after", nullptr);
    });
    EXPECT_EQ(begun, 16);
    EXPECT_EQ(parents_after, parents_before);
    EXPECT_EQ(id_after, id_before);
    EXPECT_EQ(disabled_after, 0);
    // The text after the popups lies in the root tree, not in a popup's layer.
    const kiv_item* after = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "after") after = it;
    ASSERT_NE(after, nullptr);
    // Item 0 is the root, so a parent left behind on the stack would show up here.
    EXPECT_EQ(after->parent, 0);
}

TEST(Popup, ClosingContentIsInertUntilTheCardHasFaded) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_popup_open(ctx, "fading");
    int built = 0, inert = -1;
    auto body = [&] {
        if (kiv_popup_begin(ctx, kiv_id_hash(ctx, "fading"), 0, KIV_PLACE_BOTTOM, 0.0f, 8.0f, 0.0f, 0)) {
            built++;
            inert = kiv_is_disabled(ctx);
            kiv_popup_end(ctx);
        }
    };
    ui.frames(20, body);
    EXPECT_EQ(inert, 0);
    // The close comes between two frames. The next frame still builds the contents, but as
    // disabled, so nothing in a fading card can be used.
    kiv_popup_close(ctx, "fading");
    built = 0;
    ui.frame(body);
    EXPECT_EQ(built, 1) << "the card fades out";
    EXPECT_EQ(inert, 1);
    ui.frames(30, body);
    // Resetting the counter limits the check to the one frame after the fade, in which begin
    // returns 0 and nothing is built.
    built = 0;
    ui.frame(body);
    EXPECT_EQ(built, 0) << "then it is gone";
}

} // namespace
