/*
 * Checks how a style is computed from a dark flag and an accent, and how a context shows that
 * style and fades to another. The Palette tests mostly build a local kiv_style and compare it with
 * fixed words or with a second build. The ThemeTransition tests drive a context through a Harness:
 * a setter resets theme.progress to 0, and the frames after it move the colours in theme.live from
 * theme.from to theme.target until progress is 1. From then on the live colours must equal a fresh
 * build byte for byte, which is why a local build serves as the reference there too.
 */
#include "core/color_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

using kivtest::Harness;

namespace {

// Expected palettes, computed independently (a short double-precision Python
// program following the palette rules: OKLCH greys and tones, accent columns,
// premultiplied OKLab focus-ring mix, series rotated to the accent's nearest base
// hue). Words are kiv_color (0xAABBGGRR), slots 0..41.
struct PaletteCase {
    // The accent comes first here, while kiv_palette_build and theme_options take the dark flag
    // first. Both are int32_t, so swapping them would still compile.
    int32_t accent;
    int32_t dark;
    // Indexed by slot. A row with too few words still compiles and ends in zeros, so a new slot
    // needs its word in each row.
    kiv_color slots[42];
};
// Accents 0, 2 and 4, each light and then dark. To read a word, take slot 11 of {2, 0}: 0xFFEF6205
// is alpha FF, blue EF, green 62, red 05, the colour written kiv_rgb_hex(0x0562EF). The rotation
// shows in slots 29 to 34: the light blue row starts at 0xFFC3762A and has 0xFF00689F fifth, and
// the light amber row holds the same six colours in the same cyclic order but starts at
// 0xFF00689F. Slots 35 to 41 do not rotate and depend on the dark flag alone.
constexpr PaletteCase kExpected[] = {
    {0, 0,
     {0x00000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFF8F8F8u, 0xFF0B0B0Bu,
      0xFF585858u, 0xFF767676u, 0xFFE3E3E3u, 0xFFF0F0F0u, 0xFF949494u, 0xFF353535u,
      0xFF1F1F1Fu, 0x1A353535u, 0xFFFFFFFFu, 0xFF4D7700u, 0xFF02629Fu, 0xFF2D30C9u,
      0xFF9E6D13u, 0xFF1D1D1Du, 0xFFFFFFFFu, 0xFFDCDCDCu, 0xFFD1D1D1u, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0x0D0B0B0Bu, 0x130B0B0Bu, 0x520C0A0Au, 0xE6CF7D1Fu, 0xFFC3762Au,
      0xFF2254B5u, 0xFF5F8D00u, 0xFFC2656Eu, 0xFF00689Fu, 0xFF804DAFu, 0xFF9E6D13u,
      0xFF677400u, 0xFF4D7700u, 0xFF02629Fu, 0xFF542CBBu, 0xFFA23F94u, 0xFFB95068u}},
    {0, 1,
     {0x00000000u, 0xFF121212u, 0xFF181818u, 0xFF1F1F1Fu, 0xFF242424u, 0xFFF2F2F2u,
      0xFFB4B4B4u, 0xFF8C8C8Cu, 0xFF2B2B2Bu, 0xFF222222u, 0xFF676767u, 0xFFBEBEBEu,
      0xFFE1E1E1u, 0x21BEBEBEu, 0xFF121212u, 0xFF9FD655u, 0xFF68BDF2u, 0xFF6C71F2u,
      0xFFF0C47Cu, 0xFFE8E8E8u, 0xFF141414u, 0xFF353535u, 0xFF404040u, 0xFFF5F5F5u,
      0xFF141414u, 0x0DF2F2F2u, 0x13F2F2F2u, 0x8C000000u, 0xE6FFAD55u, 0xFFF1AF73u,
      0xFF6C93E7u, 0xFF99C25Au, 0xFFF1A0A3u, 0xFF4FA2D1u, 0xFFB58CE1u, 0xFFF0C47Cu,
      0xFFC1D537u, 0xFF9FD655u, 0xFF68BDF2u, 0xFF8F73F0u, 0xFFE98FDDu, 0xFFF49DAAu}},
    {2, 0,
     {0x00000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFF8F8F8u, 0xFF0B0B0Bu,
      0xFF585858u, 0xFF767676u, 0xFFE3E3E3u, 0xFFF0F0F0u, 0xFF949494u, 0xFFEF6205u,
      0xFFB74D07u, 0x1FEF6205u, 0xFFFFFFFFu, 0xFF4D7700u, 0xFF02629Fu, 0xFF2D30C9u,
      0xFF9E6D13u, 0xFFEF6205u, 0xFFFFFFFFu, 0xFFDCDCDCu, 0xFFD1D1D1u, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0x0D0B0B0Bu, 0x130B0B0Bu, 0x520C0A0Au, 0xFFFCAE80u, 0xFFC3762Au,
      0xFF2254B5u, 0xFF5F8D00u, 0xFFC2656Eu, 0xFF00689Fu, 0xFF804DAFu, 0xFF9E6D13u,
      0xFF677400u, 0xFF4D7700u, 0xFF02629Fu, 0xFF542CBBu, 0xFFA23F94u, 0xFFB95068u}},
    {2, 1,
     {0x00000000u, 0xFF121212u, 0xFF181818u, 0xFF1F1F1Fu, 0xFF242424u, 0xFFF2F2F2u,
      0xFFB4B4B4u, 0xFF8C8C8Cu, 0xFF2B2B2Bu, 0xFF222222u, 0xFF676767u, 0xFFFFA36Bu,
      0xFFFFC7A4u, 0x38EF6205u, 0xFF26150Bu, 0xFF9FD655u, 0xFF68BDF2u, 0xFF6C71F2u,
      0xFFF0C47Cu, 0xFFF6823Bu, 0xFFFFFFFFu, 0xFF353535u, 0xFF404040u, 0xFFF5F5F5u,
      0xFFFFFFFFu, 0x0DF2F2F2u, 0x13F2F2F2u, 0x8C000000u, 0xFFA36C4Au, 0xFFF1AF73u,
      0xFF6C93E7u, 0xFF99C25Au, 0xFFF1A0A3u, 0xFF4FA2D1u, 0xFFB58CE1u, 0xFFF0C47Cu,
      0xFFC1D537u, 0xFF9FD655u, 0xFF68BDF2u, 0xFF8F73F0u, 0xFFE98FDDu, 0xFFF49DAAu}},
    {4, 0,
     {0x00000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFF8F8F8u, 0xFF0B0B0Bu,
      0xFF585858u, 0xFF767676u, 0xFFE3E3E3u, 0xFFF0F0F0u, 0xFF949494u, 0xFF20ADF3u,
      0xFF00639Cu, 0x2920ADF3u, 0xFF0D1920u, 0xFF4D7700u, 0xFF02629Fu, 0xFF2D30C9u,
      0xFF9E6D13u, 0xFF1AA1EDu, 0xFF031C2Au, 0xFFDCDCDCu, 0xFFD1D1D1u, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0x0D0B0B0Bu, 0x130B0B0Bu, 0x520C0A0Au, 0xFF98D3FAu, 0xFF00689Fu,
      0xFF804DAFu, 0xFFC3762Au, 0xFF2254B5u, 0xFF5F8D00u, 0xFFC2656Eu, 0xFF9E6D13u,
      0xFF677400u, 0xFF4D7700u, 0xFF02629Fu, 0xFF542CBBu, 0xFFA23F94u, 0xFFB95068u}},
    {4, 1,
     {0x00000000u, 0xFF121212u, 0xFF181818u, 0xFF1F1F1Fu, 0xFF242424u, 0xFFF2F2F2u,
      0xFFB4B4B4u, 0xFF8C8C8Cu, 0xFF2B2B2Bu, 0xFF222222u, 0xFF676767u, 0xFF62CBFFu,
      0xFFA1E0FFu, 0x3320ADF3u, 0xFF0D1920u, 0xFF9FD655u, 0xFF68BDF2u, 0xFF6C71F2u,
      0xFFF0C47Cu, 0xFF2AA5E8u, 0xFF031824u, 0xFF353535u, 0xFF404040u, 0xFFF5F5F5u,
      0xFFFFFFFFu, 0x0DF2F2F2u, 0x13F2F2F2u, 0x8C000000u, 0xFF4784A3u, 0xFF4FA2D1u,
      0xFFB58CE1u, 0xFFF1AF73u, 0xFF6C93E7u, 0xFF99C25Au, 0xFFF1A0A3u, 0xFFF0C47Cu,
      0xFFC1D537u, 0xFF9FD655u, 0xFF68BDF2u, 0xFF8F73F0u, 0xFFE98FDDu, 0xFFF49DAAu}},
};

// Options not set here stay 0 through the empty initialiser. The result is returned by value, so
// each test keeps it in a local and hands the Harness its address.
kiv_ctx_options theme_options(int32_t dark, int32_t accent) {
    kiv_ctx_options o = {};
    o.dark = dark;
    o.accent = accent;
    o.no_builtin_fonts = 1;
    return o;
}

TEST(Palette, BuildMatchesIndependentComputation) {
    for (const PaletteCase& c : kExpected) {
        kiv_style s;
        // The row's fields go in the opposite order to their declaration: dark, then accent.
        kiv_palette_build(&s, c.dark, c.accent);
        // EXPECT rather than ASSERT lets one run report each slot that differs, which shows
        // whether a single colour or a whole group has moved.
        for (int k = 0; k < KIV_PALETTE_SLOTS; k++)
            EXPECT_EQ(s.palette.colors[k], c.slots[k]) << "accent " << c.accent << " dark " << c.dark << " slot " << k;
    }
}

TEST(Palette, BlueLightAndAmberSeries) {
    kiv_style s;
    kiv_palette_build(&s, 0, 2);
    EXPECT_EQ(s.palette.colors[KIV_PAL_ACCENT], kiv_rgb_hex(0x0562EF));
    // The second argument is the alpha: the subtle accent is the accent's own colour at 0x1F,
    // giving the word 0x1FEF6205.
    EXPECT_EQ(s.palette.colors[KIV_PAL_ACCENT_SUBTLE], kiv_rgb_hex(0x0562EF, 0x1F));
    EXPECT_EQ(s.palette.colors[KIV_PAL_SERIES_1], kiv_rgb_hex(0x2A76C3));
    // The same struct is built again, so nothing of the blue palette may survive in it.
    kiv_palette_build(&s, 0, 4);
    EXPECT_EQ(s.palette.colors[KIV_PAL_SERIES_1], kiv_rgb_hex(0x9F6800)); // base hue 77
    kiv_palette_build(&s, 1, 4);
    // The dark series rotates in the same way: this is the fifth series colour of the dark blue
    // row, 0xFF4FA2D1.
    EXPECT_EQ(s.palette.colors[KIV_PAL_SERIES_1], kiv_rgb_hex(0xD1A24F));
}

TEST(Palette, OutOfRangeAccentIsNeutralAndDarkMeansOne) {
    // None of these is initialised, and memcmp looks at whole structs, so the build has to give
    // the same value to each byte, not just to the colours.
    kiv_style neutral, nine, minus, two;
    kiv_palette_build(&neutral, 0, 0);
    kiv_palette_build(&nine, 0, 9);
    kiv_palette_build(&minus, 0, -1);
    kiv_palette_build(&two, 2, 0); // only 1 is dark
    EXPECT_EQ(memcmp(&neutral, &nine, sizeof neutral), 0);
    EXPECT_EQ(memcmp(&neutral, &minus, sizeof neutral), 0);
    EXPECT_EQ(memcmp(&neutral, &two, sizeof neutral), 0);
}

TEST(Palette, MetricsElevationsAndSpeed) {
    kiv_style s;
    kiv_palette_build(&s, 1, 3);
    // Filled in the order kiv_metrics declares its fields, so reordering them there changes what
    // these numbers mean.
    const kiv_metrics want = {10, 14, 18, 30, 36, 44, 11, 12, 13, 15, 36, 28, 22, 17};
    EXPECT_EQ(memcmp(&s.metrics, &want, sizeof want), 0);
    // The first index is the elevation level less one, the second is the shadow layer: [0][0] is
    // the first layer of level 1.
    EXPECT_FLOAT_EQ(s.elevation[0][0].alpha, 0.18f);
    EXPECT_FLOAT_EQ(s.elevation[1][0].blur, 22.0f);
    EXPECT_FLOAT_EQ(s.elevation[1][1].alpha, 0.0f); // no second layer
    EXPECT_FLOAT_EQ(s.elevation[2][0].spread, -4.0f);
    EXPECT_FLOAT_EQ(s.elevation[2][1].alpha, 0.24f);
    // Light after dark in the same struct: the second layer of level 2, absent above with alpha 0,
    // must now be filled in.
    kiv_palette_build(&s, 0, 3);
    EXPECT_FLOAT_EQ(s.elevation[1][1].alpha, 0.035f);
    EXPECT_FLOAT_EQ(s.elevation[2][0].offset_y, 12.0f);
    EXPECT_FLOAT_EQ(s.anim_speed, 1.0f);
    EXPECT_FLOAT_EQ(s.text_scale, 1.0f);
}

TEST(Palette, RoleNamesInSlotOrder) {
    // The table skips slots, so an index into it is not a slot number. Indices 0 to 17 give slots
    // 1 to 18, then 18 gives 25 and 19 gives 27; accent_foreground is therefore at index 13 but is
    // slot 14.
    const int32_t slots[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 27};
    for (int i = 0; i < 20; i++) EXPECT_EQ(kiv_palette_roles[i].slot, slots[i]);
    EXPECT_STREQ(kiv_palette_roles[0].name, "background");
    EXPECT_STREQ(kiv_palette_roles[13].name, "accent_foreground");
    EXPECT_STREQ(kiv_palette_roles[18].name, "hover");
    EXPECT_STREQ(kiv_palette_roles[19].name, "scrim");
    EXPECT_EQ(KIV_PAL_ACCENT_FOREGROUND, 14);
    EXPECT_EQ(KIV_PAL_SCRIM, 27);
}

TEST(Palette, AccentNames) {
    const char* names[] = {"neutral", "violet", "blue", "green", "amber", "orange", "coral", "rose"};
    for (int i = 0; i < 8; i++) EXPECT_STREQ(kiv_accent_name(i), names[i]);
    // Numbers outside 0 to 7 take the neutral name, in step with the build, which gives them the
    // neutral palette.
    EXPECT_STREQ(kiv_accent_name(8), "neutral");
    EXPECT_STREQ(kiv_accent_name(-5), "neutral");
}

TEST(Palette, ContextStartsOnItsBuiltStyle) {
    kiv_ctx_options o = theme_options(1, 2);
    Harness h(&o);
    kiv_style s;
    kiv_palette_build(&s, 1, 2);
    EXPECT_EQ(memcmp(kiv_theme_palette(h.ctx()), s.palette.colors, sizeof s.palette.colors), 0);
    EXPECT_EQ(kiv_theme_dark(h.ctx()), 1);
    EXPECT_EQ(kiv_theme_accent(h.ctx()), 2);
    // The background must already reach the draw data in the very first frame, with no fade from
    // some other palette.
    h.begin();
    EXPECT_EQ(h.end()->clear_color, s.palette.colors[KIV_PAL_BACKGROUND]);
}

TEST(Palette, ResolveTokens) {
    kiv_ctx_options o = theme_options(0, 2);
    Harness h(&o);
    const kiv_color* p = kiv_theme_palette(h.ctx());
    EXPECT_EQ(kiv_color_resolve(h.ctx(), KIV_COLOR_TOKEN(11)), kiv_rgb_hex(0x0562EF));
    EXPECT_EQ(kiv_color_resolve(h.ctx(), KIV_COLOR_TOKEN(1)), p[1]);
    EXPECT_EQ(kiv_color_resolve(h.ctx(), KIV_COLOR_TOKEN(34)), p[34]);
    // Slots 35 to 41 hold real colours, but tokens reach only as far as 34. Beyond that a token
    // resolves to transparent black, whereas a word that is no token comes back unchanged, as the
    // checks below show.
    EXPECT_EQ(kiv_color_resolve(h.ctx(), KIV_COLOR_TOKEN(35)), 0u);
    EXPECT_EQ(kiv_color_resolve(h.ctx(), KIV_COLOR_TOKEN(40)), 0u);
    EXPECT_EQ(kiv_color_resolve(h.ctx(), 0x001DC500u), 0x001DC500u); // slot 0: a plain transparent colour
    EXPECT_EQ(kiv_color_resolve(h.ctx(), 0x011DC50Bu), 0x011DC50Bu); // alpha set: plain
    EXPECT_EQ(kiv_color_resolve(h.ctx(), 0xFF123456u), 0xFF123456u);
    EXPECT_EQ(kiv_palette_get(h.ctx(), 0), 0u);
    // The getter has the same upper limit as the tokens, although the palette array goes on to
    // slot 41.
    EXPECT_EQ(kiv_palette_get(h.ctx(), 35), 0u);
    EXPECT_EQ(kiv_palette_get(h.ctx(), 12), p[12]);
}

TEST(Palette, ToneColors) {
    Harness h;
    // Expected colours are read from the context's own palette, so this tests which slot a tone
    // picks and not the colour in it. Tones outside the known range, such as 99 and -1, fall back
    // to slot 6 like the neutral one.
    const kiv_color* p = kiv_theme_palette(h.ctx());
    struct {
        int32_t tone, slot;
    } cases[] = {{KIV_TONE_NEUTRAL, 6}, {KIV_TONE_INFO, 35},   {KIV_TONE_SUCCESS, 15}, {KIV_TONE_WARNING, 16},
                 {KIV_TONE_DANGER, 17}, {KIV_TONE_VIOLET, 41}, {KIV_TONE_TEAL, 36},    {KIV_TONE_ROSE, 40},
                 {KIV_TONE_ACCENT, 11}, {99, 6},               {-1, 6}};
    for (auto c : cases) EXPECT_EQ(kiv_theme_tone_color(h.ctx(), c.tone), p[c.slot]) << c.tone;
}

TEST(ThemeTransition, DarkSwitchAnimatesOverAThirdOfASecond) {
    kiv_ctx_options o = theme_options(0, 1);
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    h.frames(3);
    kiv_style light, dark;
    kiv_palette_build(&light, 0, 1);
    kiv_palette_build(&dark, 1, 1);
    h.begin();
    kiv_theme_set_dark(ctx, 1);
    kiv_ctx_request_frame(ctx); // a busy frame: the next one animates by its whole time
    h.end();
    // The frame in which the switch is made does not advance the fade; the first step belongs to
    // the next frame.
    EXPECT_EQ(ctx->theme.progress, 0.0f);
    h.begin(0.1f);
    h.end();
    // Busy frames step by their own time: 0.1 s of 0.32 s, eased 1 - (1 - p)^3.
    float p = 0.1f / 0.32f, e = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
    // With p = 0.3125 the eased value is 1 - 0.6875^3, about 0.675, so two thirds of the way is
    // covered in under a third of the time.
    kiv_color bg = kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND];
    EXPECT_EQ(bg, kiv_color_mix(light.palette.colors[1], dark.palette.colors[1], e));
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    // Levels 2 and 3 switch at once; level 1 is kept from before.
    EXPECT_EQ(memcmp(ctx->theme.live.elevation[1], dark.elevation[1], 2 * sizeof dark.elevation[1]), 0);
    // Level 1 is equal to the light one because the refresh carries it over from the live style,
    // not because it fades more slowly.
    EXPECT_EQ(memcmp(ctx->theme.live.elevation[0], light.elevation[0], sizeof light.elevation[0]), 0);
    // Four more steps make 0.5 s in all, well past 0.32 s, so progress has to stop at exactly 1
    // instead of running over.
    for (int i = 0; i < 4; i++) {
        h.begin(0.1f);
        h.end();
    }
    EXPECT_EQ(ctx->theme.progress, 1.0f);
    EXPECT_EQ(memcmp(kiv_theme_palette(ctx), dark.palette.colors, sizeof dark.palette.colors), 0);
}

TEST(ThemeTransition, SettersOnlyRefreshOnChange) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    // A default context is already light and neutral. Setting the same values again must not
    // restart the fade, so a caller may set them in each frame.
    kiv_theme_set_dark(ctx, 0);
    kiv_theme_set_accent(ctx, 0);
    EXPECT_EQ(ctx->theme.progress, 1.0f);
    kiv_theme_set_accent(ctx, 5);
    EXPECT_EQ(kiv_theme_accent(ctx), 5);
    EXPECT_EQ(ctx->theme.progress, 0.0f);
}

TEST(ThemeTransition, RefreshKeepsRadiiLevelOneSpeedAndTextScale) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    // A reference into the context: the writes below change the style in use, as an application
    // adjusting it would.
    kiv_style& live = ctx->theme.live;
    live.metrics.radius_control = 3;
    live.metrics.radius_surface = 5;
    live.elevation[0][0].blur = 77;
    live.text_scale = 1.5f;
    live.metrics.h1 = 99; // live metrics are never touched by the transition
    kiv_theme_set_dark(ctx, 1);
    // The target is checked before any frame runs, since the setter itself copies these values
    // from live to target.
    EXPECT_EQ(ctx->theme.target.metrics.radius_control, 3);
    EXPECT_EQ(ctx->theme.target.metrics.radius_surface, 5);
    EXPECT_EQ(ctx->theme.target.elevation[0][0].blur, 77);
    EXPECT_EQ(ctx->theme.target.text_scale, 1.5f);
    h.frames(30);
    EXPECT_EQ(ctx->theme.progress, 1.0f);
    EXPECT_EQ(live.metrics.h1, 99);
    EXPECT_EQ(live.elevation[0][0].blur, 77);
    EXPECT_EQ(live.elevation[1][0].blur, 22); // dark level 2
}

TEST(ThemeTransition, WithAnimationsOffTheNextFrameShowsTheNewPalette) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_anim_set_off(ctx, 1);
    EXPECT_EQ(ctx->theme.live.anim_speed, 0.0f);
    // The speed is cleared in both styles, so a finished transition cannot bring the animations
    // back.
    EXPECT_EQ(ctx->theme.target.anim_speed, 0.0f);
    kiv_theme_set_dark(ctx, 1);
    h.begin();
    const kiv_draw_data* dd = h.end();
    kiv_style dark;
    kiv_palette_build(&dark, 1, 0);
    EXPECT_EQ(memcmp(kiv_theme_palette(ctx), dark.palette.colors, sizeof dark.palette.colors), 0);
    EXPECT_EQ(dd->clear_color, dark.palette.colors[KIV_PAL_BACKGROUND]);
    kiv_anim_set_off(ctx, 0);
    EXPECT_EQ(ctx->theme.live.anim_speed, 1.0f);
}

TEST(ThemeTransition, SecondChangeStartsFromWhatIsShown) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.frames(2);
    kiv_theme_set_dark(ctx, 1);
    h.begin(0.1f);
    h.end();
    // Copied by value before the second change, part of the way from light to dark. Starting from
    // the old target instead would make the colour jump.
    kiv_color shown = kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND];
    kiv_theme_set_accent(ctx, 3);
    EXPECT_EQ(ctx->theme.from.palette.colors[KIV_PAL_BACKGROUND], shown);
}

} // namespace
