// Typewriter and text reveal: the text hashes, the typing rate with its boost, whole
// characters, the delay and its wake-up, appending against changing the seen text, the
// caret, the word stagger and rise, and both with animations off.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

namespace text_motion_test {
namespace {

using kivtest::Ui;

// Runs the context past its first frames, which ask for frames of their own.
void warm(Ui& ui) {
    // The checks below that no frame is wanted depend on this; otherwise the context's own
    // requests would be counted as the widget's.
    for (int i = 0; i < 3; i++) ui.frame();
}

struct Typed {
    int done = -1;
    int32_t index = -1;
};

// A typewriter under the label "tw" in a context whose clock starts at the first frame.
struct Typewriter {
    Ui ui;
    // Initialised from ui, so the declaration order matters.
    kiv_ctx* ctx = ui.ctx();
    kiv_text_effect_options o{};
    Typed last;
    Typewriter() { warm(ui); }
    // The given dt already counts for typing on the very first frame, which lets a test check a
    // rate with a single call.
    Typed frame(const std::string& text, float dt = 1.0f / 60.0f) {
        ui.frame([&] {
            last.done = kiv_typewriter(ctx, "tw", text.c_str(), &o);
            last.index = kiv_kit_item_count(ctx) - 1;
        }, dt);
        return last;
    }
    kiv_typewriter_state* state() {
        // Finds the widget's stored state by the same label hash and size, so both must match what
        // the typewriter itself uses. Call frame first, since the state comes from running the
        // widget.
        return (kiv_typewriter_state*)kivtest::state_block(ctx, kiv_id_hash(ctx, "tw"), sizeof(kiv_typewriter_state));
    }
    const kiv_item* item() { return kiv_item_at(ctx, last.index); }
};

TEST(Typewriter, HashesStartFromTheirOwnBases) {
    Typewriter t;
    t.frame("");
    // An empty text adds no bytes, so the stored hash is the starting value itself; the reveal
    // below starts from a different one.
    EXPECT_EQ(t.state()->text_hash, 306881456u);
    Ui ui;
    ui.frame([&] { kiv_text_reveal(ui.ctx(), "rv", "", nullptr); });
    auto* rv = (kiv_text_reveal_state*)kivtest::state_block(ui.ctx(), kiv_id_hash(ui.ctx(), "rv"),
                                                            sizeof(kiv_text_reveal_state));
    ASSERT_NE(rv, nullptr);
    EXPECT_EQ(rv->text_hash, 0x3da433fau);
}

TEST(Typewriter, TypesAtItsRateAndFasterWhenFarBehind) {
    struct Case {
        const char* name;
        std::string text;
        float speed, dt;
        int32_t shown; // bytes after one frame
    };
    // Bytes shown are rate times dt: 40 * 0.125 = 5 and 45 * 0.2 = 9, with zero and NaN speeds
    // using 45. With 720 bytes hidden the rate is multiplied by 720 / 120 = 6, giving 30. One byte
    // due inside a 2-byte character shows both bytes, and 1000 due on a 3-byte text stops at 3.
    const Case cases[] = {
        {"boost 720 hidden at 40/s", std::string(720, 'a'), 40.0f, 0.125f, 30},
        {"plain rate", std::string(100, 'a'), 40.0f, 0.125f, 5},
        {"default 45/s", std::string(100, 'a'), 0.0f, 0.2f, 9},
        {"not a rate", std::string(100, 'a'), NAN, 0.2f, 9},
        {"a 2-byte character whole", "\xC3\xA9\xC3\xA9\xC3\xA9", 10.0f, 0.1f, 2},
        {"past the end", "abc", 1000.0f, 1.0f, 3},
    };
    for (const Case& c : cases) {
        Typewriter t;
        t.o.speed = c.speed;
        const Typed r = t.frame(c.text, c.dt);
        EXPECT_EQ(t.state()->shown, c.shown) << c.name;
        // Done is reported in the same frame that shows the last byte, which here happens only in
        // the last case.
        EXPECT_EQ(r.done, c.shown == (int32_t)c.text.size() ? 1 : 0) << c.name;
        // Another frame is wanted in every case, including the one that has just finished.
        EXPECT_EQ(kiv_ctx_wants_frame(t.ctx) != 0, true) << c.name;
    }
}

TEST(Typewriter, BoostFadesToThePlainRateForTheLast120Bytes) {
    Typewriter t;
    t.o.speed = 40.0f;
    const std::string text(600, 'a');
    // The factor is hidden / 120 = 5, so 40 * 5 * 0.1 = 20 bytes.
    t.frame(text, 0.1f); // 600 hidden: 5x, 20 bytes
    EXPECT_EQ(t.state()->shown, 20);
    while (t.state()->shown < 480) t.frame(text, 0.1f);
    const int32_t before = t.state()->shown;
    t.frame(text, 0.1f);
    // The factor never drops below 1: with at least 480 of 600 shown, a frame types 40 * 0.1 = 4
    // bytes.
    EXPECT_EQ(t.state()->shown - before, 4) << "120 or fewer hidden: the plain rate";
}

TEST(Typewriter, WaitsForItsDelayByAWakeUp) {
    Typewriter t;
    t.o.delay = 0.5f;
    t.frame("Hello there");
    EXPECT_EQ(t.state()->shown, 0);
    // The wait is measured from the first frame with this label, so the full 0.5 s is still ahead
    // here, and 0.2 s remains after a further 0.3 s.
    EXPECT_NEAR(kiv_ctx_wake_delay(t.ctx), 0.5f, 1e-3f);
    EXPECT_FALSE(kiv_ctx_wants_frame(t.ctx)) << "a wake-up, not a frame each frame";
    t.frame("Hello there", 0.3f);
    EXPECT_EQ(t.state()->shown, 0);
    EXPECT_NEAR(kiv_ctx_wake_delay(t.ctx), 0.2f, 1e-3f);
    // Now 0.55 s have passed, so the delay is over and typing begins in this frame.
    t.frame("Hello there", 0.25f);
    EXPECT_GT(t.state()->shown, 0);
}

TEST(Typewriter, AppendingGoesOnAndChangingTheSeenTextRestarts) {
    Typewriter t;
    t.o.speed = 30.0f;
    t.frame("Hello", 0.1f);
    EXPECT_EQ(t.state()->shown, 3);
    // The bytes already shown are unchanged, so 30 * 0.1 = 3 more are added to the 3 before.
    t.frame("Hello world", 0.1f);
    EXPECT_EQ(t.state()->shown, 6) << "streaming: from where it was";
    // Saved before the restart, to show that the start time moves along with the count.
    const double started = t.state()->started;
    t.frame("Jello world", 0.1f);
    EXPECT_EQ(t.state()->shown, 3) << "a seen byte changed: from the start";
    EXPECT_GT(t.state()->started, started);
    // Shorter than the 3 bytes already shown, so the count must come back inside the new text
    // rather than point past its end.
    t.frame("Je", 0.1f);
    EXPECT_LE(t.state()->shown, 2) << "a shorter text restarts inside it";
    EXPECT_EQ(t.state()->length, 2);
}

TEST(Typewriter, LeftoverOfALongFrameDoesNotTypeTheNextAppendAtOnce) {
    Typewriter t;
    t.o.speed = 45.0f;
    t.frame("abc", 1.0f); // owes 45, the text has 3
    EXPECT_EQ(t.state()->shown, 3);
    // The 42 bytes owed beyond the text are dropped; just a fraction of a byte may be carried
    // over.
    EXPECT_LT(t.state()->carry, 1.0f);
    t.frame("abcdefghijklmnop", 1.0f / 60.0f);
    // One frame at 45 per second owes 0.75 of a byte, and with a carry below 1 that makes at most
    // one whole byte more: 3 + 1.
    EXPECT_LE(t.state()->shown, 4);
}

TEST(Typewriter, EverythingAtOnceWithAnimationsOff) {
    Typewriter t;
    kiv_anim_set_off(t.ctx, 1);
    // The delay and caret are set to show that both are ignored once animations are off.
    t.o.delay = 3.0f;
    t.o.caret = 1;
    const Typed r = t.frame("A whole reply at once");
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(t.item()->glyph_color, nullptr);
    EXPECT_FALSE(kiv_ctx_wants_frame(t.ctx));
    // A negative delay means no wake-up is pending.
    EXPECT_LT(kiv_ctx_wake_delay(t.ctx), 0.0f);
}

TEST(Typewriter, CaretSitsRightOfTheFirstHiddenGlyphWhileTyping) {
    Typewriter t;
    t.o.speed = 30.0f;
    t.o.caret = 1;
    t.o.size = 20.0f;
    t.frame("Hello world", 0.1f); // "Hel" shown
    // A frame of zero length captures the drawing without typing further, so "Hel" is still what
    // is shown.
    const kiv_draw_data* dd = t.ui.frame([&] { kiv_typewriter(t.ctx, "tw", "Hello world", &t.o); }, 0.0f);
    const kiv_item* it = kiv_item_at(t.ctx, kiv_kit_item_count(t.ctx) - 1);
    const kiv_color accent = kiv_kit_accent_or_foreground(t.ctx);
    const std::vector<kivtest::DrawnQuad> carets = kivtest::boxes_with_color(kivtest::drawn_quads(dd), accent);
    ASSERT_EQ(carets.size(), 1u);
    const float h = kiv_text_block_height(t.ctx, it->font, it->font_size);
    EXPECT_NEAR(carets[0].w, 2.0f, 0.01f);
    EXPECT_NEAR(carets[0].h, 0.76f * h, 0.01f);
    EXPECT_NEAR(carets[0].x, it->x + kiv_text_measure(t.ctx, it->font, it->font_size, "Hel", 3, 0) + 2.0f, 0.6f);
    // The text block of height h is centred in a line of 1.45 times the font size, 29 at size 20.
    // The caret is inset by 0.12 h at top and bottom, which leaves its 0.76 h.
    EXPECT_NEAR(carets[0].y, it->y + (1.45f * it->font_size - h) / 2.0f + 0.12f * h, 0.01f);
    // Only the shown glyphs are drawn, and the caret goes once the text is out.
    const kiv_color ink = kiv_palette_get(t.ctx, KIV_PAL_FOREGROUND);
    const kivtest::DrawnQuad glyphs = kivtest::glyph_bounds(kivtest::drawn_quads(dd), ink);
    EXPECT_LT(glyphs.x + glyphs.w, carets[0].x);
    // The limit keeps a typewriter that never finishes from hanging the test; at 3 bytes a frame,
    // 11 bytes need only a few rounds.
    for (int i = 0; i < 60 && t.last.done != 1; i++) t.frame("Hello world", 0.1f);
    EXPECT_EQ(t.last.done, 1);
    // Draws once more after the end, because the caret must be gone from a frame that starts with
    // everything shown.
    dd = t.ui.frame([&] { kiv_typewriter(t.ctx, "tw", "Hello world", &t.o); });
    EXPECT_TRUE(kivtest::boxes_with_color(kivtest::drawn_quads(dd), accent).empty());
}

// A reveal under "rv" whose clock starts at the first frame.
struct Reveal {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_text_effect_options o{};
    const kiv_item* item = nullptr;
    Reveal() { warm(ui); }
    void frame(const char* text, float dt = 1.0f / 60.0f) {
        int32_t index = -1;
        ui.frame([&] {
            kiv_text_reveal(ctx, "rv", text, &o);
            index = kiv_kit_item_count(ctx) - 1;
        }, dt);
        item = kiv_item_at(ctx, index);
    }
    // Belongs to the last frame and needs one to have run, since item is null until then.
    kiv_text_reveal_glyph_data* data() { return (kiv_text_reveal_glyph_data*)item->glyph_color_data; }
};

TEST(TextReveal, FiveWordsEndAfterFourStaggersAndOneFade) {
    Reveal r;
    const char* text = "one two  three four five";
    // A zero dt puts the clock at the very start of the reveal.
    r.frame(text, 0.0f);
    ASSERT_NE(r.data(), nullptr);
    // The table is indexed by byte and gives the number of the word that byte belongs to, counting
    // from 0.
    EXPECT_EQ(r.data()->words[4], 1) << "two";
    EXPECT_EQ(r.data()->words[8], 1) << "the second space stays with the word before it";
    EXPECT_EQ(r.data()->words[9], 2) << "three";
    // The fifth word starts 4 * 0.045 = 0.18 s in and fades for 0.55 s, so the reveal ends at 0.73
    // s. This frame stands at 0.72 s and the next at 0.74 s.
    r.frame(text, 0.72f);
    EXPECT_EQ(r.item->glyph_color, kiv_text_reveal_glyph);
    EXPECT_TRUE(kiv_ctx_wants_frame(r.ctx));
    r.frame(text, 0.02f);
    EXPECT_EQ(r.item->glyph_color, nullptr) << "plain after 0.73 s";
    EXPECT_FALSE(kiv_ctx_wants_frame(r.ctx));
    r.frame("one two three four six", 0.0f);
    EXPECT_EQ(r.item->glyph_color, kiv_text_reveal_glyph) << "a changed text starts again";
}

TEST(TextReveal, WordsRiseAndFadeIn) {
    Reveal r;
    r.frame("alpha beta", 0.0f);
    r.frame("alpha beta", 0.275f);
    kiv_text_reveal_glyph_data* d = r.data();
    const kiv_color ink = 0xC8102030u;
    struct Case {
        int32_t byte;
        float alpha, drop;
    };
    // Progress of the first and second word. The first is at 0.5, giving alpha 0.7 and a drop of 7
    // * 0.125 = 0.875; the second, 0.045 s later, is at about 0.418, giving alpha 0.59 and a drop
    // of 1.38.
    const float b0 = 0.275f / 0.55f, b1 = (0.275f - 0.045f) / 0.55f;
    for (const Case& c : {Case{0, fminf(1.0f, 1.4f * b0), 7.0f * powf(1.0f - b0, 3.0f)},
                          Case{6, fminf(1.0f, 1.4f * b1), 7.0f * powf(1.0f - b1, 3.0f)},
                          Case{99, fminf(1.0f, 1.4f * b0), 7.0f * powf(1.0f - b0, 3.0f)}}) {
        float drop = -1.0f;
        const kiv_color got = kiv_text_reveal_glyph(r.ctx, d, c.byte, 0.0f, 0.0f, &drop, ink);
        // Only the alpha is scaled, so the lower 24 bits stay as given; the ink's alpha of 200
        // becomes about 140 for the first word.
        EXPECT_EQ(got & 0xFFFFFFu, ink & 0xFFFFFFu) << c.byte;
        EXPECT_NEAR((float)(got >> 24), 0xC8 * c.alpha, 1.0f) << c.byte;
        EXPECT_NEAR(drop, c.drop, 1e-3f) << c.byte;
    }
}

TEST(TextReveal, ADelayKeepsEveryGlyphHiddenAndLow) {
    Reveal r;
    r.o.delay = 2.0f;
    r.frame("hidden for now", 0.0f);
    r.frame("hidden for now", 1.9f);
    // The first bytes of the three words. At 1.9 s of a 2 s delay none has begun, so alpha is 0
    // and the drop is the full 7.
    for (int32_t i : {0, 7, 11}) {
        float drop = 0.0f;
        EXPECT_EQ(kiv_text_reveal_glyph(r.ctx, r.data(), i, 0.0f, 0.0f, &drop, 0xFF000000u) >> 24, 0u);
        EXPECT_EQ(drop, 7.0f);
    }
}

TEST(TextReveal, PlainWithAnimationsOff) {
    Reveal r;
    kiv_anim_set_off(r.ctx, 1);
    r.frame("all at once");
    // With no glyph callback the text is drawn whole from its first frame, and no further frame is
    // asked for.
    EXPECT_EQ(r.item->glyph_color, nullptr);
    EXPECT_FALSE(kiv_ctx_wants_frame(r.ctx));
}

} // namespace
} // namespace text_motion_test
