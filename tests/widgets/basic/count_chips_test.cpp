// Counted toggle chips: counting up and down with the floor at 0 and the ceiling at
// the i32 maximum, the result, the odometer roll and its box width, the bump, and the
// colours of an on chip.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <limits.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// Drives a row of chips frame by frame and reads the outcome from three places: the caller's own
// chip array, which the widget edits in place, the returned index, and the items and state left in
// the context. The Row fixture keeps the array and the result across frames, since a toggle is
// reported in one frame only and -1 follows. Chips are found by an id worked out from the row's
// label and their index, and their number is read from the last child.
constexpr char kHeart[] = "\xEE\x80\x81";

struct Row {
    // Must stay declared before ctx, which is initialised from it.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The three differ on purpose: off with an icon, on with an icon, and off at 0 without an
    // icon.
    std::vector<kiv_count_chip> chips{{kHeart, 3, 0}, {kHeart, 12, 1}, {nullptr, 0, 0}};
    int32_t result = -2;

    // The count is set before the first frame, so it is the first number shown and no roll from 3
    // is started.
    explicit Row(int32_t first_count = 3) {
        chips[0].count = first_count;
        frames(3);
    }
    void frame() {
        ui.frame([&] { result = kiv_count_chips(ctx, "reactions", chips.data(), (int32_t)chips.size()); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t chip(int32_t i) { return kivtest::index_id_oracle(kiv_id_hash(ctx, "reactions"), i); }
    // The press's frame, then the click's.
    void click(int32_t i) {
        // The position comes from the last layout, so at least one frame must have been run. After
        // the second frame, result holds the index of the toggled chip.
        const kiv_vec2 c = kivtest::centre_of(ctx, chip(i));
        ui.click_at(c.x, c.y);
        frame();
        frame();
    }
    // The texts in the chip's count box, in build order.
    std::vector<std::string> numbers(int32_t i) {
        // The count box is the last child whether or not the chip has an icon in front of it.
        const kiv_item* box = children(ctx, item_with_id(ctx, chip(i))).back();
        std::vector<std::string> out;
        for (const kiv_item* it : children(ctx, box)) out.push_back(text_of(it));
        return out;
    }
    const kiv_item* count_box(int32_t i) { return children(ctx, item_with_id(ctx, chip(i))).back(); }
};

TEST(CountChips, TogglingCountsUpAndDownWithinBounds) {
    struct Case {
        const char* what;
        int32_t count;
        uint8_t on;
        int32_t count_after;
        uint8_t on_after;
    };
    // The step is taken first and then limited: -5 turned on would be -4 and is raised to 0. At
    // INT32_MAX adding one would overflow, so the count stays while the chip still turns on.
    const Case cases[] = {
        {"on adds one", 3, 0, 4, 1},
        {"off takes one", 4, 1, 3, 0},
        {"off at 0 stays at 0", 0, 1, 0, 0},
        {"a negative count turned on clamps at 0", -5, 0, 0, 1},
        {"a negative count turned off clamps at 0", -5, 1, 0, 0},
        {"on at the maximum keeps it", INT32_MAX, 0, INT32_MAX, 1},
    };
    for (const Case& c : cases) {
        Row r;
        r.chips[0].count = c.count;
        r.chips[0].on = c.on;
        // A count or state changed by the caller is not a toggle, so the result must still be -1
        // after these frames.
        r.frames(2);
        EXPECT_EQ(r.result, -1) << c.what;
        r.click(0);
        EXPECT_EQ(r.result, 0) << c.what;
        EXPECT_EQ(r.chips[0].count, c.count_after) << c.what;
        EXPECT_EQ(r.chips[0].on, c.on_after) << c.what;
        r.frame();
        EXPECT_EQ(r.result, -1) << c.what;
    }
    Row r;
    r.click(2);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.chips[2].count, 1);
    EXPECT_EQ(r.chips[1].count, 12) << "other chips are left alone";
}

TEST(CountChips, NegativeCountShownUnchangedUntilToggled) {
    Row r(-5);
    EXPECT_EQ(r.numbers(0), (std::vector<std::string>{"-5"}));
}

TEST(CountChips, EmptyRowsAndTheRowAsLastWidget) {
    Row r;
    for (int32_t count : {0, -1}) {
        // Starts at a value the call should not return, so the -1 checked below must come from the
        // call. The row item is still built, only without children.
        int32_t result = 5;
        r.ui.frame([&] { result = kiv_count_chips(r.ctx, "reactions", r.chips.data(), count); });
        EXPECT_EQ(result, -1);
        const kiv_item* row = item_with_id(r.ctx, kiv_id_hash(r.ctx, "reactions"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->child_count, 0);
    }
    r.frame();
    EXPECT_EQ(kiv_last_item_id(r.ctx), kiv_id_hash(r.ctx, "reactions"));
    EXPECT_EQ(kiv_count_chips(nullptr, "x", nullptr, 1), -1);
}

// The number rolls from the one shown: both are in the box while the roll runs, the box
// keeps the wider of the two, and a quick second click rolls back from where it is.
TEST(CountChips, CountRollsAndTheBoxKeepsTheWiderWidth) {
    Row r(10);
    // Turned on by the caller, so that the first click turns it off and counts 10 down to 9.
    r.chips[0].on = 1;
    r.frames(30);
    // Taken at rest as the measure for the widths during and after the roll.
    const float ten = r.count_box(0)->width.value;
    r.click(0);
    EXPECT_EQ(r.chips[0].count, 9);
    EXPECT_EQ(r.numbers(0), (std::vector<std::string>{"10", "9"}));
    EXPECT_FLOAT_EQ(r.count_box(0)->width.value, ten) << "the box keeps the wider 10 while rolling";
    // The pointer is kept over the later clicks, so the checks below see the state as it is by
    // then.
    const auto* st = (const kiv_count_chip_state*)kiv_state_find(r.ctx, r.chip(0), sizeof(kiv_count_chip_state), 0);
    EXPECT_EQ(st->direction, -1);
    EXPECT_LT(st->roll, 1.0f);
    // Sent while the first roll is still running, which is why previous becomes 9 and the
    // direction flips to 1.
    r.click(0);
    EXPECT_EQ(r.chips[0].count, 10);
    EXPECT_EQ(st->direction, 1);
    EXPECT_EQ(st->previous, 9) << "the second roll starts from the number shown";
    r.frames(90);
    EXPECT_EQ(st->roll, 1.0f);
    EXPECT_EQ(r.numbers(0), (std::vector<std::string>{"10"}));
    r.click(0);
    r.frames(90);
    EXPECT_LT(r.count_box(0)->width.value, ten) << "after the roll the box fits the 9";
}

TEST(CountChips, TurningOnBumpsTheIconOrTheChip) {
    // The bump starts at 1.18 and springs back from there in the same frame.
    Row r;
    r.click(0);
    // The limit lies a little under 1.18 to leave room for the spring's first step. With an icon
    // only that first child is scaled, and the chip stays at 1.
    EXPECT_GT(children(r.ctx, item_with_id(r.ctx, r.chip(0)))[0]->scale, 1.15f);
    EXPECT_FLOAT_EQ(item_with_id(r.ctx, r.chip(0))->scale, 1.0f);
    r.click(2);
    EXPECT_GT(item_with_id(r.ctx, r.chip(2))->scale, 1.15f) << "without an icon the chip pops";
    // The first pop has to die out, or its remains could be taken for a pop on turning off.
    r.frames(120);
    EXPECT_FLOAT_EQ(item_with_id(r.ctx, r.chip(2))->scale, 1.0f);
    // Turning off does not pop.
    r.click(2);
    EXPECT_FLOAT_EQ(item_with_id(r.ctx, r.chip(2))->scale, 1.0f);
}

TEST(CountChips, OnChipsTakeTheAccentOrTheForeground) {
    struct Case {
        int dark;
        int32_t accent;
        float tint;
    };
    // Accent 0 stands for no accent colour: the foreground takes its place. The tint depends on
    // the theme alone, so Case{1, 0, 0.18f} expects the surface mixed with 0.18 of the foreground.
    for (const Case c : {Case{0, 2, 0.1f}, Case{1, 2, 0.18f}, Case{0, 0, 0.1f}, Case{1, 0, 0.18f}}) {
        kiv_ctx_options o{};
        o.dark = c.dark;
        o.accent = c.accent;
        Ui ui(&o);
        kiv_ctx* ctx = ui.ctx();
        // Built already on, so the colours are checked without a click.
        kiv_count_chip chip{kHeart, 1, 1};
        for (int i = 0; i < 3; i++) ui.frame([&] { kiv_count_chips(ctx, "r", &chip, 1); });
        const kiv_color a = c.accent == 0 ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND) : kiv_palette_get(ctx, KIV_PAL_ACCENT);
        const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
        const kiv_item* it = item_with_id(ctx, kivtest::index_id_oracle(kiv_id_hash(ctx, "r"), 0));
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->bg_color, kiv_color_mix(surface, a, c.tint)) << c.dark << c.accent;
        EXPECT_EQ(it->border_color, kiv_color_scale_alpha(a, 0.55f)) << c.dark << c.accent;
        EXPECT_EQ(children(ctx, it)[0]->text_color, a);
    }
}

} // namespace
