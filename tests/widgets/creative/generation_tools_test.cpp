// The ratio slider, the palette strip and the seed field driven through the public
// calls: the parts and grip read from the draw data, the allowed range with and without
// labels, keys and steps, right to left; the palette's random state and OKLCH colours
// against an oracle, locks and the 16-swatch limit; the seed's rolls, lock and roll time.
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Three widgets run through real frames, each with a rig that owns the values the widget edits and
// rebuilds it in body(). Input goes in between frames; the tests then read the caller's values,
// the result, the items and, for the ratio slider, the quads drawn. Ids are hashed the way the
// widgets hash them, with constants for their inner parts, so a test can find or click one part.
// The palette is checked against a second implementation of its random draws, and the seed field
// against kiv_seed_roll and fixed numbers.
struct RatioRig {
    Ui ui;
    float value = 0.7f;
    float width = 400.0f;
    kiv_ratio_slider_options o = {};
    int result = 0;
    const char* left = "Style";
    const char* right = "Content";
    explicit RatioRig(int32_t direction = KIV_DIRECTION_LTR) : ui(options(direction)) {
        kiv_ctx_set_display(ui.ctx(), 700, 200, 1.0f);
    }
    static const kiv_ctx_options* options(int32_t direction) {
        // Static, so the pointer is still valid when the Ui is built from it. Each direction has
        // its own slot, and a left to right rig never sees the right to left setting.
        static kiv_ctx_options o[4] = {};
        o[direction].text_direction = direction;
        return &o[direction];
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    // Both labels make the id: the right one is hashed with the left one's hash as its seed.
    uint32_t id() const { return kiv_id_hash_bytes(right, (int32_t)strlen(right), kiv_id_hash(ui.ctx(), left)); }
    void body() {
        // Set on each frame, so a test can change width after constructing the rig.
        o.width = kiv_fixed(width);
        kiv_box_options col{};
        col.pad = 20;
        kiv_column_begin(ctx(), &col);
        result = kiv_ratio_slider(ctx(), left, right, &value, &o);
        kiv_item_parent_pop(ctx());
    }
    const kiv_draw_data* frame() { return ui.frame([&] { body(); }); }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    // Null if the slider was not built in the latest frame.
    const kiv_ratio_slider_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx(), id());
        return it ? (const kiv_ratio_slider_data*)it->draw_data : nullptr;
    }
    kiv_rect rect() { return kiv_state_rect(ctx(), id()); }
    // Presses at x (absolute), drags to x2, releases.
    void drag(float x, float x2) {
        const kiv_rect r = rect();
        ui.move(x, r.y + r.h * 0.5f);
        frame();
        ui.press();
        frame();
        ui.move(x2, r.y + r.h * 0.5f);
        frame();
        ui.release();
        frame();
    }
    void focus() {
        // Tab is pressed until the slider has the focus, ten times at most, so a slider that
        // cannot be focused fails instead of looping.
        for (int n = 0; n < 10 && kiv_focus_id(ctx()) != id(); n++) {
            ui.key(KIV_KEY_TAB);
            frame();
        }
        // A failed assertion leaves only this method; the calling test goes on.
        ASSERT_EQ(kiv_focus_id(ctx()), id());
    }
};

TEST(RatioSlider, PartsAndGripFromTheDrawData) {
    RatioRig r;
    r.value = 0.6f;
    r.frames(3);
    const kiv_draw_data* dd = r.frame();
    const kiv_ratio_slider_data* d = r.data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->percent, 60);
    EXPECT_EQ(d->labels, 1) << "both labels fit at 400 px";
    const kiv_rect b = r.rect();
    EXPECT_FLOAT_EQ(b.w, 400.0f);
    // The two parts share the width less an 18 px gap: 400 - 18 = 382. At a position of 0.6 the
    // left part would be 229.2 px wide.
    const float e = d->position * 382.0f;
    const std::vector<kivtest::DrawnQuad> q = kivtest::drawn_quads(dd);
    EXPECT_NE(kivtest::box_at(q, b.x, b.y, e, 52.0f, 0.05f), nullptr) << "the tinted left part";
    EXPECT_NE(kivtest::box_at(q, b.x + e + 18.0f, b.y, 382.0f - e, 52.0f, 0.05f), nullptr) << "the right part";
    // The 4 px grip is centred in the gap, 7 px free on either side, and in the 52 px height, with
    // 8 px above and below its 36.
    const kivtest::DrawnQuad* grip = kivtest::box_at(q, b.x + e + 7.0f, b.y + 8.0f, 4.0f, 36.0f, 0.05f);
    ASSERT_NE(grip, nullptr) << "the grip 9 px right of the left part's end";
    EXPECT_EQ(grip->color, d->grip);
    // The texts sit in their parts in their colours.
    const kivtest::DrawnQuad left_label = kivtest::glyph_bounds(q, d->left_label);
    EXPECT_GE(left_label.x, b.x + 13.0f);
    EXPECT_LE(left_label.x + left_label.w, b.x + e);
    const kivtest::DrawnQuad right_label = kivtest::glyph_bounds(q, d->right_label);
    EXPECT_GE(right_label.x, b.x + e + 18.0f);
    EXPECT_LE(right_label.x + right_label.w, b.x + b.w - 13.0f);
    EXPECT_GT(kivtest::glyph_bounds(q, d->right_percent).w, 0.0f);
    EXPECT_EQ(r.result, 0);
}

TEST(RatioSlider, TheAllowedRangeKeepsRoomForTheTexts) {
    struct Case {
        const char* what;
        float width;
        uint8_t labels;
    };
    float lo_with = 0, lo_without = 0;
    for (const Case& c : {Case{"labels fit", 400.0f, 1}, Case{"only percentages", 200.0f, 0}}) {
        RatioRig r;
        r.width = c.width;
        r.value = 0.5f;
        r.frames(3);
        const kiv_rect b = r.rect();
        // From the middle to 50 px beyond the left edge, so the value ends at the lowest split
        // allowed.
        r.drag(b.x + b.w * 0.5f, b.x - 50.0f);
        ASSERT_NE(r.data(), nullptr);
        EXPECT_EQ(r.data()->labels, c.labels) << c.what;
        // The limit comes from the room the texts need here, not from the fixed 0.05 used when the
        // slider is too narrow.
        EXPECT_GT(r.value, 0.05f) << c.what;
        EXPECT_EQ(r.result, 0) << "the release frame";
        (c.labels ? lo_with : lo_without) = r.value;
        // The left part keeps room for its texts.
        const float p = kiv_text_measure_mono(r.ctx(), r.data()->size, "100%", 4, 1);
        // The left part must hold "100%" and 28 px besides. One hundredth of the travel is allowed
        // as slack, 3.82 px at a width of 400.
        EXPECT_GE(r.value * (c.width - 18.0f) + 0.01f * (c.width - 18.0f), p + 28.0f) << c.what;
    }
    // Compared in pixels, because the two sliders have different travel, 182 and 382 px, and their
    // bare values would not compare.
    EXPECT_LT(lo_without * 182.0f, lo_with * 382.0f) << "without labels the range widens";
    // Below 18 px: 0.05..0.95 and labels shown.
    RatioRig narrow;
    // Narrower than the 18 px gap, so there is no travel left from which to work out a range.
    narrow.width = 12.0f;
    narrow.frames(3);
    EXPECT_EQ(narrow.data()->labels, 1);
    narrow.focus();
    narrow.ui.key(KIV_KEY_HOME);
    narrow.frame();
    EXPECT_FLOAT_EQ(narrow.value, 0.05f);
    narrow.ui.key(KIV_KEY_END);
    narrow.frame();
    EXPECT_FLOAT_EQ(narrow.value, 0.95f);
}

TEST(RatioSlider, ValuesStepsAndRightToLeft) {
    {
        RatioRig r;
        r.value = 1.7f;
        r.frames(3);
        // The percentage shown is clamped although the caller's 1.7 is left alone.
        EXPECT_EQ(r.data()->percent, 100);
        EXPECT_FLOAT_EQ(r.value, 1.7f) << "kept until the user moves the split";
        EXPECT_LT(r.data()->position, 1.0f) << "drawn at the top of the allowed range";
    }
    {
        RatioRig r;
        r.o.step = 0.25f;
        // The travel is 642 px, so 0.25 leaves a part of 160.5 px and both 0.25 and 0.75 lie
        // inside the allowed range.
        r.width = 660.0f;
        r.value = 0.5f;
        r.frames(3);
        r.focus();
        r.ui.key(KIV_KEY_RIGHT);
        r.frame();
        // The keys walk 0.5, 0.75, 0.5, 0.25.
        EXPECT_FLOAT_EQ(r.value, 0.75f);
        r.ui.key(KIV_KEY_LEFT);
        r.frame();
        r.ui.key(KIV_KEY_LEFT);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, 0.25f);
        EXPECT_EQ(r.result, 1);
        r.ui.key(KIV_KEY_HOME);
        r.frame();
        // Home goes to the end of the range itself, which lies strictly between 0 and 0.25 and so
        // is not a multiple of the step.
        EXPECT_GT(r.value, 0.0f) << "Home stops at the low end of the allowed range";
        EXPECT_LT(r.value, 0.25f);
    }
    {
        RatioRig r(KIV_DIRECTION_RTL);
        r.o.tone = KIV_TONE_SUCCESS;
        r.value = 0.5f;
        r.frames(3);
        const kiv_draw_data* dd = r.frame();
        const kiv_ratio_slider_data* d = r.data();
        const kiv_rect b = r.rect();
        const float e = d->position * 382.0f;
        EXPECT_EQ(d->left_fill, kiv_color_scale_alpha(kiv_theme_tone_color(r.ctx(), KIV_TONE_SUCCESS), 0.18f));
        const std::vector<kivtest::DrawnQuad> q = kivtest::drawn_quads(dd);
        // Mirrored: the tinted part ends at the slider's right edge, so it starts e px before it.
        const kivtest::DrawnQuad* tinted = kivtest::box_at(q, b.x + b.w - e, b.y, e, 52.0f, 0.05f);
        ASSERT_NE(tinted, nullptr) << "the tinted part on the right";
        EXPECT_EQ(tinted->color, d->left_fill);
        r.focus();
        r.ui.key(KIV_KEY_RIGHT);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, 0.49f) << "Right decreases right to left";
    }
}

// The palette's oracle: xorshift32 from 0x9E3779B9 for a zero state, and the draws of
// a generation written out again.
struct Oracle {
    uint32_t x;
    float next() {
        // Xorshift maps 0 to 0 for ever, so a zero state is replaced before the first shift.
        if (!x) x = 0x9E3779B9u;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The top 24 bits over 2^24 give a value from 0 up to but not including 1, which a float
        // holds exactly.
        return (float)(x >> 8) / 16777216.0f;
    }
};

// Six opaque grey swatches, none locked, and a zero random state that the options point to.
// with_locks = false passes no lock array at all.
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
        o.seed = &seed;
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "Palette"); }
    // The swatches hang off one derived id and differ by index, so a test can name a swatch that
    // should not exist.
    uint32_t swatch(int32_t i) const { return kiv_id_hash_int(id() ^ 0x9a11u, i); }
    void body() {
        result = kiv_palette_strip(ctx(), "Palette", colors.data(), with_locks ? locks.data() : nullptr,
                                   (int32_t)colors.size(), &o);
    }
    uint32_t click(uint32_t target) {
        // A click spans several frames and body() overwrites result on each, so the bits are
        // gathered over all of them.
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
    // Bit 1 says that something changed and bit 2 that Shuffle was pressed. A lock click gives 1
    // alone, and a shuffle without a state gives 2 alone.
    EXPECT_EQ(p.click(p.id() ^ 0x7001u), 3u);
    Oracle r{0};
    const float base = 360.0f * r.next();
    // Pins the oracle to a known number, so an error in its own generator shows before any colour
    // is compared.
    EXPECT_NEAR(base, 113.97f, 0.01f);
    for (size_t i = 0; i < p.colors.size(); i++) {
        if (i == 1) {
            EXPECT_EQ(p.colors[i], kept) << "a locked swatch keeps its colour and takes no draws";
            continue;
        }
        // The draws must come in this order: hue, flip, lightness, chroma. The hue stays within 60
        // degrees of the base, and a quarter of the swatches move to the opposite side.
        float hue = base + (r.next() - 0.5f) * 120.0f;
        if (r.next() < 0.25f) hue += 180.0f;
        const float l = 0.28f + 0.64f * r.next();
        // Chroma falls off away from a lightness of 0.6. At 0.92 the factor is 0.68, so the
        // largest chroma is 0.15 x 0.68 = 0.102.
        const float c = (1.0f - fabsf(l - 0.6f)) * (0.02f + 0.13f * r.next());
        // The hue can be as low as -60 and fmodf keeps the sign, so 360 is added before wrapping.
        EXPECT_EQ(p.colors[i], kiv_color_oklch(l, c, fmodf(hue + 360.0f, 360.0f)) | 0xFF000000u) << i;
    }
    // Equal end states mean equal numbers of draws: one for the base and four for each of the five
    // unlocked swatches, 21 in all.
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

TEST(PaletteStrip, LocksLimitsAndBadInput) {
    PaletteRig p;
    EXPECT_EQ(p.click(p.swatch(2)), 1u);
    EXPECT_EQ(p.locks[2], 1);
    // A second click on the same swatch unlocks it, and is reported as a change like the first.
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
        // The count of 4 must not be trusted without an array; the options may be null as well.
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
        PaletteRig p;
        // A context of its own, because the rig's is built without a text direction. Only the
        // rig's arrays and options are used here.
        Ui ui(&options);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 700, 200, 1.0f);
        // Without animations the lit swatch has its full width at once, so 1.6 can be compared
        // exactly.
        kiv_anim_set_off(ctx, 1);
        const auto body = [&] {
            kiv_palette_strip(ctx, "Palette", p.colors.data(), p.locks.data(), 6, &p.o);
        };
        // The same derivation as PaletteRig::swatch, hashed in this context.
        const uint32_t row = kiv_id_hash(ctx, "Palette") ^ 0x9a11u;
        ui.frames(2, body);
        for (int n = 0; n < 20 && kiv_focus_id(ctx) != kiv_id_hash_int(row, 2); n++) {
            ui.key(KIV_KEY_TAB);
            ui.frame(body);
        }
        ASSERT_EQ(kiv_focus_id(ctx), kiv_id_hash_int(row, 2));
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, kiv_id_hash_int(row, 2))->width.value, 1.6f) << "lit by the focus";
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, kiv_id_hash_int(row, 3))->width.value, 1.0f);
        ui.key(KIV_KEY_RIGHT);
        ui.frames(2, body);
        // The arrow follows the screen: right to left, the swatch to the right of index 2 is index
        // 1.
        const int32_t want = direction == KIV_DIRECTION_RTL ? 1 : 3;
        EXPECT_EQ(kiv_focus_id(ctx), kiv_id_hash_int(row, want)) << direction;
        EXPECT_EQ(p.locks[2], 0) << "keys move the focus, not the locks";
    }
}

struct SeedRig {
    Ui ui;
    uint32_t seed = 42;
    uint8_t fixed = 0;
    bool with_fixed = true;
    kiv_seed_field_options o = {};
    uint8_t result = 0;
    SeedRig() { kiv_ctx_set_display(ui.ctx(), 600, 200, 1.0f); }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "Seed"); }
    void body() { result = kiv_seed_field(ctx(), "Seed", &seed, with_fixed ? &fixed : nullptr, &o); }
    uint8_t click(uint32_t target) {
        // Gathered over the frames of the click, as in PaletteRig::click.
        uint8_t bits = 0;
        ui.click_through(target, [&] {
            body();
            bits |= result;
        });
        return bits;
    }
    const kiv_seed_number_data* number() {
        // The number is recognised by its draw function, so no id is needed. Null when no such
        // item was built.
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == kiv_seed_number_draw) return (const kiv_seed_number_data*)it->draw_data;
        return nullptr;
    }
};

TEST(SeedField, RollsFromTheOldSeedAndTheCounter) {
    // A roll depends on nothing but the old seed and the counter, so its results can be written
    // down as fixed numbers.
    EXPECT_EQ(kiv_seed_roll(42, 0), 2891746242u);
    EXPECT_EQ(kiv_seed_roll(42, 1), 1127124604u);
    SeedRig s;
    EXPECT_EQ(s.click(s.id() ^ 0xd1ceu), 3);
    EXPECT_EQ(s.seed, 2891746242u);
    ASSERT_NE(s.number(), nullptr);
    // While the number rolls, both the old and the new seed are kept as text.
    EXPECT_STREQ(s.number()->previous, "42");
    EXPECT_STREQ(s.number()->current, "2891746242");
    // Back to the first seed, so the counter is the only thing that differs from the first roll.
    s.seed = 42;
    s.click(s.id() ^ 0xd1ceu);
    EXPECT_EQ(s.seed, 1127124604u) << "the second roll mixes in counter 1";
    for (uint32_t old : {0u, 1u, 999999999u, 4294967295u}) {
        for (int32_t n : {0, 7, 1000}) {
            const uint32_t v = kiv_seed_roll(old, n);
            // Nothing below 1000000000 may come out, and 32 bits end at 4294967295, so a rolled
            // seed has ten digits whatever the old one was, 0 and the maximum included.
            EXPECT_GE(v, 1000000000u) << old << " " << n;
        }
    }
}

TEST(SeedField, TheLockHoldsTheSeed) {
    SeedRig s;
    const uint32_t lock = s.id() ^ 0x7001u;
    s.ui.frames(2, [&] { s.body(); });
    // An open lock shows no text; the word "fixed" appears once the seed is held.
    EXPECT_TRUE(kivtest::text_of(kivtest::item_with_id(s.ctx(), lock)).empty());
    EXPECT_EQ(s.click(lock), 1);
    EXPECT_EQ(s.fixed, 1);
    s.ui.frames(2, [&] { s.body(); });
    bool fixed_text = false;
    for (const kiv_item* it : kivtest::items(s.ctx())) fixed_text |= kivtest::text_of(it) == "fixed";
    EXPECT_TRUE(fixed_text);
    // Held: the dice does nothing and is drawn at 45 %.
    EXPECT_EQ(s.click(s.id() ^ 0xd1ceu), 0);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_FLOAT_EQ(kivtest::item_with_id(s.ctx(), s.id() ^ 0xd1ceu)->opacity, 0.45f);
    // The lock's tooltip names what a click does.
    const kiv_vec2 at = kivtest::centre_of(s.ctx(), lock);
    s.ui.move(at.x, at.y);
    // The pointer rests for 60 frames, about a second, so that the tooltip has time to appear.
    s.ui.frames(60, [&] { s.body(); });
    EXPECT_EQ(kivtest::tooltip_text(s.ctx()), "Use a random seed");
    // Clicking the lock still works while the seed is held; only the dice is blocked.
    EXPECT_EQ(s.click(lock), 1);
    EXPECT_EQ(s.fixed, 0);
    s.ui.move(at.x, at.y);
    s.ui.frames(60, [&] { s.body(); });
    EXPECT_EQ(kivtest::tooltip_text(s.ctx()), "Keep this seed");
}

TEST(SeedField, ARollLastsLongerForMoreDigits) {
    SeedRig s;
    s.click(s.id() ^ 0xd1ceu);
    ASSERT_NE(s.number(), nullptr);
    EXPECT_EQ(s.number()->rolling, 1);
    // 0.35 + 0.05 x 10 digits = 0.85 s; the click's frames took 0.05 s of it.
    s.ui.frames(45, [&] { s.body(); }); // 0.75 s more
    // 0.05 + 0.75 = 0.80 s, just short of the 0.85 s the roll lasts.
    EXPECT_EQ(s.number()->rolling, 1);
    // Six more frames add 0.1 s and bring the total to 0.90 s, past the end.
    s.ui.frames(6, [&] { s.body(); });
    EXPECT_EQ(s.number()->rolling, 0);
    // With animations off a roll shows the new seed at once.
    SeedRig still;
    // Switched off before the click, so the roll never starts to animate.
    kiv_anim_set_off(still.ctx(), 1);
    still.click(still.id() ^ 0xd1ceu);
    EXPECT_EQ(still.number()->rolling, 0);
}

} // namespace
