/* kiv basic widgets: text styles, labels, icons, key caps and links with the control
 * colours; badges and avatars; images and the textures they show; the chevron; metric cards.
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_DISPLAY_H
#define KIV_DISPLAY_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Text styles, labels, icons, kbd and link ---- */

/* A styled text run. A cut-off one-line run shows its whole text as a tooltip. */
KIV_API void kiv_text(kiv_ctx* ctx, const char* text, const kiv_text_options* options);
KIV_API void kiv_textf(kiv_ctx* ctx, const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* Levels 1..4 (below 1: 1, above 4: 4). */
KIV_API void kiv_heading(kiv_ctx* ctx, const char* text, int32_t level);
/* Label and field label show the part before "##"; a null or empty field label adds nothing. */
KIV_API void kiv_label(kiv_ctx* ctx, const char* text);
KIV_API void kiv_field_label(kiv_ctx* ctx, const char* text);
KIV_API void kiv_secondary(kiv_ctx* ctx, const char* text);
KIV_API void kiv_muted(kiv_ctx* ctx, const char* text);
/* The error when it is not empty, else the hint when it is not empty, else nothing. */
KIV_API void kiv_field_hint(kiv_ctx* ctx, const char* hint, const char* error);
/* Monospaced text on a chip. */
KIV_API void kiv_code(kiv_ctx* ctx, const char* text);

/* One line of a label's visible part in the given font and size (not scaled). */
KIV_API void kiv_text_label(kiv_ctx* ctx, const char* label, int32_t font, float size, kiv_color color);
/* An icon-font glyph centred across its parent; nothing for a null icon. */
KIV_API void kiv_icon_glyph(kiv_ctx* ctx, const char* icon, float size, kiv_color color);
/* The same with defaults: size <= 0 gives 16, a transparent colour the foreground. */
KIV_API void kiv_icon(kiv_ctx* ctx, const char* icon, float size, kiv_color color);
/* An icon that cross-fades when its text (first 7 bytes) changes; state at the id. */
KIV_API void kiv_icon_crossfade(kiv_ctx* ctx, uint32_t id, const char* icon, float size, kiv_color color);
/* Key caps, one per space-separated word, left to right in every direction. */
KIV_API void kiv_kbd(kiv_ctx* ctx, const char* text);
/* Accent text underlined on hover; true in the frame it is clicked. */
KIV_API int kiv_link(kiv_ctx* ctx, const char* text);

/* Control border from rest (amount 0) to strong (1); negative amounts rest. */
KIV_API kiv_color kiv_control_border_color(kiv_ctx* ctx, float amount);
KIV_API kiv_color kiv_control_stroke_color(kiv_ctx* ctx, float amount);
/* The accent, or the secondary text colour under the neutral accent. */
KIV_API kiv_color kiv_accent_color(kiv_ctx* ctx);

/* ---- Badges and avatars ---- */

/* A tinted pill with an optional dot and icon and a short text. */
KIV_API void kiv_badge(kiv_ctx* ctx, const char* text, const kiv_badge_options* options);
/* A person as a circle (or rounded square): an image, else initials on the name's
 * colour, with an optional status dot ("online", "busy", "away", or any other text). */
KIV_API void kiv_avatar(kiv_ctx* ctx, const char* name, const kiv_avatar_options* options);
/* The initials of a name (at most two, from words split at spaces, '-' and '.') into
 * out, which holds at least 9 bytes; NUL-terminated. Returns the bytes written before
 * the NUL; 0 for a null out. */
KIV_API int32_t kiv_avatar_initials(const char* name, char* out);
/* Overlapping avatars of the first min(count, max) names and a "+N" chip for the rest;
 * max <= 0 means 4, size <= 0 means 32. */
KIV_API void kiv_avatar_group(kiv_ctx* ctx, const char* const* names, int32_t count, int32_t max, float size);

/* ---- Images and their textures ---- */

/* The renderer's texture hooks; 0 when no create hook is installed. */
KIV_API uint64_t kiv_texture_create(kiv_ctx* ctx, int32_t width, int32_t height, const void* rgba);
/* stride <= 0: tightly packed rows. */
KIV_API void kiv_texture_update(kiv_ctx* ctx, uint64_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const void* rgba, int32_t stride);
KIV_API void kiv_texture_destroy(kiv_ctx* ctx, uint64_t texture);
/* An image file (PNG, JPEG and the other formats stb_image reads; the path in UTF-8)
 * decoded to RGBA and made a texture; *width and *height (may be null) get its size,
 * 0 when it does not decode. 0 when the file cannot be opened or decoded, or without
 * a texture create hook. */
KIV_API uint64_t kiv_texture_load_file(kiv_ctx* ctx, const char* path, int32_t* width, int32_t* height);
/* A texture (from kiv_texture_create) in a rounded rectangle with the options' tint;
 * a fit width or height is 64 px. A null texture or an empty rectangle draws nothing
 * but keeps its place. */
KIV_API void kiv_image(kiv_ctx* ctx, uint64_t texture, const kiv_image_options* options);
/* Draw callback of kiv_image, data = its frame record. */
KIV_API void kiv_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Chevron ---- */

/* The draw record of a chevron, in the frame arena. */
typedef struct kiv_chevron_data {
    float angle;      /* radians; 0 points down */
    kiv_color color;
    float size;       /* px */
    uint8_t* rtl_out; /* receives the item's right-to-left flag when set; null none */
} kiv_chevron_data;

/* A size x size item, centred across its parent, drawing a chevron rotated by angle;
 * the record may be changed until the frame ends. */
KIV_API kiv_chevron_data* kiv_chevron(kiv_ctx* ctx, float angle, float size, kiv_color color);
/* Draw callback of the chevron; data = kiv_chevron_data. */
KIV_API void kiv_chevron_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Metric cards ---- */

/* A card with a label, a large value, a coloured change and a sparkline of the values
 * (built with the data widgets' sparkline, in widgets/data/metric.cpp). */
KIV_API void kiv_metric(kiv_ctx* ctx, const char* label, const char* value, const kiv_metric_options* options);

#ifdef __cplusplus
}
#endif

#endif
