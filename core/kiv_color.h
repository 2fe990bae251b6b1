/* kiv public interface: colour maths, palette, themes, tokens, springs.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_COLOUR_H
#define KIV_COLOUR_H

/* ---- Colour maths: every mix and lightness step happens in OKLab ---- */

/* OKLab: L 0..1 (black to white), a green-red, b blue-yellow. */
typedef struct kiv_oklab { float L, a, b; } kiv_oklab;

/* A palette token: 0x001DC500 | n, n = slot 1..34, resolved when drawn. */
#define KIV_COLOR_TOKEN(slot) ((kiv_color)(0x001DC500u | ((uint32_t)(slot) & 0xFFu)))

KIV_API kiv_oklab kiv_color_srgb_to_oklab(uint8_t r, uint8_t g, uint8_t b);
/* alpha 0..1, clamped. */
KIV_API kiv_color kiv_color_from_oklab(kiv_oklab lab, float alpha);
/* Hue in degrees. */
KIV_API kiv_color kiv_color_oklcha(float L, float chroma, float hue, float alpha);
KIV_API kiv_color kiv_color_oklch(float L, float chroma, float hue);
/* Mix in OKLab with premultiplied alpha: a transparent end adds no hue. t <= 0 gives a,
 * t >= 1 gives b. Tokens are not resolved: resolve first. */
KIV_API kiv_color kiv_color_mix(kiv_color a, kiv_color b, float t);
/* OKLab L replaced, a and b multiplied by chroma_factor; alpha kept. */
KIV_API kiv_color kiv_color_set_lightness(kiv_color color, float L, float chroma_factor);
KIV_API kiv_color kiv_color_scale_alpha(kiv_color color, float factor);
/* WCAG relative luminance 0..1. */
KIV_API float kiv_color_luminance(uint8_t r, uint8_t g, uint8_t b);
/* The colour stepped in OKLab lightness (away from the background) until its WCAG
 * contrast with the background reaches target_ratio; at most 24 steps. */
KIV_API kiv_color kiv_color_ensure_contrast(kiv_color color, kiv_color background, float target_ratio);
/* White pushed to contrast 4.5 against the background. */
KIV_API kiv_color kiv_color_readable_on(uint8_t r, uint8_t g, uint8_t b);
/* Hue in degrees [0, 360), saturation and value 0..1. */
KIV_API void kiv_color_rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, float* out_hue, float* out_saturation,
                                  float* out_value);

/* ---- The style: palette, metrics, elevations ---- */

/* Palette slots. Tokens reach slots 1 to 34; slot 0 is never used. */
enum {
    KIV_PAL_BACKGROUND = 1,
    KIV_PAL_SURFACE = 2,
    KIV_PAL_SURFACE_RAISED = 3,
    KIV_PAL_SURFACE_MUTED = 4,
    KIV_PAL_FOREGROUND = 5,
    KIV_PAL_TEXT_SECONDARY = 6,
    KIV_PAL_TEXT_MUTED = 7,
    KIV_PAL_BORDER = 8,
    KIV_PAL_BORDER_SUBTLE = 9,
    KIV_PAL_BORDER_STRONG = 10,
    KIV_PAL_ACCENT = 11,
    KIV_PAL_ACCENT_STRONG = 12,
    KIV_PAL_ACCENT_SUBTLE = 13,
    KIV_PAL_ACCENT_FOREGROUND = 14,
    KIV_PAL_SUCCESS = 15,
    KIV_PAL_WARNING = 16,
    KIV_PAL_DANGER = 17,
    KIV_PAL_INFO = 18,
    KIV_PAL_PRIMARY = 19,            /* fill of primary controls and of a switch that is on */
    KIV_PAL_PRIMARY_FOREGROUND = 20, /* content on primary */
    KIV_PAL_TRACK = 21,              /* control track */
    KIV_PAL_TRACK_HOVER = 22,
    KIV_PAL_THUMB = 23,    /* knob of a switch or slider */
    KIV_PAL_THUMB_ON = 24, /* knob of a switch that is on */
    KIV_PAL_HOVER = 25,    /* hover tint */
    KIV_PAL_PRESSED = 26,  /* pressed tint */
    KIV_PAL_SCRIM = 27,    /* dimming behind modals */
    KIV_PAL_FOCUS_RING = 28,
    KIV_PAL_SERIES_1 = 29, /* chart series colours 29..34 */
    KIV_PAL_SERIES_2 = 30,
    KIV_PAL_SERIES_3 = 31,
    KIV_PAL_SERIES_4 = 32,
    KIV_PAL_SERIES_5 = 33,
    KIV_PAL_SERIES_6 = 34,
    KIV_PAL_TONE_INFO = 35,
    KIV_PAL_TONE_TEAL = 36,
    KIV_PAL_TONE_GREEN = 37,
    KIV_PAL_TONE_AMBER = 38,
    KIV_PAL_TONE_RED = 39,
    KIV_PAL_TONE_ROSE = 40,
    KIV_PAL_TONE_VIOLET = 41,
    KIV_PALETTE_SLOTS = 42
};

typedef struct kiv_palette {
    kiv_color colors[KIV_PALETTE_SLOTS]; /* word k = slot k */
} kiv_palette;

/* Sizes in logical pixels, named as the design tokens they come from. */
typedef struct kiv_metrics {
    float radius_control, radius_panel, radius_surface;
    float control_sm, control_md, control_lg;
    float text_xs, text_sm, text_body, text_lg;
    float h1, h2, h3, h4;
} kiv_metrics;

/* One shadow layer: offset y and blur in logical pixels, spread, alpha 0..1. */
typedef struct kiv_shadow_layer {
    float offset_y, blur, spread, alpha;
} kiv_shadow_layer;

typedef struct kiv_style {
    kiv_palette palette;
    kiv_metrics metrics;
    kiv_shadow_layer elevation[3][2]; /* levels 1..3 at index 0..2; an absent layer is all zero */
    float anim_speed;                 /* multiplies every animation time; 0 snaps */
    float text_scale;                 /* multiplies every text size taken from the metrics */
} kiv_style;

/* Tones of badges, alerts and progress bars. */
enum {
    KIV_TONE_NEUTRAL = 0,
    KIV_TONE_INFO = 1,
    KIV_TONE_SUCCESS = 2,
    KIV_TONE_WARNING = 3,
    KIV_TONE_DANGER = 4,
    KIV_TONE_VIOLET = 5,
    KIV_TONE_TEAL = 6,
    KIV_TONE_ROSE = 7,
    KIV_TONE_ACCENT = 8
};

/* Control size classes; any other value acts as MD. */
enum { KIV_SIZE_MD = 0, KIV_SIZE_SM = 1, KIV_SIZE_LG = 2 };

/* ---- Palette, themes and accents ---- */

/* Fills the whole style; dark 1 is dark, anything else light; accents 0..7 (neutral,
 * violet, blue, green, amber, orange, coral, rose), others count as neutral. */
KIV_API void kiv_palette_build(kiv_style* style, int32_t dark, int32_t accent);
/* No transition: target, live and 'from' all get the built style. */
KIV_API void kiv_theme_init(kiv_ctx* ctx, int32_t dark, int32_t accent);
/* Starts a 0.32 s transition (times the animation speed) to the built palette. */
KIV_API void kiv_theme_refresh(kiv_ctx* ctx);
KIV_API void kiv_theme_set_dark(kiv_ctx* ctx, int32_t dark);
KIV_API void kiv_theme_set_accent(kiv_ctx* ctx, int32_t accent);
KIV_API int32_t kiv_theme_dark(const kiv_ctx* ctx);
KIV_API int32_t kiv_theme_accent(const kiv_ctx* ctx);
/* The live palette, word k = slot k. */
KIV_API const kiv_color* kiv_theme_palette(const kiv_ctx* ctx);
/* Live colour of slot 1..34, else 0. */
KIV_API kiv_color kiv_palette_get(const kiv_ctx* ctx, int32_t slot);
/* A plain colour unchanged; a palette token (0x001DC500 | n) as the live palette's
 * slot n, transparent outside 1..34. */
KIV_API kiv_color kiv_color_resolve(const kiv_ctx* ctx, kiv_color color);
KIV_API kiv_color kiv_theme_tone_color(const kiv_ctx* ctx, int32_t tone);
/* Off: every animation snaps and a running transition completes at the next frame. */
KIV_API void kiv_anim_set_off(kiv_ctx* ctx, int off);
/* One step of the theme transition; the frame begin calls it. */
KIV_API void kiv_theme_animate(kiv_ctx* ctx);
KIV_API const char* kiv_accent_name(int32_t accent);
/* The twenty built-in colour themes, 0..19. */
KIV_API int32_t kiv_theme_count(void);
KIV_API const char* kiv_theme_id(int32_t index);
KIV_API const char* kiv_theme_display_name(int32_t index);
KIV_API int kiv_theme_is_dark(int32_t index);
/* A theme by id or display name, ASCII case-insensitive; 1 when found. */
KIV_API int kiv_theme_apply(kiv_ctx* ctx, const char* name);
/* Id of the last theme applied in this process, "" before. */
KIV_API const char* kiv_theme_current_id(void);
/* A layout-document node (documents/kiv_documents.h). Declared by its struct tag alone: that header
 * has the typedef, and C99 forbids repeating it. */
struct kiv_doc_node;
/* kiv_theme_apply of the root node's "meta" theme text; 0 when the document or that
 * text is null or empty. */
KIV_API int kiv_theme_apply_doc(kiv_ctx* ctx, const struct kiv_doc_node* document);

/* ---- Design tokens and densities ---- */

/* Densities, one value for the whole process. */
typedef enum kiv_density { KIV_DENSITY_COMPACT = 0, KIV_DENSITY_COMFORTABLE = 1, KIV_DENSITY_SPACIOUS = 2 } kiv_density;

/* A token's value in logical pixels in the current density; a leading "@" is skipped
 * and letters compare without case. The fallback when the name is null, empty or unknown. */
KIV_API float kiv_token_value(const char* name, float fallback);
KIV_API int kiv_token_is_known(const char* name);
/* The 21 names in table order, then a null entry. */
KIV_API const char* const* kiv_token_names(int32_t* out_count);
KIV_API int32_t kiv_density_get(void);
/* 0 for an unknown density; with a context also rewrites its live metrics. */
KIV_API int kiv_density_set(kiv_ctx* ctx, int32_t density);
/* The live control height of KIV_SIZE_SM, _MD or _LG (other values: MD). */
KIV_API float kiv_control_height(const kiv_ctx* ctx, int32_t size);

/* ---- Springs and smoothing ----
 * Both scale their times by the live style's animation speed, snap to the target with
 * animations off or in a context's first frame, and ask for another frame until settled. */

typedef struct kiv_spring {
    float position, velocity;
} kiv_spring;

/* A damped spring stepped in 1/240 s sub-steps (at most 0.1 s a frame); period in
 * seconds, bounce 0 (critical damping) .. 1 (undamped). Returns the new position. */
KIV_API float kiv_anim_spring(kiv_ctx* ctx, kiv_spring* spring, float target, float period, float bounce);
KIV_API float kiv_anim_spring_unit(kiv_ctx* ctx, kiv_spring* spring, float period, float bounce);
/* A spring kept in the state map under id ^ 0x00A11A11; it starts at its first target. */
KIV_API float kiv_anim_spring_id(kiv_ctx* ctx, uint32_t id, float target, float period, float bounce);
/* Period 0.4 s, bounce 0. */
KIV_API float kiv_anim_spring_id_default(kiv_ctx* ctx, uint32_t id, float target);
/* Exponential smoothing: 99 % of the way in k x speed seconds; snaps within 0.002. */
KIV_API float kiv_anim_smooth(kiv_ctx* ctx, float* value, float target, float k);
/* The id's fade toward 1 (on) or 0 (off), k = 0.14; an id never on costs no state. */
KIV_API float kiv_anim_fade(kiv_ctx* ctx, uint32_t id, int on);
KIV_API float kiv_anim_fade_scaled(kiv_ctx* ctx, uint32_t id, int on, float k);

#endif
