// The wheel picker: the index clamped and reported, its size by rows and width, the
// keys with and without loop, wheel notches, drags with the rubber band, flings, the
// short way round a looping wheel, and what the draw callback is given.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::item_with_id;

namespace {

// A single picker in a Ui of its own. `ui` must stay declared before `ctx`, since members are
// initialised in that order and `ctx` is taken from `ui`. The picker gets `index` and `options` by
// address every frame, so a test changes them between frames and the next frame() acts on them.
struct Wheel {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::string> texts;
    std::vector<const char*> rows;
    kiv_wheel_picker_options options{};
    int32_t index = 0;
    int result = 0;

    explicit Wheel(int32_t count = 12, int32_t start = 0, bool loop = false) : index(start) {
        for (int32_t i = 0; i < count; i++) texts.push_back("Row " + std::to_string(i) + "##" + std::to_string(i));
        // The pointers are taken after the last push_back: growing `texts` moves its strings, and
        // a short string keeps its characters inside the object, so an earlier c_str() would
        // dangle. For the same reason `texts` must not change afterwards.
        for (const std::string& t : texts) rows.push_back(t.c_str());
        options.loop = loop;
        frames(3);
    }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame(
            [&] {
                const kiv_box_options page = kivtest::page_box(20);
                kiv_column_begin(ctx, &page);
                // `result` is overwritten every frame, so after frames(n) it tells about the last
                // frame alone. Check it straight after the frame that should report a change.
                result = kiv_wheel_picker(ctx, "wheel", rows.data(), (int32_t)rows.size(), &index, &options);
                kiv_item_parent_pop(ctx);
            },
            dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx, "wheel"); }
    kiv_vec2 centre() { return kivtest::centre_of(ctx, id()); }
    const kiv_wheel_picker_state* state() {
        // The tests use this pointer without a null check, which relies on the frames the
        // constructor has already run.
        return (const kiv_wheel_picker_state*)kiv_state_find(ctx, id(), sizeof(kiv_wheel_picker_state), 0);
    }
    void focus() {
        kiv_focus_set(ctx, id());
        frames(2);
    }
    // Presses at the centre, moves by `dy` in one frame, holds for `hold` frames, releases.
    void drag(float dy, int hold) {
        const kiv_vec2 c = centre();
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        // The whole distance is covered in one frame, which sets the fling velocity: -34 px is one
        // row in 1/60 s, or 60 rows/s. With `hold` at 0 the release comes in the very next frame,
        // before that velocity can die away.
        ui.move(c.x, c.y + dy);
        frame();
        for (int i = 0; i < hold; i++) frame();
        ui.release();
        frame();
    }
};

TEST(WheelPicker, ClampsTheIndexAndReportsTheChange) {
    struct Case {
        int32_t given, count, stored;
        int result;
    } cases[] = {{-3, 12, 0, 1}, {40, 12, 11, 1}, {4, 12, 4, 0}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        Wheel w(c.count, 0);
        // The wheel is built at row 0 and the index replaced behind its back, so one frame has to
        // clamp it. The result compares with the value passed in, not with the previous frame: 4
        // given after 0 is stored as it is and reports 0.
        w.index = c.given;
        w.frame();
        EXPECT_EQ(w.index, c.stored) << c.given;
        EXPECT_EQ(w.result, c.result) << c.given;
    }
}

TEST(WheelPicker, NothingIsBuiltWithoutRows) {
    Ui ui;
    // Index and result start at values the call would have to change, so an untouched index (3)
    // and a returned 0 can be told from leftovers.
    int32_t index = 3;
    const char* rows[] = {"a"};
    int result = 1;
    ui.frame([&] { result = kiv_wheel_picker(ui.ctx(), "w", rows, 0, &index, nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "w")), nullptr);
}

TEST(WheelPicker, SizeFollowsTheRowsAndTheWidth) {
    // A row is 34 px high. Counts of 0 and below fall back to 5 rows, the even 4 goes up to 5 so
    // that one row stays in the centre, and 1000 is held to 99.
    struct Case {
        int32_t rows;
        kiv_size_spec width;
        float w, h;
    } cases[] = {
        {0, {KIV_SIZE_FIT, 0}, 84, 5 * 34},   {3, {KIV_SIZE_FIT, 0}, 84, 3 * 34},
        {4, {KIV_SIZE_FIT, 0}, 84, 5 * 34},   {-2, {KIV_SIZE_FIXED, 120}, 120, 5 * 34},
        {1000, {KIV_SIZE_FIT, 0}, 84, 99 * 34},
    };
    for (const Case& c : cases) {
        Wheel w;
        w.options.rows = c.rows;
        w.options.width = c.width;
        w.frames(2);
        const kiv_rect r = kiv_state_rect(w.ctx, w.id());
        EXPECT_FLOAT_EQ(r.w, c.w) << c.rows;
        EXPECT_FLOAT_EQ(r.h, c.h) << c.rows;
    }
}

TEST(WheelPicker, KeysStepWrappingOnlyWithLoop) {
    struct Case {
        const char* what;
        bool loop;
        int32_t start;
        bool up, down;
        int32_t after;
    } cases[] = {
        {"down", false, 0, false, true, 1},      {"up at the top stays", false, 0, true, false, 0},
        {"down at the end stays", false, 11, false, true, 11}, {"up wraps with loop", true, 0, true, false, 11},
        {"down wraps with loop", true, 11, false, true, 0},    {"up wins over down", false, 5, true, true, 4},
    };
    for (const Case& c : cases) {
        Wheel w(12, c.start, c.loop);
        w.focus();
        // Both keys go in before the same frame, so the last case really has them compete: from
        // row 5 the wheel goes to 4, neither to 6 nor back to 5.
        if (c.up) kiv_input_key(w.ctx, KIV_KEY_UP, 1, 0);
        if (c.down) kiv_input_key(w.ctx, KIV_KEY_DOWN, 1, 0);
        w.frame();
        EXPECT_EQ(w.index, c.after) << c.what;
        EXPECT_EQ(w.result, c.after != c.start ? 1 : 0) << c.what;
    }
}

TEST(WheelPicker, LoopTurnsTheShortWayRound) {
    Wheel w(12, 0, true);
    w.focus();
    w.ui.key(KIV_KEY_UP);
    w.frame();
    ASSERT_EQ(w.index, 11);
    // The wheel heads for the copy of row 11 just above row 0, never through the list.
    float lowest = 1.0f;
    // The position counts in rows and is not wrapped: row 11 above row 0 lies at -1. Checking the
    // upper bound in each of the 60 frames catches a wheel that climbs from 0 to 11 and would
    // still end on the right row.
    for (int i = 0; i < 60; i++) {
        w.frame();
        lowest = fminf(lowest, w.state()->position.position);
        EXPECT_LE(w.state()->position.position, 0.01f);
    }
    EXPECT_NEAR(lowest, -1.0f, 0.05f);
}

TEST(WheelPicker, WheelNotchesMoveAtLeastARow) {
    // Positive notches go toward the first row. The fraction is dropped but a row is the least:
    // -2.7 from row 5 gives 7, while -0.3 still gives 6.
    struct Case {
        float notches;
        int32_t after;
    } cases[] = {{-1.0f, 6}, {-2.7f, 7}, {-0.3f, 6}, {1.0f, 4}, {2.0f, 3}};
    for (const Case& c : cases) {
        Wheel w(12, 5);
        const kiv_vec2 p = w.centre();
        w.ui.move(p.x, p.y);
        w.frame();
        kiv_input_wheel(w.ctx, 0.0f, c.notches);
        w.frame();
        EXPECT_EQ(w.index, c.after) << c.notches;
    }
}

TEST(WheelPicker, TheWheelOutsideItMovesNothing) {
    Wheel w(12, 5);
    w.ui.move(600, 600);
    w.frame();
    kiv_input_wheel(w.ctx, 0.0f, -1.0f);
    w.frame();
    EXPECT_EQ(w.index, 5);
}

TEST(WheelPicker, DragsMoveARowPer34PixelsAndSettle) {
    struct Case {
        const char* what;
        int32_t start;
        float dy;
        int32_t during, after;
    } cases[] = {
        {"up a row", 3, -34.0f, 4, 4},
        {"down two rows", 3, 68.0f, 1, 1},
        {"half a row rounds", 3, -18.0f, 4, 4},
        {"past the end holds the last", 10, -136.0f, 11, 11},
    };
    for (const Case& c : cases) {
        Wheel w(12, c.start);
        const kiv_vec2 p = w.centre();
        w.ui.move(p.x, p.y);
        w.frame();
        w.ui.press();
        w.frame();
        w.ui.move(p.x, p.y + c.dy);
        w.frame();
        // The index follows the drag before the release, as the rounded start - dy / 34: 3 + 18 /
        // 34 is 3.53, so row 4. From row 10, -136 px would reach 14 and is held at 11.
        EXPECT_EQ(w.index, c.during) << c.what;
        // Held still, the fling velocity dies away before the release.
        w.frames(40);
        w.ui.release();
        w.frame();
        EXPECT_EQ(w.index, c.after) << c.what;
    }
}

TEST(WheelPicker, PastTheFirstRowTheWheelFollowsAtThreeTenthsAndSpringsBack) {
    Wheel w(12, 0);
    const kiv_vec2 p = w.centre();
    w.ui.move(p.x, p.y);
    w.frame();
    w.ui.press();
    w.frame();
    w.ui.move(p.x, p.y + 68.0f);
    w.frame();
    // 68 px is two rows beyond the first, and 0.3 of that is 0.6. The index stays clamped at 0
    // while the drawn position goes negative.
    EXPECT_NEAR(w.state()->position.position, -0.6f, 1e-4f);
    EXPECT_EQ(w.index, 0);
    w.frames(40);
    w.ui.release();
    for (int i = 0; i < 120; i++) w.frame();
    EXPECT_EQ(w.index, 0);
    EXPECT_NEAR(w.state()->position.position, 0.0f, 0.01f);
}

TEST(WheelPicker, FlicksCarryOnAfterTheRelease) {
    struct Case {
        const char* what;
        float dy;
        int32_t start, after;
    } cases[] = {
        // 34 px in a sixtieth: 60 rows/s, 0.4 of it taken, 0.12 s of it added: 1 + 2.88.
        {"a one-row flick lands 4 rows on", -34.0f, 0, 4},
        // Ten rows in a frame: the velocity is held to 40 rows/s, adding 4.8.
        {"a ten-row flick adds 4.8", -340.0f, 0, 15},
        {"a flick toward the start stops at row 0", 340.0f, 10, 0},
    };
    for (const Case& c : cases) {
        Wheel w(30, c.start);
        w.options.rows = 7;
        w.frames(2);
        w.drag(c.dy, 0);
        // drag() ends with the release frame, so the index already holds the landing row while the
        // wheel still has to turn there: 3.88 rounds to 4, and 10 + 4.8 to 15.
        EXPECT_EQ(w.index, c.after) << c.what;
    }
}

TEST(WheelPicker, DrawDataHoldsOnlyTheRowsThatCanShow) {
    Wheel w(100000, 50000);
    w.frames(2);
    const kiv_item* it = item_with_id(w.ctx, w.id());
    ASSERT_NE(it, nullptr);
    const auto* d = (const kiv_wheel_picker_draw_data*)it->draw_data;
    ASSERT_NE(d, nullptr);
    // Five rows show by default, so the integer division gives 2 * (2 + 2) + 1 = 9 entries,
    // however long the list is. The selected row sits in the middle, at rows[4], which puts the
    // first at 49996.
    EXPECT_EQ(d->window, 2 * (5 / 2 + 2) + 1);
    EXPECT_EQ(d->first_row, 50000 - 4);
    // Only the part before "##" is kept.
    EXPECT_STREQ(d->rows[4], "Row 50000");
    EXPECT_FLOAT_EQ(d->row_height, 34.0f);
}

} // namespace

namespace {

TEST(WheelPicker, TakesTheWheelFromTheScrollBoxAroundIt) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* rows[] = {"a", "b", "c", "d", "e", "f"};
    int32_t index = 2;
    auto body = [&] {
        kiv_box_options box{};
        box.height = {KIV_SIZE_FIXED, 300};
        kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "page"), &box, 0);
        kiv_wheel_picker(ctx, "w", rows, 6, &index, nullptr);
        // The spacer makes the content far taller than the 300 px box. Without it the page could
        // not scroll, and the check that the picker stayed in place would prove nothing.
        kiv_item_spacer(ctx, 2000);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    const kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, "w"));
    ui.move(c.x, c.y);
    ui.frames(2, body);
    kiv_input_wheel(ctx, 0.0f, -1.0f);
    // Twenty frames give a scroll of the page time to show. They also prove that one notch counts
    // once: the index ends at 3 and does not run on.
    ui.frames(20, body);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(kivtest::centre_of(ctx, kiv_id_hash(ctx, "w")).y, c.y);
}

} // namespace
