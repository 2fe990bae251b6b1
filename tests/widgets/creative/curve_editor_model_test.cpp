// The curve editor's rules over the keys: range repair and field decimals, the
// selection rule, snapping, adding with the mode copied, removal down to two keys,
// nudges against a neighbour and the shown part of a label.
#include "tests/widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

// Checks the editor's rules as plain functions over key arrays, with no context and no frame.
// Options first pass through the range repair, whose result also scales the nudges. Insertion and
// removal edit the caller's array and count in place and return an index, or -1 when they refuse.
// Keys stay sorted by x throughout, which is why a nudge stops at a neighbour and an insertion
// looks for its place.
TEST(CurveEditorRules, RangeRepairAndDecimals) {
    struct Case {
        const char* name;
        float x_min, x_max, y_min, y_max;
        kiv_curve_range want;
    };
    // A maximum that is not above its minimum becomes the minimum plus 1, so 5..5 gives 5..6 and
    // 4..2 gives 4..5. A NaN bound resets the pair to 0..1. The decimals follow the span: 1 gives
    // 2, 10 gives 1 and 100 gives 0. They stop at 6 for a span of 1e-6 and at 0 for 1e6.
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, {0, 1, 0, 1, 2, 2}},           {"x 5..5", 5, 5, 0, 100, {5, 6, 0, 100, 2, 0}},
        {"y NaN", 0, 10, NAN, 3, {0, 10, 0, 1, 1, 2}},          {"reversed", 4, 2, 0, -INFINITY, {4, 5, 0, 1, 2, 2}},
        {"tiny", 0, 1e-6f, 0, 1e6f, {0, 1e-6f, 0, 1e6f, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_curve_editor_options o{};
        o.x_min = c.x_min;
        o.x_max = c.x_max;
        o.y_min = c.y_min;
        o.y_max = c.y_max;
        const kiv_curve_range r = kiv_curve_editor_range(o);
        EXPECT_FLOAT_EQ(r.x_min, c.want.x_min);
        EXPECT_FLOAT_EQ(r.x_max, c.want.x_max);
        EXPECT_FLOAT_EQ(r.y_min, c.want.y_min);
        EXPECT_FLOAT_EQ(r.y_max, c.want.y_max);
        EXPECT_EQ(r.x_decimals, c.want.x_decimals);
        EXPECT_EQ(r.y_decimals, c.want.y_decimals);
    }
}

TEST(CurveEditorRules, SelectionAndSnap) {
    // Each row holds an index, a count and the result. Only 0 to count - 1 survives, so 5 of 5 and
    // 0 of 0 both become -1.
    const int32_t sel[][3] = {{7, 5, -1}, {5, 5, -1}, {4, 5, 4}, {-1, 5, -1}, {-3, 5, -1}, {0, 0, -1}};
    for (const auto& c : sel) EXPECT_EQ(kiv_curve_selection_read(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
    // Values snap to half of the step: 0.74 / 0.5 = 1.48 rounds to 1, or 0.5, while 0.75 / 0.5 =
    // 1.5 rounds to 2, or 1.0. Ties go away from zero, as the negative row shows, and 7 with step
    // 4 is 3.5 halves, which gives 8. A step of zero or less leaves the value alone.
    const float snap[][3] = {{0.74f, 1, 0.5f}, {0.75f, 1, 1.0f}, {-0.75f, 1, -1.0f},
                             {3.3f, 0, 3.3f},  {3.3f, -2, 3.3f}, {7, 4, 8}};
    for (const auto& c : snap) EXPECT_FLOAT_EQ(kiv_curve_snap(c[0], c[1]), c[2]) << c[0] << " step " << c[1];
    EXPECT_FLOAT_EQ(kiv_curve_snap(2.2f, NAN), 2.2f);
}

TEST(CurveEditorRules, AddingCopiesALinearOrStepModeAndStopsWhenFull) {
    struct Case {
        const char* name;
        std::vector<kiv_curve_key> keys;
        int32_t capacity;
        float x;
        int32_t index;
        uint8_t mode;
    };
    // The new key takes a linear or step mode from the key to its left; any other left key, or
    // none, gives smooth. At an equal x it goes behind the existing keys, so 1.0 after two keys at
    // 1 lands at index 2.
    const Case cases[] = {
        {"after a step key", {key_at(0, 0, KIV_CURVE_STEP), key_at(1, 1)}, 4, 0.5f, 1, KIV_CURVE_STEP},
        {"after a linear key", {key_at(0, 0, KIV_CURVE_LINEAR), key_at(1, 1)}, 4, 0.5f, 1, KIV_CURVE_LINEAR},
        {"after a free key", {key_at(0, 0, KIV_CURVE_FREE), key_at(1, 1)}, 4, 0.5f, 1, KIV_CURVE_SMOOTH},
        {"before the first", {key_at(1, 0, KIV_CURVE_STEP)}, 4, 0.5f, 0, KIV_CURVE_SMOOTH},
        {"after keys at the same x", {key_at(1, 0), key_at(1, 2, KIV_CURVE_STEP)}, 3, 1.0f, 2, KIV_CURVE_STEP},
        {"into an empty array", {}, 1, 0.5f, 0, KIV_CURVE_SMOOTH},
        {"a full array", {key_at(0), key_at(1)}, 2, 0.5f, -1, 0},
        {"capacity below count", {key_at(0), key_at(1)}, 0, 0.5f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kiv_curve_key> keys = c.keys;
        // The array gets one slot beyond the larger of capacity and count; that last key must keep
        // its x through the insertion.
        keys.resize((size_t)std::max<int32_t>(c.capacity, (int32_t)keys.size()) + 1, key_at(99, 99));
        const kiv_curve_key guard = keys.back();
        int32_t count = (int32_t)c.keys.size();
        const int32_t at = kiv_curve_key_insert(keys.data(), &count, c.capacity, c.x, 0.25f);
        EXPECT_EQ(at, c.index);
        EXPECT_EQ(keys.back().x, guard.x) << "nothing written past the capacity";
        // A refusal leaves the count alone, and -1 must not be used as an index below.
        if (at < 0) {
            EXPECT_EQ(count, (int32_t)c.keys.size());
            continue;
        }
        EXPECT_EQ(count, (int32_t)c.keys.size() + 1);
        EXPECT_EQ(keys[(size_t)at].mode, c.mode);
        EXPECT_FLOAT_EQ(keys[(size_t)at].x, c.x);
        EXPECT_EQ(keys[(size_t)at].out_dx, 0.0f);
        for (int32_t i = 1; i < count; i++) EXPECT_LE(keys[(size_t)i - 1].x, keys[(size_t)i].x);
    }
    int32_t count = 0;
    EXPECT_EQ(kiv_curve_key_insert(nullptr, &count, 4, 0, 0), -1);
    kiv_curve_key one[1];
    EXPECT_EQ(kiv_curve_key_insert(one, nullptr, 4, 0, 0), -1);
}

TEST(CurveEditorRules, RemovingKeepsTwoKeys) {
    std::vector<kiv_curve_key> keys = {key_at(0, 0), key_at(1, 1), key_at(2, 2)};
    int32_t count = 3;
    // Removing index 1 of 0, 1, 2 moves the key at 2 into its place, so the same index is
    // returned.
    EXPECT_EQ(kiv_curve_key_remove(keys.data(), &count, 1), 1) << "the key that took its place";
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(keys[1].x, 2);
    EXPECT_EQ(kiv_curve_key_remove(keys.data(), &count, 0), -1);
    EXPECT_EQ(count, 2);
    keys = {key_at(0), key_at(1), key_at(2)};
    // Removal lowers only the count and leaves the vector at three elements, so the count can be
    // set back by hand.
    count = 3;
    EXPECT_EQ(kiv_curve_key_remove(keys.data(), &count, 2), 1) << "the new last";
    // With three keys again, the refusal below comes from the index and not from the two-key
    // floor.
    count = 3;
    EXPECT_EQ(kiv_curve_key_remove(keys.data(), &count, 3), -1);
}

TEST(CurveEditorRules, NudgesOfOnePercentStopAtANeighbour) {
    kiv_curve_editor_options o{};
    o.x_max = 1;
    o.y_max = 1;
    const kiv_curve_range r = kiv_curve_editor_range(o);
    struct Case {
        const char* name;
        int32_t dx, dy;
        bool fine;
        float x, y;
        bool moved;
    };
    // The span is 1, so a step is 0.01 and a fine step 0.001. In the last row 0.5 + 0.01 would
    // pass the neighbour at 0.505, so the key stops there and still counts as moved.
    const Case cases[] = {
        {"left", -1, 0, false, 0.49f, 0.5f, true},
        {"left, fine", -1, 0, true, 0.499f, 0.5f, true},
        {"up", 0, 1, false, 0.5f, 0.51f, true},
        {"down, fine", 0, -1, true, 0.5f, 0.499f, true},
        {"into the neighbour", 1, 0, false, 0.505f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kiv_curve_key> keys = {key_at(0.2f), key_at(0.5f, 0.5f), key_at(0.505f)};
        EXPECT_EQ(kiv_curve_key_nudge(keys.data(), 3, 1, r, c.dx, c.dy, c.fine), c.moved);
        EXPECT_NEAR(keys[1].x, c.x, 1e-6f);
        EXPECT_NEAR(keys[1].y, c.y, 1e-6f);
    }
    // The key already shares its x with the one before it, so a step to the left changes nothing
    // and returns false.
    std::vector<kiv_curve_key> pinned = {key_at(0.5f), key_at(0.5f, 0.5f)};
    EXPECT_FALSE(kiv_curve_key_nudge(pinned.data(), 2, 1, r, -1, 0, false));
}

TEST(CurveEditorRules, ShownLabelEndsBeforeTheFirstDoubleHash) {
    // The first pair starts at index 4 and the second at 7, so a search from the end would give 7
    // here.
    EXPECT_EQ(kiv_label_display_len("Time##a##b"), 4);
    EXPECT_EQ(kiv_label_display_len("##x"), 0);
    EXPECT_EQ(kiv_label_display_len("Value"), 5);
    EXPECT_EQ(kiv_label_display_len(nullptr), 0);
}

} // namespace
