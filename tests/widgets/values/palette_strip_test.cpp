// The palette strip driven through the public calls: the palette's random state and
// OKLCH colours against an oracle, locks and the 16-swatch limit, the keys.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <math.h>
#include <stdint.h>

#include <vector>

using kivtest::Ui;

namespace {

// The palette's oracle: xorshift32 from 0x9E3779B9 for a zero state, and the draws of
// a generation written out again.
struct Oracle {
    // The generator's state, compared with the caller's seed after a shuffle to count the draws.
    uint32_t x;
    // Xorshift never leaves zero, hence the replacement. The top 24 bits divided by 2^24 fit a
    // float exactly and give a value from 0 up to, but not including, 1.
    float next() {
        if (!x) x = 0x9E3779B9u;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return (float)(x >> 8) / 16777216.0f;
    }
};

// Six grey swatches with the arrays and the state that the caller owns. body() reads the vectors
// anew on each call, so a test may resize them between frames, but colors and locks have to keep
// the same length.
struct PaletteRig {
    Ui ui;
    std::vector<kiv_color> colors = std::vector<kiv_color>(6, 0xFF808080u);
    std::vector<uint8_t> locks = std::vector<uint8_t>(6, 0);
    uint32_t seed = 0;
    kiv_palette_strip_options o = {};
    uint32_t result = 0;
    bool with_locks = true;
    PaletteRig() {
        kiv_ctx_set_display(ui.ctx(), 700, 200, 1.0f);
        // The options keep the address of this object's seed; a copied rig would still draw from
        // the first one's state.
        o.seed = &seed;
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "Palette"); }
    uint32_t swatch(int32_t i) const { return kiv_id_hash_int(id() ^ 0x9a11u, i); }
    void body() {
        result = kiv_palette_strip(ctx(), "Palette", colors.data(), with_locks ? locks.data() : nullptr,
                                   (int32_t)colors.size(), &o);
    }
    // A click takes several frames and result holds the bits of the latest one, so they are
    // gathered over the whole click. Bit 2 tells that Shuffle was pressed, bit 1 that colours or
    // locks changed.
    uint32_t click(uint32_t target) {
        uint32_t bits = 0;
        ui.click_through(target, [&] {
            body();
            bits |= result;
        });
        return bits;
    }
};

TEST(PaletteStrip, ShuffleDrawsFromTheCallersState) {
    PaletteRig p;
    p.locks[1] = 1;
    const kiv_color kept = p.colors[1];
    EXPECT_EQ(p.click(p.id() ^ 0x7001u), 3u);
    Oracle r{0};
    // The base hue is the first draw and is shared by the whole palette, so it comes before the
    // loop.
    const float base = 360.0f * r.next();
    EXPECT_NEAR(base, 113.97f, 0.01f);
    for (size_t i = 0; i < p.colors.size(); i++) {
        if (i == 1) {
            EXPECT_EQ(p.colors[i], kept) << "a locked swatch keeps its colour and takes no draws";
            continue;
        }
        // Each unlocked swatch takes four draws in this order: an offset of up to 60 degrees
        // either way, a one in four chance of the opposite hue, the lightness, the chroma.
        // Swapping two of them changes the colours from there on.
        float hue = base + (r.next() - 0.5f) * 120.0f;
        if (r.next() < 0.25f) hue += 180.0f;
        const float l = 0.28f + 0.64f * r.next();
        const float c = (1.0f - fabsf(l - 0.6f)) * (0.02f + 0.13f * r.next());
        // Adding 360 before fmodf keeps the hue from going negative: a base of 10 with an offset
        // of -50 gives 320. The colours are compared exactly, so the float arithmetic has to match
        // the widget's step by step.
        EXPECT_EQ(p.colors[i], kiv_color_oklch(l, c, fmodf(hue + 360.0f, 360.0f)) | 0xFF000000u) << i;
    }
    // The state is written back after 1 + 5 * 4 = 21 draws, so the next shuffle goes on from
    // there.
    EXPECT_EQ(p.seed, r.x);
    // One colour from a zero state: the base hue and four draws.
    PaletteRig one;
    one.colors.assign(1, 0xFF808080u);
    one.locks.assign(1, 0);
    one.click(one.id() ^ 0x7001u);
    EXPECT_EQ(one.seed, 0xE6336D1Fu);
    EXPECT_EQ(one.colors[0], p.colors[0]) << "the same first colour as the longer palette";
    // Every swatch locked: only the base hue's draw.
    std::fill(p.locks.begin(), p.locks.end(), 1);
    const std::vector<kiv_color> before = p.colors;
    const uint32_t state = p.seed;
    p.click(p.id() ^ 0x7001u);
    EXPECT_EQ(p.colors, before);
    Oracle once{state};
    once.next();
    EXPECT_EQ(p.seed, once.x);
    // Without a state Shuffle reports itself and changes nothing.
    p.o.seed = nullptr;
    EXPECT_EQ(p.click(p.id() ^ 0x7001u), 2u);
    EXPECT_EQ(p.colors, before);
}

// A lock toggles on each click and is reported both ways. Without a locks array the same click
// changes and reports nothing.
TEST(PaletteStrip, LocksLimitsAndBadInput) {
    PaletteRig p;
    EXPECT_EQ(p.click(p.swatch(2)), 1u);
    EXPECT_EQ(p.locks[2], 1);
    EXPECT_EQ(p.click(p.swatch(2)), 1u);
    EXPECT_EQ(p.locks[2], 0);
    p.with_locks = false;
    EXPECT_EQ(p.click(p.swatch(2)), 0u) << "no locks array: nothing to toggle";
    // Twenty colours show sixteen swatches.
    PaletteRig many;
    many.colors.assign(20, 0xFF204080u);
    many.locks.assign(20, 0);
    many.ui.frame([&] { many.body(); });
    EXPECT_NE(kivtest::item_with_id(many.ctx(), many.swatch(15)), nullptr);
    EXPECT_EQ(kivtest::item_with_id(many.ctx(), many.swatch(16)), nullptr);
    // A null array or no colours build nothing.
    PaletteRig none;
    none.ui.frame([&] {
        none.result = kiv_palette_strip(none.ctx(), "Palette", nullptr, nullptr, 4, nullptr);
    });
    EXPECT_EQ(none.result, 0u);
    EXPECT_EQ(kivtest::item_with_id(none.ctx(), none.id()), nullptr);
    none.ui.frame([&] {
        none.result = kiv_palette_strip(none.ctx(), "Palette", none.colors.data(), nullptr, 0, nullptr);
    });
    EXPECT_EQ(kivtest::item_with_id(none.ctx(), none.id()), nullptr);
}

TEST(PaletteStrip, KeysMoveBetweenSwatchesAndTheLitOneWidens) {
    for (int32_t direction : {KIV_DIRECTION_LTR, KIV_DIRECTION_RTL}) {
        kiv_ctx_options options{};
        options.text_direction = direction;
        // Lends its arrays and options only. The text direction is given when a Ui is made, so the
        // strip runs in the second Ui below.
        PaletteRig p;
        Ui ui(&options);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 700, 200, 1.0f);
        // With animations off the widths jump to their end values, so 1.6 and 1.0 can be checked
        // without waiting.
        kiv_anim_set_off(ctx, 1);
        const auto body = [&] {
            kiv_palette_strip(ctx, "Palette", p.colors.data(), p.locks.data(), 6, &p.o);
        };
        const uint32_t row = kiv_id_hash(ctx, "Palette") ^ 0x9a11u;
        ui.frames(2, body);
        // Tabs until swatch 2 has the focus, at most 20 times, so a strip that never takes it
        // fails the assertion below and does not hang.
        for (int n = 0; n < 20 && kiv_focus_id(ctx) != kiv_id_hash_int(row, 2); n++) {
            ui.key(KIV_KEY_TAB);
            ui.frame(body);
        }
        ASSERT_EQ(kiv_focus_id(ctx), kiv_id_hash_int(row, 2));
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, kiv_id_hash_int(row, 2))->width.value, 1.6f) << "lit by the focus";
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, kiv_id_hash_int(row, 3))->width.value, 1.0f);
        ui.key(KIV_KEY_RIGHT);
        ui.frames(2, body);
        // Right follows the screen and not the index: from swatch 2 it leads to 3, and to 1 where
        // the row runs from right to left.
        const int32_t want = direction == KIV_DIRECTION_RTL ? 1 : 3;
        EXPECT_EQ(kiv_focus_id(ctx), kiv_id_hash_int(row, want)) << direction;
        EXPECT_EQ(p.locks[2], 0) << "keys move the focus, not the locks";
    }
}

} // namespace
