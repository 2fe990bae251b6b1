// Shimmer and gradient text: the still look without animations, the sweep's phase and
// band, the glyph colours at the band's centre and one band away, the gradient's ends
// and middle, its drift, its alpha, and a zero-width item.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

using kivtest::Ui;

// Runs frames until animations are past the context's first frames.
void warm(Ui& ui) {
    for (int i = 0; i < 3; i++) ui.frame();
}

TEST(ShimmerText, StillWithAnimationsOff) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    warm(ui);
    kiv_anim_set_off(ctx, 1);
    // Runs a frame after the switch, so the one examined below starts with animations already off.
    ui.frame();
    int32_t index = -1;
    ui.frame([&] {
        kiv_shimmer_text(ctx, "Thinking", nullptr);
        // The text is the last item added, so its index is one below the count; it is read inside
        // the frame and resolved to an item afterwards.
        index = kiv_kit_item_count(ctx) - 1;
    });
    const kiv_item* it = kiv_item_at(ctx, index);
    // No glyph callback means the whole text is drawn in text_color, a fixed mix 35% of the way
    // from muted to foreground.
    EXPECT_EQ(it->glyph_color, nullptr);
    EXPECT_EQ(it->text_color, kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                            kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.35f));
    // A still text must not keep the application redrawing.
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
}

TEST(ShimmerText, SweepsAtItsSpeed) {
    struct Case {
        float speed;
        double period; // seconds a sweep
    };
    const float inf = INFINITY;
    // Speed counts sweeps per second, so 2 gives 0.5 s. Zero, negative, infinite and NaN speeds
    // all fall back to 0.6, a period of about 1.67 s.
    for (const Case& c : {Case{2.0f, 0.5}, Case{0.0f, 1.0 / 0.6}, Case{-1.0f, 1.0 / 0.6}, Case{inf, 1.0 / 0.6},
                          Case{NAN, 1.0 / 0.6}}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        warm(ui);
        kiv_text_effect_options o{};
        o.speed = c.speed;
        o.size = 20.0f;
        int32_t index = -1;
        ui.frame([&] {
            kiv_shimmer_text(ctx, "Thinking", &o);
            index = kiv_kit_item_count(ctx) - 1;
        }, 0.37f);
        const kiv_item* it = kiv_item_at(ctx, index);
        ASSERT_EQ(it->glyph_color, kiv_shimmer_glyph);
        const auto* d = (const kiv_shimmer_glyph_data*)it->glyph_color_data;
        // The phase is the fraction of the current sweep, from 0 up to 1: with a period of 0.5 s,
        // a clock at 1.2 s is 0.2 s into a sweep, so 0.4. It depends on the context clock and not
        // on when the text first appeared.
        EXPECT_NEAR(d->phase, fmod(kiv_ctx_time(ctx), c.period) / c.period, 1e-5) << c.speed;
        // The band scales with the font size, here 3.2 * 20 = 64.
        EXPECT_FLOAT_EQ(d->band, 3.2f * 20.0f);
        EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    }
}

TEST(ShimmerText, GlyphColoursAcrossTheBand) {
    for (int dark : {0, 1}) {
        kiv_ctx_options co{};
        co.dark = dark;
        Ui ui(&co);
        kiv_ctx* ctx = ui.ctx();
        warm(ui);
        int32_t index = -1;
        ui.frame([&] {
            kiv_shimmer_text(ctx, "Thinking about it", nullptr);
            index = kiv_kit_item_count(ctx) - 1;
        });
        const kiv_item* it = kiv_item_at(ctx, index);
        auto* d = (kiv_shimmer_glyph_data*)it->glyph_color_data;
        // Dark contexts use pure white, while light ones take the foreground colour.
        const kiv_color highlight = dark ? 0xFFFFFFFFu : kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        EXPECT_EQ(d->highlight, highlight);
        // The centre runs from one band left of the item at phase 0 to one band right of it at
        // phase 1, so the highlight enters and leaves beyond the text's edges.
        const float centre = (it->x - d->band) + (it->w + 2.0f * d->band) * d->phase;
        const kiv_color base = it->text_color;
        EXPECT_EQ(kiv_shimmer_glyph(ctx, d, 0, centre, it->y, nullptr, base), highlight);
        EXPECT_EQ(kiv_shimmer_glyph(ctx, d, 0, centre + d->band, it->y, nullptr, base),
                  kiv_color_mix(base, highlight, expf(-2.2f)));
        // At 40 bands the share is too small to change a colour channel, so the base comes back
        // exactly.
        EXPECT_EQ(kiv_shimmer_glyph(ctx, d, 0, centre - 40.0f * d->band, it->y, nullptr, base), base) << "far away";
    }
}

// Builds one gradient text and samples its glyph callback directly, without drawing. Both pointers
// refer to the last frame built, so call build before at, and again after changing options.
struct Gradient {
    Ui ui;
    // Initialised from ui, so it must stay declared after it.
    kiv_ctx* ctx = ui.ctx();
    const kiv_item* item = nullptr;
    kiv_gradient_glyph_data* data = nullptr;
    void build(const kiv_gradient_text_options* o, const char* text = "Gradient heading") {
        int32_t index = -1;
        ui.frame([&] {
            kiv_gradient_text(ctx, text, o);
            index = kiv_kit_item_count(ctx) - 1;
        });
        item = kiv_item_at(ctx, index);
        data = (kiv_gradient_glyph_data*)item->glyph_color_data;
    }
    // The default colour is opaque, which leaves the gradient's own alpha unchanged in the result.
    kiv_color at(float x, kiv_color color = 0xFF000000u) const {
        return kiv_gradient_glyph(ctx, data, 0, x, item->y, nullptr, color);
    }
};

TEST(GradientText, FromToFromAcrossTheWidth) {
    Gradient g;
    kiv_theme_init(g.ctx, 0, 2);
    warm(g.ui);
    g.build(nullptr);
    const kiv_color accent = kiv_palette_get(g.ctx, KIV_PAL_ACCENT);
    // Without caller colours the middle is the accent moved 60% towards the foreground.
    const kiv_color to = kiv_color_mix(accent, kiv_palette_get(g.ctx, KIV_PAL_FOREGROUND), 0.6f);
    EXPECT_EQ(g.data->from, accent);
    EXPECT_EQ(g.data->to, to);
    const float x = g.item->x, w = g.item->w;
    ASSERT_GT(w, 0.0f);
    EXPECT_EQ(g.at(x), accent);
    EXPECT_EQ(g.at(x + w * 0.5f), to);
    EXPECT_EQ(g.at(x + w), accent);
    // The mix rises from 0 at the left edge to 1 in the middle and falls back to 0, so a quarter
    // of the way across it is 0.5.
    EXPECT_EQ(g.at(x + w * 0.25f), kiv_color_mix(accent, to, 0.5f));
    // The two alphas multiply in integers: with an opaque accent, 128 * 255 / 255 stays 128.
    EXPECT_EQ(g.at(x, 0x80000000u) >> 24, (0x80u * (accent >> 24)) / 255u) << "item alpha times mix alpha";
    EXPECT_FALSE(kiv_ctx_wants_frame(g.ctx));
}

TEST(GradientText, NeutralAccentAndCallerColours) {
    Gradient g;
    kiv_theme_init(g.ctx, 1, 0);
    warm(g.ui);
    g.build(nullptr);
    // Accent 0 has no colour of its own to start from, so the gradient begins at the foreground.
    EXPECT_EQ(g.data->from, kiv_palette_get(g.ctx, KIV_PAL_FOREGROUND));
    kiv_gradient_text_options o{};
    o.from = 0xFF0000FFu;
    // One colour is given as a plain value and the other as a palette token; the data must hold
    // the token's resolved colour.
    o.to = KIV_COLOR_TOKEN(KIV_PAL_SUCCESS);
    g.build(&o);
    EXPECT_EQ(g.data->from, 0xFF0000FFu);
    EXPECT_EQ(g.data->to, kiv_palette_get(g.ctx, KIV_PAL_SUCCESS));
}

TEST(GradientText, DriftsOnlyWithAnimations) {
    Gradient g;
    warm(g.ui);
    kiv_gradient_text_options o{};
    o.animate = 1;
    g.build(&o);
    // The drift covers 0.12 of a cycle per second, one full cycle in about 8.3 s.
    EXPECT_NEAR(g.data->phase, fmod(0.12 * kiv_ctx_time(g.ctx), 1.0), 1e-6);
    EXPECT_TRUE(kiv_ctx_wants_frame(g.ctx));
    kiv_anim_set_off(g.ctx, 1);
    g.ui.frame();
    g.build(&o);
    // Turning animations off resets the phase to exactly 0, even with animate still set, so the
    // gradient does not freeze part-way.
    EXPECT_EQ(g.data->phase, 0.0f) << "the still gradient";
    EXPECT_FALSE(kiv_ctx_wants_frame(g.ctx));
}

TEST(GradientText, ZeroWidthItemTakesTheColourAtThePhase) {
    Gradient g;
    warm(g.ui);
    kiv_gradient_text_options o{};
    o.animate = 1;
    // A width of 0 leaves no position across the item to divide by, so the colour can come from
    // the phase alone.
    o.width = {KIV_SIZE_FIXED, 0.0f};
    // Adds 5.2 s, or 0.624 of a cycle, to move the phase away from 0, where the expected colour
    // would simply be the start colour.
    for (int i = 0; i < 4; i++) g.ui.frame(1.3f);
    g.build(&o);
    ASSERT_FLOAT_EQ(g.item->w, 0.0f);
    const float f = g.data->phase;
    // Same rise and fall as across the width: a phase of 0.25 or 0.75 gives a mix of 0.5.
    const float t = f < 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
    const kiv_color expected = kiv_color_mix(g.data->from, g.data->to, t);
    for (float x : {g.item->x, g.item->x + 30.0f, g.item->x - 7.0f}) EXPECT_EQ(g.at(x), expected) << x;
}

} // namespace
