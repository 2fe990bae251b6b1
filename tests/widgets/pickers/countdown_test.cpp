// The countdown: units and their texts, hostile seconds, the wake-up at the next whole
// second, shrinking tiles in a narrow row, the compact form and the digit roll.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Holds one page with a single countdown and reads the result back from the item tree. A test sets
// the fields, calls frames(), then inspects row(), tiles() or texts(), which find items only once
// a frame has built them.
struct Countdown {
    Ui ui;
    double seconds = 0.0;
    kiv_countdown_options options = {};
    float width = 0.0f; // of the row around it; 0: the page's

    kiv_ctx* ctx() const { return ui.ctx(); }
    void body() {
        kiv_box_options row{};
        row.dir = KIV_ROW;
        // A zero width leaves the size at its zero-initialised default, so only a positive width
        // pins the row and can force the tiles to shrink.
        if (width > 0.0f) row.width = {KIV_SIZE_FIXED, width};
        kiv_row_begin(ctx(), &row);
        kiv_countdown(ctx(), "cd", seconds, &options);
        kiv_item_parent_pop(ctx());
    }
    // The lambda reads the fields anew in each frame, so a change to seconds between two calls
    // reaches the widget in the next frame.
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    const kiv_item* row() { return kivtest::item_with_id(ctx(), kiv_id_hash(ctx(), "cd")); }
    // The tiles, left to right.
    std::vector<const kiv_item*> tiles() {
        std::vector<const kiv_item*> out;
        // Direct text children of the row are the colons of the compact form. Each other child is
        // a column whose first child is the tile.
        for (const kiv_item* c : kivtest::children(ctx(), row()))
            if (!(c->flags & KIV_ITEM_TEXT)) out.push_back(kivtest::children(ctx(), c).at(0));
        return out;
    }
    // The texts a tile shows, the rolling-out one first.
    std::vector<std::string> texts(const kiv_item* tile) {
        std::vector<std::string> out;
        for (const kiv_item* t : kivtest::children(ctx(), tile)) out.push_back(kivtest::text_of(t));
        return out;
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        // During a roll a tile holds two texts, old before new, so the last one is the current
        // value.
        for (const kiv_item* t : tiles()) out.push_back(texts(t).back());
        return out;
    }
};

TEST(CountdownTiles, ShowTheUnitsOfTheSeconds) {
    struct Case {
        double seconds;
        bool hide_days;
        std::vector<std::string> shown;
    };
    // 93784 s is 86400 + 2 * 3600 + 3 * 60 + 4, or 1 day 02:03:04. With the days hidden they move
    // into the hours, 24 + 2 = 26, which may grow past two digits.
    const Case cases[] = {
        {93784.0, false, {"01", "02", "03", "04"}},
        {93784.0, true, {"26", "03", "04"}},
        {360000.0, true, {"100", "00", "00"}},
        {-5.0, false, {"00", "00", "00", "00"}},
        {NAN, false, {"00", "00", "00", "00"}},
        {59.4, false, {"00", "00", "00", "59"}},
        {INFINITY, false, {"2147483647", "16", "00", "00"}}, // held at 9e18 s, whose day ends at 16:00
        {1e300, true, {"2147483647", "00", "00"}},
        {86400.0 * 2147483648.0, false, {"2147483647", "00", "00", "00"}},
    };
    for (const Case& c : cases) {
        // A fresh countdown for each case keeps the previous case's digits from rolling out of the
        // tiles.
        Countdown cd;
        cd.seconds = c.seconds;
        cd.options.hide_days = c.hide_days;
        cd.frames(2);
        EXPECT_EQ(cd.shown(), c.shown) << c.seconds;
    }
}

TEST(CountdownTiles, WakeAtTheNextWholeSecondOnlyWhileRunning) {
    struct Case {
        double seconds;
        float wake; // -1: none asked for
    };
    // The expected delay is the time to the next change of the digits plus 5 ms: 59.4 gives 0.4 +
    // 0.005, and 60.0 gives a full second + 0.005.
    for (const Case c : {Case{59.4, 0.405f}, Case{60.0, 1.005f}, Case{-3.0, -1.0f}, Case{NAN, -1.0f}, Case{0.0, -1.0f}}) {
        Countdown cd;
        cd.seconds = c.seconds;
        cd.frames(3);
        float wake = -2.0f;
        // The frame is opened by hand so that the delay can be read after the countdown has run
        // but before the frame ends.
        cd.ui.h.begin(1.0f / 60.0f);
        cd.body();
        wake = kiv_ctx_wake_delay(cd.ctx());
        cd.ui.h.end();
        if (c.wake < 0.0f) {
            EXPECT_LT(wake, 0.0f) << c.seconds;
        } else {
            EXPECT_NEAR(wake, c.wake, 1e-4) << c.seconds;
        }
    }
}

TEST(CountdownTiles, ShrinkInANarrowRow) {
    struct Case {
        float width;
        float tile_w, tile_h, digits, gap;
    };
    // At 300 px, four 68-px tiles with 12-px gaps need 308, but with 8-px gaps 296. At 250, (250 -
    // 3 * 8) / 4 = 56.5 gives 56, and the height follows as 72 * 56 / 68 = 59.
    const Case cases[] = {
        {0.0f, 68, 72, 32, 12},  // room enough
        {300.0f, 68, 72, 32, 8}, // only the gaps close up
        {250.0f, 56, 59, 26, 8},
        {100.0f, 52, 55, 24, 8}, // never below 52-px tiles
    };
    for (const Case& c : cases) {
        Countdown cd;
        cd.seconds = 93784.0;
        cd.width = c.width;
        cd.frames(3);
        const kiv_item* tile = cd.tiles().at(0);
        EXPECT_EQ(tile->width.value, c.tile_w) << c.width;
        EXPECT_EQ(tile->height.value, c.tile_h) << c.width;
        // The digit size goes through the context's text scaling before the comparison, while the
        // tile's width and height are compared as they are.
        EXPECT_EQ(kivtest::children(cd.ctx(), tile).at(0)->font_size, kiv_text_scaled(cd.ctx(), c.digits)) << c.width;
        EXPECT_EQ(cd.row()->gap, c.gap) << c.width;
        EXPECT_EQ(cd.row()->text_direction, KIV_DIRECTION_LTR);
    }
}

TEST(CountdownTiles, CompactTilesWithColons) {
    Countdown cd;
    cd.seconds = 3725.0;
    cd.options.compact = 1;
    cd.options.hide_days = 1;
    cd.frames(2);
    EXPECT_EQ(cd.shown(), (std::vector<std::string>{"01", "02", "05"}));
    std::vector<std::string> colons;
    for (const kiv_item* c : kivtest::children(cd.ctx(), cd.row()))
        if (c->flags & KIV_ITEM_TEXT) colons.push_back(kivtest::text_of(c));
    EXPECT_EQ(colons, (std::vector<std::string>{":", ":"}));
    EXPECT_EQ(cd.tiles().at(0)->width.value, 44.0f);
    EXPECT_EQ(cd.tiles().at(0)->height.value, 44.0f);
    // No unit names in the compact form: each column holds its tile alone.
    for (const kiv_item* c : kivtest::children(cd.ctx(), cd.row()))
        if (!(c->flags & KIV_ITEM_TEXT)) {
            EXPECT_EQ(c->child_count, 1);
        }
}

TEST(CountdownTiles, ChangedDigitsRollInFromBelow) {
    Countdown cd;
    cd.seconds = 10.0;
    cd.frames(1);
    EXPECT_EQ(cd.texts(cd.tiles().at(3)), std::vector<std::string>{"10"}); // no roll in the first frame
    cd.frames(5);
    cd.seconds = 9.0;
    // Exactly one frame after the change catches the roll while both texts are still in the tile.
    cd.frames(1);
    const kiv_item* tile = cd.tiles().at(3);
    ASSERT_EQ(cd.texts(tile), (std::vector<std::string>{"10", "09"}));
    const kiv_item* out = kivtest::children(cd.ctx(), tile).at(0);
    const kiv_item* in = kivtest::children(cd.ctx(), tile).at(1);
    EXPECT_LE(out->offset_y, 0.0f); // moving up
    EXPECT_GT(in->offset_y, 0.0f);  // coming from below
    EXPECT_GT(out->opacity, in->opacity);
    cd.frames(120);
    EXPECT_EQ(cd.texts(cd.tiles().at(3)), std::vector<std::string>{"09"});
}

} // namespace
