// Counter and ticker: the counter's text through checked formats and grouping, its
// wheels taking the short way across 9/0; the ticker's strip, copies, scrolling, hover
// pause, change colours and fade, and both with animations off.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

namespace counter_test {
namespace {

using kivtest::Ui;

// ctx is initialised from ui, so ui has to stay declared before it. All frames build the counter
// under the one id "count", which is what lets its wheels carry over from value to value.
struct Counter {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_counter_options o{};
    Counter() {
        for (int i = 0; i < 3; i++) ui.frame();
    }
    // Returns the row of the frame just built, to be read before the next one. A dt of 0 would
    // draw without moving time on.
    const kiv_item* frame(double value, float dt = 1.0f / 60.0f) {
        ui.frame([&] { kiv_counter(ctx, "count", value, &o); }, dt);
        return kivtest::item_with_id(ctx, kiv_id_hash(ctx, "count"));
    }
    // The text the row shows: text items as they are, digit items as their wheel's
    // digit once settled.
    std::string shown(const kiv_item* row) {
        // A wheel's position may lie outside 0 to 9, as it keeps counting past the ends. The
        // double remainder brings it back: -2 gives (-2 + 10) % 10 = 8, and 10 gives 0.
        std::string out;
        for (const kiv_item* it : kivtest::children(ctx, row)) {
            if (it->flags & KIV_ITEM_TEXT) {
                out += kivtest::text_of(it);
            } else if (it->draw == kiv_counter_digit_draw) {
                const float p = ((const kiv_counter_digit*)it->draw_data)->position;
                out += (char)('0' + (((int)lroundf(p) % 10) + 10) % 10);
            }
        }
        return out;
    }
    // The wheels live in a state block under the row's id, and the size passed must be that of the
    // struct.
    kiv_counter_state* state() {
        return (kiv_counter_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "count"), sizeof(kiv_counter_state));
    }
};

TEST(Counter, FormatsThroughACheckedPatternAndGroupsThousands) {
    struct Case {
        double value;
        const char* format;
        bool group;
        const char* text;
    };
    // A format has to hold one floating-point conversion. "%s", "%d" and a lone "%%" do not, and
    // fall back to the plain whole number, while "%.1f %%" passes. Grouping leaves the decimals
    // and the minus sign alone. The last literal is split because a hex escape would otherwise
    // swallow the 5 after it.
    const Case cases[] = {
        {1234.4, nullptr, false, "1234"},
        {1234.4, nullptr, true, "1,234"},
        {123, nullptr, true, "123"},
        {123456, nullptr, true, "123,456"},
        {-1234, nullptr, true, "-1,234"},
        {1234.5678, "%.2f", true, "1,234.57"},
        {3.14159, "%.2f", false, "3.14"},
        {42, "%s", false, "42"},
        {42, "%d", false, "42"},
        {42, "%%", false, "42"},
        {42, "%.1f %%", false, "42.0 %"},
        {5, "\xE2\x82\xAC%.2f", false, "\xE2\x82\xAC" "5.00"},
    };
    for (const Case& c : cases) {
        Counter k;
        k.o.format = c.format;
        k.o.group_thousands = c.group;
        const kiv_item* row = k.frame(c.value);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(k.shown(row), c.text) << c.value << " " << (c.format ? c.format : "null");
    }
}

TEST(Counter, AMultibyteSignIsOneTextItem) {
    Counter k;
    k.o.format = "\xE2\x82\xAC%.0f";
    const kiv_item* row = k.frame(7);
    // The sign's three bytes must stay together in one text item, followed by one wheel for the 7.
    // Split by bytes, the row would have four children.
    const std::vector<const kiv_item*> kids = kivtest::children(k.ctx, row);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kivtest::text_of(kids[0]), "\xE2\x82\xAC");
}

TEST(Counter, LongNumbersAreNotCutAndShareTheLastWheel) {
    Counter k;
    const kiv_item* row = k.frame(1e60);
    int digits = 0;
    // The row must have one digit item for each character of the formatted number, some sixty of
    // them. The expected count comes from the library's own formatting, not from a number written
    // here.
    for (const kiv_item* it : kivtest::children(k.ctx, row)) digits += it->draw == kiv_counter_digit_draw ? 1 : 0;
    const std::string text = kiv_kit_format_number(k.ctx, "%.0f", 1e60);
    EXPECT_EQ(digits, (int)text.size()) << text;
}

TEST(Counter, WheelsTakeTheShortWayAcrossNineAndZero) {
    struct Case {
        double from, to;
        int32_t wheel;
        float target;
    };
    // Wheel 0 is the ones digit. A difference of more than five goes the other way round: 2 to 8
    // is four steps back, to -2, and 9 to 0 is one step on, to 10. Exactly five goes straight, so
    // 3 to 8 climbs and 8 to 3 descends.
    for (const Case& c : {Case{3, 8, 0, 8.0f}, Case{2, 8, 0, -2.0f}, Case{9, 10, 0, 10.0f}, Case{9, 10, 1, 1.0f},
                          Case{8, 3, 0, 3.0f}, Case{0, 9, 0, -1.0f}}) {
        Counter k;
        k.frame(c.from);
        // 120 frames let the wheels settle, so the position read is the target itself.
        for (int i = 0; i < 120; i++) k.frame(c.to);
        EXPECT_FLOAT_EQ(k.state()->wheels[c.wheel].position, c.target) << c.from << " -> " << c.to;
    }
    Counter k;
    k.frame(3);
    // One frame into the roll the wheel must be under way, neither still at 3 nor already at 8.
    k.frame(8);
    EXPECT_GT(k.state()->wheels[0].position, 3.0f) << "rolling forward";
    EXPECT_LT(k.state()->wheels[0].position, 8.0f);
}

TEST(Counter, JumpsWithAnimationsOff) {
    Counter k;
    kiv_anim_set_off(k.ctx, 1);
    k.frame(3);
    k.frame(8);
    // The first frame after the change already stands on the 8, and no further frame is asked for.
    EXPECT_EQ(k.state()->wheels[0].position, 8.0f);
    EXPECT_FALSE(kiv_ctx_wants_frame(k.ctx));
}

TEST(Counter, DigitWheelShowsTheNextDigitSlidingUp) {
    Counter k;
    k.o.color = 0xFF102030u;
    k.frame(3);
    // Rolls from 3 towards 4 and stops about half way, where both digits are in view. The limit of
    // 60 frames ends the loop if the wheel does not move.
    for (int i = 0; i < 60 && k.state()->wheels[0].position < 3.4f; i++) k.frame(4);
    // A frame with no time passing draws the wheel where it stands, so the quads belong to the
    // position read below.
    const kiv_draw_data* dd = k.ui.frame([&] { kiv_counter(k.ctx, "count", 4, &k.o); }, 0.0f);
    const float p = k.state()->wheels[0].position;
    ASSERT_GT(p, 3.0f);
    ASSERT_LT(p, 4.0f);
    int glyphs = 0;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd)) glyphs += q.mode == 0 ? 1 : 0;
    EXPECT_EQ(glyphs, 2) << "the 3 leaving upwards and the 4 coming in";
}

TEST(Counter, LtrKeepsItsRowInReadingOrder) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Null options are accepted here, and the direction is checked on the row item itself.
    ui.frame([&] { kiv_counter_ltr(ctx, "count", 12, nullptr); });
    EXPECT_EQ(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "count"))->text_direction, KIV_DIRECTION_LTR);
}

// The third field is the change in percent, and a 1 in the fourth turns its meaning round, so that
// a fall is good. The list also covers a missing value, a change of 0 and an entry with no texts.
const kiv_ticker_item kEntries[] = {
    {"ACME", "12.40", 1.5f, 0},
    {"Rates", "4.1%", 0.3f, 1},
    {"Fuel", nullptr, -2.0f, 0},
    {"Index", "980", 0.0f, 0},
    {nullptr, nullptr, -0.7f, 1},
};

// The band, its state and the id of the first copy all hang on the id of "news", so it is worked
// out once in the constructor.
struct Ticker {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ticker_options o{};
    uint32_t id = 0;
    Ticker() {
        for (int i = 0; i < 3; i++) ui.frame();
        id = kiv_id_hash(ctx, "news");
    }
    // Takes the five entries above unless a test passes its own. Returns the draw data for tests
    // that look at the quads.
    const kiv_draw_data* frame(float dt = 1.0f / 60.0f, const kiv_ticker_item* items = kEntries, int32_t count = 5) {
        return ui.frame([&] { kiv_ticker(ctx, "news", items, count, &o); }, dt);
    }
    kiv_ticker_state* state() {
        return (kiv_ticker_state*)kivtest::state_block(ctx, id, sizeof(kiv_ticker_state));
    }
    const kiv_item* band() { return kivtest::item_with_id(ctx, id); }
    // The strip hangs on the band as an overlay and not as an ordinary child. It can be asked for
    // once a frame has built the band.
    const kiv_item* strip() { return kiv_item_at(ctx, band()->first_overlay); }
};

TEST(Ticker, ThreeCopiesOnAStripMeasuredFromTheFirst) {
    Ticker t;
    t.frame();
    ASSERT_NE(t.band(), nullptr);
    EXPECT_FLOAT_EQ(t.band()->height.value, 40.0f);
    // The first frame has no measured copy to go by, so the strip gets a fixed generous width and
    // the loop stays 0. The second frame takes the loop from the layout of the first.
    EXPECT_EQ(t.strip()->width.value, 6000.0f) << "nothing measured yet";
    const std::vector<const kiv_item*> copies = kivtest::children(t.ctx, t.strip());
    ASSERT_EQ(copies.size(), 3u);
    // The first copy alone carries an id among the three, since it is the one whose width is
    // measured.
    EXPECT_EQ((uint32_t)copies[0]->id, t.id ^ kiv_salt_counter_first_row);
    EXPECT_EQ(copies[1]->id, 0);
    EXPECT_EQ(t.state()->loop, 0.0f);
    t.frame();
    const float loop = t.state()->loop;
    EXPECT_GT(loop, 100.0f);
    EXPECT_NEAR(loop, kiv_state_rect(t.ctx, t.id ^ kiv_salt_counter_first_row).w, 0.01f);
    // Room for all three copies and 16 px to spare.
    EXPECT_FLOAT_EQ(t.strip()->width.value, 3.0f * loop + 16.0f);
}

TEST(Ticker, EmptyEntriesStillMakeThreeCopies) {
    Ticker t;
    // A null list with a count of 4 has to be treated as empty, without reading an entry.
    t.frame(1.0f / 60.0f, nullptr, 4);
    EXPECT_EQ(kivtest::children(t.ctx, t.strip()).size(), 3u);
    EXPECT_EQ(t.state()->offset, 0.0f);
}

TEST(Ticker, ScrollsPausesUnderThePointerAndWraps) {
    Ticker t;
    t.frame();
    // The loop is known from the second frame on, so the scrolling is measured after both.
    t.frame();
    const float before = t.state()->offset;
    // A quarter of a second at 40 px a second moves the strip by 10 px.
    t.frame(0.25f);
    EXPECT_NEAR(t.state()->offset - before, 10.0f, 1e-3f) << "40 px a second";
    EXPECT_TRUE(kiv_ctx_wants_frame(t.ctx));
    const kiv_item* band = t.band();
    kiv_input_mouse_move(t.ctx, band->x + 50.0f, band->y + band->h / 2.0f);
    // The pointer has to be noticed first, so the resting offset is taken after these frames and
    // not straight after the move.
    t.frame();
    t.frame(0.25f);
    const float paused = t.state()->offset;
    t.frame(0.25f);
    EXPECT_EQ(t.state()->offset, paused) << "hovered: still";
    kiv_input_mouse_leave(t.ctx);
    t.frame();
    t.frame(0.25f);
    EXPECT_GT(t.state()->offset, paused) << "resumes from where it stood";
    const float loop = t.state()->loop;
    // Steps of 10 px until the strip is within 9 px of the loop, so that the next step must cross
    // it. With a loop of 500, an offset of 491 goes to 501 and wraps to 1. Any such crossing lands
    // below 10.
    for (int i = 0; i < 1000 && t.state()->offset + 9.0f < loop; i++) t.frame(0.25f);
    t.frame(0.25f);
    EXPECT_LT(t.state()->offset, 10.0f) << "wrapped by one copy's width";
    // The strip moves left by the offset.
    EXPECT_NEAR(t.strip()->offset_x, -t.state()->offset, 1e-4f);
}

TEST(Ticker, StandsStillWithAnimationsOff) {
    Ticker t;
    kiv_anim_set_off(t.ctx, 1);
    // A full second in four frames, ample for a moving strip to show an offset.
    for (int i = 0; i < 4; i++) t.frame(0.25f);
    EXPECT_EQ(t.state()->offset, 0.0f);
    EXPECT_FALSE(kiv_ctx_wants_frame(t.ctx));
}

TEST(Ticker, ChangesInGoodAndBadColours) {
    Ticker t;
    t.frame();
    const kiv_color success = kiv_palette_get(t.ctx, KIV_PAL_SUCCESS), danger = kiv_palette_get(t.ctx, KIV_PAL_DANGER);
    struct Case {
        int32_t entry;
        const char* icon;
        const char* change;
        kiv_color color;
    };
    // The sign picks the arrow and the sign printed before the number. The colour also depends on
    // the entry's flag, so the same arrow appears in both colours.
    const Case cases[] = {
        {0, "\xEE\x86\x91", "+1.5%", success},
        {1, "\xEE\x86\x91", "+0.3%", danger},  // a rise of rates is bad news
        {2, "\xEE\x86\x90", "-2.0%", danger},
        {3, nullptr, nullptr, 0},              // no change shown for 0
        {4, "\xEE\x86\x90", "-0.7%", success}, // a fall that is good news
    };
    const std::vector<const kiv_item*> copies = kivtest::children(t.ctx, t.strip());
    const std::vector<const kiv_item*> parts = kivtest::children(t.ctx, copies[0]);
    ASSERT_EQ(parts.size(), 10u) << "each entry and its dot";
    for (const Case& c : cases) {
        // Entries and dots alternate, so entry 2 is parts[4] and its dot parts[5].
        const std::vector<const kiv_item*> kids = kivtest::children(t.ctx, parts[(size_t)c.entry * 2]);
        // The texts ahead of the arrow: name and value, or the name item alone when the value is
        // null. Entry 4 shows that a null name still takes up its item.
        const size_t fixed = kEntries[c.entry].value ? 2 : 1;
        if (!c.icon) {
            // A change of 0 adds neither arrow nor number, so the entry ends with its fixed texts.
            EXPECT_EQ(kids.size(), fixed) << c.entry;
            continue;
        }
        ASSERT_EQ(kids.size(), fixed + 2) << c.entry;
        EXPECT_EQ(kivtest::text_of(kids[fixed]), c.icon) << c.entry;
        EXPECT_EQ(kids[fixed]->font, KIV_FONT_ICON);
        EXPECT_EQ(kivtest::text_of(kids[fixed + 1]), c.change) << c.entry;
        EXPECT_EQ(kids[fixed]->text_color, c.color) << c.entry;
        EXPECT_EQ(kids[fixed + 1]->text_color, c.color) << c.entry;
    }
    const kiv_item* dot = parts[1];
    EXPECT_EQ(dot->bg_color, kiv_palette_get(t.ctx, KIV_PAL_BORDER_STRONG));
    EXPECT_EQ(dot->width.value, 4.0f);
}

TEST(Ticker, FadesIntoTheBackgroundAtBothEnds) {
    Ticker t;
    t.frame();
    const kiv_draw_data* dd = t.frame();
    const kiv_item* band = t.band();
    const kiv_color bg = kiv_palette_get(t.ctx, KIV_PAL_BACKGROUND);
    const auto quads = kivtest::drawn_quads(dd);
    // The fade is sixteen strips a side, each as strong as the square of its middle's distance
    // from the inner end. The outermost has its middle at 0.5 / 16, which gives 0.96875 squared,
    // about 0.94 of the background's alpha.
    const float edge = 1.0f - 0.5f / 16.0f;
    const kiv_color outer = kiv_color_scale_alpha(bg, edge * edge);
    // Each strip is 3.5 px wide, and the outermost ones lie flush with the band's two ends.
    const kivtest::DrawnQuad* left = kivtest::box_at(quads, band->x, band->y, 3.5f, band->h);
    const kivtest::DrawnQuad* right = kivtest::box_at(quads, band->x + band->w - 3.5f, band->y, 3.5f, band->h);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->color, outer);
    EXPECT_EQ(right->color, outer);
    int strips = 0;
    // Strips are counted by the background's colour with the alpha left out, since that differs
    // from strip to strip.
    for (const kivtest::DrawnQuad& q : quads) strips += q.mode == 1 && (q.color & 0xFFFFFFu) == (bg & 0xFFFFFFu) ? 1 : 0;
    int expected = 0;
    for (int i = 0; i < 16; i++) {
        const float keep = 1.0f - (i + 0.5f) / 16.0f;
        // The innermost strip keeps (1 / 32) squared, about 0.001, which over an opaque background
        // comes to alpha 0 and is not drawn. The next one in keeps about 0.009, or alpha 2. That
        // leaves fifteen a side, the 30 asked for below.
        expected += (kiv_color_scale_alpha(bg, keep * keep) >> 24) ? 2 : 0;
    }
    EXPECT_EQ(strips, expected) << "sixteen a side, less those that come out transparent";
    EXPECT_GE(expected, 30);
}

} // namespace
} // namespace counter_test
