/*
 * Builds small item trees, ends the frame so that the layout is solved, and checks the rectangles,
 * content sizes and recorded state that come out. The fixture opens a frame on an 800 x 600
 * display with fake text functions; a test pushes items, calls solve(), and reads the results back
 * by item index. The later tests make their own harnesses and mostly compare two solves instead of
 * fixed numbers: a tall display against a short one, or a context with earlier frames behind it
 * against a new one. The comparisons of kept widths leave the context's own text functions in
 * place, so their expectations hold no hand-worked pixel widths.
 */
#include "core/layout_internal.h"
#include "core/upcalls_internal.h"
#include "support/harness.h"
#include "layout_fake_text.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

using kivtest::Harness;

namespace {

kiv_size_spec fit() { return kiv_size_spec{KIV_SIZE_FIT, 0}; }
// The value is a weight, not a size: leftover room along the main axis is split in proportion to
// it, so grow(2) beside two grow(1) items gets half.
kiv_size_spec grow(float w = 1) { return kiv_size_spec{KIV_SIZE_GROW, w}; }
kiv_size_spec fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }
// Whole percents, so 50 means half of the parent's inner size.
kiv_size_spec percent(float v) { return kiv_size_spec{KIV_SIZE_PERCENT, v}; }

// One frame at a time: the builder runs between frame begin and the solve.
class Solver : public ::testing::Test {
protected:
    // Must stay declared before ctx, because members are initialised in declaration order and ctx
    // is taken from h.
    Harness h;
    kiv_ctx* ctx = h.ctx();

    void SetUp() override {
        kiv_ctx_set_display(ctx, 800, 600, 1);
        // Set before the frame begins so that every text in it is measured by the fake. The
        // expectations below follow from its widths of 10 px a character, whatever the font size,
        // and its lines of 1.45 times the font size.
        ctx->layout.text_fns = &layouttest::kFakeText;
        h.begin();
    }
    // Ends the frame, which runs the layout; computed fields such as x, w or line_count are read
    // after this. A test that solves more than once needs an h.begin() before it builds the next
    // frame.
    void solve() { h.end(); }
    kiv_item* it(int32_t i) { return kiv_item_at(ctx, i); }

    // A container of the given direction and size, opened as parent.
    int32_t open(uint8_t dir, kiv_size_spec w, kiv_size_spec hgt, float gap = 0) {
        int32_t i = kiv_item_push_anon_sized(ctx, w, hgt);
        it(i)->dir = dir;
        it(i)->gap = gap;
        // Whatever is pushed next becomes a child of this item until kiv_item_parent_pop. Most
        // tests leave their containers open, and two open() calls in a row therefore nest.
        kiv_item_parent_push(ctx, i);
        return i;
    }
    // An empty item whose content asks for w x hgt.
    int32_t leaf(kiv_size_spec w, kiv_size_spec hgt) { return kiv_item_push_anon_sized(ctx, w, hgt); }
    // A leaf with a preferred width of `pref` that may give up room down to `min_content`. The
    // flag is what ties the shrink limit to the minimum width, and fit_width stands in for
    // measured content.
    int32_t fit_leaf(float pref, float min_content) {
        int32_t i = kiv_item_push_anon(ctx);
        it(i)->fit_width = pref;
        it(i)->min_width = min_content;
        it(i)->flags |= KIV_ITEM_SHRINK_TO_MIN;
        return i;
    }
};

// Without a limit, 300 px over a total weight of 4 is 75 px a unit, hence 75, 150, 75. With the
// middle item capped at 100, the remaining 200 px is split again between the two weights of 1.
TEST_F(Solver, GrowSharesFollowWeights) {
    struct Case {
        float max_middle;
        float expect[3];
    } cases[] = {
        {1e9f, {75, 150, 75}},
        {100, {100, 100, 100}}, // the middle one freezes at its max, the rest share what is left
    };
    for (const Case& c : cases) {
        // solve() closed the previous case's frame, so each case builds into a new one. On the
        // first pass this follows directly on the begin in SetUp, with nothing pushed in between.
        h.begin();
        open(KIV_ROW, fixed(300), fixed(40));
        int32_t a = leaf(grow(1), fit()), b = leaf(grow(2), fit()), d = leaf(grow(1), fit());
        it(b)->max_width = c.max_middle;
        solve();
        EXPECT_FLOAT_EQ(it(a)->w, c.expect[0]);
        EXPECT_FLOAT_EQ(it(b)->w, c.expect[1]);
        EXPECT_FLOAT_EQ(it(d)->w, c.expect[2]);
        EXPECT_FLOAT_EQ(it(b)->x - it(a)->x, c.expect[0]);
    }
}

TEST_F(Solver, GrowthStopsAfterItsSixthRound) {
    // Each round freezes one more item at its max; the sixth still freezes one, and the
    // last item keeps the share that round gave it (233), not a seventh share of what
    // the freezing left (233.5).
    const float weights[7] = {32, 16, 8, 4, 2, 1, 1};
    // The limits are chosen so that one item passes its maximum per round. Round one offers 10000
    // / 64 = 156.25 a unit, and only the first item (5000) is over its 3200. The unit then rises
    // to 212.5, 225, 230, 232 and 233, and each time just the next item is over. In round six the
    // sixth item is offered 233 and frozen at 232.5, which leaves half a pixel undistributed.
    const float maxes[7] = {3200, 3200, 1760, 912, 462, 232.5f, 1e9f};
    const float expect[7] = {3200, 3200, 1760, 912, 462, 232.5f, 233};
    open(KIV_ROW, fixed(10000), fixed(40));
    int32_t k[7];
    for (int i = 0; i < 7; i++) {
        k[i] = leaf(grow(weights[i]), fit());
        it(k[i])->max_width = maxes[i];
    }
    solve();
    for (int i = 0; i < 7; i++) EXPECT_FLOAT_EQ(it(k[i])->w, expect[i]) << i;
}

// The gap comes off before sharing: 310 - 10 leaves 300, or 150 each. Once the first item is held
// at 200 the second gets the remaining 100, and it starts at 200 + 10.
TEST_F(Solver, GrowRespectsMinContentAndGaps) {
    open(KIV_ROW, fixed(310), fixed(40), 10);
    int32_t a = leaf(grow(1), fit());
    int32_t b = leaf(grow(1), fit());
    it(a)->min_width = 200; // a share of 150 is too small: frozen at 200
    solve();
    EXPECT_FLOAT_EQ(it(a)->w, 200);
    EXPECT_FLOAT_EQ(it(b)->w, 100);
    EXPECT_FLOAT_EQ(it(b)->x, 210);
}

// The overflow is divided by slack, not equally: of the 40 px, the first text gives 40 * 60 / 100
// = 24 and the second 16, hence 56 and 44. A row that scrolls sideways has no need to squeeze, so
// there both keep their preferred widths.
TEST_F(Solver, FitChildrenShrinkTowardMinContent) {
    // Preferred 80 and 60, min-content 20 each: 40 px too wide, taken by slack 60 : 40.
    for (bool scroll : {false, true}) {
        h.begin();
        int32_t row = open(KIV_ROW, fixed(100), fixed(40));
        if (scroll) it(row)->flags |= KIV_ITEM_SCROLL_X;
        int32_t a = kiv_item_text(ctx, "aaaaaaaa", KIV_FONT_REGULAR, 8, 0, 0);
        int32_t b = kiv_item_text(ctx, "bbbbbb", KIV_FONT_REGULAR, 8, 0, 0);
        solve();
        // Unwrapped text can shrink to 2.5 times its font size, here 2.5 * 8.
        EXPECT_FLOAT_EQ(it(a)->min_content_w, 20);
        EXPECT_FLOAT_EQ(it(a)->w, scroll ? 80 : 56);
        EXPECT_FLOAT_EQ(it(b)->w, scroll ? 60 : 44);
    }
}

// The row is 50 px too full (70 + 80 against 100). The fixed item gives nothing, so the other
// takes the whole cut and lands exactly on its limit of 30.
TEST_F(Solver, ShrinkStopsAtMinContentAndSparesFixed) {
    open(KIV_ROW, fixed(100), fixed(40));
    int32_t f = leaf(fixed(70), fixed(10));
    int32_t a = fit_leaf(80, 30);
    solve();
    EXPECT_FLOAT_EQ(it(f)->w, 70);
    EXPECT_FLOAT_EQ(it(a)->w, 30);
}

// Fifteen characters prefer 150 px and the seven-letter word sets the floor at 70. The row offers
// 120, which lies between the two, so the text takes just that and breaks.
TEST_F(Solver, WrappingTextShrinksToItsWidestWord) {
    open(KIV_ROW, fixed(120), fit());
    int32_t t = kiv_item_text(ctx, "aaaa bbbbbbb cc", KIV_FONT_REGULAR, 10, 0, 1);
    solve();
    EXPECT_FLOAT_EQ(it(t)->pref_w, 150);
    EXPECT_FLOAT_EQ(it(t)->min_content_w, 70);
    EXPECT_FLOAT_EQ(it(t)->w, 120);
    // At 120.5 px the fake breaker gives "aaaa bbbbbbb" / "cc".
    EXPECT_EQ(it(t)->line_count, 2);
    const kiv_text_line* lines = (const kiv_text_line*)it(t)->lines;
    EXPECT_EQ(lines[0].start, 0);
    EXPECT_EQ(lines[0].end, 12);
    // The space at index 12 belongs to neither line: the first ends before it and the second
    // starts after it.
    EXPECT_EQ(lines[1].start, 13);
    EXPECT_FLOAT_EQ(it(t)->h, 2 * 1.45f * 10);
}

// Two words need 50 px and the column has 30, so each "ab" gets a line of its own. The last of the
// twenty starts at 19 * 3 = 57, which shows that a long run of lines is stored in full and in
// order.
TEST_F(Solver, ManyWrappedLinesAreAllRecorded) {
    open(KIV_COLUMN, fixed(30), fit());
    std::string text;
    for (int i = 0; i < 20; i++) text += "ab ";
    int32_t t = kiv_item_text(ctx, text.c_str(), KIV_FONT_REGULAR, 10, 0, 1);
    solve();
    ASSERT_EQ(it(t)->line_count, 20);
    const kiv_text_line* lines = (const kiv_text_line*)it(t)->lines;
    EXPECT_EQ(lines[19].start, 57);
}

// At 40 px "ab ab" (50 px) does not fit, so the second text breaks at each space. The empty text
// still yields one line, from 0 to 0, with a non-null line array, so readers need no special case
// for it.
TEST_F(Solver, EachWrappingTextKeepsItsOwnLines) {
    // Texts of one, none and several lines side by side: none may see another's lines.
    struct Case {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> lines; // start, end
    } cases[] = {
        {"ab", {{0, 2}}},
        {"ab ab ab", {{0, 2}, {3, 5}, {6, 8}}},
        {"", {{0, 0}}},
        {"abc", {{0, 3}}},
    };
    open(KIV_COLUMN, fixed(40), fit());
    std::vector<int32_t> items;
    for (const Case& c : cases) items.push_back(kiv_item_text(ctx, c.text, KIV_FONT_REGULAR, 10, 0, 1));
    solve();
    for (size_t k = 0; k < items.size(); k++) {
        const kiv_item* t = it(items[k]);
        ASSERT_EQ(t->line_count, (int32_t)cases[k].lines.size()) << cases[k].text;
        const kiv_text_line* lines = (const kiv_text_line*)t->lines;
        ASSERT_NE(lines, nullptr);
        for (int32_t i = 0; i < t->line_count; i++) {
            EXPECT_EQ(lines[i].start, cases[k].lines[(size_t)i].first) << cases[k].text << " line " << i;
            EXPECT_EQ(lines[i].end, cases[k].lines[(size_t)i].second) << cases[k].text << " line " << i;
        }
    }
}

// Both texts are pushed straight under the root, where there is room for them, so nothing is
// squeezed. 2.5 * 14 gives 35. A newline starts a new line even with wrapping off, so the second
// text has three lines of 14.5 px.
TEST_F(Solver, UnwrappedTextMinContentIsTwoAndAHalfSizes) {
    int32_t t = kiv_item_text(ctx, "aaaaaaaaaaaaaaaaaaaa", KIV_FONT_REGULAR, 14, 0, 0);
    int32_t n = kiv_item_text(ctx, "a\nb\nc", KIV_FONT_REGULAR, 10, 0, 0);
    solve();
    EXPECT_FLOAT_EQ(it(t)->pref_w, 200);
    EXPECT_FLOAT_EQ(it(t)->min_content_w, 35);
    EXPECT_EQ(it(n)->line_count, 3);
    EXPECT_FLOAT_EQ(it(n)->pref_h, 3 * 14.5f);
}

// Padding is taken off first, 220 - 20 = 200, and half of that is 100. The gap is not taken off,
// or the result would be 96. There is no vertical padding, so a quarter of the height is 25.
TEST_F(Solver, PercentSizesReferToTheInnerSize) {
    int32_t row = open(KIV_ROW, fixed(220), fixed(100), 8);
    it(row)->pad_left = it(row)->pad_right = 10;
    int32_t p = leaf(percent(50), percent(25));
    int32_t f = leaf(fixed(30), fixed(10));
    solve();
    EXPECT_FLOAT_EQ(it(p)->w, 100);
    EXPECT_FLOAT_EQ(it(p)->h, 25);
    EXPECT_FLOAT_EQ(it(f)->x, 10 + 100 + 8);
}

// Of 300 px, 10 go to padding, 40 to the fixed child and 20 to two gaps. The remaining 230 splits
// over a weight of 4 into 57.5 and 172.5. Across the column a fit width is stretched to the full
// 200, while a fixed one stays as given.
TEST_F(Solver, ColumnGrowsAndStretches) {
    int32_t col = open(KIV_COLUMN, fixed(200), fixed(300), 10);
    it(col)->pad_top = 5;
    it(col)->pad_bottom = 5;
    int32_t a = leaf(fit(), fixed(40));
    int32_t b = leaf(fixed(50), grow());
    int32_t c = leaf(fit(), grow(3));
    solve();
    EXPECT_FLOAT_EQ(it(a)->w, 200); // stretched across
    EXPECT_FLOAT_EQ(it(b)->w, 50);
    EXPECT_FLOAT_EQ(it(b)->h, (290 - 40 - 20) / 4.0f);
    EXPECT_FLOAT_EQ(it(c)->h, 3 * (290 - 40 - 20) / 4.0f);
    EXPECT_FLOAT_EQ(it(c)->y, 5 + 40 + 10 + it(b)->h + 10);
}

// As many columns as fit, counting one gap per column: (500 + 10) / (150 + 10) is 3.19, so three,
// each (500 - 20) / 3 = 160 wide. With two children the count is capped at two, and the cells
// widen to (500 - 10) / 2 = 245.
TEST_F(Solver, GridColumnsFollowTheMinimumWidth) {
    struct Case {
        int32_t children;
        int32_t columns;
        float cell;
    } cases[] = {{5, 3, 160}, {2, 2, 245}};
    for (const Case& c : cases) {
        h.begin();
        int32_t grid = open(KIV_GRID, fixed(500), fit(), 10);
        it(grid)->min_column_width = 150;
        std::vector<int32_t> kids;
        for (int i = 0; i < c.children; i++) kids.push_back(leaf(fit(), fixed(20.0f + (float)i)));
        solve();
        EXPECT_EQ(it(grid)->grid_columns, c.columns);
        for (int i = 0; i < c.children; i++) {
            EXPECT_FLOAT_EQ(it(kids[i])->w, c.cell);
            EXPECT_FLOAT_EQ(it(kids[i])->x, (float)(i % c.columns) * (c.cell + 10));
        }
    }
    // Five children in rows of three: the second row starts below the tallest of the first.
    h.begin();
    int32_t grid = open(KIV_GRID, fixed(500), fit(), 10);
    it(grid)->min_column_width = 150;
    int32_t k[5];
    // Heights 20, 25, 30 fill the first row and 35, 40 the second. The rows are therefore 30 and
    // 40 high, and the grid that fits them is 80 with its gap.
    for (int i = 0; i < 5; i++) k[i] = leaf(fit(), fixed(20.0f + 5.0f * (float)i));
    solve();
    EXPECT_FLOAT_EQ(it(k[3])->y, 30 + 10);
    EXPECT_FLOAT_EQ(it(grid)->h, 30 + 10 + 40);
}

// The column count comes from (width + gap) / (minimum + gap), which a negative gap can turn into
// infinity, NaN or a negative number. Infinity is capped by the five children; the others must end
// at one column, since converting such a float to an integer unchecked is undefined in C++. At
// -1e30 both sums round to the gap itself, so the quotient is 1.
TEST_F(Solver, GridWithANegativeGapKeepsAtLeastOneColumn) {
    struct Case {
        float width, gap;
        int32_t columns;
    } cases[] = {
        {500, -150, 5}, // no width per column: every child fits one row
        {150, -150, 1}, // zero over zero
        {500, -200, 1}, // a negative quotient
        {500, -500, 1},
        {500, -1e30f, 1},
    };
    for (const Case& c : cases) {
        h.begin();
        int32_t grid = open(KIV_GRID, fixed(c.width), fit(), c.gap);
        it(grid)->min_column_width = 150;
        for (int i = 0; i < 5; i++) leaf(fit(), fixed(20));
        solve();
        EXPECT_EQ(it(grid)->grid_columns, c.columns) << c.width << " " << c.gap;
    }
}

// With no minimum width the column count is taken as given, and the widest child (50) sets the
// width of both columns when the grid fits its content. Three children in two columns make two
// rows.
TEST_F(Solver, FixedColumnGridWithoutMinimum) {
    int32_t grid = open(KIV_GRID, fit(), fit(), 4);
    it(grid)->columns = 2;
    int32_t a = leaf(fixed(30), fixed(10));
    leaf(fixed(50), fixed(10));
    leaf(fixed(20), fixed(10));
    solve();
    EXPECT_FLOAT_EQ(it(grid)->pref_w, 2 * 50 + 4);
    EXPECT_FLOAT_EQ(it(a)->w, 30); // a fixed width is kept inside its cell
    EXPECT_FLOAT_EQ(it(grid)->h, 10 + 4 + 10);
}

// Each line is as tall as its tallest child, so the lines are 30, 20 and 20 high and begin at 0,
// 40 and 70. The gap of 10 separates children within a line as well as the lines themselves.
TEST_F(Solver, WrappingRowBreaksIntoLines) {
    int32_t row = open(KIV_ROW, fixed(200), fit(), 10);
    it(row)->flags |= KIV_ITEM_WRAP;
    int32_t k[5];
    for (int i = 0; i < 5; i++) k[i] = leaf(fixed(80), fixed(i == 1 ? 30.0f : 20.0f));
    solve();
    // 80 + 10 + 80 = 170 fits, a third would need 260.
    const bool starts[5] = {true, false, true, false, true};
    // The solver marks the first child of each line with this flag. Checking the other children
    // too catches a flag set on an item in mid-line.
    for (int i = 0; i < 5; i++) EXPECT_EQ((it(k[i])->flags & KIV_ITEM_LINE_START) != 0, starts[i]) << i;
    EXPECT_FLOAT_EQ(it(k[1])->x, 90);
    EXPECT_FLOAT_EQ(it(k[2])->x, 0);
    EXPECT_FLOAT_EQ(it(k[2])->y, 30 + 10);
    EXPECT_FLOAT_EQ(it(k[4])->y, 30 + 10 + 20 + 10);
    EXPECT_FLOAT_EQ(it(k[0])->y, 5); // centred in its 30 px line
    EXPECT_FLOAT_EQ(it(row)->h, 30 + 10 + 20 + 10 + 20);
}

// The preferred width is everything on one line, 80 + 10 + 150. The minimum is only the widest
// single child, max(80, 60), because the row can always break between children.
TEST_F(Solver, WrappingRowAsksForItsWidestChild) {
    int32_t outer = open(KIV_ROW, fixed(500), fixed(100));
    int32_t row = open(KIV_ROW, fit(), fit(), 10);
    it(row)->flags |= KIV_ITEM_WRAP;
    leaf(fixed(80), fixed(10));
    fit_leaf(150, 60);
    solve();
    EXPECT_FLOAT_EQ(it(row)->pref_w, 240);
    EXPECT_FLOAT_EQ(it(row)->min_content_w, 80);
    // A fixed width is its own minimum, whatever the content could shrink to.
    EXPECT_FLOAT_EQ(it(outer)->min_content_w, 500);
}

// Neither child fits beside the other, so each has a line to itself. The first is cut from 150 to
// the row's 100; the second can only go down to 120 and overflows by 20.
TEST_F(Solver, WrappingRowCutsAnOverwideLoneChild) {
    int32_t row = open(KIV_ROW, fixed(100), fit(), 0);
    it(row)->flags |= KIV_ITEM_WRAP;
    int32_t a = fit_leaf(150, 60);
    int32_t b = fit_leaf(150, 120);
    solve();
    EXPECT_FLOAT_EQ(it(a)->w, 100);
    EXPECT_FLOAT_EQ(it(b)->w, 120); // never below its shrink limit
}

// Three 20 px children leave 240 px free. Centring puts half of it in front. BETWEEN makes two
// spaces of 120. AROUND gives each child 80, half on either side, so the first starts at 40 and
// the next at 40 + 20 + 80 = 140.
TEST_F(Solver, JustificationOfARow) {
    struct Case {
        uint8_t justify;
        float x[3];
    } cases[] = {
        {KIV_JUSTIFY_START, {0, 20, 40}},       {KIV_JUSTIFY_CENTER, {120, 140, 160}},
        {KIV_JUSTIFY_END, {240, 260, 280}},     {KIV_JUSTIFY_BETWEEN, {0, 140, 280}},
        {KIV_JUSTIFY_AROUND, {40, 140, 240}},
    };
    for (const Case& c : cases) {
        h.begin();
        int32_t row = open(KIV_ROW, fixed(300), fixed(50));
        it(row)->justify = c.justify;
        int32_t k[3];
        for (int i = 0; i < 3; i++) k[i] = leaf(fixed(20), fixed(10));
        solve();
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(it(k[i])->x, c.x[i]) << (int)c.justify << " " << i;
        EXPECT_FLOAT_EQ(it(k[0])->y, 20); // rows centre their children by default
    }
}

// The row is 50 px high. An align_self other than the default wins over the container's align, and
// a 10 px child is placed at 0, 20 or 40. NATURAL opts an item out of stretching, so the empty fit
// item stays 0 high, but it does not hold back a grow height, which still fills the 50.
TEST_F(Solver, CrossAlignment) {
    struct Case {
        uint8_t container;
        uint8_t self;
        kiv_size_spec height;
        float y, h;
    } cases[] = {
        {KIV_ALIGN_DEFAULT, KIV_ALIGN_DEFAULT, fixed(10), 20, 10},
        {KIV_ALIGN_DEFAULT, KIV_ALIGN_END, fixed(10), 40, 10},
        {KIV_ALIGN_START, KIV_ALIGN_DEFAULT, fixed(10), 0, 10},
        {KIV_ALIGN_END, KIV_ALIGN_CENTER, fixed(10), 20, 10},
        {KIV_ALIGN_STRETCH, KIV_ALIGN_DEFAULT, fit(), 0, 50},
        {KIV_ALIGN_STRETCH, KIV_ALIGN_NATURAL, fit(), 0, 0},
        {KIV_ALIGN_START, KIV_ALIGN_NATURAL, grow(), 0, 50},
    };
    for (const Case& c : cases) {
        h.begin();
        int32_t row = open(KIV_ROW, fixed(300), fixed(50));
        it(row)->align = c.container;
        int32_t k = leaf(fixed(20), c.height);
        it(k)->align_self = c.self;
        solve();
        EXPECT_FLOAT_EQ(it(k)->y, c.y) << (int)c.container << " " << (int)c.self;
        EXPECT_FLOAT_EQ(it(k)->h, c.h) << (int)c.container << " " << (int)c.self;
    }
}

// In a stack justify acts vertically and align horizontally: END gives 80 - 10 = 70 down, CENTER
// gives (100 - 20) / 2 = 40 across. The grow child fills the whole box, since the children overlap
// and share no room.
TEST_F(Solver, StackOverlapsItsChildren) {
    int32_t stack = open(KIV_STACK, fixed(100), fixed(80));
    it(stack)->justify = KIV_JUSTIFY_END;
    it(stack)->align = KIV_ALIGN_CENTER;
    int32_t a = leaf(fixed(20), fixed(10));
    int32_t b = leaf(grow(), grow());
    solve();
    EXPECT_FLOAT_EQ(it(a)->x, 40);
    EXPECT_FLOAT_EQ(it(a)->y, 70);
    EXPECT_FLOAT_EQ(it(b)->w, 100);
    EXPECT_FLOAT_EQ(it(b)->h, 80);
}

// Children run leftwards from the right edge: 300 - 20 = 280, then 250, then 150 for the 100 px
// inner row. The inner row sets its own direction, so its child starts at the inner row's left
// edge and not its right.
TEST_F(Solver, RightToLeftMirrorsPlacement) {
    int32_t row = open(KIV_ROW, fixed(300), fixed(50));
    it(row)->text_direction = KIV_DIRECTION_RTL;
    int32_t a = leaf(fixed(20), fixed(10));
    int32_t b = leaf(fixed(30), fixed(10));
    int32_t inner = open(KIV_ROW, fixed(100), fixed(10));
    it(inner)->text_direction = KIV_DIRECTION_LTR;
    int32_t c = leaf(fixed(10), fixed(10));
    solve();
    EXPECT_EQ(it(a)->right_to_left, 1);
    EXPECT_FLOAT_EQ(it(a)->x, 280); // START begins at the right edge
    EXPECT_FLOAT_EQ(it(b)->x, 250);
    EXPECT_FLOAT_EQ(it(inner)->x, 150);
    EXPECT_EQ(it(c)->right_to_left, 0);
    EXPECT_FLOAT_EQ(it(c)->x, 150);
}

// CENTER and END are logical and carry over in either direction. LEFT and RIGHT are physical, so
// right-to-left turns them round: RIGHT is then where a line starts and becomes START.
TEST_F(Solver, TextAlignOfAContainerBecomesAMirroredJustification) {
    struct Case {
        uint8_t text_align;
        bool rtl;
        uint8_t justify;
    } cases[] = {
        {KIV_TEXT_CENTER, false, KIV_JUSTIFY_CENTER}, {KIV_TEXT_END, true, KIV_JUSTIFY_END},
        {KIV_TEXT_RIGHT, false, KIV_JUSTIFY_END},     {KIV_TEXT_RIGHT, true, KIV_JUSTIFY_START},
        {KIV_TEXT_LEFT, false, KIV_JUSTIFY_START},    {KIV_TEXT_LEFT, true, KIV_JUSTIFY_END},
    };
    for (const Case& c : cases) {
        h.begin();
        int32_t row = open(KIV_ROW, fixed(300), fixed(50));
        // A value no case expects. If the solver left justify alone, each comparison would fail.
        it(row)->justify = KIV_JUSTIFY_AROUND;
        it(row)->text_align = c.text_align;
        it(row)->text_direction = c.rtl ? KIV_DIRECTION_RTL : KIV_DIRECTION_LTR;
        solve();
        EXPECT_EQ(it(row)->justify, c.justify) << (int)c.text_align << " " << c.rtl;
    }
}

TEST_F(Solver, RootTextDirectionComesFromTheContext) {
    kiv_ctx_options o{};
    o.text_direction = KIV_DIRECTION_RTL;
    // The direction has to be given when the context is made, so this test cannot use the
    // fixture's. The display size is not set here either, so the 800 in the check is the harness's
    // own width.
    Harness rtl(&o);
    rtl.begin();
    int32_t a = kiv_item_push_sized(rtl.ctx(), 0, fixed(30), fixed(10));
    rtl.end();
    EXPECT_FLOAT_EQ(kiv_item_at(rtl.ctx(), a)->x, 800 - 30);
}

// An overlay without an anchor is placed from its parent's outer corner, ignoring the left
// padding, so it lands at (5, 7). With an anchor it is placed from that item's corner: the anchor
// is at (30, 60), after the padding and the first leaf, which gives (31, 62).
TEST_F(Solver, OverlaysSitAtTheirLocalPosition) {
    int32_t box = open(KIV_COLUMN, fixed(200), fixed(100));
    it(box)->pad_left = 30;
    leaf(fixed(50), fixed(60));
    int32_t o = kiv_item_push_overlay_anon(ctx, 5, 7, 20, 10);
    int32_t anchor = leaf(fixed(10), fixed(10));
    int32_t o2 = kiv_item_push_overlay_anon(ctx, 1, 2, 4, 4);
    it(o2)->overlay_anchor = anchor;
    solve();
    EXPECT_FLOAT_EQ(it(box)->content_h, 70); // overlays take no room
    // Content width counts the left padding as well as the widest child.
    EXPECT_FLOAT_EQ(it(box)->content_w, 30 + 50);
    EXPECT_FLOAT_EQ(it(o)->x, 5);
    EXPECT_FLOAT_EQ(it(o)->y, 7);
    EXPECT_FLOAT_EQ(it(o)->w, 20);
    EXPECT_FLOAT_EQ(it(o2)->x, 30 + 1);
    EXPECT_FLOAT_EQ(it(o2)->y, 60 + 2);
}

// An overlay placed against an item that comes after its own parent sits against that
// item's final place, not the one it was pushed with.
TEST_F(Solver, OverlaysWaitForAnAnchorPlacedAfterThem) {
    // Two 100 px columns follow each other. The overlay belongs to the first, but its anchor is in
    // the second, at 100 + 6, so a solver that placed items strictly in push order would read the
    // anchor too early.
    open(KIV_COLUMN, fixed(200), fixed(300));
    open(KIV_COLUMN, fixed(100), fixed(100));
    int32_t o = kiv_item_push_overlay_anon(ctx, 3, 4, 20, 10);
    kiv_item_parent_pop(ctx);
    it(open(KIV_COLUMN, fixed(100), fixed(100)))->pad_top = 6;
    int32_t anchor = leaf(fixed(10), fixed(10));
    kiv_item_parent_pop(ctx);
    // The anchor is stored as an item index, which is not known until the anchor is pushed, so it
    // is filled in here, before the solve.
    it(o)->overlay_anchor = anchor;
    solve();
    EXPECT_FLOAT_EQ(it(anchor)->y, 100 + 6);
    EXPECT_FLOAT_EQ(it(o)->x, 3);
    EXPECT_FLOAT_EQ(it(o)->y, 100 + 6 + 4);
}

// Spacers and separators follow the parent's direction. In a row the spacer is 12 wide and 0 high
// and the separator a 1 px line over the full height of 40; in a column width and height change
// places.
TEST_F(Solver, SpacersAndSeparators) {
    open(KIV_ROW, fixed(300), fixed(40));
    int32_t s = kiv_item_spacer(ctx, 12);
    int32_t sep = kiv_item_separator(ctx);
    // Closes the row so that the column becomes its sibling. Left open, the column would be laid
    // out inside the row and compete with its children for width.
    kiv_item_parent_pop(ctx);
    open(KIV_COLUMN, fixed(300), fixed(40));
    int32_t s2 = kiv_item_spacer(ctx, 12);
    int32_t sep2 = kiv_item_separator(ctx);
    solve();
    EXPECT_FLOAT_EQ(it(s)->w, 12);
    EXPECT_FLOAT_EQ(it(s)->h, 0);
    EXPECT_FLOAT_EQ(it(sep)->w, 1);
    EXPECT_FLOAT_EQ(it(sep)->h, 40);
    EXPECT_FLOAT_EQ(it(s2)->w, 0);
    EXPECT_FLOAT_EQ(it(s2)->h, 12);
    EXPECT_FLOAT_EQ(it(sep2)->w, 300);
    EXPECT_FLOAT_EQ(it(sep2)->h, 1);
}

// Rectangles are kept by id in the context's state, apart from the items. The root has one too,
// under the id used below, covering the whole display.
TEST_F(Solver, IdsRecordTheirRectangles) {
    open(KIV_COLUMN, fixed(200), fixed(100));
    kiv_item_push_sized(ctx, 77, fixed(40), fixed(30));
    solve();
    kiv_rect r = kiv_state_rect(ctx, 77);
    EXPECT_EQ(kiv_state_rect_valid(ctx, 77), 1);
    EXPECT_FLOAT_EQ(r.w, 40);
    EXPECT_FLOAT_EQ(r.h, 30);
    kiv_rect root = kiv_state_rect(ctx, 226024251);
    EXPECT_FLOAT_EQ(root.w, 800);
    EXPECT_FLOAT_EQ(root.h, 600);
}

// The scroll offset moves the children up without changing the measured content: the first child
// is at 5 - 30 = -25, while the content height is still 120 plus 10 of padding. The view is the
// box's own size.
TEST_F(Solver, ScrollBoxesRecordContentAndView) {
    constexpr uint32_t kBox = 0x5c01;
    kiv_scroll_state* st = (kiv_scroll_state*)kiv_state_get(ctx, kBox, sizeof(kiv_scroll_state));
    st->offset_y = 30;
    int32_t sb = kiv_item_push_sized(ctx, kBox, fixed(200), fixed(100));
    it(sb)->flags |= KIV_ITEM_SCROLL_Y;
    // The offset that moves the children is read from the item, so it is set here as well as in
    // the state entry.
    it(sb)->scroll_y = 30;
    it(sb)->pad_top = it(sb)->pad_bottom = 5;
    kiv_item_parent_push(ctx, sb);
    int32_t a = leaf(fit(), fixed(120));
    int32_t b = leaf(fit(), grow());
    kiv_item_parent_pop(ctx);
    solve();
    st = (kiv_scroll_state*)kiv_state_get(ctx, kBox, sizeof(kiv_scroll_state));
    EXPECT_FLOAT_EQ(it(a)->y, 5 - 30);
    EXPECT_FLOAT_EQ(it(b)->h, it(b)->pref_h); // no squeezing or stretching in a scrolling column
    EXPECT_FLOAT_EQ(st->content_h, 120 + 10);
    EXPECT_FLOAT_EQ(st->content_w, 200);
    EXPECT_FLOAT_EQ(st->view_w, 200);
    EXPECT_FLOAT_EQ(st->view_h, 100);
    // The offset this layout was made with, recorded next to the sizes so that it can be told
    // apart from an offset_y changed later.
    EXPECT_FLOAT_EQ(st->layout_offset_y, 30);
    EXPECT_FLOAT_EQ(it(sb)->min_content_h, 100); // fixed; its content may be taller
}

// ---- Floating layers ------------------------------------------------------------

struct LayerCase {
    const char* name;
    int32_t attach;
    kiv_rect anchor;
    float w, h;
    // The expected corner, worked out for a gap of 4 and a margin of 8 kept to the window's edges.
    // "flipped_above" would end at 540 + 20 + 4 + 50 = 614, past 600, so it goes to 540 - 4 - 50 =
    // 486. "neither_fits_stays_below" would need 724 below and start at -104 above, so it stays
    // below and is pushed up to 600 - 8 - 400 = 192. The whole-window mode has no margin.
    float x, y;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in messages, where
// it would otherwise dump the struct's bytes.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class Layers : public Solver, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, PlacedAndFlipped) {
    const LayerCase& c = GetParam();
    constexpr uint32_t kAnchor = 501;
    int32_t a = kiv_item_push_overlay(ctx, kAnchor, c.anchor.x, c.anchor.y, c.anchor.w, c.anchor.h);
    (void)a;
    // The layer refers to its anchor by id, not by item index. The anchor is an overlay, so it
    // sits exactly at the given rectangle and the expected positions can be worked out from the
    // table alone.
    int32_t layer = kiv_item_push_layer(ctx, 900, 10, kAnchor, c.attach, 4);
    it(layer)->width = fixed(c.w);
    it(layer)->height = fixed(c.h);
    kiv_item_layer_end(ctx);
    solve();
    EXPECT_FLOAT_EQ(it(layer)->x, c.x);
    EXPECT_FLOAT_EQ(it(layer)->y, c.y);
}

// Window 800 x 600; anchors are overlays of the root at the given rectangle; gap 4.
INSTANTIATE_TEST_SUITE_P(
    Solver, Layers,
    ::testing::Values(
        LayerCase{"below", KIV_PLACE_BOTTOM_START, {100, 100, 80, 20}, 120, 50, 100, 124},
        LayerCase{"flipped_above", KIV_PLACE_BOTTOM_START, {100, 540, 80, 20}, 120, 50, 100, 486},
        LayerCase{"neither_fits_stays_below", KIV_PLACE_BOTTOM_START, {100, 300, 80, 20}, 120, 400, 100, 192},
        LayerCase{"centred_below", KIV_PLACE_BOTTOM, {100, 100, 80, 20}, 120, 50, 80, 124},
        LayerCase{"end_below", KIV_PLACE_BOTTOM_END, {100, 100, 80, 20}, 120, 50, 60, 124},
        LayerCase{"above", KIV_PLACE_TOP, {100, 300, 80, 20}, 120, 50, 80, 246},
        LayerCase{"top_flipped_below", KIV_PLACE_TOP_START, {100, 20, 80, 20}, 120, 50, 100, 44},
        LayerCase{"right", KIV_PLACE_RIGHT_START, {100, 100, 80, 20}, 120, 50, 184, 100},
        LayerCase{"right_flipped_left", KIV_PLACE_RIGHT, {700, 100, 80, 20}, 120, 50, 576, 85},
        LayerCase{"left_flipped_right", KIV_PLACE_LEFT_START, {20, 100, 80, 20}, 120, 50, 104, 100},
        LayerCase{"kept_inside_right_edge", KIV_PLACE_BOTTOM_START, {750, 100, 40, 20}, 120, 50, 672, 124},
        LayerCase{"wider_than_window", KIV_PLACE_BOTTOM_START, {100, 100, 80, 20}, 1000, 50, 8, 124},
        LayerCase{"centred_in_window", KIV_ATTACH_CENTERED, {0, 0, 0, 0}, 200, 100, 300, 250},
        LayerCase{"whole_window", KIV_ATTACH_WINDOW, {0, 0, 0, 0}, 10, 10, 0, 0},
        LayerCase{"unknown_mode", 50, {100, 100, 80, 20}, 120, 50, 8, 8}),
    [](const ::testing::TestParamInfo<LayerCase>& i) { return std::string(i.param.name); });

// A whole-window layer gets the full 800 x 600. The others keep 8 px clear on each side: a grow
// width becomes 800 - 16 = 784, and a fixed height of 900 is cut to 584. A layer given no size
// fits its child.
TEST_F(Solver, LayerSizesAgainstTheWindow) {
    int32_t full = kiv_item_push_layer(ctx, 1, 0, 0, KIV_ATTACH_WINDOW, 0);
    kiv_item_layer_end(ctx);
    int32_t wide = kiv_item_push_layer(ctx, 2, 0, 0, KIV_ATTACH_CENTERED, 0);
    it(wide)->width = grow();
    it(wide)->height = fixed(900);
    kiv_item_layer_end(ctx);
    int32_t fitted = kiv_item_push_layer(ctx, 3, 0, 0, KIV_ATTACH_ABSOLUTE, 0);
    // The position is rounded to a whole pixel, 40.4 to 40, and kept inside the margin, so a y of
    // 2 becomes 8.
    it(fitted)->pos_x = 40.4f;
    it(fitted)->pos_y = 2;
    kiv_item_push_sized(ctx, 0, fixed(100), fixed(30));
    kiv_item_layer_end(ctx);
    solve();
    EXPECT_FLOAT_EQ(it(full)->w, 800);
    EXPECT_FLOAT_EQ(it(full)->h, 600);
    EXPECT_FLOAT_EQ(it(wide)->w, 784);
    EXPECT_FLOAT_EQ(it(wide)->h, 584);
    EXPECT_FLOAT_EQ(it(wide)->x, 8);
    EXPECT_FLOAT_EQ(it(fitted)->w, 100);
    EXPECT_FLOAT_EQ(it(fitted)->h, 30);
    EXPECT_FLOAT_EQ(it(fitted)->x, 40);
    EXPECT_FLOAT_EQ(it(fitted)->y, 8);
}

// The second layer passes the lower value in the third argument, 1 against 5, and still has to be
// placed after the layer it hangs from. Its y is the first layer's bottom edge plus the gap: 100 +
// 40 + 2 = 142.
TEST_F(Solver, LayerAnchoredToAnotherLayerFollowsPushOrder) {
    int32_t first = kiv_item_push_layer(ctx, 10, 5, 0, KIV_ATTACH_ABSOLUTE, 0);
    it(first)->pos_x = 100;
    it(first)->pos_y = 100;
    kiv_item_push_sized(ctx, 0, fixed(50), fixed(40));
    kiv_item_layer_end(ctx);
    int32_t second = kiv_item_push_layer(ctx, 11, 1, 10, KIV_PLACE_BOTTOM_START, 2);
    kiv_item_push_sized(ctx, 0, fixed(10), fixed(10));
    kiv_item_layer_end(ctx);
    solve();
    EXPECT_FLOAT_EQ(it(second)->x, 100);
    EXPECT_FLOAT_EQ(it(second)->y, 142);
}

// A layer pushed while the body is open is not counted among the body's children, yet it takes the
// body's text direction and hands it on to its own children.
TEST_F(Solver, LayerInheritsRightToLeftFromItsParent) {
    int32_t body = open(KIV_COLUMN, fixed(200), fixed(100));
    it(body)->text_direction = KIV_DIRECTION_RTL;
    int32_t layer = kiv_item_push_layer(ctx, 12, 0, 0, KIV_ATTACH_CENTERED, 0);
    int32_t child = kiv_item_push_sized(ctx, 0, fixed(10), fixed(10));
    kiv_item_layer_end(ctx);
    solve();
    EXPECT_EQ(it(body)->child_count, 0);
    EXPECT_EQ(it(layer)->right_to_left, 1);
    EXPECT_EQ(it(child)->right_to_left, 1);
}

// Covers the parts that need room during a solve: 400 grid children, wrapped text with its lines,
// and a layer. The build closes its grid, so each frame has the same shape.
TEST_F(Solver, SteadyFramesAllocateNothing) {
    auto build = [&]() {
        int32_t grid = open(KIV_GRID, grow(), fit(), 4);
        it(grid)->min_column_width = 60;
        for (int i = 0; i < 200; i++) {
            kiv_item_push_anon_sized(ctx, grow(), fixed(20));
            kiv_item_text(ctx, "hello world", KIV_FONT_REGULAR, 12, 0, 1);
        }
        kiv_item_parent_pop(ctx);
        kiv_item_push_layer(ctx, 5, 1, 0, KIV_ATTACH_CENTERED, 0);
        kiv_item_layer_end(ctx);
    };
    // Warm-up frames, in which the buffers may still grow to the size this scene needs. Each pass
    // ends by opening the next frame, as SetUp did for the first.
    for (int f = 0; f < 3; f++) {
        build();
        solve();
        h.begin();
    }
    // Mallocs and reallocs are counted together, so a buffer that grows in place counts as well.
    // Frees are left out.
    int64_t before = h.alloc.mallocs + h.alloc.reallocs;
    for (int f = 0; f < 5; f++) {
        build();
        solve();
        h.begin();
    }
    EXPECT_EQ(h.alloc.mallocs + h.alloc.reallocs, before);
}

// ---- What lies out of view --------------------------------------------------------------

// The same frame built at a display height: a scroll box of rows of boxes with ids
// (each holding a text, which has an id of its own in every third row), then, below the
// box, a column whose overlay is anchored to a text inside one of its children. On a
// short display most of it lies out of view.
struct ViewScene {
    // Filled in a fixed order that the test's indices rely on: 0 to 119 are the buttons, 120 to
    // 159 the texts with ids, 160 the scroll box.
    std::vector<kiv_rect> rects; // by id: the rectangles the next frame reads
    kiv_scroll_state scroll;
    kiv_rect overlay;
};

// Only the display height differs between two calls, and no item above takes its height from it,
// so differing results can come only from what the solver skips out of view.
ViewScene build_view_scene(float display_height) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, 800, display_height, 1);
    ctx->layout.text_fns = &layouttest::kFakeText;
    h.begin();
    kiv_item* it;
    const int32_t box = kiv_item_push_sized(ctx, 900, grow(), fixed(200));
    it = kiv_item_at(ctx, box);
    it->flags |= KIV_ITEM_SCROLL_Y | KIV_ITEM_CLIP;
    it->gap = 8;
    it->scroll_y = 150;
    kiv_item_parent_push(ctx, box);
    for (int32_t r = 0; r < 30; r++) {
        const int32_t row = kiv_item_push_anon(ctx);
        kiv_item_at(ctx, row)->dir = KIV_ROW;
        kiv_item_at(ctx, row)->gap = 8;
        kiv_item_parent_push(ctx, row);
        for (int32_t k = 0; k < 4; k++) {
            const int32_t button = kiv_item_push_sized(ctx, 1000 + (uint32_t)(r * 4 + k), fit(), fixed(30));
            it = kiv_item_at(ctx, button);
            it->dir = KIV_ROW;
            it->pad_left = it->pad_right = 12;
            kiv_item_parent_push(ctx, button);
            const int32_t text = kiv_item_text(ctx, r % 2 ? "label" : "B", KIV_FONT_MEDIUM, 14, 0, 0);
            // Rows 0, 3, ... 27 give their texts ids, so texts with and without one occur both in
            // view and out of it. Row r, place k gets 2000 + r * 4 + k.
            if (r % 3 == 0) kiv_item_at(ctx, text)->id = 2000 + r * 4 + k;
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);

    // Starts below the 200 px scroll box. The 800 px filler puts the holder and its text near y =
    // 1000, far below a display of 300.
    const int32_t column = kiv_item_push_anon_sized(ctx, grow(), fixed(900));
    kiv_item_parent_push(ctx, column);
    kiv_item_push_anon_sized(ctx, grow(), fixed(800));
    const int32_t holder = kiv_item_push_anon_sized(ctx, fit(), fixed(40));
    kiv_item_at(ctx, holder)->pad_left = 30;
    kiv_item_parent_push(ctx, holder);
    const int32_t anchor = kiv_item_text(ctx, "anchor", KIV_FONT_REGULAR, 14, 0, 0);
    kiv_item_parent_pop(ctx);
    const int32_t overlay = kiv_item_push_overlay_anon(ctx, 3, 4, 20, 10);
    kiv_item_at(ctx, overlay)->overlay_anchor = anchor;
    kiv_item_parent_pop(ctx);
    h.end();

    ViewScene s;
    for (uint32_t id = 1000; id < 1120; id++) s.rects.push_back(kiv_state_rect(ctx, id));
    // Every third row has text ids, and a row takes four of them, so the step is 3 * 4 = 12. That
    // gives ten rows of four.
    for (uint32_t id = 2000; id < 2120; id += 12)
        for (uint32_t k = 0; k < 4; k++) s.rects.push_back(kiv_state_rect(ctx, id + k));
    s.rects.push_back(kiv_state_rect(ctx, 900));
    // Copied by value, like the rectangles, because the harness is local and the scene outlives
    // it.
    s.scroll = *(const kiv_scroll_state*)kiv_state_get(ctx, 900, sizeof(kiv_scroll_state));
    const kiv_item* o = kiv_item_at(ctx, overlay);
    s.overlay = kiv_rect{o->x, o->y, o->w, o->h};
    return s;
}

// Exact comparison with no tolerance: placing an item out of view must use the same arithmetic as
// placing it in view, not merely come close.
bool same_rect(const kiv_rect& a, const kiv_rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Out of view the solver places only what is read later: every rectangle with an id,
// the scroll extent and an overlay's anchor come out as when everything is in view.
TEST(SolverView, WhatIsReadLaterDoesNotDependOnTheView) {
    const ViewScene tall = build_view_scene(3000);
    const ViewScene short_view = build_view_scene(300);
    ASSERT_EQ(tall.rects.size(), short_view.rects.size());
    for (size_t i = 0; i < tall.rects.size(); i++) EXPECT_TRUE(same_rect(tall.rects[i], short_view.rects[i])) << i;
    // Rows are 30 high with a gap of 8, so the last begins at 29 * 38 - 150 = 952. This guards the
    // comparison above: if the buttons were all near the top, it would prove nothing about items
    // out of view.
    EXPECT_GT(tall.rects[119].y, 600.0f); // the last row lies far below the short display
    EXPECT_GT(tall.rects[159].y, 600.0f); // and the texts of the last row with ids in theirs
    EXPECT_EQ(tall.scroll.content_w, short_view.scroll.content_w);
    EXPECT_EQ(tall.scroll.content_h, short_view.scroll.content_h);
    EXPECT_EQ(tall.scroll.view_h, short_view.scroll.view_h);
    EXPECT_TRUE(same_rect(tall.overlay, short_view.overlay));
    EXPECT_EQ(tall.overlay.x, 30.0f + 3.0f);
}

// An item drawn under its parent's scale or offset can come into view although its own
// rectangle lies outside the window: what is below it is still placed and drawn.
void record_rect(kiv_ctx*, const kiv_item* item, void* data) {
    *(kiv_rect*)data = kiv_rect{item->x, item->y, item->w, item->h};
}

// Returns the rectangle the innermost leaf had when it was drawn. The holder sits at y = 700,
// below a 600 px display, and comes into view only through its parent: scaled by 0.25 about the
// centre at 500 it appears at 550, moved by -400 it appears at 300.
kiv_rect drawn_under_transform(float display_height, float scale, float offset_y) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, 400, display_height, 1);
    ctx->layout.text_fns = &layouttest::kFakeText;
    // Stays at -1 if the leaf is never drawn, which no laid-out rectangle here would give.
    kiv_rect seen = {-1, -1, -1, -1};
    h.begin();
    const int32_t parent = kiv_item_push_anon_sized(ctx, grow(), fixed(1000));
    kiv_item_at(ctx, parent)->scale = scale;
    kiv_item_at(ctx, parent)->offset_y = offset_y;
    kiv_item_parent_push(ctx, parent);
    kiv_item_push_anon_sized(ctx, grow(), fixed(700));
    const int32_t holder = kiv_item_push_anon_sized(ctx, fixed(100), fixed(40));
    kiv_item_parent_push(ctx, holder);
    const int32_t leaf = kiv_item_push_anon_sized(ctx, fixed(50), fixed(20));
    kiv_item_at(ctx, leaf)->draw = record_rect;
    kiv_item_at(ctx, leaf)->draw_data = &seen;
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    h.end();
    return seen;
}

TEST(SolverView, ContentBroughtIntoViewByATransformIsPlaced) {
    const struct {
        const char* name;
        float scale, offset_y;
    } cases[] = {
        {"scaled about the centre", 0.25f, 0.0f},
        {"moved up", 1.0f, -400.0f},
    };
    for (const auto& c : cases) {
        const kiv_rect in_view = drawn_under_transform(600, c.scale, c.offset_y);
        EXPECT_TRUE(same_rect(in_view, drawn_under_transform(3000, c.scale, c.offset_y))) << c.name;
        // The recorded rectangle is the layout's own, before scale and offset. The check also
        // rules out that both runs agreed merely because neither drew the leaf.
        EXPECT_EQ(in_view.y, 700.0f) << c.name;
    }
}

// ---- Widths kept from frame to frame ---------------------------------------------------

// A text item, pushed inside a box that fits it (a button's shape) or alone.
struct TextItem {
    const char* text;
    int32_t font;
    float size;
    int wrap;
    uint32_t flags; // added to the pushed item's
    kiv_size_spec width;
    // Copied straight to the item. In the steady text, 1e9 means no upper limit in practice and a
    // fit_width of 0 leaves the width to the text measurement.
    float min_width, max_width, fit_width;
    bool boxed;
};

const TextItem kSteadyText = {"B1234", KIV_FONT_MEDIUM, 14, 0, 0, fit(), 0, 1e9f, 0, true};

// What a solve gave every item of a frame, compared bit for bit.
struct Measured {
    float pref_w, min_content_w, shrink_limit, x, w, h, line_width;
    int32_t line_count;
    // Works because the struct is seven floats and one int32_t with no padding between them. A new
    // member that brings padding would make equal results compare unequal. Bitwise comparison also
    // tells 0 from -0.
    bool operator==(const Measured& o) const { return memcmp(this, &o, sizeof o) == 0; }
};

// What the last solve gave every item of the frame.
std::vector<Measured> measured_items(kiv_ctx* ctx) {
    std::vector<Measured> out;
    // Index 0 is the root, so the first item pushed in a frame is at 1. Tests that pick out one
    // entry depend on that.
    for (int32_t i = 0; i < ctx->layout.item_count; i++) {
        const kiv_item* it = kiv_item_at(ctx, i);
        Measured m{};
        m.pref_w = it->pref_w;
        m.min_content_w = it->min_content_w;
        m.shrink_limit = it->shrink_limit;
        m.x = it->x;
        m.w = it->w;
        m.h = it->h;
        // Only the first line's width is kept; -1 marks an item without lines, which a real width
        // cannot equal.
        m.line_width = it->lines ? ((const kiv_text_line*)it->lines)->width : -1.0f;
        m.line_count = it->line_count;
        out.push_back(m);
    }
    return out;
}

// A frame of a row of text items, measured by the text module.
std::vector<Measured> solve_texts(Harness& h, const std::vector<TextItem>& texts) {
    kiv_ctx* ctx = h.ctx();
    h.begin();
    // Wide enough for the short rows of text used here, so that widths follow from the texts and
    // their limits and not from a lack of room.
    const int32_t row = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 2000}, fit());
    kiv_item_at(ctx, row)->dir = KIV_ROW;
    kiv_item_parent_push(ctx, row);
    for (const TextItem& t : texts) {
        // A boxed text takes two items, the box and then the text, while a text alone takes one.
        // Changing this between frames therefore shifts the index of whatever follows.
        if (t.boxed) {
            const int32_t box = kiv_item_push_anon(ctx);
            kiv_item_at(ctx, box)->dir = KIV_ROW;
            kiv_item_at(ctx, box)->pad_left = kiv_item_at(ctx, box)->pad_right = 12;
            kiv_item_parent_push(ctx, box);
        }
        kiv_item* it = kiv_item_at(ctx, kiv_item_text(ctx, t.text, t.font, t.size, 0, t.wrap));
        it->flags |= t.flags;
        // Set after the push on purpose: these fields replace what kiv_item_text gave the item,
        // before the frame ends and anything is solved.
        it->width = t.width;
        it->min_width = t.min_width;
        it->max_width = t.max_width;
        it->fit_width = t.fit_width;
        if (t.boxed) kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    h.end();
    return measured_items(ctx);
}


// A context that laid out other frames before lays a frame out exactly as a fresh one:
// what an earlier solve measured serves only an item that, with everything below it,
// is as it was.
TEST(SolverKeptWidths, WhatChangedIsMeasuredAgain) {
    // The steady text with one thing changed.
    auto but = [](auto change) {
        // Works on a copy, so each variant differs from the steady text only in what its lambda
        // touches.
        TextItem t = kSteadyText;
        change(t);
        return t;
    };
    const TextItem kOther = but([](TextItem& t) { t.text = "WWWWW"; });
    const TextItem kOtherAlone = but([](TextItem& t) {
        t.text = "WWWWW";
        t.boxed = false;
    });
    const TextItem kLong = but([](TextItem& t) {
        t.text = "B1234 and a good deal more";
        t.wrap = 1;
        t.boxed = false;
    });
    const std::vector<TextItem> kSteady = {kSteadyText, kSteadyText};
    const struct {
        const char* name;
        // The last frame is the one compared; those before it fill the context with measurements.
        // The cases that alter a single byte keep the length the same, so a check that skipped
        // that byte would hand back the old width. In the case of the returning box, items 4 and 5
        // are a box and its text, then two lone texts, then a box again over the text item 5 held
        // meanwhile; the box must not get its width from the first frame.
        std::vector<std::vector<TextItem>> frames; // the last is compared
    } cases[] = {
        {"nothing", {kSteady, kSteady}},
        {"other text of the same length", {kSteady, {kSteadyText, kOther}}},
        {"a byte past the first eight",
         {{kSteadyText, but([](TextItem& t) { t.text = "B12345678"; })},
          {kSteadyText, but([](TextItem& t) { t.text = "B1234567W"; })}}},
        {"a middle byte of a short text",
         {{kSteadyText, but([](TextItem& t) { t.text = "iWi"; })},
          {kSteadyText, but([](TextItem& t) { t.text = "iii"; })}}},
        {"the fifth byte of six",
         {{kSteadyText, but([](TextItem& t) { t.text = "iiiiWi"; })},
          {kSteadyText, but([](TextItem& t) { t.text = "iiiiii"; })}}},
        {"other font", {kSteady, {kSteadyText, but([](TextItem& t) { t.font = KIV_FONT_MONO; })}}},
        {"other size", {kSteady, {kSteadyText, but([](TextItem& t) { t.size = 15; })}}},
        {"wrapping", {kSteady, {kSteadyText, but([](TextItem& t) { t.wrap = 1; })}}},
        {"tabular digits", {kSteady, {kSteadyText, but([](TextItem& t) { t.flags = KIV_ITEM_TABULAR; })}}},
        {"no shrinking", {kSteady, {kSteadyText, but([](TextItem& t) { t.flags = KIV_ITEM_NO_SHRINK; })}}},
        {"fixed width", {kSteady, {kSteadyText, but([](TextItem& t) { t.width = fixed(90); })}}},
        {"minimum width", {kSteady, {kSteadyText, but([](TextItem& t) { t.min_width = 70; })}}},
        {"maximum width", {kSteady, {kSteadyText, but([](TextItem& t) { t.max_width = 12; })}}},
        {"measured width", {kSteady, {kSteadyText, but([](TextItem& t) { t.fit_width = 55; })}}},
        {"two lines", {kSteady, {kSteadyText, but([](TextItem& t) { t.text = "B1\n34"; })}}},
        {"longer than a key", {kSteady, {kSteadyText, but([](TextItem& t) { t.text = "B1234 and a lot more"; })}}},
        {"one more text", {kSteady, {kSteadyText, kSteadyText, kSteadyText}}},
        {"one text less", {{kSteadyText, kSteadyText, kSteadyText}, kSteady}},
        // In the middle frame the second box's place holds a text that is not kept and
        // its text's place another text; the box comes back over that other text.
        {"a box back over a text that changed while it was away",
         {kSteady, {kSteadyText, kLong, kOtherAlone}, {kSteadyText, kOther}}},
    };
    for (const auto& c : cases) {
        Harness seen;
        kiv_ctx_set_display(seen.ctx(), 2000, 400, 1);
        // Stops before the last frame. Each earlier frame is laid out twice, so that the second
        // run can already draw on what the first one measured.
        for (size_t f = 0; f + 1 < c.frames.size(); f++)
            for (int repeat = 0; repeat < 2; repeat++) solve_texts(seen, c.frames[f]);
        Harness fresh;
        kiv_ctx_set_display(fresh.ctx(), 2000, 400, 1);
        const std::vector<Measured> expect = solve_texts(fresh, c.frames.back());
        EXPECT_EQ(solve_texts(seen, c.frames.back()), expect) << c.name;
        // Solving the same frame again checks what the previous solve left behind for reuse, not
        // just what it returned.
        EXPECT_EQ(solve_texts(seen, c.frames.back()), expect) << c.name << ", a frame later";
    }
}

// The same for the fields of a box that its widths follow: a frame of a box holding two
// kept texts, its fields set by `style`.
std::vector<Measured> solve_box(Harness& h, void (*style)(kiv_item*)) {
    kiv_ctx* ctx = h.ctx();
    h.begin();
    const int32_t box = kiv_item_push_anon(ctx);
    kiv_item* b = kiv_item_at(ctx, box);
    b->dir = KIV_ROW;
    b->pad_left = b->pad_right = 12;
    b->gap = 4;
    // Runs after the defaults, so a style can override the padding, gap or direction, and before
    // the texts are pushed.
    style(b);
    kiv_item_parent_push(ctx, box);
    for (const char* text : {"B1234", "W"}) kiv_item_text(ctx, text, KIV_FONT_MEDIUM, 14, 0, 0);
    kiv_item_parent_pop(ctx);
    h.end();
    return measured_items(ctx);
}

TEST(SolverKeptWidths, WhatChangedInABoxIsMeasuredAgain) {
    using Style = void (*)(kiv_item*);
    // Styles are plain function pointers, which only lambdas without captures convert to.
    const Style kAsPushed = [](kiv_item*) {};
    // The grid cases start from a grid, so that only the column setting changes between the
    // frames. Starting from a row, the change of direction alone could cause the new measurement.
    const Style kGrid = [](kiv_item* b) { b->dir = KIV_GRID; };
    const struct {
        const char* name;
        Style before, after;
    } cases[] = {
        {"left padding", kAsPushed, [](kiv_item* b) { b->pad_left = 30; }},
        {"right padding", kAsPushed, [](kiv_item* b) { b->pad_right = 30; }},
        {"gap", kAsPushed, [](kiv_item* b) { b->gap = 9; }},
        {"column", kAsPushed, [](kiv_item* b) { b->dir = KIV_COLUMN; }},
        {"scrolls sideways", kAsPushed, [](kiv_item* b) { b->flags |= KIV_ITEM_SCROLL_X; }},
        {"wraps", kAsPushed, [](kiv_item* b) { b->flags |= KIV_ITEM_WRAP; }},
        {"fixed width", kAsPushed, [](kiv_item* b) { b->width = fixed(300); }},
        {"grid columns", kGrid, [](kiv_item* b) {
             b->dir = KIV_GRID;
             b->columns = 3;
         }},
        {"grid column minimum", kGrid, [](kiv_item* b) {
             b->dir = KIV_GRID;
             b->min_column_width = 90;
         }},
    };
    for (const auto& c : cases) {
        Harness seen;
        solve_box(seen, c.before);
        // The second solve of the same style, so the context has already had a chance to reuse its
        // widths when the style changes.
        const std::vector<Measured> before = solve_box(seen, c.before);
        Harness fresh;
        const std::vector<Measured> expect = solve_box(fresh, c.after);
        // Item 1 is the box. Unless the change alters its result, a stale width would go unnoticed
        // and the comparison below would pass for nothing.
        EXPECT_FALSE(before[1] == expect[1]) << c.name << " changes nothing of the box";
        EXPECT_EQ(solve_box(seen, c.after), expect) << c.name;
    }
}

// A font given to a role between two frames changes the widths of the texts in it.
TEST(SolverKeptWidths, AFontGivenToARoleMeasuresItsTextsAgain) {
    // One text in a box and one wrapping text on its own, in two different roles, so both forms
    // are measured again after the change.
    const std::vector<TextItem> texts = {kSteadyText, {"B1234", KIV_FONT_REGULAR, 14, 1, 0, fit(), 0, 1e9f, 0, false}};
    Harness seen;
    for (int f = 0; f < 3; f++) solve_texts(seen, texts);
    Harness fresh;
    for (Harness* h : {&seen, &fresh}) {
        // Both contexts get the same roles, but only one has laid out frames with the earlier
        // fonts. The item fields stay the same, so the change has to be noticed through the font
        // role.
        kiv_font_set_role(h->ctx(), KIV_FONT_MEDIUM, KIV_FONT_MONO);
        kiv_font_set_role(h->ctx(), KIV_FONT_REGULAR, KIV_FONT_MONO);
    }
    const std::vector<Measured> expect = solve_texts(fresh, texts);
    EXPECT_EQ(solve_texts(seen, texts), expect);
    Harness before_change;
    // Item 2 is the box around the first text, after the root and the row. A width that differs
    // from the one with the earlier fonts shows that the role change matters here.
    EXPECT_NE(solve_texts(before_change, texts)[2].pref_w, expect[2].pref_w);
}

} // namespace
