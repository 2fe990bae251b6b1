// The reorder list: the drag threshold, drops and their glide, the rows that make room,
// rows without a last rectangle, the row cap, stray calls and nesting; driven through
// the public pointer calls.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

constexpr float kRoomGap = 6.0f; // the list's gap between rows

// The id of a list's row for a key: the key's bytes hashed from the list id XOR the
// row basis.
uint32_t reorder_row_oracle(uint32_t list, uint32_t key) {
    return kivtest::index_id_oracle(list ^ 0x811cc3c8u ^ 0x811C9DC5u, (int32_t)key);
}

class Reorder : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<uint32_t> keys{100, 101, 102};
    int32_t count_override = -1; // the count passed, when not the keys' size
    int moved = 0;               // what the last frame's end returned
    int moved_frames = 0;        // frames whose end returned true
    uint32_t list = 0;
    std::vector<uint32_t> inner_ids; // an id made inside each row, by row index

    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 600, 1);
        ui.frame([&] { list = kiv_id_hash(ctx, "tasks"); });
    }
    void body() {
        const int32_t count = count_override >= 0 ? count_override : (int32_t)keys.size();
        kiv_reorder_begin(ctx, "tasks", keys.data(), count);
        inner_ids.clear();
        for (size_t i = 0; i < keys.size(); i++) {
            kiv_reorder_item_begin(ctx, (int32_t)i);
            inner_ids.push_back(kiv_id_hash(ctx, "inside"));
            kiv_text(ctx, ("Task " + std::to_string(keys[i])).c_str(), nullptr);
            kiv_reorder_item_end(ctx);
        }
        moved = kiv_reorder_end(ctx);
        moved_frames += moved;
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t row(uint32_t key) const { return reorder_row_oracle(list, key); }
    kiv_rect rect(uint32_t key) const { return kiv_state_rect(ctx, row(key)); }
    const kiv_item* item(uint32_t key) const { return kivtest::item_with_id(ctx, row(key)); }
    bool lifted(uint32_t key) const {
        const kiv_item* it = item(key);
        return it && it->elevation == 3 && (it->flags & KIV_ITEM_ON_TOP);
    }
    // Presses at the centre of a key's row after the list was laid out; returns the
    // press point's y.
    float press_on(uint32_t key) {
        frames(3);
        const kiv_vec2 c = kivtest::centre_of(ctx, row(key));
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        return c.y;
    }
    // Moves the pointer to y in two steps (past the threshold, then there), a frame each.
    void drag_to(float x, float from_y, float y) {
        ui.move(x, from_y + (y > from_y ? 5.0f : -5.0f));
        frame();
        ui.move(x, y);
        frame();
    }
};

TEST_F(Reorder, APressBecomesADragPastFourPixelsOnly) {
    struct Case {
        float dy;
        bool drags;
    } cases[] = {{4.0f, false}, {-4.0f, false}, {5.0f, true}, {-5.0f, true}};
    for (const Case& c : cases) {
        const float y = press_on(101);
        ui.move(kivtest::centre_of(ctx, row(101)).x, y + c.dy);
        frame();
        EXPECT_EQ(lifted(101), c.drags) << c.dy;
        EXPECT_EQ(kiv_kit_active(ctx) == list, c.drags) << c.dy;
        ui.release();
        frames(40);
        EXPECT_FALSE(lifted(101));
        EXPECT_EQ(keys, (std::vector<uint32_t>{100, 101, 102})) << c.dy;
    }
}

TEST_F(Reorder, TheFirstRowDroppedBelowTheThirdMovesItsKeyAndGlidesIntoPlace) {
    const uint32_t held_inside = [&] {
        frames(3);
        return inner_ids[0];
    }();
    const float y = press_on(100);
    const kiv_rect third = rect(102);
    const float release_y = third.y + third.h * 0.5f + 30.0f;
    drag_to(20.0f, y, release_y);
    ASSERT_TRUE(lifted(100));
    EXPECT_EQ(moved_frames, 0);

    ui.release();
    frame();
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(keys, (std::vector<uint32_t>{101, 102, 100}));
    // The other rows stand in their new slots at once; the dropped one starts from the
    // release point (its centre 30 px below the third slot's) and glides up.
    EXPECT_EQ(item(101)->offset_y, 0.0f);
    EXPECT_EQ(item(102)->offset_y, 0.0f);
    const float start = item(100)->offset_y;
    EXPECT_GT(start, 15.0f);
    EXPECT_LE(start, 30.0f + 0.01f);
    EXPECT_FALSE(lifted(100));

    frame();
    EXPECT_EQ(moved, 0) << "true in the drop's frame only";
    EXPECT_EQ(moved_frames, 1);
    EXPECT_LT(item(100)->offset_y, start);
    frames(60);
    EXPECT_NEAR(item(100)->offset_y, 0.0f, 0.01f);
    EXPECT_EQ(inner_ids[2], held_inside) << "ids inside a row follow its key";
    EXPECT_NEAR(rect(100).y, third.y + (third.h - rect(100).h), 0.5f) << "the key now lays out in the third slot";
}

TEST_F(Reorder, RowsPassedByTheDragStandAsideByItsHeightAndTheGap) {
    struct Case {
        uint32_t dragged;
        uint32_t over;  // the row whose centre the pointer goes past
        float past;     // px beyond that centre in the drag's direction (negative: short of it)
        float want[3];  // offsets of keys 100, 101, 102 other than the dragged, in heights + gap
    } cases[] = {
        {100, 102, 4.0f, {0, -1, -1}},
        {100, 101, 4.0f, {0, -1, 0}},
        {100, 101, -4.0f, {0, 0, 0}},
        {102, 100, 4.0f, {1, 1, 0}},
        {101, 100, 4.0f, {1, 0, 0}},
        {102, 101, -4.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const float y = press_on(c.dragged);
        const kiv_rect over = rect(c.over);
        const float dir = c.over > c.dragged ? 1.0f : -1.0f;
        const float to = over.y + over.h * 0.5f + dir * c.past;
        drag_to(20.0f, y, to);
        frames(60);
        const float room = rect(c.dragged).h + kRoomGap;
        for (uint32_t k = 100; k <= 102; k++) {
            if (k == c.dragged) {
                // The dragged row follows the pointer from where it was grabbed.
                EXPECT_NEAR(item(k)->offset_y, to - y, 0.01f) << c.dragged << "->" << c.over;
                continue;
            }
            EXPECT_NEAR(item(k)->offset_y, c.want[k - 100] * room, 0.05f) << c.dragged << "->" << c.over << " row " << k;
        }
        ui.release();
        frames(60);
        keys = {100, 101, 102};
        frames(2);
    }
}

TEST_F(Reorder, ADropWhereItStartedChangesNothingAndSlidesBack) {
    const float y = press_on(101);
    drag_to(20.0f, y, y + 12.0f);
    ASSERT_TRUE(lifted(101));
    ui.release();
    frame();
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(keys, (std::vector<uint32_t>{100, 101, 102}));
    EXPECT_GT(item(101)->offset_y, 0.0f);
    frames(60);
    EXPECT_NEAR(item(101)->offset_y, 0.0f, 0.01f);
    EXPECT_EQ(moved_frames, 0);
}

TEST_F(Reorder, ARowWithoutALastRectangleHoldsTheDragAndARelease) {
    // A key added in the frame the threshold is passed: no drag until it was laid out.
    const float y = press_on(100);
    keys.push_back(103);
    ui.move(20.0f, y + 20.0f);
    frame();
    EXPECT_FALSE(lifted(100)) << "the new row has no rectangle yet";
    frame();
    EXPECT_TRUE(lifted(100)) << "the press survived the unmeasured frame";

    // A key added in the frame of the release cancels the drop.
    const kiv_rect third = rect(102);
    ui.move(20.0f, third.y + third.h * 0.5f + 4.0f);
    frame();
    keys.push_back(104);
    ui.release();
    frame();
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(keys, (std::vector<uint32_t>{100, 101, 102, 103, 104}));
    frames(60);
    EXPECT_FALSE(lifted(100));
    for (uint32_t k : keys) EXPECT_NEAR(item(k)->offset_y, 0.0f, 0.01f) << k;
}

TEST_F(Reorder, OnlyTheFirst256RowsTakePart) {
    keys.clear();
    for (uint32_t k = 0; k < 300; k++) keys.push_back(1000 + k);
    frames(3);
    EXPECT_NE(item(1000 + 255), nullptr);
    EXPECT_EQ(item(1000 + 256), nullptr) << "row 256 is a plain row";
    EXPECT_EQ(item(1000 + 299), nullptr);
    // Every row still balanced: the parent after the list is the one before it.
    ui.frame([&] {
        const int32_t root = kiv_item_parent_top(ctx);
        body();
        EXPECT_EQ(kiv_item_parent_top(ctx), root);
    });

    // Dragging the last row that takes part works.
    kiv_ctx_set_display(ctx, 400, 20000, 1);
    const float y = press_on(1000 + 255);
    drag_to(20.0f, y, rect(1000 + 254).y + 2.0f);
    ui.release();
    frame();
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(keys[254], 1000u + 255);
    EXPECT_EQ(keys[255], 1000u + 254);
    EXPECT_EQ(keys[256], 1000u + 256);
}

TEST_F(Reorder, StrayAndEmptyCallsBalanceAndChangeNothing) {
    struct Case {
        const char* what;
        bool null_keys;
        int32_t count;
    } cases[] = {{"null keys with a count", true, 3}, {"a negative count", false, -2}, {"a count of 0", false, 0}};
    for (const Case& c : cases) {
        ui.frame([&] {
            const int32_t parent = kiv_item_parent_top(ctx);
            const uint32_t scope = kiv_id_hash(ctx, "probe");
            kiv_reorder_begin(ctx, "tasks", c.null_keys ? nullptr : keys.data(), c.count);
            for (int32_t i = 0; i < 3; i++) {
                kiv_reorder_item_begin(ctx, i);
                kiv_reorder_item_end(ctx);
            }
            EXPECT_EQ(kiv_reorder_end(ctx), 0) << c.what;
            EXPECT_EQ(kiv_item_parent_top(ctx), parent) << c.what;
            EXPECT_EQ(kiv_id_hash(ctx, "probe"), scope) << c.what;
        });
        for (uint32_t k : keys) EXPECT_EQ(item(k), nullptr) << c.what;
    }

    // Calls without any list: a row that balances, ends that change nothing.
    ui.frame([&] {
        const int32_t parent = kiv_item_parent_top(ctx);
        const uint32_t scope = kiv_id_hash(ctx, "probe");
        EXPECT_EQ(kiv_reorder_end(ctx), 0);
        kiv_reorder_item_end(ctx);
        EXPECT_EQ(kiv_item_parent_top(ctx), parent);
        kiv_reorder_item_begin(ctx, 7);
        EXPECT_NE(kiv_item_parent_top(ctx), parent);
        EXPECT_NE(kiv_id_hash(ctx, "probe"), scope) << "the row is an id scope";
        kiv_reorder_item_end(ctx);
        EXPECT_EQ(kiv_item_parent_top(ctx), parent);
        EXPECT_EQ(kiv_id_hash(ctx, "probe"), scope);
        EXPECT_EQ(kiv_reorder_end(ctx), 0);
    });
}

TEST_F(Reorder, NestedListsRestoreTheOuterOneAndDragApart) {
    std::vector<uint32_t> inner{7, 8};
    uint32_t inner_list = 0;
    int inner_moved = 0, outer_moved = 0;
    auto nested = [&] {
        kiv_reorder_begin(ctx, "outer", keys.data(), (int32_t)keys.size());
        for (size_t i = 0; i < keys.size(); i++) {
            kiv_reorder_item_begin(ctx, (int32_t)i);
            kiv_text(ctx, "group", nullptr);
            if (keys[i] == 100) {
                inner_list = kiv_id_hash(ctx, "inner");
                kiv_reorder_begin(ctx, "inner", inner.data(), (int32_t)inner.size());
                for (size_t j = 0; j < inner.size(); j++) {
                    kiv_reorder_item_begin(ctx, (int32_t)j);
                    kiv_text(ctx, "item", nullptr);
                    kiv_reorder_item_end(ctx);
                }
                inner_moved += kiv_reorder_end(ctx);
            }
            kiv_reorder_item_end(ctx);
        }
        outer_moved += kiv_reorder_end(ctx);
    };
    const uint32_t outer_list = [&] {
        uint32_t id = 0;
        ui.frame([&] { id = kiv_id_hash(ctx, "outer"); });
        return id;
    }();
    ui.frames(3, nested);
    // The outer rows after the inner list are still the outer list's rows.
    for (uint32_t k : keys) EXPECT_NE(kivtest::item_with_id(ctx, reorder_row_oracle(outer_list, k)), nullptr) << k;

    // Dragging the inner list's first row below its second reorders the inner keys only.
    const uint32_t first = reorder_row_oracle(inner_list, 7), second = reorder_row_oracle(inner_list, 8);
    const kiv_vec2 c = kivtest::centre_of(ctx, first);
    ui.move(c.x, c.y);
    ui.frame(nested);
    ui.press();
    ui.frame(nested);
    ui.move(c.x, c.y + 5.0f);
    ui.frame(nested);
    const kiv_rect s = kiv_state_rect(ctx, second);
    ui.move(c.x, s.y + s.h * 0.5f + 3.0f);
    ui.frame(nested);
    ui.release();
    ui.frame(nested);
    EXPECT_EQ(inner, (std::vector<uint32_t>{8, 7}));
    EXPECT_EQ(keys, (std::vector<uint32_t>{100, 101, 102}));
    EXPECT_EQ(inner_moved, 1);
    EXPECT_EQ(outer_moved, 0);
}

} // namespace
