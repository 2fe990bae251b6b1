// The user menu: clicks toggling, the placements and widths of the full and compact
// menus, Enter and Space under visible focus, its header, and full popup slots.
#include "support/ui.h"

using kivtest::Ui;

namespace {

// Each frame rebuilds the whole scene through body(), which stores the menu's results in the
// fields for the test to read afterwards. GoogleTest makes a new fixture for each test, so options
// and counters start from these defaults.
class UserMenu : public ::testing::Test {
protected:
    // Must stay declared before ctx, whose initialiser calls it; members are initialised in
    // declaration order.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_user_menu_options opt{};
    bool pass_options = true;
    int shown = 0;
    int chosen = 0;
    int fill_slots = 0; // popups opened ahead of the menu in each frame
    // Written by body(), so trigger() and popup() give usable ids only after a first frame.
    uint32_t id = 0;

    void SetUp() override {
        kiv_ctx_set_display(ctx, 800, 600, 1);
        opt.detail = "ada@example.com";
        opt.status = "online";
    }
    // The trigger sits low in the window, from 400 px to at most 700 px from its left.
    void body() {
        // Runs before the menu so these popups claim their slots first, and again in each frame to
        // keep them open.
        for (int i = 0; i < fill_slots; i++) {
            kiv_popup_lookup(ctx, 0x51070000u + (uint32_t)i, 1);
            kiv_popup_set_open(ctx, 0x51070000u + (uint32_t)i, 1);
        }
        kiv_box_options spacer{};
        // The height above leaves room for a menu that opens upwards. The 400 px pad does the same
        // sideways: a 42 px compact trigger ends near x = 442, so a 320 px menu aligned to that
        // edge starts near 122, still inside the window.
        spacer.height = kiv_size_spec{KIV_SIZE_FIXED, 400};
        kiv_box_begin(ctx, &spacer);
        kiv_container_end(ctx);
        kiv_box_options line{};
        line.width = kiv_size_spec{KIV_SIZE_FIXED, 700};
        kiv_row_begin(ctx, &line);
        kiv_box_options pad{};
        pad.width = kiv_size_spec{KIV_SIZE_FIXED, 400};
        kiv_box_begin(ctx, &pad);
        kiv_container_end(ctx);
        id = kiv_id_hash(ctx, "Ada Lovelace");
        shown = kiv_user_menu_begin(ctx, "Ada Lovelace", pass_options ? &opt : nullptr);
        // The end call belongs only to a begin that returned nonzero. That result can outlast
        // open() while the menu fades out, which is why the two are tracked separately.
        if (shown) {
            if (kiv_menu_item(ctx, "Sign out", nullptr)) chosen++;
            kiv_user_menu_end(ctx);
        }
        kiv_container_end(ctx);
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t trigger() const { return id ^ 0x5e4u; }
    uint32_t popup() const { return id ^ 0x3ba4u; }
    bool open() const {
        // The final 0 looks the popup up without creating it, unlike the 1 in body(), so asking
        // does not take a slot.
        const kiv_popup* p = kiv_popup_lookup(ctx, popup(), 0);
        return p && p->open;
    }
    void click_trigger() {
        // The trigger needs a laid out rectangle before its centre can be clicked.
        frames(2);
        const kiv_vec2 c = kivtest::centre_of(ctx, trigger());
        ui.click_at(c.x, c.y);
        // Enough frames to play the click and finish the fade, so shown is back to 0 after a
        // closing click.
        frames(31);
    }
};

TEST_F(UserMenu, ClicksOnTheTriggerToggleIt) {
    click_trigger();
    EXPECT_TRUE(open());
    EXPECT_TRUE(shown);
    click_trigger();
    EXPECT_FALSE(open());
    EXPECT_FALSE(shown) << "closed and faded out";
    click_trigger();
    EXPECT_TRUE(open());
}

TEST_F(UserMenu, PlacementsAndWidths) {
    struct Case {
        const char* what;
        bool compact;
        int32_t placement;
        float width;
        bool above;   // else below the trigger
        bool end;     // aligned at the trigger's right edge, else its left
        float want_w;
    } cases[] = {
        {"full", false, 0, 0.0f, true, false, 248.0f},
        {"compact", true, 0, 0.0f, false, true, 248.0f},
        {"compact, explicit 0 and a width", true, 0, 320.0f, false, true, 320.0f},
        {"full, below at the end", false, KIV_PLACE_BOTTOM_END, -5.0f, false, true, 248.0f},
        {"compact, above at the start", true, KIV_PLACE_TOP_START, 200.0f, true, false, 200.0f},
    };
    // All cases share one context, so each must end closed; otherwise the next case's click would
    // close the menu instead of opening it.
    for (const Case& c : cases) {
        opt.compact = c.compact;
        opt.placement = c.placement;
        opt.width = c.width;
        click_trigger();
        ASSERT_TRUE(open()) << c.what;
        const kiv_rect t = kiv_state_rect(ctx, trigger());
        const kiv_rect m = kiv_state_rect(ctx, popup());
        EXPECT_FLOAT_EQ(m.w, c.want_w) << c.what;
        if (c.above)
            EXPECT_LE(m.y + m.h, t.y + 0.5f) << c.what;
        else
            EXPECT_GE(m.y, t.y + t.h - 0.5f) << c.what;
        if (c.end)
            EXPECT_NEAR(m.x + m.w, t.x + t.w, 0.5f) << c.what;
        else
            EXPECT_NEAR(m.x, t.x, 0.5f) << c.what;
        // The compact trigger is 28 + 6 + 8 = 42 px wide, while the full one takes the roughly 300
        // px that the pad leaves in the 700 px row.
        if (c.compact)
            EXPECT_NEAR(t.w, 28.0f + 6.0f + 8.0f, 0.5f) << c.what << ": the avatar alone";
        else
            EXPECT_GT(t.w, 250.0f) << c.what << ": the full trigger fills its row";
        click_trigger();
        ASSERT_FALSE(open()) << c.what;
    }
}

TEST_F(UserMenu, EnterAndSpaceUnderVisibleFocusOnlyOpen) {
    frames(2);
    ui.key(KIV_KEY_TAB);
    frame();
    ASSERT_TRUE(kiv_focus_visible_of(ctx, trigger()));
    for (int32_t key : {KIV_KEY_ENTER, KIV_KEY_SPACE}) {
        ui.key(key);
        frame();
        EXPECT_TRUE(open()) << key;
        // The second press arrives while the menu is open and must leave it so, where a second
        // click would close it.
        ui.key(key);
        frame();
        EXPECT_TRUE(open()) << key << " never closes it";
        ui.key(KIV_KEY_ESCAPE);
        // The next key in the loop depends on this: the menu has to be closed and the trigger
        // focused again.
        frames(30);
        ASSERT_FALSE(open());
        ASSERT_TRUE(kiv_focus_visible_of(ctx, trigger())) << "Escape gives the focus back";
    }
}

TEST_F(UserMenu, TheMenuIsHeadedByTheUserAndItsRowsWork) {
    pass_options = false;
    click_trigger();
    ASSERT_TRUE(shown);
    bool name_in_card = false;
    // The trigger shows the same name, so a match counts only if its top lies within the popup's
    // vertical span.
    const kiv_rect m = kiv_state_rect(ctx, popup());
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "Ada Lovelace" && it->y >= m.y && it->y < m.y + m.h) name_in_card = true;
    EXPECT_TRUE(name_in_card);

    bool sign_out = false;
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == "Sign out") {
            // Aims 4 px inside the left edge at mid height; the break then keeps it to one click.
            ui.click_at(it->x + 4.0f, it->y + it->h * 0.5f);
            sign_out = true;
            break;
        }
    ASSERT_TRUE(sign_out);
    frame(); // the press
    frame();
    // chosen adds up over the frames, so 1 also proves that the press and release did not both
    // count.
    EXPECT_EQ(chosen, 1);
    frames(30);
    EXPECT_FALSE(open()) << "a chosen row closes the menu";
}

TEST_F(UserMenu, FullPopupSlotsLeaveTheTriggerThatNeverOpens) {
    // With these popups ahead of it the menu gets no slot: the trigger is still built, but begin
    // returns 0 and the lookup stays null.
    fill_slots = 32;
    click_trigger();
    EXPECT_NE(kivtest::item_with_id(ctx, trigger()), nullptr);
    EXPECT_FALSE(shown);
    EXPECT_EQ(kiv_popup_lookup(ctx, popup(), 0), nullptr);
}

} // namespace
