// Word rotate and number roll: the switch interval and its wake-ups, one word and no
// words, the width spring; the number's prefix, columns and suffix, the roll's
// direction and cascade, a column rolling out, the plain-text fallback, animations off.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <string>

namespace text_slots_test {
namespace {

using kivtest::Ui;

// A fixed 20 px size and one context shared by the word and number helpers. The member order
// matters: ctx is initialised from ui, so ui has to be declared first. The constructor runs three
// empty frames, so a widget's first frame in a test is not the context's first.
struct Slots {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_text_effect_options o{};
    Slots() {
        o.size = 20.0f;
        for (int i = 0; i < 3; i++) ui.frame();
    }
    // Builds a frame holding just the rotating words and returns their item, looked up by id once
    // the frame has ended. dt is how far that frame moves the clock, so a test steps time by hand;
    // interval stays at 0 in these tests, which the widget treats as 2.4 s.
    const kiv_item* rotate(const char* const* words, int32_t count, float dt = 1.0f / 60.0f, float interval = 0.0f) {
        ui.frame([&] { kiv_word_rotate(ctx, "words", words, count, interval, &o); }, dt);
        return kivtest::item_with_id(ctx, kiv_id_hash(ctx, "words"));
    }
    // Reads the widget's kept state straight from the context by the same id hash and block size.
    // Tests call it again after a frame rather than holding the pointer across frames.
    kiv_word_rotate_state* rotation() {
        return (kiv_word_rotate_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "words"),
                                                            sizeof(kiv_word_rotate_state));
    }
    const kiv_item* roll(const char* text, float dt = 1.0f / 60.0f) {
        ui.frame([&] { kiv_number_roll(ctx, "price", text, &o); }, dt);
        return kivtest::item_with_id(ctx, kiv_id_hash(ctx, "price"));
    }
    kiv_number_roll_state* rolling() {
        return (kiv_number_roll_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "price"),
                                                            sizeof(kiv_number_roll_state));
    }
    // Measures at the 20 px the constructor put in o.size, so the result compares directly with an
    // item's width. Words are measured with tabular 0 and rolled numbers with tabular 1.
    float width(const char* text, int tabular) { return kiv_text_measure_cstr(ctx, o.font, 20.0f, text, tabular); }
};

TEST(WordRotate, OneWordStaysWithoutWakeUps) {
    Slots s;
    const char* one[] = {"only"};
    // Four frames of one second pass the 2.4 s interval, so a second word would have come up by
    // now.
    for (int i = 0; i < 4; i++) s.rotate(one, 1, 1.0f);
    EXPECT_EQ(s.rotation()->current, 0);
    // A negative delay means that no wake-up is booked; a positive one is the seconds until the
    // next.
    EXPECT_LT(kiv_ctx_wake_delay(s.ctx), 0.0f);
    EXPECT_FALSE(kiv_ctx_wants_frame(s.ctx));
}

TEST(WordRotate, NoWordsLeaveAnEmptySlot) {
    Slots s;
    // A negative count has to behave like zero, and the null list must not be read in either case.
    for (int32_t count : {0, -3}) {
        const kiv_item* it = s.rotate(nullptr, count);
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->width.value, 0.0f);
        // The slot keeps one line's height, 1.3 x 20 = 26, so the layout around it does not jump
        // when words arrive.
        EXPECT_FLOAT_EQ(it->height.value, 1.3f * 20.0f);
    }
}

TEST(WordRotate, SwitchesEveryIntervalAndSpringsItsWidth) {
    Slots s;
    const char* words[] = {"fast", "remarkably simple", nullptr};
    // A frame of zero seconds creates the state without using up any of the interval, so the times
    // below add up from nought: 2.39 is still short of 2.4 and 2.39 + 0.02 = 2.41 is past it.
    s.rotate(words, 3, 0.0f);
    EXPECT_EQ(s.rotation()->current, 0);
    s.rotate(words, 3, 2.39f);
    EXPECT_EQ(s.rotation()->current, 0);
    EXPECT_NEAR(kiv_ctx_wake_delay(s.ctx), 0.02f, 1e-3f) << "woken at the switch, plus 0.01 s";
    s.rotate(words, 3, 0.02f);
    EXPECT_EQ(s.rotation()->current, 1);
    EXPECT_EQ(s.rotation()->previous, 0);
    // The switch has only just happened, so the spring between the two words is still in its first
    // half.
    EXPECT_LT(s.rotation()->progress.position, 0.5f);
    const float old_width = s.width("fast", 0);
    const kiv_item* it = s.rotate(words, 3);
    EXPECT_LT(it->width.value, s.width("remarkably simple", 0));
    // Forty frames at 1/60 s are about 0.67 s, enough for the width spring to come within half a
    // pixel of its goal.
    for (int i = 0; i < 40; i++) it = s.rotate(words, 3);
    EXPECT_NEAR(it->width.value, s.width("remarkably simple", 0), 0.5f) << "settled in well under a second";
    EXPECT_GT(it->width.value, old_width);
    // The null word shows empty, then the list wraps around.
    s.rotate(words, 3, 2.4f);
    EXPECT_EQ(s.rotation()->current, 2);
    s.rotate(words, 3, 2.4f);
    EXPECT_EQ(s.rotation()->current, 0);
}

TEST(WordRotate, FirstWordStaysWithAnimationsOff) {
    Slots s;
    kiv_anim_set_off(s.ctx, 1);
    const char* words[] = {"one", "two"};
    // Each frame is longer than the whole interval, so four switches would be due if time still
    // drove the words.
    for (int i = 0; i < 4; i++) s.rotate(words, 2, 3.0f);
    EXPECT_EQ(s.rotation()->current, 0);
    EXPECT_FALSE(kiv_ctx_wants_frame(s.ctx));
}

TEST(WordRotate, DrawsTheOutgoingWordAboveTheIncomingOne) {
    Slots s;
    kiv_color ink = 0xFF123456u;
    s.o.color = ink;
    const char* words[] = {"old", "new"};
    s.rotate(words, 2, 0.0f);
    s.rotate(words, 2, 2.4f);
    // Halfway: the old word still fading out above, the new one on its way up.
    while (s.rotation()->progress.position < 0.5f) s.rotate(words, 2);
    // Draws once more with dt 0, so the springs stay where the loop left them. The frame is built
    // directly and not through rotate(), because the draw data is needed as well as the item.
    const kiv_draw_data* dd = s.ui.frame([&] { kiv_word_rotate(s.ctx, "words", words, 2, 0.0f, &s.o); }, 0.0f);
    const kiv_item* it = kivtest::item_with_id(s.ctx, kiv_id_hash(s.ctx, "words"));
    const auto quads = kivtest::drawn_quads(dd);
    int above = 0, below = 0;
    for (const kivtest::DrawnQuad& q : quads) {
        if (q.mode != 0) continue;
        const float middle = q.y + q.h / 2.0f;
        // A quad has to sit more than 2 px from the item's middle line to count, so one lying on
        // the line is taken for neither word.
        if (middle < it->y + it->h / 2.0f - 2.0f) above++;
        if (middle > it->y + it->h / 2.0f + 2.0f) below++;
    }
    EXPECT_GT(above, 0) << "the old word on its way up";
    EXPECT_GT(below, 0) << "the new word rising from below";
}

TEST(NumberRoll, PrefixColumnsAndSuffix) {
    Slots s;
    // Columns are numbered from the right: "1,299.50" has eight characters, so to[0] is the last
    // "0", to[2] the point and to[7] the leading "1". The sign and currency before it go to the
    // prefix.
    s.roll("-$1,299.50 a month");
    const kiv_number_roll_state* st = s.rolling();
    EXPECT_STREQ(st->prefix, "-$");
    EXPECT_STREQ(st->suffix, " a month");
    ASSERT_EQ(st->columns, 8);
    EXPECT_STREQ(st->to[0], "0");
    EXPECT_STREQ(st->to[2], ".");
    EXPECT_STREQ(st->to[7], "1");
    s.roll("Down -5%");
    EXPECT_STREQ(s.rolling()->prefix, "Down ");
    EXPECT_STREQ(s.rolling()->to[0], "5");
    EXPECT_STREQ(s.rolling()->to[1], "-") << "the '-' right before the digit belongs to the number";
    EXPECT_STREQ(s.rolling()->suffix, "%");
}

TEST(NumberRoll, GrowingValuesRollUpFromTheMostSignificantChangedColumn) {
    Slots s;
    s.roll("$1,299", 0.0f);
    // Taken before the change; the next frame adds no time, so the change happens at this same
    // moment and start[j] - now is the pure cascade delay.
    const double now = kiv_ctx_time(s.ctx);
    s.roll("$1,300", 0.0f);
    const kiv_number_roll_state* st = s.rolling();
    EXPECT_EQ(st->direction, 1);
    EXPECT_STREQ(st->prefix, "$");
    // One expected column after "1,299" became "1,300", with j counted from the right.
    struct Column {
        int32_t j;
        const char* from;
        const char* to;
        double start; // seconds after the change; < 0: settled
    };
    // The hundreds (j 2) are the most significant digit that changed and start at once; each
    // changed column to their right waits 0.035 s more, so j 1 starts at 0.035 and j 0 at 0.070.
    // The comma and the thousands are the same in both values and stay settled at 1.
    for (const Column& c : {Column{2, "2", "3", 0.0}, Column{1, "9", "0", 0.035}, Column{0, "9", "0", 0.070},
                            Column{3, ",", ",", -1.0}, Column{4, "1", "1", -1.0}}) {
        EXPECT_STREQ(st->from[c.j], c.from) << c.j;
        EXPECT_STREQ(st->to[c.j], c.to) << c.j;
        if (c.start < 0.0) {
            EXPECT_EQ(st->roll[c.j].position, 1.0f) << c.j;
        } else {
            EXPECT_NEAR(st->start[c.j] - now, c.start, 1e-6) << c.j;
            EXPECT_LT(st->roll[c.j].position, 0.999f) << c.j;
        }
    }
    EXPECT_GT(kiv_ctx_wake_delay(s.ctx), 0.0f) << "the later columns wait by a wake-up";
    // 0.02 s lies after the first column's start and before the second's at 0.035, so column 2
    // moves while column 0 is still at rest.
    s.roll("$1,300", 0.02f);
    EXPECT_GT(s.rolling()->roll[2].position, 0.0f);
    EXPECT_EQ(s.rolling()->roll[0].position, 0.0f) << "its turn has not come";
    // Ninety frames are 1.5 s, well past the last start at 0.070 s plus the roll itself.
    for (int i = 0; i < 90; i++) s.roll("$1,300");
    for (int32_t j = 0; j < 5; j++) EXPECT_EQ(s.rolling()->roll[j].position, 1.0f) << j;
    EXPECT_FALSE(kiv_ctx_wants_frame(s.ctx));
}

TEST(NumberRoll, ShrinkingValuesRollDownAndDropTheEmptyColumn) {
    Slots s;
    s.roll("100");
    s.roll("99");
    const kiv_number_roll_state* st = s.rolling();
    EXPECT_EQ(st->direction, -1);
    // The column count stays at the longer value's three while the hundreds roll out: "1" goes to
    // an empty string. It drops to two when that roll has ended, not at the change.
    EXPECT_EQ(st->columns, 3);
    EXPECT_STREQ(st->from[2], "1");
    EXPECT_STREQ(st->to[2], "");
    for (int i = 0; i < 90; i++) s.roll("99");
    EXPECT_EQ(s.rolling()->columns, 2);
    const kiv_item* it = s.roll("99");
    EXPECT_NEAR(it->width.value, s.width("99", 1), 0.5f) << "the width followed with tabular digits";
}

TEST(NumberRoll, AChangeMidRollStartsFromWhatIsShown) {
    Slots s;
    s.roll("10", 0.0f);
    s.roll("20", 0.0f);
    // Steps until the tens are clearly past halfway. The limit of 30 frames keeps a stuck roll
    // from hanging the test, and the assertion after the loop then reports it.
    for (int i = 0; i < 30 && s.rolling()->roll[1].position < 0.6f; i++) s.roll("20");
    ASSERT_GE(s.rolling()->roll[1].position, 0.5f);
    s.roll("30", 0.0f);
    EXPECT_STREQ(s.rolling()->from[1], "2") << "past halfway it shows its new digit";
    EXPECT_STREQ(s.rolling()->to[1], "3");
    EXPECT_EQ(s.rolling()->roll[1].position, 0.0f);
}

TEST(NumberRoll, LongAffixesFallBackToPlainText) {
    Slots s;
    s.roll("42");
    ASSERT_EQ(s.rolling()->ready, 1);
    // The text before its first digit is 30 bytes long, too much for the prefix, so the item
    // carries the whole string as ordinary text and the state's ready flag falls from 1 to 0.
    const char* label = "An uncommonly long caption of 30 bytes: 42";
    const kiv_item* it = s.roll(label);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(kivtest::text_of(it), label);
    EXPECT_TRUE(it->flags & KIV_ITEM_TABULAR);
    EXPECT_FLOAT_EQ(it->line_height, 1.3f);
    EXPECT_EQ(s.rolling()->ready, 0);
    // Twenty-five digits are one byte more than the columns can take, so this number is shown as
    // plain text too.
    EXPECT_EQ(kivtest::text_of(s.roll("1234567890123456789012345")), "1234567890123456789012345")
        << "a numeric part over 24 bytes";
    // With no digit the whole string becomes the prefix. The missing text flag shows that the
    // widget still draws it itself and did not fall back.
    EXPECT_EQ(s.roll("no digits at all")->flags & KIV_ITEM_TEXT, 0u) << "17 bytes of prefix still fit";
}

TEST(NumberRoll, ChangesShowAtOnceWithAnimationsOff) {
    Slots s;
    kiv_anim_set_off(s.ctx, 1);
    s.roll("$1,299");
    s.roll("$1,300");
    // The positions are read after the very frame that changed the value, so no roll may have been
    // started.
    for (int32_t j = 0; j < 5; j++) EXPECT_EQ(s.rolling()->roll[j].position, 1.0f) << j;
    EXPECT_FALSE(kiv_ctx_wants_frame(s.ctx));
}

} // namespace
} // namespace text_slots_test

namespace text_slots_test {
namespace {

// Another widget's block under the same id (bytes no widget here would write): each
// moving text starts afresh instead of reading past its arrays.
TEST(MovingTexts, StartAfreshOverAnotherWidgetsBlock) {
    const kiv_ticker_item entry = {"A", "1", 1.0f, 0};
    const char* words[] = {"one", "two"};
    struct Case {
        const char* name;
        // A plain function pointer, which a lambda converts to only when it captures nothing; the
        // words and the ticker entry are therefore passed in as arguments.
        void (*call)(kiv_ctx*, const char* const*, const kiv_ticker_item*);
    };
    const Case cases[] = {
        {"typewriter", [](kiv_ctx* c, const char* const*, const kiv_ticker_item*) { kiv_typewriter(c, "x", "Hello", nullptr); }},
        {"reveal", [](kiv_ctx* c, const char* const*, const kiv_ticker_item*) { kiv_text_reveal(c, "x", "Hello", nullptr); }},
        {"rotate", [](kiv_ctx* c, const char* const* w, const kiv_ticker_item*) { kiv_word_rotate(c, "x", w, 2, 0, nullptr); }},
        {"roll", [](kiv_ctx* c, const char* const*, const kiv_ticker_item*) { kiv_number_roll(c, "x", "$12", nullptr); }},
        {"counter", [](kiv_ctx* c, const char* const*, const kiv_ticker_item*) { kiv_counter(c, "x", 42, nullptr); }},
        {"ticker", [](kiv_ctx* c, const char* const*, const kiv_ticker_item* e) { kiv_ticker(c, "x", e, 1, nullptr); }},
    };
    for (const Case& c : cases) {
        // The fills go wrong in different ways. Read as 32-bit values, 0xFF bytes give the integer
        // -1 and a float that is not a number, 0x7F bytes a huge positive integer and a float near
        // 3.4e38, and 0xA5 bytes a large negative integer.
        for (uint8_t fill : {0xA5, 0xFF, 0x7F}) {
            Ui ui;
            kiv_ctx* ctx = ui.ctx();
            // Claims the block in a frame of its own, under the id the widget will hash, so the
            // widget finds the filled bytes when it is first built.
            ui.frame([&] { memset(kiv_state_get(ctx, kiv_id_hash(ctx, "x"), 4096), fill, 4096); });
            for (int i = 0; i < 3; i++) ui.frame([&] { c.call(ctx, words, &entry); });
            const kiv_item* it = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "x"));
            if (it) {
                EXPECT_TRUE(isfinite(it->w) && isfinite(it->h)) << c.name << " " << (int)fill;
                // A finite check alone would let a size near 3.4e38 through, so the width is
                // bounded as well.
                EXPECT_LT(it->w, 2000.0f) << c.name << " " << (int)fill;
            }
        }
    }
}

} // namespace
} // namespace text_slots_test
