// The palette, the twenty built-in themes and the animated transition between
// styles. The palette is computed from a dark flag and an accent in OKLCH, so every
// accent gets matching strong, subtle, focus and foreground colours.
#include "color_internal.h"
#include "upcalls_internal.h"

#include <math.h>

namespace {

// One accent: 12 colours 0x00RRGGBB by column: 0 light accent, 1 light strong,
// 2 light subtle alpha (low byte), 3 light foreground, 4 dark accent, 5 dark strong,
// 6 dark subtle alpha (low byte), 7 dark foreground, 8 light primary fill,
// 9 light primary text, 10 dark primary fill, 11 dark primary text.
struct kiv_accent {
    const char* name;
    uint32_t colors[12];
};

// The row position is the accent number that kiv_palette_build and kiv_accent_name take, so
// reordering rows changes what a stored accent number means. Both send a number outside 0..7 to
// row 0, and build_accent returns before it would read that row's zeros.
constexpr kiv_accent kiv_accents[8] = {
    {"neutral", {}}, // computed from greys in kiv_palette_build
    {"violet", {0x7747FF, 0x5528CE, 0x21, 0xFFFFFF, 0xA78BFF, 0xC7B7FF, 0x38, 0x15102B, 0x7747FF, 0xFFFFFF, 0x8A66FF, 0xFFFFFF}},
    {"blue", {0x0562EF, 0x074DB7, 0x1F, 0xFFFFFF, 0x6BA3FF, 0xA4C7FF, 0x38, 0x0B1526, 0x0562EF, 0xFFFFFF, 0x3B82F6, 0xFFFFFF}},
    {"green", {0x00864B, 0x006C36, 0x21, 0xFFFFFF, 0x53DCA6, 0x93EFD0, 0x33, 0x102016, 0x00864B, 0xFFFFFF, 0x1FAE78, 0xFFFFFF}},
    {"amber", {0xF3AD20, 0x9C6300, 0x29, 0x20190D, 0xFFCB62, 0xFFE0A1, 0x33, 0x20190D, 0xEDA11A, 0x2A1C03, 0xE8A52A, 0x241803}},
    {"orange", {0xC25300, 0xA43D00, 0x21, 0xFFFFFF, 0xFFAD5E, 0xFFD0A0, 0x33, 0x17130F, 0xC25300, 0xFFFFFF, 0xEF873A, 0xFFFFFF}},
    {"coral", {0xD1403A, 0xB12926, 0x24, 0xFFFFFF, 0xFF9386, 0xFFC1BA, 0x33, 0x21110F, 0xD1403A, 0xFFFFFF, 0xEC6A60, 0xFFFFFF}},
    {"rose", {0xD23286, 0xB2186E, 0x24, 0xFFFFFF, 0xFF8BC5, 0xFFC0DF, 0x33, 0x250F1B, 0xD23286, 0xFFFFFF, 0xE457A0, 0xFFFFFF}},
};

// Chart series colours 0x00RRGGBB, light row then dark row, and the base hue of
// each column (degrees) that the accent's hue is matched against.
constexpr uint32_t kiv_series_colors[2][6] = {
    {0x2A76C3, 0xB55422, 0x008D5F, 0x6E65C2, 0x9F6800, 0xAF4D80},
    {0x73AFF1, 0xE7936C, 0x5AC299, 0xA3A0F1, 0xD1A24F, 0xE18CB5},
};
// Entry i describes column i of kiv_series_colors, so the two tables have to be changed together.
constexpr double kSeriesHues[6] = {252, 45, 163, 285, 77, 350};

// One theme: 29 colours 0x00RRGGBB: c0..c12 interface colours, c13..c28 the sixteen
// terminal colours (black, red, green, yellow, blue, magenta, cyan, white, then bright).
struct kiv_theme {
    const char* id;
    const char* display_name;
    uint8_t dark;
    uint32_t colors[29];
};

// The row position is the public theme index. The count 20 is repeated in kiv_theme_count and in
// the bounds checks of the index getters, so a new row needs those changed too. The order also
// decides which row find_theme returns if two names were ever equal.
constexpr kiv_theme kiv_themes[20] = {
    {"vscode-dark-modern", "VS Code Dark Modern", 1,
     {0x181818, 0x1F1F1F, 0x222222, 0xCCCCCC, 0x9D9D9D, 0x6E7681, 0x4DAAFC, 0x0078D4, 0x264F78, 0x6E7681, 0xCCCCCC, 0xF85149, 0xCCA700,
      0x000000, 0xCD3131, 0x0DBC79, 0xE5E510, 0x2472C8, 0xBC3FBC, 0x11A8CD, 0xE5E5E5,
      0x666666, 0xF14C4C, 0x23D18B, 0xF5F543, 0x3B8EEA, 0xD670D6, 0x29B8DB, 0xE5E5E5}},
    {"vscode-light-modern", "VS Code Light Modern", 0,
     {0xF8F8F8, 0xFFFFFF, 0xF8F8F8, 0x3B3B3B, 0x616161, 0x9A9A9A, 0x005FB8, 0x005FB8, 0xADD6FF, 0x6E7681, 0x171184, 0xE51400, 0xBF8803,
      0x000000, 0xCD3131, 0x107C10, 0x949800, 0x0451A5, 0xBC05BC, 0x0598BC, 0x555555,
      0x666666, 0xF14C4C, 0x14CE14, 0xB5BA00, 0x3B8EEA, 0xD670D6, 0x29B8DB, 0xA5A5A5}},
    {"darcula", "Darcula", 1,
     {0x3C3F41, 0x2B2B2B, 0x46484A, 0xA9B7C6, 0x808080, 0x606366, 0x589DF6, 0x365880, 0x214283, 0x606366, 0xA4A3A3, 0xFF6B68, 0xBE9117,
      0x000000, 0xF0524F, 0x5C962C, 0xA68A0D, 0x3993D4, 0xA771BF, 0x00A3A3, 0x808080,
      0x595959, 0xFF4050, 0x4FC414, 0xE5BF00, 0x1FB0FF, 0xED7EED, 0x00E5E5, 0xFFFFFF}},
    {"intellij-light", "IntelliJ Light", 0,
     {0xF2F2F2, 0xFFFFFF, 0xF7F7F7, 0x080808, 0x6C707E, 0x8C8C8C, 0x006DCC, 0x4989CC, 0xA6D2FF, 0xADADAD, 0x767676, 0xC7222D, 0x9E880D,
      0x000000, 0xCE0505, 0x067D17, 0xB28C00, 0x063FDB, 0xB309B3, 0x028E8E, 0x929292,
      0x656565, 0xFF1616, 0x16B42C, 0xECC32C, 0x2D61F0, 0xE617E6, 0x15C1C1, 0xC9C9C9}},
    {"jetbrains-dark", "JetBrains Dark", 1,
     {0x2B2D30, 0x1E1F22, 0x2B2D30, 0xDFE1E5, 0x9DA0A8, 0x6F737A, 0x548AF7, 0x3574F0, 0x214283, 0x4B5059, 0xA1A3AB, 0xDB5C5C, 0xF2C55C,
      0x000000, 0xF0524F, 0x5C962C, 0xA68A0D, 0x3993D4, 0xA771BF, 0x00A3A3, 0x808080,
      0x595959, 0xFF4050, 0x4FC414, 0xE5BF00, 0x1FB0FF, 0xED7EED, 0x00E5E5, 0xFFFFFF}},
    {"github-dark", "GitHub Dark", 1,
     {0x010409, 0x0D1117, 0x161B22, 0xE6EDF3, 0x7D8590, 0x6E7681, 0x2F81F7, 0x1F6FEB, 0x264F78, 0x6E7681, 0xE6EDF3, 0xF85149, 0xD29922,
      0x484F58, 0xFF7B72, 0x3FB950, 0xD29922, 0x58A6FF, 0xBC8CFF, 0x39C5CF, 0xB1BAC4,
      0x6E7681, 0xFFA198, 0x56D364, 0xE3B341, 0x79C0FF, 0xD2A8FF, 0x56D4DD, 0xFFFFFF}},
    {"github-light", "GitHub Light", 0,
     {0xF6F8FA, 0xFFFFFF, 0xFFFFFF, 0x1F2328, 0x656D76, 0x8C959F, 0x0969DA, 0x0969DA, 0xADD6FF, 0x8C959F, 0x1F2328, 0xCF222E, 0x9A6700,
      0x24292F, 0xCF222E, 0x116329, 0x4D2D00, 0x0969DA, 0x8250DF, 0x1B7C83, 0x6E7781,
      0x57606A, 0xA40E26, 0x1A7F37, 0x633C01, 0x218BFF, 0xA475F9, 0x3192AA, 0x8C959F}},
    {"one-dark", "One Dark", 1,
     {0x21252B, 0x282C34, 0x2C313A, 0xABB2BF, 0x9DA5B4, 0x5C6370, 0x61AFEF, 0x4D78CC, 0x3E4451, 0x4B5263, 0xABB2BF, 0xE06C75, 0xD19A66,
      0x282C34, 0xE06C75, 0x98C379, 0xE5C07B, 0x61AFEF, 0xC678DD, 0x56B6C2, 0xABB2BF,
      0x5C6370, 0xE06C75, 0x98C379, 0xE5C07B, 0x61AFEF, 0xC678DD, 0x56B6C2, 0xFFFFFF}},
    {"one-light", "One Light", 0,
     {0xEAEAEB, 0xFAFAFA, 0xFFFFFF, 0x383A42, 0x696C77, 0xA0A1A7, 0x4078F2, 0x526FFF, 0xE5E5E6, 0x9D9D9F, 0x383A42, 0xE45649, 0x986801,
      0x383A42, 0xE45649, 0x50A14F, 0xC18401, 0x4078F2, 0xA626A4, 0x0184BC, 0xA0A1A7,
      0x696C77, 0xE45649, 0x50A14F, 0xC18401, 0x4078F2, 0xA626A4, 0x0184BC, 0xFAFAFA}},
    {"dracula", "Dracula", 1,
     {0x21222C, 0x282A36, 0x343746, 0xF8F8F2, 0xB6B9CF, 0x6272A4, 0xBD93F9, 0x7C5BC7, 0x44475A, 0x6272A4, 0xF8F8F2, 0xFF5555, 0xFFB86C,
      0x21222C, 0xFF5555, 0x50FA7B, 0xF1FA8C, 0xBD93F9, 0xFF79C6, 0x8BE9FD, 0xF8F8F2,
      0x6272A4, 0xFF6E6E, 0x69FF94, 0xFFFFA5, 0xD6ACFF, 0xFF92DF, 0xA4FFFF, 0xFFFFFF}},
    {"monokai", "Monokai", 1,
     {0x1E1F1C, 0x272822, 0x3E3D32, 0xF8F8F2, 0xCFCFC2, 0x75715E, 0x66D9EF, 0x75715E, 0x49483E, 0x90908A, 0xC2C2BF, 0xF92672, 0xFD971F,
      0x333333, 0xC4265E, 0x86B42B, 0xB3B42B, 0x6A7EC8, 0x8C6BC8, 0x56ADBC, 0xE3E3DD,
      0x666666, 0xF92672, 0xA6E22E, 0xE2E22E, 0x819AFF, 0xAE81FF, 0x66D9EF, 0xF8F8F2}},
    {"solarized-dark", "Solarized Dark", 1,
     {0x00212B, 0x002B36, 0x073642, 0x93A1A1, 0x839496, 0x586E75, 0x268BD2, 0x1F6FA8, 0x274642, 0x586E75, 0x93A1A1, 0xDC322F, 0xB58900,
      0x073642, 0xDC322F, 0x859900, 0xB58900, 0x268BD2, 0xD33682, 0x2AA198, 0xEEE8D5,
      0x586E75, 0xCB4B16, 0x586E75, 0x657B83, 0x839496, 0x6C71C4, 0x93A1A1, 0xFDF6E3}},
    {"solarized-light", "Solarized Light", 0,
     {0xEEE8D5, 0xFDF6E3, 0xFFFBEF, 0x586E75, 0x657B83, 0x93A1A1, 0x268BD2, 0x1F6FA8, 0xE4DDC8, 0x93A1A1, 0x586E75, 0xDC322F, 0xB58900,
      0x073642, 0xDC322F, 0x859900, 0xB58900, 0x268BD2, 0xD33682, 0x2AA198, 0xEEE8D5,
      0x002B36, 0xCB4B16, 0x586E75, 0x657B83, 0x839496, 0x6C71C4, 0x93A1A1, 0xFDF6E3}},
    {"nord", "Nord", 1,
     {0x292E39, 0x2E3440, 0x3B4252, 0xD8DEE9, 0xAEB6C4, 0x616E88, 0x88C0D0, 0x5E81AC, 0x434C5E, 0x4C566A, 0xD8DEE9, 0xBF616A, 0xEBCB8B,
      0x3B4252, 0xBF616A, 0xA3BE8C, 0xEBCB8B, 0x81A1C1, 0xB48EAD, 0x88C0D0, 0xE5E9F0,
      0x4C566A, 0xBF616A, 0xA3BE8C, 0xEBCB8B, 0x81A1C1, 0xB48EAD, 0x8FBCBB, 0xECEFF4}},
    {"gruvbox-dark", "Gruvbox Dark", 1,
     {0x1D2021, 0x282828, 0x3C3836, 0xEBDBB2, 0xBDAE93, 0x928374, 0x83A598, 0x076678, 0x504945, 0x7C6F64, 0xFABD2F, 0xFB4934, 0xFABD2F,
      0x282828, 0xCC241D, 0x98971A, 0xD79921, 0x458588, 0xB16286, 0x689D6A, 0xA89984,
      0x928374, 0xFB4934, 0xB8BB26, 0xFABD2F, 0x83A598, 0xD3869B, 0x8EC07C, 0xEBDBB2}},
    {"gruvbox-light", "Gruvbox Light", 0,
     {0xEBDBB2, 0xFBF1C7, 0xF9F5D7, 0x3C3836, 0x665C54, 0x928374, 0x076678, 0x076678, 0xD5C4A1, 0xA89984, 0xB57614, 0x9D0006, 0xB57614,
      0xFBF1C7, 0xCC241D, 0x98971A, 0xD79921, 0x458588, 0xB16286, 0x689D6A, 0x7C6F64,
      0x928374, 0x9D0006, 0x79740E, 0xB57614, 0x076678, 0x8F3F71, 0x427B58, 0x3C3836}},
    {"tokyo-night", "Tokyo Night", 1,
     {0x16161E, 0x1A1B26, 0x1F2335, 0xC0CAF5, 0xA9B1D6, 0x565F89, 0x7AA2F7, 0x3D59A1, 0x283457, 0x3B4261, 0x737AA2, 0xF7768E, 0xE0AF68,
      0x15161E, 0xF7768E, 0x9ECE6A, 0xE0AF68, 0x7AA2F7, 0xBB9AF7, 0x7DCFFF, 0xA9B1D6,
      0x414868, 0xF7768E, 0x9ECE6A, 0xE0AF68, 0x7AA2F7, 0xBB9AF7, 0x7DCFFF, 0xC0CAF5}},
    {"tokyo-night-day", "Tokyo Night Day", 0,
     {0xD0D5E3, 0xE1E2E7, 0xE9E9EC, 0x3760BF, 0x6172B0, 0x848CB5, 0x2E7DE9, 0x2E7DE9, 0xB7C1E3, 0xA8AECB, 0x6172B0, 0xC64343, 0x8C6C3E,
      0xE9E9ED, 0xF52A65, 0x587539, 0x8C6C3E, 0x2E7DE9, 0x9854F1, 0x007197, 0x6172B0,
      0xA1A6C5, 0xF52A65, 0x587539, 0x8C6C3E, 0x2E7DE9, 0x9854F1, 0x007197, 0x3760BF}},
    {"catppuccin-mocha", "Catppuccin Mocha", 1,
     {0x181825, 0x1E1E2E, 0x313244, 0xCDD6F4, 0xA6ADC8, 0x6C7086, 0xCBA6F7, 0x8839EF, 0x3E4058, 0x45475A, 0xB4BEFE, 0xF38BA8, 0xF9E2AF,
      0x45475A, 0xF38BA8, 0xA6E3A1, 0xF9E2AF, 0x89B4FA, 0xF5C2E7, 0x94E2D5, 0xBAC2DE,
      0x585B70, 0xF38BA8, 0xA6E3A1, 0xF9E2AF, 0x89B4FA, 0xF5C2E7, 0x94E2D5, 0xA6ADC8}},
    {"catppuccin-latte", "Catppuccin Latte", 0,
     {0xDCE0E8, 0xEFF1F5, 0xE6E9EF, 0x4C4F69, 0x6C6F85, 0x9CA0B0, 0x8839EF, 0x8839EF, 0xCCD0DA, 0x8C8FA1, 0x7287FD, 0xD20F39, 0xDF8E1D,
      0x5C5F77, 0xD20F39, 0x40A02B, 0xDF8E1D, 0x1E66F5, 0xEA76CB, 0x179299, 0xACB0BE,
      0x6C6F85, 0xD20F39, 0x40A02B, 0xDF8E1D, 0x1E66F5, 0xEA76CB, 0x179299, 0xBCC0CC}},
};

// Neutral greys: OKLCH(L, 0, 0), L for light and dark.
struct grey_row {
    int32_t slot;
    float light, dark;
};
// This is the first pass of kiv_palette_build; a later step that writes the same slot wins.
constexpr grey_row kGreys[] = {
    {1, 1.0f, 0.18f},    {2, 1.0f, 0.21f},    {3, 1.0f, 0.24f},   {4, 0.978f, 0.26f},  {5, 0.15f, 0.96f},
    {6, 0.46f, 0.77f},   {7, 0.565f, 0.64f},  {8, 0.915f, 0.29f}, {9, 0.955f, 0.25f},  {10, 0.665f, 0.515f},
    {19, 0.23f, 0.93f},  {20, 1.0f, 0.19f},   {21, 0.895f, 0.33f}, {22, 0.86f, 0.37f}, {23, 1.0f, 0.97f},
    {24, 1.0f, 0.19f},
};

// Tone colours: OKLCH L, chroma, hue (degrees) for light and dark.
struct tone_row {
    int32_t slot;
    float light[3], dark[3];
};
// kiv_palette_build copies the green, amber and info entries into the success, warning and info
// slots, so a change here moves those colours as well.
constexpr tone_row kTones[] = {
    {KIV_PAL_TONE_INFO, {0.51f, 0.11f, 240}, {0.79f, 0.095f, 236}},
    {KIV_PAL_TONE_TEAL, {0.50f, 0.095f, 182}, {0.79f, 0.13f, 182}},
    {KIV_PAL_TONE_GREEN, {0.50f, 0.12f, 162}, {0.79f, 0.14f, 162}},
    {KIV_PAL_TONE_AMBER, {0.55f, 0.12f, 68}, {0.83f, 0.12f, 78}},
    {KIV_PAL_TONE_RED, {0.53f, 0.18f, 10}, {0.71f, 0.155f, 8}},
    {KIV_PAL_TONE_ROSE, {0.52f, 0.17f, 322}, {0.76f, 0.15f, 322}},
    {KIV_PAL_TONE_VIOLET, {0.51f, 0.16f, 290}, {0.74f, 0.125f, 290}},
    {KIV_PAL_DANGER, {0.55f, 0.19f, 27}, {0.70f, 0.16f, 24}},
};

// Elevation presets {offset y, blur, spread (logical pixels), alpha 0..1}: light, then dark;
// levels 1..3; two layers each.
constexpr kiv_shadow_layer kElevations[2][3][2] = {
    {{{1, 2, 0, 0.035f}, {}}, {{6, 18, 0, 0.065f}, {1, 3, 0, 0.035f}}, {{12, 32, -4, 0.12f}, {1, 3, 0, 0.06f}}},
    {{{1, 2, 0, 0.18f}, {}}, {{8, 22, 0, 0.22f}, {}}, {{14, 36, -4, 0.4f}, {1, 3, 0, 0.24f}}},
};

// Neutral accent: accent, strong and subtle lightness (OKLCH grey) and subtle alpha,
// light then dark; its focus ring is a fixed blue in OKLab at alpha 0.9.
struct neutral_row {
    float accent, strong, subtle_alpha, ring_L;
};
// Row 0 is light and row 1 dark, indexed by mode. The strong grey moves away from the background
// in both: 0.33 down to 0.24 on light, 0.8 up to 0.91 on dark.
constexpr neutral_row kNeutral[2] = {{0.33f, 0.24f, 0.1f, 0.58f}, {0.8f, 0.91f, 0.13f, 0.73f}};
constexpr float kNeutralRingA = -0.0513f, kNeutralRingB = -0.1410f, kNeutralRingAlpha = 0.9f;

// Seconds a theme transition takes at animation speed 1.
constexpr float kTransitionSeconds = 0.32f;

// Id of the last theme applied in this process.
char g_current_theme[64];

// The first of the six base hues nearest to the accent's hue; 0 when no hue is
// defined (a grey accent gives NaN distances, which are skipped).
int32_t series_start(kiv_color accent) {
    kiv_oklab lab = kiv_color_srgb_to_oklab(kiv_color_r(accent), kiv_color_g(accent), kiv_color_b(accent));
    // atan2 answers in -180..180 degrees while the table holds 0..360; the wrap in the distance
    // below makes the two ranges comparable.
    double hue = atan2((double)lab.b, (double)lab.a) * 180.0 / 3.14159265358979323846;
    int32_t best = 0;
    double best_distance = INFINITY;
    for (int32_t i = 0; i < 6; i++) {
        // The shorter way round the hue circle. For a hue of -10, column 350 gives 900, which is
        // 180 modulo 360, so distance 0; column 45 gives 595, then 235, so distance 55. Adding 540
        // keeps the argument positive (at least 45 - 180 + 540 = 405), because fmod would keep a
        // negative sign.
        double distance = fabs(fmod(kSeriesHues[i] - hue + 540.0, 360.0) - 180.0);
        // The strict comparison leaves a tie with the earlier column, and it is false for a NaN
        // distance.
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

// Needs the background slot already filled, since both branches read it, and an accent within
// 0..7, which kiv_palette_build ensures by clamping. Mode is 0 for light and 1 for dark.
void build_accent(kiv_color* p, int32_t mode, int32_t accent) {
    if (accent == 0) {
        const neutral_row& n = kNeutral[mode];
        p[KIV_PAL_ACCENT] = kiv_color_oklch(n.accent, 0, 0);
        p[KIV_PAL_ACCENT_STRONG] = kiv_color_oklch(n.strong, 0, 0);
        p[KIV_PAL_ACCENT_SUBTLE] = kiv_color_from_oklab(kiv_oklab{n.accent, 0, 0}, n.subtle_alpha);
        // Content on a neutral accent takes the page background colour, which contrasts because
        // the accent grey lies at the other end of the lightness scale.
        p[KIV_PAL_ACCENT_FOREGROUND] = p[KIV_PAL_BACKGROUND];
        p[KIV_PAL_FOCUS_RING] = kiv_color_from_oklab(kiv_oklab{n.ring_L, kNeutralRingA, kNeutralRingB}, kNeutralRingAlpha);
        // The primary fill, its text and the switched-on thumb are not set on this path, so they
        // keep what kiv_palette_build put there earlier.
        return;
    }
    const uint32_t* c = kiv_accents[accent].colors;
    // The light and dark columns sit four apart, so one base offset serves accent, strong, subtle
    // alpha and foreground. The primary pair starts at column 8 with two columns per mode and is
    // picked separately.
    int32_t col = mode ? 4 : 0;
    p[KIV_PAL_ACCENT] = kiv_rgb_hex(c[col]);
    p[KIV_PAL_ACCENT_STRONG] = kiv_rgb_hex(c[col + 1]);
    // Both modes tint with the light accent's hue; only the alpha differs.
    p[KIV_PAL_ACCENT_SUBTLE] = kiv_rgb_hex(c[0], c[col + 2] & 0xFFu);
    p[KIV_PAL_ACCENT_FOREGROUND] = kiv_rgb_hex(c[col + 3]);
    // The primary fill has its own columns because it may differ from the accent: light amber uses
    // 0xF3AD20 as accent but 0xEDA11A as fill.
    p[KIV_PAL_PRIMARY] = kiv_rgb_hex(c[mode ? 10 : 8]);
    p[KIV_PAL_PRIMARY_FOREGROUND] = kiv_rgb_hex(c[mode ? 11 : 9]);
    p[KIV_PAL_THUMB_ON] = 0xFFFFFFFFu;
    // The last argument is the share of the second colour, so the ring is the accent with 35
    // percent background mixed in when dark and 45 percent when light.
    p[KIV_PAL_FOCUS_RING] = kiv_color_mix(p[KIV_PAL_ACCENT], p[KIV_PAL_BACKGROUND], mode ? 0.35f : 0.45f);
}

// Scans the table in order and returns the first row whose id or display name matches, so
// "one-dark" and "One Dark" lead to the same row. The result points into the constant table; null
// means no match. The caller has already turned away a null or empty name.
const kiv_theme* find_theme(const char* name) {
    for (const kiv_theme& row : kiv_themes)
        if (kiv_ascii_iequal(row.id, name) || kiv_ascii_iequal(row.display_name, name)) return &row;
    return nullptr;
}

// One byte moved toward `end` by t, rounded.
uint32_t toward(uint32_t x, uint32_t end, double t) {
    // Both bytes become doubles before the subtraction, since an unsigned difference would wrap
    // when end is below x. Adding 0.5 before truncation rounds to nearest: 31 toward 255 by 0.035
    // is 38.84, giving 39. With t in 0..1 the result stays a byte and cannot spill into a
    // neighbouring channel once shifted.
    return (uint32_t)(int)((double)x + ((double)end - (double)x) * t + 0.5);
}

// A 0x00RRGGBB colour moved per byte toward `end` (0 or 255) by t, opaque.
kiv_color rgb_toward(uint32_t rgb, uint32_t end, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= toward((rgb >> shift) & 0xFFu, end, t) << shift;
    return kiv_rgb_hex(out);
}

// A 0x00RRGGBB colour moved per byte toward another by t, opaque.
kiv_color rgb_lerp(uint32_t from, uint32_t to, double t) {
    uint32_t out = 0;
    // Each channel moves on its own. From 0x1F1F1F to 0x0078D4 by 0.32 the bytes become 21, 59 and
    // 89, that is 0x153B59.
    for (int shift = 0; shift < 24; shift += 8)
        out |= toward((from >> shift) & 0xFFu, (to >> shift) & 0xFFu, t) << shift;
    return kiv_rgb_hex(out);
}

// The live palette slots a theme row writes: slots 1..41 from c0..c28.
void theme_palette(const kiv_theme& row, kiv_color* p) {
    const uint32_t* c = row.colors;
    bool dark = row.dark != 0;
    // Derived shades move away from the theme's own brightness: toward white on a dark theme,
    // toward black on a light one.
    uint32_t end = dark ? 255 : 0;
    // White over a dark theme, black over a light one, at a given alpha.
    auto veil = [&](uint32_t dark_alpha, uint32_t light_alpha) {
        // Alpha is a byte here, so 15 is about 6 percent. Being translucent, one veil colour can
        // lie over differently coloured surfaces.
        return kiv_rgb_hex(dark ? 0xFFFFFF : 0x000000, dark ? dark_alpha : light_alpha);
    };
    uint32_t c7 = c[7];
    // A weighted brightness in 0..1 taken straight from the stored bytes, without linearising
    // them. For 0x0078D4 it is about 0.40, below the 0.55 limit, so text on that colour becomes
    // white.
    double c7_luma = (0.2126 * ((c7 >> 16) & 0xFF) + 0.7152 * ((c7 >> 8) & 0xFF) + 0.0722 * (c7 & 0xFF)) / 255.0;
    kiv_color on_accent = c7_luma > 0.55 ? 0xFF000000u : 0xFFFFFFFFu;

    // Slots are addressed by number from here on, and each of 1..41 is written on every call. That
    // lets a theme replace another palette without leaving old colours in that range; slots
    // outside it keep their values.
    p[1] = kiv_rgb_hex(c[0]);
    p[2] = kiv_rgb_hex(c[1]);
    p[3] = kiv_rgb_hex(c[2]);
    // The first of three opaque shades derived from c1, with slots 8 and 10 further along the same
    // path. For 0x1F1F1F on a dark theme they come out as 0x272727, 0x2F2F2F and 0x474747.
    p[4] = rgb_toward(c[1], end, dark ? 0.035 : 0.03);
    p[5] = kiv_rgb_hex(c[3]);
    p[6] = kiv_rgb_hex(c[4]);
    p[7] = kiv_rgb_hex(c[5]);
    p[8] = rgb_toward(c[1], end, dark ? 0.07 : 0.09);
    p[9] = veil(15, 17);
    p[10] = rgb_toward(c[1], end, dark ? 0.18 : 0.24);
    p[11] = kiv_rgb_hex(c[6]);
    p[12] = kiv_rgb_hex(c[7]);
    // An opaque tint of c1 with c7. Dark themes take twice the share that light ones do, 0.32
    // against 0.16.
    p[13] = rgb_lerp(c[1], c[7], dark ? 0.32 : 0.16);
    p[14] = on_accent;
    p[15] = kiv_rgb_hex(c[15]);
    p[16] = kiv_rgb_hex(c[12]);
    p[17] = kiv_rgb_hex(c[11]);
    p[18] = kiv_rgb_hex(c[6]);
    p[19] = kiv_rgb_hex(c[7]);
    p[20] = on_accent;
    p[21] = veil(40, 35);
    p[22] = veil(56, 51);
    // On a dark theme this is a light shade of c1, 0x1F1F1F giving 0xC7C7C7; on a light theme it
    // is plain white.
    p[23] = dark ? rgb_toward(c[1], 255, 0.75) : 0xFFFFFFFFu;
    p[24] = 0xFFFFFFFFu;
    p[25] = veil(12, 11);
    p[26] = veil(20, 17);
    // Black at about half opacity on dark themes and 30 percent on light ones.
    p[27] = kiv_rgb_hex(0x000000, dark ? 127 : 76);
    p[28] = kiv_rgb_hex(c[6]);
    p[29] = kiv_rgb_hex(c[17]);
    p[30] = kiv_rgb_hex(c[15]);
    p[31] = kiv_rgb_hex(c[14]);
    p[32] = kiv_rgb_hex(c[16]);
    p[33] = kiv_rgb_hex(c[18]);
    p[34] = kiv_rgb_hex(c[19]);
    // Position i feeds slot 35 + i, so the order is significant: terminal blue, cyan, green,
    // yellow, red and magenta, then interface colour c6.
    constexpr int32_t kToneColumns[7] = {17, 19, 15, 16, 14, 18, 6}; // slots 35..41
    for (int32_t i = 0; i < 7; i++) p[35 + i] = kiv_rgb_hex(c[kToneColumns[i]]);
}

} // namespace

// Reads the live palette, so during a transition the answer is the blended colour of the current
// step.
kiv_color kiv_theme_background(const kiv_ctx* ctx) { return ctx->theme.live.palette.colors[KIV_PAL_BACKGROUND]; }

extern "C" {

// Fills a whole style from nothing but the two arguments. The steps depend on their order: greys
// and tones first, then the slots derived from them, then the accent, and last the series, which
// need the finished accent.
void kiv_palette_build(kiv_style* style, int32_t dark, int32_t accent) {
    // Clears everything first, so a palette slot that no later step writes is 0 and not leftover
    // data.
    memset(style, 0, sizeof *style);
    // Only the value 1 selects dark; other values build the light palette. The result also indexes
    // the two-row tables.
    int32_t mode = dark == 1 ? 1 : 0;
    if (accent < 0 || accent > 7) accent = 0;
    kiv_color* p = style->palette.colors;

    for (const grey_row& g : kGreys) p[g.slot] = kiv_color_oklch(mode ? g.dark : g.light, 0, 0);
    for (const tone_row& t : kTones) {
        const float* lch = mode ? t.dark : t.light;
        p[t.slot] = kiv_color_oklch(lch[0], lch[1], lch[2]);
    }
    p[KIV_PAL_SUCCESS] = p[KIV_PAL_TONE_GREEN];
    p[KIV_PAL_WARNING] = p[KIV_PAL_TONE_AMBER];
    p[KIV_PAL_INFO] = p[KIV_PAL_TONE_INFO];
    p[KIV_PAL_SCRIM] = mode ? kiv_rgb_hex(0x000000, 140) : kiv_rgb_hex(0x0A0A0C, 82);
    // Hover and pressed are the foreground at low alpha, 0.05 and 0.075, so the foreground has to
    // be in place before these two lines.
    p[KIV_PAL_HOVER] = kiv_color_scale_alpha(p[KIV_PAL_FOREGROUND], 0.05f);
    p[KIV_PAL_PRESSED] = kiv_color_scale_alpha(p[KIV_PAL_FOREGROUND], 0.075f);
    build_accent(p, mode, accent);

    const uint32_t* series = kiv_series_colors[mode];
    // A coloured accent chooses where the chart series begin, so that the first series is the one
    // closest to it in hue. The neutral accent has no useful hue and starts at column 0.
    int32_t start = accent == 0 ? 0 : series_start(p[KIV_PAL_ACCENT]);
    // The modulo turns the row into a rotation, so each of the six colours appears exactly once: a
    // start of 4 gives columns 4, 5, 0, 1, 2, 3.
    for (int32_t k = 0; k < 6; k++) p[KIV_PAL_SERIES_1 + k] = kiv_rgb_hex(series[(start + k) % 6]);

    style->metrics = kiv_density_metrics(1);
    memcpy(style->elevation, kElevations[mode], sizeof style->elevation);
    style->anim_speed = 1.0f;
    style->text_scale = 1.0f;
}

void kiv_theme_init(kiv_ctx* ctx, int32_t dark, int32_t accent) {
    kiv_theme_state* t = &ctx->theme;
    t->dark = dark;
    t->accent = accent;
    kiv_palette_build(&t->target, dark, accent);
    // All three styles start equal and progress starts at 1, so a new context shows its palette at
    // once with no transition.
    t->live = t->target;
    t->from = t->target;
    t->progress = 1.0f;
    // The version counts changes of the live palette. It goes up here, on each transition step and
    // when a theme is written straight into the live colours.
    t->palette_version++;
}

// Rebuilds the target from the stored dark flag and accent and restarts the transition. Live
// colours are not touched here, which is why the palette version stays the same until
// kiv_theme_animate takes a step. A named theme's colours are not carried into the new target;
// kiv_theme_apply writes them there afterwards.
void kiv_theme_refresh(kiv_ctx* ctx) {
    kiv_theme_state* t = &ctx->theme;
    // What the host or the density chose survives the rebuild.
    const kiv_style& live = t->live;
    float radius_control = live.metrics.radius_control;
    float radius_panel = live.metrics.radius_panel;
    float radius_surface = live.metrics.radius_surface;
    // Only level 1 of the shadows is carried over. Levels 2 and 3 come from the new mode's
    // presets.
    kiv_shadow_layer level1[2] = {live.elevation[0][0], live.elevation[0][1]};
    float speed = live.anim_speed;
    float text_scale = live.text_scale;

    // Starting from what is on screen, not from the old target, lets a change in mid-transition
    // continue without a jump.
    t->from = t->live;
    kiv_palette_build(&t->target, t->dark, t->accent);
    t->target.metrics.radius_control = radius_control;
    t->target.metrics.radius_panel = radius_panel;
    t->target.metrics.radius_surface = radius_surface;
    t->target.elevation[0][0] = level1[0];
    t->target.elevation[0][1] = level1[1];
    // The rebuild sets the target's speed and text scale back to 1, so the values in use have to
    // be put back to keep target and live in agreement.
    t->target.anim_speed = speed;
    t->target.text_scale = text_scale;
    t->progress = 0.0f;
}

void kiv_theme_set_dark(kiv_ctx* ctx, int32_t dark) {
    // Setting the same value again must not restart a running transition, nor replace a named
    // theme's colours with the accent palette.
    if (ctx->theme.dark == dark) return;
    ctx->theme.dark = dark;
    kiv_theme_refresh(ctx);
}

void kiv_theme_set_accent(kiv_ctx* ctx, int32_t accent) {
    // As with the dark flag, an unchanged accent leaves the palette and any running transition
    // alone. A changed one fades to the accent palette, also when a named theme is showing.
    if (ctx->theme.accent == accent) return;
    ctx->theme.accent = accent;
    kiv_theme_refresh(ctx);
}

int32_t kiv_theme_dark(const kiv_ctx* ctx) { return ctx->theme.dark; }
int32_t kiv_theme_accent(const kiv_ctx* ctx) { return ctx->theme.accent; }
// The pointer leads into the context's live style, so the colours behind it change as a transition
// runs.
const kiv_color* kiv_theme_palette(const kiv_ctx* ctx) { return ctx->theme.live.palette.colors; }

kiv_color kiv_palette_get(const kiv_ctx* ctx, int32_t slot) {
    // Only slots 1..34 are readable here. Slot 0 and the tone slots 35..41 that theme_palette
    // writes answer 0, as does a number outside the palette, which therefore never indexes the
    // array.
    return slot >= 1 && slot <= 34 ? ctx->theme.live.palette.colors[slot] : 0;
}

kiv_color kiv_color_resolve(const kiv_ctx* ctx, kiv_color color) { return kiv_color_resolved(ctx, color); }

kiv_color kiv_theme_tone_color(const kiv_ctx* ctx, int32_t tone) {
    int32_t slot;
    switch (tone) {
    case KIV_TONE_INFO: slot = KIV_PAL_TONE_INFO; break;
    case KIV_TONE_SUCCESS: slot = KIV_PAL_SUCCESS; break;
    case KIV_TONE_WARNING: slot = KIV_PAL_WARNING; break;
    case KIV_TONE_DANGER: slot = KIV_PAL_DANGER; break;
    case KIV_TONE_VIOLET: slot = KIV_PAL_TONE_VIOLET; break;
    case KIV_TONE_TEAL: slot = KIV_PAL_TONE_TEAL; break;
    case KIV_TONE_ROSE: slot = KIV_PAL_TONE_ROSE; break;
    case KIV_TONE_ACCENT: slot = KIV_PAL_ACCENT; break;
    // An unknown tone falls back to the secondary text colour, so slot is set on every path before
    // it is used.
    default: slot = KIV_PAL_TEXT_SECONDARY; break;
    }
    return ctx->theme.live.palette.colors[slot];
}

void kiv_anim_set_off(kiv_ctx* ctx, int off) {
    kiv_theme_state* t = &ctx->theme;
    t->anim_off = off ? 1 : 0;
    // Live and target get the same speed, so the two styles agree whether or not a transition is
    // running. Switching animation on sets the speed to 1, whatever it was before.
    t->live.anim_speed = t->target.anim_speed = off ? 0.0f : 1.0f;
}

void kiv_theme_animate(kiv_ctx* ctx) {
    kiv_theme_state* t = &ctx->theme;
    // At rest the live palette is left alone. kiv_theme_apply relies on this when it writes a
    // theme into the live colours without updating the target.
    if (t->progress >= 1.0f) return;
    float s = t->live.anim_speed;
    if (s > 0.0f) {
        // The progress gained is this frame's time over the duration: 0.016 seconds at speed 1
        // adds 0.05, so the transition takes about 20 such frames. The test for a positive speed
        // keeps the division away from zero; with animation off the transition ends in this one
        // step.
        float p = t->progress + ctx->anim_dt / (kTransitionSeconds * s);
        t->progress = p < 1.0f ? p : 1.0f;
    } else {
        t->progress = 1.0f;
    }
    float rest = 1.0f - t->progress;
    // A cubic ease-out, fast at first and slow at the end: halfway through, at progress 0.5, the
    // colours have already covered 0.875 of the way.
    float eased = 1.0f - rest * rest * rest;
    // Each step mixes from the stored start colours and not from the previous step, so rounding
    // does not build up.
    for (int32_t k = 0; k < KIV_PALETTE_SLOTS; k++)
        t->live.palette.colors[k] = kiv_color_mix(t->from.palette.colors[k], t->target.palette.colors[k], eased);
    t->palette_version++;
    // Shadows switch at once; metrics, speed and text scale stay as the live style has them.
    memcpy(t->live.elevation, t->target.elevation, sizeof t->live.elevation);
    // Requests another frame until the end is reached; without it an otherwise idle window could
    // stop partway between two palettes.
    if (t->progress < 1.0f) ctx->want_frame = 1;
}

const char* kiv_accent_name(int32_t accent) { return kiv_accents[accent >= 0 && accent <= 7 ? accent : 0].name; }

int32_t kiv_theme_count(void) { return 20; }

const char* kiv_theme_id(int32_t index) { return index >= 0 && index < 20 ? kiv_themes[index].id : nullptr; }

const char* kiv_theme_display_name(int32_t index) {
    return index >= 0 && index < 20 ? kiv_themes[index].display_name : nullptr;
}

// An index out of range answers 0, the same as a light theme, so a caller that must tell them
// apart has to check the index against kiv_theme_count.
int kiv_theme_is_dark(int32_t index) { return index >= 0 && index < 20 ? kiv_themes[index].dark : 0; }

// Returns 1 when a theme was found and applied. A null context, a null or empty name, or an
// unknown name returns 0 and changes nothing.
int kiv_theme_apply(kiv_ctx* ctx, const char* name) {
    if (!ctx || !name || !*name) return 0;
    const kiv_theme* row = find_theme(name);
    if (!row) return 0;
    kiv_theme_state* t = &ctx->theme;
    // A change between light and dark goes through the refresh, which also brings the other mode's
    // shadows and starts a transition. A theme of the same darkness skips it and, if nothing is
    // running, appears at once. The flag is stored first because the refresh builds from it.
    if (row->dark != t->dark) {
        t->dark = row->dark;
        kiv_theme_refresh(ctx);
    }
    // While a transition runs its steps rewrite the live palette, so the theme's
    // colours become where it ends; otherwise they show at once.
    const bool running = t->progress < 1.0f;
    theme_palette(*row, running ? t->target.palette.colors : t->live.palette.colors);
    // With a transition running, kiv_theme_animate raises the version at its next step; a direct
    // write to the live colours has to do so itself.
    if (!running) t->palette_version++;
    size_t n = strlen(row->id);
    // An id longer than 63 bytes is cut so that the terminating zero always fits.
    if (n > sizeof g_current_theme - 1) n = sizeof g_current_theme - 1;
    memcpy(g_current_theme, row->id, n);
    g_current_theme[n] = 0;
    return 1;
}

// The returned buffer belongs to the process, not to a context: it is empty until a theme has been
// applied, and the next kiv_theme_apply on any context overwrites it in place.
const char* kiv_theme_current_id(void) { return g_current_theme; }

int kiv_theme_apply_doc(kiv_ctx* ctx, const kiv_doc_node* document) {
    if (!document) return 0;
    // A document without a theme name needs no check here, because kiv_theme_apply answers 0 for a
    // null or empty name and for a null context.
    return kiv_theme_apply(ctx, document->meta_theme);
}

} // extern "C"
