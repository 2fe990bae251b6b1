// The hex view's columns: the fit chain at computed widths, offset digits, and the
// pointer-to-byte map with its midpoints, group gap, text column and clamps.
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <stdint.h>

namespace {

// Character width 7 and four offset digits make every edge a whole or half pixel:
// 16 per row with text ends at 528, 32 at 990, 8 at 297, 8 without text at 227, the
// tight 8 at 215.5 and the tight 4 at 131.5.
constexpr float kCw = 7.0f;

// Walks the layout down its steps as the width shrinks: 32, 16, then 8 bytes with text, 8 without
// text, 8 with tight margins, and last 4 with tight margins. A layout that was asked for without
// text skips the text steps.
TEST(HexLayout, FitChain) {
    struct Case {
        int32_t requested;
        bool ascii;
        float width;
        int32_t per_row;
        bool shows_ascii;
        float margin, total;
    };
    // Widths sit on the edges of the steps: 990 still holds 32 bytes, 989 falls to 16. A width of
    // 0 means no limit, a request of 0 or 12 becomes 16, and at 20 the smallest layout is returned
    // although it is wider.
    const Case cases[] = {
        {32, true, 0.0f, 32, true, 12, 990},      {32, true, 990.0f, 32, true, 12, 990},
        {32, true, 989.0f, 16, true, 12, 528},    {32, true, 527.0f, 8, true, 12, 297},
        {32, true, 296.0f, 8, false, 12, 227},    {32, true, 226.0f, 8, false, 8, 215.5f},
        {32, true, 215.0f, 4, false, 8, 131.5f},  {32, true, 20.0f, 4, false, 8, 131.5f},
        {12, true, 0.0f, 16, true, 12, 528},      {0, true, 2000.0f, 16, true, 12, 528},
        {8, true, 1000.0f, 8, true, 12, 297},     {16, false, 402.0f, 16, false, 12, 402},    {16, false, 401.0f, 8, false, 12, 227},
        {16, false, 226.0f, 8, false, 8, 215.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested << " at " << c.width);
        const kiv_hex_layout l = kiv_hex_layout_fit(kCw, 4, c.requested, c.ascii, c.width);
        EXPECT_EQ(l.bytes_per_row, c.per_row);
        EXPECT_EQ(l.show_ascii != 0, c.shows_ascii);
        EXPECT_FLOAT_EQ(l.margin_left, c.margin);
        EXPECT_FLOAT_EQ(l.margin_right, c.margin);
        EXPECT_FLOAT_EQ(l.total_width, c.total);
        EXPECT_FLOAT_EQ(l.group_gap, kCw);
        // Two characters after the cells, even when the text column is not shown.
        EXPECT_FLOAT_EQ(l.ascii_x, kiv_hex_cells_end(l) + 2 * kCw);
    }
}

TEST(HexLayout, OffsetDigits) {
    struct Case {
        uint64_t base, length;
        int32_t digits;
    };
    // The digits are those of the last byte's offset, rounded up to an even count and at least 4.
    // From 0xFFFF0, 16 bytes end at 0xFFFFF, whose five digits become six. An empty range uses the
    // base itself, and a sum past 64 bits gives 16 instead of wrapping to a small offset.
    const Case cases[] = {
        {0, 100, 4},         {0xFFFF0, 16, 6},        {0xFFFF0, 17, 6},      {0, 0, 4},
        {0x12345, 0, 6},     {0x123456789ull, 1, 10}, {UINT64_MAX, 2, 16},   {1, UINT64_MAX, 16},
        {0, UINT64_MAX, 16}, {0x10000, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.base << " + " << c.length);
        EXPECT_EQ(kiv_hex_offset_digits(c.base, c.length), c.digits);
    }
}

TEST(HexLayout, HitColumn) {
    // 16 per row with text: cells at 54 + 21 i (+ 7 from the ninth on), cells end at
    // 390, the text column at 404..516.
    const kiv_hex_layout l = kiv_hex_layout_fit(kCw, 4, 16, true, 0.0f);
    // The positions in the table are worked out from these two columns, so a changed layout stops
    // the test here.
    ASSERT_FLOAT_EQ(l.hex_x, 54.0f);
    ASSERT_FLOAT_EQ(l.ascii_x, 404.0f);
    struct Case {
        const char* name;
        float x;
        uint64_t row, length;
        int clamp;
        int64_t byte;
    };
    // A cell is 14 wide with 7 between cells, so the first boundary is at 71.5 and the one across
    // the group gap at 222. Half a character outside a column still counts as a hit. The gap
    // before the text splits at 397, where clamping goes to the last cell or the first character.
    // At x 160 in row 6 the byte would be 101, past the 100 available, so it gives -1 or, clamped,
    // 99.
    const Case cases[] = {
        {"first cell", 60, 0, 100, 0, 0},
        {"left of the first midpoint", 71, 0, 100, 0, 0},
        {"right of the first midpoint", 72, 0, 100, 0, 1},
        {"before the group gap's midpoint", 221, 0, 100, 0, 7},
        {"after the group gap's midpoint", 223, 0, 100, 0, 8},
        {"half a character left of the cells", 50.5f, 0, 100, 0, 0},
        {"left of the cells", 40, 0, 100, 0, -1},
        {"left of the cells, clamped", 40, 0, 100, 1, 0},
        {"half a character right of the cells", 393, 1, 100, 0, 31},
        {"text column's first character", 404, 1, 100, 0, 16},
        {"text column's second character", 411.5f, 1, 100, 0, 17},
        {"past the text column's end", 519, 1, 100, 0, 31},
        {"left half of the gap", 395.5f, 0, 100, 0, -1},
        {"left half of the gap, clamped", 395.5f, 0, 100, 1, 15},
        {"right half of the gap, clamped", 399.5f, 0, 100, 1, 0},
        {"far right, clamped", 700, 0, 100, 1, 15},
        {"far right", 700, 0, 100, 0, -1},
        {"past the data", 160, 6, 100, 0, -1},
        {"past the data, clamped", 160, 6, 100, 1, 99},
        {"row that overflows, clamped", 160, UINT64_MAX / 8, 100, 1, 99},
        {"row that overflows", 160, UINT64_MAX / 8, 100, 0, -1},
        {"no data, clamped", 60, 0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kiv_hex_hit_column(&l, c.x, c.row, c.length, c.clamp), c.byte);
    }
    EXPECT_EQ(kiv_hex_hit_column(nullptr, 60, 0, 100, 1), -1);
}

} // namespace
