// Applying themes sets the process-wide id of the last theme: its own process.
#include "core/color_internal.h"
#include "documents/kiv_documents.h"
#include "support/harness.h"

#include <gtest/gtest.h>

using kivtest::Harness;

namespace {

// The accent stays 0 through the empty initialiser, so contexts made with this start on the
// neutral palette.
kiv_ctx_options dark_options(int32_t dark) {
    kiv_ctx_options o = {};
    o.dark = dark;
    o.no_builtin_fonts = 1;
    return o;
}

// Expected live palettes, computed independently from the theme rules (Python,
// per-byte rounding). Slots 1..41 as kiv_color words.
struct ThemeCase {
    // Handed to kiv_theme_apply as it stands, so it has to match a theme's id or display name in
    // full.
    const char* id;
    // Slot 0 is a placeholder that keeps the index equal to the slot number; the comparison starts
    // at 1.
    kiv_color slots[42];
};
// Two dark and two light themes. Slots 9, 21 and 22 are translucent here, white in the dark themes
// and black in the light ones, whereas the built palettes have opaque greys there.
constexpr ThemeCase kThemeCases[] = {
    {"one-dark",
     {0u, 0xFF2B2521u, 0xFF342C28u, 0xFF3A312Cu, 0xFF3B3330u, 0xFFBFB2ABu,
      0xFFB4A59Du, 0xFF70635Cu, 0xFF423B37u, 0x0FFFFFFFu, 0xFF59524Fu, 0xFFEFAF61u,
      0xFFCC784Du, 0xFF654434u, 0xFFFFFFFFu, 0xFF79C398u, 0xFF669AD1u, 0xFF756CE0u,
      0xFFEFAF61u, 0xFFCC784Du, 0xFFFFFFFFu, 0x28FFFFFFu, 0x38FFFFFFu, 0xFFCCCAC9u,
      0xFFFFFFFFu, 0x0CFFFFFFu, 0x14FFFFFFu, 0x7F000000u, 0xFFEFAF61u, 0xFFEFAF61u,
      0xFF79C398u, 0xFF756CE0u, 0xFF7BC0E5u, 0xFFDD78C6u, 0xFFC2B656u, 0xFFEFAF61u,
      0xFFC2B656u, 0xFF79C398u, 0xFF7BC0E5u, 0xFF756CE0u, 0xFFDD78C6u, 0xFFEFAF61u}},
    {"github-light",
     {0u, 0xFFFAF8F6u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFF7F7F7u, 0xFF28231Fu,
      0xFF766D65u, 0xFF9F958Cu, 0xFFE8E8E8u, 0x11000000u, 0xFFC2C2C2u, 0xFFDA6909u,
      0xFFDA6909u, 0xFFF9E7D8u, 0xFFFFFFFFu, 0xFF296311u, 0xFF00679Au, 0xFF2E22CFu,
      0xFFDA6909u, 0xFFDA6909u, 0xFFFFFFFFu, 0x23000000u, 0x33000000u, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0x0B000000u, 0x11000000u, 0x4C000000u, 0xFFDA6909u, 0xFFDA6909u,
      0xFF296311u, 0xFF2E22CFu, 0xFF002D4Du, 0xFFDF5082u, 0xFF837C1Bu, 0xFFDA6909u,
      0xFF837C1Bu, 0xFF296311u, 0xFF002D4Du, 0xFF2E22CFu, 0xFFDF5082u, 0xFFDA6909u}},
    {"gruvbox-dark",
     {0u, 0xFF21201Du, 0xFF282828u, 0xFF36383Cu, 0xFF303030u, 0xFFB2DBEBu,
      0xFF93AEBDu, 0xFF748392u, 0xFF373737u, 0x0FFFFFFFu, 0xFF4F4F4Fu, 0xFF98A583u,
      0xFF786607u, 0xFF423C1Du, 0xFFFFFFFFu, 0xFF1A9798u, 0xFF2FBDFAu, 0xFF3449FBu,
      0xFF98A583u, 0xFF786607u, 0xFFFFFFFFu, 0x28FFFFFFu, 0x38FFFFFFu, 0xFFC9C9C9u,
      0xFFFFFFFFu, 0x0CFFFFFFu, 0x14FFFFFFu, 0x7F000000u, 0xFF98A583u, 0xFF888545u,
      0xFF1A9798u, 0xFF1D24CCu, 0xFF2199D7u, 0xFF8662B1u, 0xFF6A9D68u, 0xFF888545u,
      0xFF6A9D68u, 0xFF1A9798u, 0xFF2199D7u, 0xFF1D24CCu, 0xFF8662B1u, 0xFF98A583u}},
    {"solarized-light",
     {0u, 0xFFD5E8EEu, 0xFFE3F6FDu, 0xFFEFFBFFu, 0xFFDCEFF5u, 0xFF756E58u,
      0xFF837B65u, 0xFFA1A193u, 0xFFCFE0E6u, 0x11000000u, 0xFFADBBC0u, 0xFFD28B26u,
      0xFFA86F1Fu, 0xFFDAE0D9u, 0xFFFFFFFFu, 0xFF009985u, 0xFF0089B5u, 0xFF2F32DCu,
      0xFFD28B26u, 0xFFA86F1Fu, 0xFFFFFFFFu, 0x23000000u, 0x33000000u, 0xFFFFFFFFu,
      0xFFFFFFFFu, 0x0B000000u, 0x11000000u, 0x4C000000u, 0xFFD28B26u, 0xFFD28B26u,
      0xFF009985u, 0xFF2F32DCu, 0xFF0089B5u, 0xFF8236D3u, 0xFF98A12Au, 0xFFD28B26u,
      0xFF98A12Au, 0xFF009985u, 0xFF0089B5u, 0xFF2F32DCu, 0xFF8236D3u, 0xFFD28B26u}},
};

TEST(Themes, TableTexts) {
    EXPECT_EQ(kiv_theme_count(), 20);
    EXPECT_STREQ(kiv_theme_id(0), "vscode-dark-modern");
    EXPECT_STREQ(kiv_theme_display_name(0), "VS Code Dark Modern");
    EXPECT_STREQ(kiv_theme_id(19), "catppuccin-latte");
    EXPECT_STREQ(kiv_theme_display_name(19), "Catppuccin Latte");
    EXPECT_EQ(kiv_theme_is_dark(5), 1);
    EXPECT_EQ(kiv_theme_is_dark(6), 0);
    // Out of range gives a null text, but the dark query gives 0, the same as for a light theme.
    // Only the texts tell a caller that an index is bad.
    EXPECT_EQ(kiv_theme_id(20), nullptr);
    EXPECT_EQ(kiv_theme_id(-1), nullptr);
    EXPECT_EQ(kiv_theme_display_name(20), nullptr);
    EXPECT_EQ(kiv_theme_is_dark(20), 0);
    EXPECT_EQ(kiv_theme_is_dark(-1), 0);
}

TEST(Themes, LookupByIdAndDisplayName) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    // The id belongs to the process and not to the context, so this holds only while no theme has
    // been applied. The test therefore has to run ahead of the others that apply one.
    EXPECT_STREQ(kiv_theme_current_id(), "");
    // Matching ignores case, and the id kept is the table's own spelling rather than the caller's
    // text.
    EXPECT_EQ(kiv_theme_apply(ctx, "GITHUB-DARK"), 1);
    EXPECT_STREQ(kiv_theme_current_id(), "github-dark");
    EXPECT_EQ(kiv_theme_apply(ctx, "GitHub Light"), 1);
    EXPECT_STREQ(kiv_theme_current_id(), "github-light");
    EXPECT_EQ(kiv_theme_apply(ctx, "gruvbox light"), 1);
    EXPECT_STREQ(kiv_theme_current_id(), "gruvbox-light");
    // Whole-text matches only; failures leave the last id alone.
    EXPECT_EQ(kiv_theme_apply(ctx, "github"), 0);
    EXPECT_EQ(kiv_theme_apply(ctx, "github-dark "), 0);
    EXPECT_EQ(kiv_theme_apply(ctx, ""), 0);
    EXPECT_EQ(kiv_theme_apply(ctx, nullptr), 0);
    EXPECT_EQ(kiv_theme_apply(nullptr, "nord"), 0);
    EXPECT_STREQ(kiv_theme_current_id(), "gruvbox-light");
    // Each theme is applied by id and then by display name. The id is read after the second call,
    // so a display name leading to another theme would be noticed.
    for (int32_t i = 0; i < kiv_theme_count(); i++) {
        EXPECT_EQ(kiv_theme_apply(ctx, kiv_theme_id(i)), 1);
        EXPECT_EQ(kiv_theme_apply(ctx, kiv_theme_display_name(i)), 1);
        EXPECT_STREQ(kiv_theme_current_id(), kiv_theme_id(i));
    }
}

TEST(Themes, DocumentMetaTheme) {
    kiv_ctx_options o = dark_options(1);
    Harness h(&o);
    // Zeroed, so meta_theme is null at first. Null, empty and unknown names must all return 0
    // without applying anything.
    kiv_doc_node root = {};
    EXPECT_EQ(kiv_theme_apply_doc(h.ctx(), nullptr), 0);
    EXPECT_EQ(kiv_theme_apply_doc(h.ctx(), &root), 0); // no meta theme
    root.meta_theme = "";
    EXPECT_EQ(kiv_theme_apply_doc(h.ctx(), &root), 0);
    root.meta_theme = "no-such-theme";
    EXPECT_EQ(kiv_theme_apply_doc(h.ctx(), &root), 0);
    root.meta_theme = "Nord";
    EXPECT_EQ(kiv_theme_apply_doc(h.ctx(), &root), 1);
    EXPECT_STREQ(kiv_theme_current_id(), "nord");
    // No frame has run: the context is already dark, as Nord is, so its colours are live as soon
    // as the call returns.
    EXPECT_EQ(kiv_theme_palette(h.ctx())[KIV_PAL_BACKGROUND], kiv_rgb_hex(0x292E39));
    EXPECT_EQ(kiv_theme_apply_doc(nullptr, &root), 0);
}

TEST(Themes, SameDarkFlagWritesTheLivePaletteAtOnce) {
    kiv_ctx_options o = dark_options(1);
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    // A theme with the same dark flag is written to the live palette alone. The copy proves that
    // the target still holds the built style afterwards.
    kiv_style target_before = ctx->theme.target;
    ASSERT_EQ(kiv_theme_apply(ctx, "one-dark"), 1);
    EXPECT_EQ(kiv_theme_dark(ctx), 1);
    EXPECT_EQ(ctx->theme.progress, 1.0f);
    EXPECT_EQ(kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND], kiv_rgb_hex(0x21252B));
    EXPECT_EQ(memcmp(&ctx->theme.target, &target_before, sizeof target_before), 0);
    // With progress at 1, frames must not copy the target over live, or the theme would vanish
    // again.
    h.frames(3);
    EXPECT_EQ(kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND], kiv_rgb_hex(0x21252B));
    EXPECT_EQ(h.end()->clear_color, kiv_rgb_hex(0x21252B));
}

TEST(Themes, PalettesMatchIndependentComputation) {
    // From a context of either dark flag: with animations off both paths show the
    // theme after one frame.
    for (const ThemeCase& c : kThemeCases)
        for (int32_t dark = 0; dark < 2; dark++) {
            // One of the two flags differs from the theme's own, so each theme goes once through
            // the direct write and once through a transition.
            kiv_ctx_options o = dark_options(dark);
            Harness h(&o);
            // At speed 0 a transition ends in its first frame, which lets the single frame below
            // serve both paths.
            kiv_anim_set_off(h.ctx(), 1);
            ASSERT_EQ(kiv_theme_apply(h.ctx(), c.id), 1);
            h.frames(1);
            for (int k = 1; k < KIV_PALETTE_SLOTS; k++)
                EXPECT_EQ(kiv_theme_palette(h.ctx())[k], c.slots[k]) << c.id << " slot " << k;
        }
}

TEST(Themes, DarkFlagChangeEndsOnTheThemeColours) {
    kiv_ctx_options o = dark_options(0);
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    h.frames(2);
    // Taken from the light palette, to show that applying a dark theme starts a fade and leaves
    // the visible colours alone until a frame runs.
    kiv_color before = kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND];
    ASSERT_EQ(kiv_theme_apply(ctx, "Dracula"), 1);
    EXPECT_EQ(kiv_theme_dark(ctx), 1);
    // The transition runs from what was shown to the theme's colours.
    EXPECT_EQ(kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND], before);
    h.frames(40);
    EXPECT_EQ(ctx->theme.progress, 1.0f);
    EXPECT_EQ(kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND], kiv_rgb_hex(0x21222C));
    EXPECT_EQ(kiv_theme_palette(ctx)[KIV_PAL_ACCENT], kiv_rgb_hex(0xBD93F9));
    kiv_style dark;
    kiv_palette_build(&dark, 1, 0);
    // The theme replaces colours only; elevation levels 2 and 3 come from the built dark style.
    EXPECT_EQ(memcmp(ctx->theme.live.elevation[1], dark.elevation[1], 2 * sizeof dark.elevation[1]), 0);
    // A later accent change animates from the theme's colours to the built palette.
    kiv_theme_set_accent(ctx, 2);
    // The fade starts at the theme's background, not at the built dark one, which was never on
    // screen.
    EXPECT_EQ(ctx->theme.from.palette.colors[KIV_PAL_BACKGROUND], kiv_rgb_hex(0x21222C));
    h.frames(40);
    // Changing the accent drops the theme: the end point is the plain dark palette with accent 2.
    kiv_palette_build(&dark, 1, 2);
    EXPECT_EQ(memcmp(kiv_theme_palette(ctx), dark.palette.colors, sizeof dark.palette.colors), 0);
}

TEST(Themes, ThemeAppliedDuringATransitionIsWhereItEnds) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_theme_set_accent(ctx, 4);
    h.frames(1);
    // Makes sure the fade is still running. Otherwise the apply would take the direct path and the
    // test would prove nothing about a transition.
    ASSERT_LT(ctx->theme.progress, 1.0f);
    ASSERT_EQ(kiv_theme_apply(ctx, "solarized-light"), 1);
    h.frames(40);
    // The theme shares the context's light flag, yet writing live alone would not do here, since
    // the running fade would carry on to its old target.
    EXPECT_EQ(kiv_theme_palette(ctx)[KIV_PAL_BACKGROUND], kiv_rgb_hex(0xEEE8D5));
}

TEST(Themes, WithAnimationsOffADarkChangeShowsTheThemeNextFrame) {
    kiv_ctx_options o = dark_options(1);
    Harness h(&o);
    kiv_anim_set_off(h.ctx(), 1);
    ASSERT_EQ(kiv_theme_apply(h.ctx(), "Tokyo Night Day"), 1);
    h.begin();
    // The clear colour comes from the first frame after the change, so the palette must be updated
    // before that frame's draw data is finished.
    EXPECT_EQ(h.end()->clear_color, kiv_rgb_hex(0xD0D5E3));
    EXPECT_EQ(kiv_theme_dark(h.ctx()), 0);
}

} // namespace
