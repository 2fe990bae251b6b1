// The confirm popover, opened by a Delete button: the Enter that opened it ignored, a
// later Enter confirming once, Space on the focused Confirm, Cancel and Confirm by the
// pointer, Enter kept by a text field, and its colours and labels.
#include "support/ui.h"

#include <string>

using kivtest::Ui;
using kivtest::text_of;

namespace {

constexpr const char* kAsk = "Delete file?";

// A Delete button toggling the popover, a name field before it; counts the frames
// the popover reported a confirmation.
struct Asking : Ui {
    kiv_confirm_popover_options options{};
    char name[32] = "report.txt";
    int confirmed = 0;

    Asking() { kiv_ctx_set_display(ctx(), 640, 480, 1.0f); }
    void build() {
        kiv_input(ctx(), "Name", name, (int32_t)sizeof name, nullptr);
        if (kiv_button(ctx(), "Delete", nullptr)) kiv_popup_toggle(ctx(), kAsk);
        if (kiv_confirm_popover(ctx(), kAsk, &options)) confirmed++;
    }
    void run(int n) { frames(n, [&] { build(); }); }
    bool open() { return kiv_popup_is_open(ctx(), kAsk) != 0; }
    // The button item around the text, or null.
    const kiv_item* button(const std::string& text) {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (text_of(it) == text) return kiv_item_at(ctx(), it->parent);
        return nullptr;
    }
    void click(const std::string& text) {
        const kiv_item* b = button(text);
        ASSERT_NE(b, nullptr) << text;
        move(b->x + b->w * 0.5f, b->y + b->h * 0.5f);
        run(1);
        press();
        run(1);
        release();
        run(1);
    }
    void open_by_click() {
        run(3);
        click("Delete");
        run(2);
    }
};

TEST(ConfirmPopover, TheOpeningEnterIsIgnoredALaterOneConfirmsOnce) {
    Asking ui;
    ui.run(3);
    const uint32_t field = kiv_id_hash(ui.ctx(), "Name");
    ASSERT_NE(kivtest::item_with_id(ui.ctx(), field), nullptr);
    // Focus the Delete button by keyboard, then Enter on it opens the popover.
    kiv_focus_set(ui.ctx(), kiv_id_hash(ui.ctx(), "Delete"));
    ui.run(1);
    ui.key(KIV_KEY_ENTER);
    ui.run(1);
    EXPECT_TRUE(ui.open());
    EXPECT_EQ(ui.confirmed, 0) << "the Enter that opened it";
    ui.run(5);
    EXPECT_TRUE(ui.open());
    const kiv_item* confirm = ui.button("Confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(kiv_focus_id(ui.ctx()), confirm->id) << "Confirm holds the keyboard focus";
    ui.key(KIV_KEY_ENTER);
    ui.run(1);
    EXPECT_EQ(ui.confirmed, 1);
    EXPECT_FALSE(ui.open());
    ui.run(20);
    EXPECT_EQ(ui.confirmed, 1);
}

TEST(ConfirmPopover, SpaceOnTheFocusedConfirm) {
    Asking ui;
    ui.open_by_click();
    ASSERT_TRUE(ui.open());
    ui.move(-10.0f, -10.0f);
    ui.key(KIV_KEY_SPACE);
    ui.run(2);
    EXPECT_EQ(ui.confirmed, 1);
    EXPECT_FALSE(ui.open());
}

// The pointer: Cancel closes without confirming, Confirm confirms once and closes.
TEST(ConfirmPopover, CancelAndConfirmByThePointer) {
    struct Case {
        const char* button;
        int confirmed;
    };
    const Case cases[] = {{"Cancel", 0}, {"Confirm", 1}};
    for (const Case& c : cases) {
        Asking ui;
        ui.open_by_click();
        ASSERT_TRUE(ui.open()) << c.button;
        ui.click(c.button);
        ui.run(10);
        EXPECT_EQ(ui.confirmed, c.confirmed) << c.button;
        EXPECT_FALSE(ui.open()) << c.button;
    }
}

// A text field that holds the focus keeps its Enter: the popover stays open.
TEST(ConfirmPopover, EnterInATextFieldDoesNotConfirm) {
    Asking ui;
    ui.open_by_click();
    ASSERT_TRUE(ui.open());
    kiv_focus_set(ui.ctx(), kiv_id_hash(ui.ctx(), "Name"));
    ui.run(2);
    ui.key(KIV_KEY_ENTER);
    ui.run(2);
    EXPECT_EQ(ui.confirmed, 0);
    EXPECT_TRUE(ui.open());
}

// Width and texts; Confirm in the danger or the primary colours, the labels the
// caller's or the defaults.
TEST(ConfirmPopover, ColoursAndLabels) {
    struct Case {
        uint8_t danger;
        const char* confirm_label;
        const char* cancel_label;
        const char* confirm_text;
        const char* cancel_text;
        int32_t variant;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, "Confirm", "Cancel", KIV_BUTTON_PRIMARY},
        {1, nullptr, nullptr, "Confirm", "Cancel", KIV_BUTTON_DANGER},
        {1, "Delete forever", "Keep it", "Delete forever", "Keep it", KIV_BUTTON_DANGER},
    };
    for (const Case& c : cases) {
        Asking ui;
        ui.options.title = "Delete report.txt?";
        ui.options.description = "It cannot be restored.";
        ui.options.danger = c.danger;
        ui.options.confirm_label = c.confirm_label;
        ui.options.cancel_label = c.cancel_label;
        ui.open_by_click();
        ui.move(-10.0f, -10.0f);
        ui.run(30);
        kiv_ctx* ctx = ui.ctx();
        const kiv_item* confirm = ui.button(c.confirm_text);
        const kiv_item* cancel = ui.button(c.cancel_text);
        ASSERT_NE(confirm, nullptr) << c.confirm_text;
        ASSERT_NE(cancel, nullptr) << c.cancel_text;
        EXPECT_LT(cancel->x, confirm->x);
        EXPECT_EQ(confirm->bg_color, kiv_button_colors_get(ctx, c.variant, 0).bg) << c.confirm_text;
        EXPECT_EQ(cancel->bg_color, kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).bg);
        bool title = false, description = false;
        for (const kiv_item* it : kivtest::items(ctx)) {
            title |= text_of(it) == "Delete report.txt?";
            description |= text_of(it) == "It cannot be restored.";
        }
        EXPECT_TRUE(title && description);
        const kiv_item* row = kiv_item_at(ctx, confirm->parent);
        const kiv_item* card = kiv_item_at(ctx, row->parent);
        EXPECT_EQ(card->w, 290.0f);
    }
}

TEST(ConfirmPopover, ClosedIsFalseAndBuildsNothing) {
    Asking ui;
    ui.run(3);
    EXPECT_EQ(ui.button("Confirm"), nullptr);
    EXPECT_EQ(ui.confirmed, 0);
    Ui bare;
    bare.frames(2, [&] { EXPECT_EQ(kiv_confirm_popover(bare.ctx(), kAsk, nullptr), 0); });
}

} // namespace
