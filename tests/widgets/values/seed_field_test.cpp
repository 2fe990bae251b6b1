// The seed field driven through the public calls: the seed's rolls, lock and roll time.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <stdint.h>

using kivtest::Ui;

namespace {

// Test bed for one seed field. The seed and the lock flag live here and the widget changes them
// through pointers; clearing with_fixed passes null in place of the flag.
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
    // A click spans several frames and result keeps the last one alone, so the bits of all of them
    // are gathered. A roll comes back as 3, a click on the lock as 1, and a click that does
    // nothing as 0.
    uint8_t click(uint32_t target) {
        uint8_t bits = 0;
        ui.click_through(target, [&] {
            body();
            bits |= result;
        });
        return bits;
    }
    // Finds the number by its draw function, which also makes the cast valid, and returns null if
    // no such item was drawn.
    const kiv_seed_number_data* number() {
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == kiv_seed_number_draw) return (const kiv_seed_number_data*)it->draw_data;
        return nullptr;
    }
};

TEST(SeedField, RollsFromTheOldSeedAndTheCounter) {
    EXPECT_EQ(kiv_seed_roll(42, 0), 2891746242u);
    EXPECT_EQ(kiv_seed_roll(42, 1), 1127124604u);
    SeedRig s;
    EXPECT_EQ(s.click(s.id() ^ 0xd1ceu), 3);
    EXPECT_EQ(s.seed, 2891746242u);
    ASSERT_NE(s.number(), nullptr);
    EXPECT_STREQ(s.number()->previous, "42");
    EXPECT_STREQ(s.number()->current, "2891746242");
    // Puts back the old seed but not the widget's own roll counter, so the same seed now leads to
    // a different roll.
    s.seed = 42;
    s.click(s.id() ^ 0xd1ceu);
    EXPECT_EQ(s.seed, 1127124604u) << "the second roll mixes in counter 1";
    // The ends of the 32-bit range are included: whatever goes in, the roll has ten digits, from
    // 1000000000 up to 4294967295.
    for (uint32_t old : {0u, 1u, 999999999u, 4294967295u}) {
        for (int32_t n : {0, 7, 1000}) {
            const uint32_t v = kiv_seed_roll(old, n);
            EXPECT_GE(v, 1000000000u) << old << " " << n;
        }
    }
}

TEST(SeedField, TheLockHoldsTheSeed) {
    SeedRig s;
    const uint32_t lock = s.id() ^ 0x7001u;
    s.ui.frames(2, [&] { s.body(); });
    // An open lock shows no text; the word appears once the seed is held.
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
    // Sixty frames with the pointer at rest, about a second, give the tooltip time to open.
    s.ui.frames(60, [&] { s.body(); });
    EXPECT_EQ(kivtest::tooltip_text(s.ctx()), "Use a random seed");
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
    EXPECT_EQ(s.number()->rolling, 1);
    // 45 frames are 0.75 s, so a frame is 1/60 s and 0.80 s have passed so far. Six more frames
    // bring it to 0.90 s, past the end at 0.85.
    s.ui.frames(6, [&] { s.body(); });
    EXPECT_EQ(s.number()->rolling, 0);
    // With animations off a roll shows the new seed at once.
    SeedRig still;
    // Switched off before the first frame, so the click's roll never starts to animate.
    kiv_anim_set_off(still.ctx(), 1);
    still.click(still.id() ^ 0xd1ceu);
    EXPECT_EQ(still.number()->rolling, 0);
}

} // namespace
