// Private declarations of colour maths, the palette, themes and tokens: the theme
// state every widget and animation reads, and the colour helpers the drawing and
// the widgets share.
#include "internal.h" // first: the context record embeds this header's theme state
#ifndef KIV_CORE_COLOUR_INTERNAL_H
#define KIV_CORE_COLOUR_INTERNAL_H

// sRGB transfer curve: byte to linear 0..1, and linear back to a byte (clamped).
double kiv_srgb_decode(uint8_t c);
uint8_t kiv_srgb_encode(double v);
// Unpacks a 0x00RRGGBB table colour into a kiv_color of the given alpha byte.
constexpr kiv_color kiv_rgb_hex(uint32_t rgb, uint32_t alpha = 255) {
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16) | (alpha << 24);
}
constexpr uint8_t kiv_color_r(kiv_color c) { return (uint8_t)(c & 0xFFu); }
constexpr uint8_t kiv_color_g(kiv_color c) { return (uint8_t)((c >> 8) & 0xFFu); }
constexpr uint8_t kiv_color_b(kiv_color c) { return (uint8_t)((c >> 16) & 0xFFu); }
constexpr uint8_t kiv_color_a(kiv_color c) { return (uint8_t)(c >> 24); }
// Whether the colour is a palette token of any slot (alpha byte 0); the bare pattern
// with slot 0 is a plain transparent colour.
constexpr bool kiv_color_is_token(kiv_color c) { return (c & 0xFFFFFF00u) == 0x001DC500u && (c & 0xFFu) != 0; }
// kiv_color_resolve where a frame calls it for every item and glyph run: only a token
// leaves the caller.
inline kiv_color kiv_color_resolved(const kiv_ctx* ctx, kiv_color c) {
    return kiv_color_is_token(c) ? kiv_palette_get(ctx, (int32_t)(c & 0xFFu)) : c;
}

// The role-name table: the palette slots that have a role name, in slot order.
struct kiv_palette_role {
    const char* name;
    int32_t slot;
};
constexpr kiv_palette_role kiv_palette_roles[20] = {
    {"background", 1},  {"surface", 2},        {"surface_raised", 3}, {"surface_muted", 4},
    {"foreground", 5},  {"text_secondary", 6}, {"text_muted", 7},     {"border", 8},
    {"border_subtle", 9}, {"border_strong", 10}, {"accent", 11},      {"accent_strong", 12},
    {"accent_subtle", 13}, {"accent_foreground", 14}, {"success", 15}, {"warning", 16},
    {"danger", 17},     {"info", 18},          {"hover", 25},         {"scrim", 27},
};

// The theme: what widgets read (live), where a transition goes (target) and where
// it started ('from').
struct kiv_theme_state {
    kiv_style live;
    kiv_style target;
    int32_t dark; // 1 dark
    int32_t accent;
    uint8_t anim_off;
    float progress; // 0..1 through the transition; 1 = none running
    kiv_style from;
    // Steps at every write of the live palette, so what was worked out from it can tell
    // it is stale with one compare.
    uint64_t palette_version;
};

// The live palette's background slot: the clear colour of the draw data.
kiv_color kiv_theme_background(const kiv_ctx* ctx);
// Whole-text equality, ASCII letters compared without case.
bool kiv_ascii_iequal(const char* a, const char* b);
// The 14 style metrics of a density (0 compact, 1 comfortable, 2 spacious).
kiv_metrics kiv_density_metrics(int32_t density);

#endif
