// The spotlight card: the glow's fade and centre (following the pointer, staying where
// it left), the glow's size, the beam's path and its clip squares, the frames it asks
// for, nesting, and ends without a card.
#include "support/ui.h"
#include "widgets/shell/internal.h"

#include <math.h>

#include <vector>

using kivtest::Ui;

namespace spotlight_test {

// A window with one card `w` x `h` at (200, 200), and optionally a card inside it.
struct SpotWindow {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_spotlight_options options{};
    bool nested = false;
    uint32_t id = 0, inner = 0;

    SpotWindow(float w, float h, const kiv_ctx_options* o = nullptr) : ui(o) {
        kiv_ctx_set_display(ctx, 1400.0f, 700.0f, 1.0f);
        options.width = {KIV_SIZE_FIXED, w};
        options.height = {KIV_SIZE_FIXED, h};
        // Both names are hashed with no scope open. That fits the inner card too, because a card
        // does not open an id scope for its content.
        id = kiv_id_hash(ctx, "card");
        inner = kiv_id_hash(ctx, "inner");
    }
    void build() {
        kiv_box_options page{};
        // The padding puts the card's corner at (200, 200), which the pointer positions in the
        // tests rely on.
        page.pad = 200.0f;
        kiv_column_begin(ctx, &page);
        kiv_spotlight_begin(ctx, "card", &options);
        if (nested) {
            kiv_spotlight_options small{};
            small.width = {KIV_SIZE_FIXED, 60.0f};
            small.height = {KIV_SIZE_FIXED, 40.0f};
            kiv_spotlight_begin(ctx, "inner", &small);
            kiv_spotlight_end(ctx);
        }
        kiv_spotlight_end(ctx);
        kiv_item_parent_pop(ctx);
    }
    // The time step can be set so that the beam can be brought to an exact moment; the other tests
    // run at 60 frames a second.
    const kiv_draw_data* frame(float dt = 1.0f / 60.0f) {
        return ui.frame([&] { build(); }, dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Needs a frame that has built the card, since the state block comes into being there.
    const kiv_spotlight_state& state(uint32_t of) {
        return *(const kiv_spotlight_state*)kivtest::state_block(ctx, of, sizeof(kiv_spotlight_state));
    }
    kiv_color light() { return kiv_kit_accent_or_foreground(ctx); }
};

// The card outlines drawn in a colour, each with the clip its command draws under.
std::vector<kiv_rect> outline_clips(const kiv_draw_data* dd, kiv_color border, kiv_rect card) {
    // The outlines have the card's full size and the clip decides which part shows. They are
    // matched by border colour, x and width, and returned in drawing order.
    std::vector<kiv_rect> out;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
        if (q.mode == KIV_VERTEX_MODE_BOX && q.border == border && fabsf(q.x - card.x) < 0.01f &&
            fabsf(q.w - card.w) < 0.01f) {
            const float* c = dd->commands[q.command].clip;
            out.push_back(kiv_rect{c[0], c[1], c[2], c[3]});
        }
    return out;
}

TEST(Spotlight, TheGlowFollowsThePointerAndStaysWhereItLeft) {
    SpotWindow w(300.0f, 200.0f);
    w.frame();
    // Set although the pointer has not been over the card, so the glow has a centre before its
    // first fade.
    EXPECT_EQ(w.state(w.id).centred, 1); // the first frame sets the centre
    w.ui.move(250.0f, 260.0f);
    w.frames(2);
    EXPECT_FLOAT_EQ(w.state(w.id).cx, 250.0f);
    w.ui.move(420.0f, 330.0f);
    w.frames(40);
    EXPECT_FLOAT_EQ(w.state(w.id).cx, 420.0f);
    EXPECT_FLOAT_EQ(w.state(w.id).cy, 330.0f);
    EXPECT_FLOAT_EQ(w.state(w.id).fade, 1.0f);

    w.ui.move(900.0f, 600.0f);
    // Long enough for the fade to have begun but not ended. The centre must stay at the last point
    // inside the card while the light goes out, not run after the pointer.
    w.frames(3);
    EXPECT_GT(w.state(w.id).fade, 0.0f);
    EXPECT_LT(w.state(w.id).fade, 1.0f);
    EXPECT_FLOAT_EQ(w.state(w.id).cx, 420.0f);
    EXPECT_FLOAT_EQ(w.state(w.id).cy, 330.0f);
    w.frames(60);
    EXPECT_FLOAT_EQ(w.state(w.id).fade, 0.0f);
}

TEST(Spotlight, WithAnimationsOffTheGlowSwitchesAndTheBeamStands) {
    SpotWindow w(100.0f, 50.0f);
    w.options.beam = 1;
    kiv_anim_set_off(w.ctx, 1);
    w.frame();
    w.ui.move(250.0f, 220.0f);
    // A single frame takes the fade all the way to 1, as no animation runs in between.
    w.frame();
    EXPECT_FLOAT_EQ(w.state(w.id).fade, 1.0f);
    w.ui.move(900.0f, 600.0f);
    const kiv_draw_data* dd = w.frame();
    EXPECT_FLOAT_EQ(w.state(w.id).fade, 0.0f);
    // The beam option is on, yet no more frames are asked for, and no outline in the beam's colour
    // is drawn.
    EXPECT_EQ(w.ctx->want_frame, 0);
    const kiv_color beam = kiv_color_scale_alpha(w.light(), 1.0f / 12.0f);
    EXPECT_TRUE(outline_clips(dd, beam, kiv_state_rect(w.ctx, w.id)).empty());
}

TEST(Spotlight, AsksForFramesOnlyWhileSomethingMoves) {
    struct Case {
        bool beam;
        bool pointer_over;
        bool frames;
    };
    const Case cases[] = {
        {true, false, true},   // the beam runs
        {false, false, false}, // nothing moves
        {false, true, false},  // the glow rests under a still pointer
    };
    for (const Case& c : cases) {
        SpotWindow w(100.0f, 50.0f);
        w.options.beam = c.beam ? 1 : 0;
        w.ui.move(c.pointer_over ? 250.0f : 900.0f, c.pointer_over ? 220.0f : 600.0f);
        // Lets the glow finish fading in, so the third case looks at a glow at rest and not at its
        // animation.
        w.frames(60);
        EXPECT_EQ(w.ctx->want_frame != 0, c.frames) << c.beam << c.pointer_over;
    }
}

TEST(Spotlight, TheBeamRunsClockwiseFromTheTopLeftCorner) {
    struct Case {
        float time;
        float x, y; // on a 100 x 50 card at the origin
    };
    // The beam covers 140 pixels a second along an outline of 300. After 1 second it has done the
    // top's 100 and 40 down the right side. After 1.5 it is at 210, which is 60 along the bottom
    // from the right, so x = 40. After 2 it is at 280, 30 up the left side, so y = 20.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},    {0.5f, 70.0f, 0.0f},   {1.0f, 100.0f, 40.0f},
        {1.5f, 40.0f, 50.0f},  {2.0f, 0.0f, 20.0f},   {2.5f, 50.0f, 0.0f}, // 350 wraps to 50
    };
    for (const Case& c : cases) {
        const kiv_vec2 p = kiv_spotlight_beam_point(kiv_rect{0.0f, 0.0f, 100.0f, 50.0f}, c.time);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.time;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.time;
    }
    // A card without size has an outline of length 0 to wrap around; the result is its corner.
    const kiv_vec2 flat = kiv_spotlight_beam_point(kiv_rect{5.0f, 6.0f, 0.0f, 0.0f}, 3.0f);
    EXPECT_EQ(flat.x, 5.0f);
    EXPECT_EQ(flat.y, 6.0f);
}

TEST(Spotlight, TheBeamLightsTwelveOutlinesInShrinkingSquares) {
    struct Case {
        int frames; // of a quarter second each
        float x, y; // the beam on the card at (200, 200)
    };
    // The same path moved to (200, 200): 4 quarters are 1 second and 140 pixels, 100 across and 40
    // down; 8 quarters are 280 pixels, 30 up the left side from y = 250.
    const Case cases[] = {{4, 300.0f, 240.0f}, {8, 200.0f, 220.0f}};
    for (const Case& c : cases) {
        SpotWindow w(100.0f, 50.0f);
        w.options.beam = 1;
        w.ui.move(900.0f, 600.0f);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < c.frames; i++) dd = w.frame(0.25f);
        // The expected points hold only if the clock stands at this time; a quarter is exact in
        // binary, so the sum has no rounding error.
        ASSERT_DOUBLE_EQ(kiv_ctx_time(w.ctx), 0.25 * c.frames);
        const kiv_rect card = kiv_state_rect(w.ctx, w.id);
        ASSERT_FLOAT_EQ(card.x, 200.0f);
        // Each outline carries a twelfth of the light's alpha. The squares lie inside one another,
        // so the strokes pile up close to the beam and thin out away from it.
        const auto clips = outline_clips(dd, kiv_color_scale_alpha(w.light(), 1.0f / 12.0f), card);
        ASSERT_EQ(clips.size(), 12u) << c.frames;
        for (size_t i = 0; i < clips.size(); i++) {
            // Half the side of square i: 70 for the first, 35 for the seventh and about 5.8 for
            // the last, so none of them is empty.
            const float half = (1.0f - (float)i / 12.0f) * 70.0f;
            // Clips are snapped outward to whole pixels.
            EXPECT_NEAR(clips[i].x, c.x - half, 1.0f) << i;
            EXPECT_NEAR(clips[i].y, c.y - half, 1.0f) << i;
            // Twice the tolerance of the position, because both edges may have been moved outward
            // by up to a pixel.
            EXPECT_NEAR(clips[i].w, 2.0f * half, 2.0f) << i;
            EXPECT_NEAR(clips[i].h, 2.0f * half, 2.0f) << i;
        }
    }
}

TEST(Spotlight, TheGlowGrowsWithTheCardUpToItsCap) {
    struct Case {
        int dark;
        float w, h;
        float l;     // glow size
        float share; // of the colour's alpha at full fade
    };
    // The first two cases differ only in the theme, which changes the alpha share and not the
    // size. The third is five times as wide, yet its glow stops at 220.
    const Case cases[] = {{1, 200.0f, 100.0f, 90.0f, 0.16f}, {0, 200.0f, 100.0f, 90.0f, 0.1f}, {1, 1000.0f, 100.0f, 220.0f, 0.16f}};
    for (const Case& c : cases) {
        kiv_ctx_options o{};
        o.dark = c.dark;
        SpotWindow w(c.w, c.h, &o);
        w.frame();
        // Inside the card in all three cases, the smallest of which spans 200 to 400 by 200 to
        // 300.
        w.ui.move(260.0f, 240.0f);
        w.frames(60);
        const auto glows = kivtest::find_quads(kivtest::drawn_quads(w.frame()), {.mode = KIV_VERTEX_MODE_SHADOW});
        ASSERT_EQ(glows.size(), 1u) << c.w;
        EXPECT_NEAR(glows[0].w, c.l, 0.01f) << c.w;
        EXPECT_NEAR(glows[0].x + glows[0].w * 0.5f, 260.0f, 0.01f) << c.w;
        // The shadow's parameter grows with the glow: 27 for a size of 90 and 66 for 220.
        EXPECT_NEAR(glows[0].param, 0.3f * c.l, 0.01f) << c.w;
        EXPECT_EQ(glows[0].color, kiv_color_scale_alpha(w.light(), c.share)) << c.w;
    }
}

TEST(Spotlight, NestedCardsKeepTheirOwnGlow) {
    SpotWindow w(300.0f, 200.0f);
    w.nested = true;
    w.frame();
    const kiv_rect inner = kiv_state_rect(w.ctx, w.inner);
    w.ui.move(inner.x + 10.0f, inner.y + 10.0f);
    w.frames(60);
    // A pointer over the inner card is over the outer one as well, so both are fully lit.
    EXPECT_FLOAT_EQ(w.state(w.id).fade, 1.0f);
    EXPECT_FLOAT_EQ(w.state(w.inner).fade, 1.0f);
    // Well past the inner card's 60 x 40 but still within the outer one.
    w.ui.move(inner.x + 200.0f, inner.y + 100.0f);
    w.frames(60);
    EXPECT_FLOAT_EQ(w.state(w.id).fade, 1.0f);
    EXPECT_FLOAT_EQ(w.state(w.inner).fade, 0.0f);
    // The inner centre stays where the pointer was last inside that card, while the outer one goes
    // on following.
    EXPECT_FLOAT_EQ(w.state(w.inner).cx, inner.x + 10.0f);
    EXPECT_FLOAT_EQ(w.state(w.id).cx, inner.x + 200.0f);
}

TEST(Spotlight, EndsWithoutACardPopNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        const int32_t depth = kiv_kit_parent_depth(ctx);
        kiv_spotlight_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
        // Two cards are left open, one in the other, so the next frame shows that the whole
        // nesting is dropped and not just its innermost card.
        kiv_spotlight_begin(ctx, "open", nullptr);
        kiv_spotlight_begin(ctx, "inner", nullptr);
    });
    // Cards left open are forgotten when the next frame begins.
    ui.frame([&] {
        const int32_t depth = kiv_kit_parent_depth(ctx);
        kiv_spotlight_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
    });
}

} // namespace spotlight_test
