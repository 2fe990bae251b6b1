// The onboarding checklist: the header alone without steps, the current step's
// highlight, body and ring, the action reported once, check buttons moving the current
// step both ways, every step done, bodies opening and closing, and the actions of
// steps other than the current one disabled while their bodies close.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::slot;
using kivtest::text_of;

namespace {

constexpr const char* kOnboarding = "Onboarding";

// The first text item of the frame with this text, or null.
const kiv_item* checklist_text(kiv_ctx* ctx, const std::string& text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (text_of(it) == text) return it;
    return nullptr;
}

float checklist_ring_value(kiv_ctx* ctx) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_progress_ring_draw) return ((const kiv_progress_ring_frame*)it->draw_data)->value;
    return -1.0f;
}

// Three steps with descriptions and actions, built every frame, remembering what the
// checklist returned.
struct Onboarding : Ui {
    kiv_checklist_item steps[3] = {
        {"Create a project", "Give it a name and pick a template.", "Create", 0},
        {"Invite your team", "Teammates see every project.", "Invite", 0},
        {"Go live", "Ship the first version.", "Deploy", 0},
    };
    std::vector<int32_t> reported; // every result other than -1, in order
    int32_t last = -2;

    Onboarding() { kiv_ctx_set_display(ctx(), 520, 640, 1.0f); }
    void build() {
        last = kiv_checklist(ctx(), kOnboarding, steps, 3, nullptr);
        if (last >= 0) reported.push_back(last);
    }
    void run(int n) { frames(n, [&] { build(); }); }
    uint32_t card() { return kiv_id_hash(ctx(), kOnboarding); }
    uint32_t step(int32_t i) { return kivtest::index_id_oracle(card(), i); }
    uint32_t check(int32_t i) { return step(i) ^ 0xc1u; }
    uint32_t body(int32_t i) { return step(i) ^ 0xb0u; }
    const kiv_item* row(int32_t i) { return kivtest::item_with_id(ctx(), step(i)); }
    bool open(int32_t i) { return kivtest::item_with_id(ctx(), body(i)) != nullptr; }
    // Moves over a point, presses and releases, a frame each.
    void click(kiv_vec2 c) {
        move(c.x, c.y);
        run(1);
        press();
        run(1);
        release();
        run(1);
    }
    void click_check(int32_t i) { click(kivtest::centre_of(ctx(), check(i))); }
    // The action button: the button around the action's text.
    kiv_vec2 action_centre(const char* action) {
        const kiv_item* t = checklist_text(ctx(), action);
        if (!t) return kiv_vec2{-100.0f, -100.0f};
        const kiv_item* b = kiv_item_at(ctx(), t->parent);
        return kiv_vec2{b->x + b->w * 0.5f, b->y + b->h * 0.5f};
    }
};

TEST(Checklist, WithoutStepsOnlyTheHeader) {
    kiv_checklist_item one = {"Only", nullptr, nullptr, 0};
    struct Case {
        kiv_checklist_item* items;
        int32_t count;
    };
    const Case cases[] = {{nullptr, 3}, {&one, 0}, {&one, -2}, {nullptr, 0}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        int32_t result = 0;
        ui.frames(2, [&] { result = kiv_checklist(ctx, "Empty", c.items, c.count, nullptr); });
        EXPECT_EQ(result, -1);
        const kiv_item* card = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Empty"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(children(ctx, card).size(), 1u) << "the header alone";
        EXPECT_NE(checklist_text(ctx, "Get started"), nullptr);
        EXPECT_NE(checklist_text(ctx, "0 of 0 complete"), nullptr);
        EXPECT_EQ(checklist_ring_value(ctx), 0.0f);
        EXPECT_EQ(kiv_last_item_id(ctx), kiv_id_hash(ctx, "Empty"));
    }
}

// With the first step done, the second is current: highlighted, its body open, the
// ring at a third; the done step's label muted.
TEST(Checklist, TheCurrentStepIsHighlightedAndOpen) {
    Onboarding ui;
    ui.steps[0].done = 1;
    ui.run(60);
    kiv_ctx* ctx = ui.ctx();
    EXPECT_NE(checklist_text(ctx, "1 of 3 complete"), nullptr);
    EXPECT_FLOAT_EQ(checklist_ring_value(ctx), 1.0f / 3.0f);
    EXPECT_EQ(ui.row(1)->bg_color, slot(ctx, KIV_PAL_SURFACE_MUTED));
    EXPECT_EQ(kiv_color_a(ui.row(0)->bg_color), 0);
    EXPECT_EQ(kiv_color_a(ui.row(2)->bg_color), 0);
    EXPECT_FALSE(ui.open(0));
    EXPECT_TRUE(ui.open(1));
    EXPECT_FALSE(ui.open(2));
    EXPECT_NE(checklist_text(ctx, "Invite"), nullptr);
    EXPECT_EQ(checklist_text(ctx, "Create"), nullptr) << "a closed body builds nothing";
    EXPECT_EQ(checklist_text(ctx, "Create a project")->text_color, slot(ctx, KIV_PAL_TEXT_MUTED));
    EXPECT_EQ(checklist_text(ctx, "Invite your team")->text_color, slot(ctx, KIV_PAL_FOREGROUND));
    const kiv_item* check = kivtest::item_with_id(ctx, ui.check(0));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->w, 22.0f);
    EXPECT_EQ(check->draw, kiv_checklist_check_draw);
    EXPECT_EQ(((const kiv_checklist_check_frame*)check->draw_data)->done, 1.0f);
}

TEST(Checklist, TheActionIsReportedOnce) {
    Onboarding ui;
    ui.run(10);
    ui.click(ui.action_centre("Create"));
    ui.run(5);
    EXPECT_EQ(ui.reported, std::vector<int32_t>({0}));
    EXPECT_EQ(ui.steps[0].done, 0) << "the action does not check the step";
}

// A click on an unchecked step's check marks it done and the next step becomes
// current; a click on the checked one clears it, and it is current again. Space on
// the focused check does the same, with the check still drawn under its focus ring.
TEST(Checklist, ChecksMoveTheCurrentStepBothWays) {
    Onboarding ui;
    kiv_ctx* ctx = ui.ctx();
    ui.run(10);
    ui.click_check(0);
    EXPECT_EQ(ui.steps[0].done, 1);
    ui.run(40);
    EXPECT_FALSE(ui.open(0));
    EXPECT_TRUE(ui.open(1));
    EXPECT_FLOAT_EQ(checklist_ring_value(ctx), 1.0f / 3.0f);

    ui.click_check(0);
    EXPECT_EQ(ui.steps[0].done, 0);
    ui.run(40);
    EXPECT_TRUE(ui.open(0));
    EXPECT_FALSE(ui.open(1));
    EXPECT_EQ(checklist_ring_value(ctx), 0.0f);

    Onboarding keys;
    ctx = keys.ctx();
    keys.run(10);
    keys.key(KIV_KEY_TAB);
    keys.run(1);
    EXPECT_EQ(kiv_focus_id(ctx), keys.check(0));
    keys.key(KIV_KEY_SPACE);
    keys.run(1);
    EXPECT_EQ(keys.steps[0].done, 1);
    const kiv_item* check = kivtest::item_with_id(ctx, keys.check(0));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->draw, kiv_checklist_check_draw);
    ASSERT_GE(check->first_overlay, 0);
    EXPECT_EQ(kiv_item_at(ctx, check->first_overlay)->draw, kiv_item_focus_ring_draw);
}

TEST(Checklist, AllDone) {
    Onboarding ui;
    for (kiv_checklist_item& s : ui.steps) s.done = 1;
    ui.run(30);
    kiv_ctx* ctx = ui.ctx();
    EXPECT_EQ(ui.last, -1);
    EXPECT_NE(checklist_text(ctx, "3 of 3 complete"), nullptr);
    EXPECT_EQ(checklist_ring_value(ctx), 1.0f);
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_FALSE(ui.open(i));
        EXPECT_EQ(kiv_color_a(ui.row(i)->bg_color), 0);
    }
    for (const char* action : {"Create", "Invite", "Deploy"}) EXPECT_EQ(checklist_text(ctx, action), nullptr);
}

// Checking the current step: its body closes from its measured height and fades,
// with its action disabled all the while; the next step's body, never laid out,
// opens at its full height and fades in.
TEST(Checklist, BodiesCloseAndOpenWithOtherActionsDisabled) {
    Onboarding ui;
    kiv_ctx* ctx = ui.ctx();
    ui.run(10);
    const float full = kiv_state_rect(ctx, ui.body(0)).h;
    ASSERT_GT(full, 0.0f);
    ui.click_check(0);
    ui.run(1);
    ASSERT_TRUE(ui.open(0)) << "still closing";
    const kiv_item* closing = kiv_item_at(ctx, kivtest::item_with_id(ctx, ui.body(0))->parent);
    EXPECT_EQ(closing->height.mode, KIV_SIZE_FIXED);
    EXPECT_GT(closing->height.value, 0.0f);
    EXPECT_LT(closing->height.value, full);
    EXPECT_LT(closing->opacity, 1.0f);
    const kiv_item* opening = kiv_item_at(ctx, kivtest::item_with_id(ctx, ui.body(1))->parent);
    EXPECT_NE(opening->height.mode, KIV_SIZE_FIXED);
    EXPECT_GT(opening->opacity, 0.0f);
    EXPECT_LT(opening->opacity, 1.0f);

    const kiv_vec2 create = ui.action_centre("Create");
    ASSERT_LT(create.y, closing->y + closing->h) << "the action still shows";
    EXPECT_EQ(kiv_item_at(ctx, checklist_text(ctx, "Create")->parent)->opacity, kiv_disabled_opacity);
    ui.click(create);
    EXPECT_TRUE(ui.open(0)) << "the click came while the body was closing";
    ui.run(40);
    EXPECT_TRUE(ui.reported.empty());
    EXPECT_FALSE(ui.open(0));
}

} // namespace
