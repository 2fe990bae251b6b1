/* kiv public interface: segmented controls, tab strips, badges, avatars and cards.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_TABS_H
#define KIV_TABS_H

/* ---- Segmented control ---- */

/* Looks of kiv_segmented. */
typedef enum kiv_segmented_style {
    KIV_SEGMENTED_CONTROL = 0,   /* segments on a tinted track, a raised thumb behind the selected one */
    KIV_SEGMENTED_UNDERLINE = 1, /* a tab strip with a sliding underline */
    KIV_SEGMENTED_PILL = 2       /* a tab strip with a sliding pill */
} kiv_segmented_style;

/* At most this many segments are shown; further entries are ignored. */
#define KIV_SEGMENTED_MAX 32

/* A segmented control's block in the state map, under the control's id. */
typedef struct kiv_segmented_state {
    float thumb_x;    /* thumb left edge relative to the control, logical pixels */
    float thumb_w;    /* thumb width */
    kiv_spring left;  /* the thumb's left edge */
    kiv_spring right; /* the thumb's right edge */
    uint8_t started;  /* the springs have been placed once */
    float hover[KIV_SEGMENTED_MAX]; /* per-segment hover amount 0..1 */
} kiv_segmented_state;

/* A row of mutually exclusive segments over the caller's selected index. labels: count
 * strings (null entries allowed, the part before "##" shown); icons: count icon-font
 * strings or null. Writes a clicked segment, or the neighbour the arrow keys reach
 * under keyboard focus, and clamps *selected into the shown segments. True when
 * *selected changed; false with nothing built for count <= 0 or a null selected. */
KIV_API int kiv_segmented(kiv_ctx* ctx, const char* label, const char* const* labels, const char* const* icons,
                          int32_t count, int32_t* selected, int32_t style, int32_t size, int full_width);
/* The segmented-control look with the options' size, full width and icons. */
KIV_API int kiv_segmented_with_options(kiv_ctx* ctx, const char* label, const char* const* labels, int32_t count,
                                       int32_t* selected, const kiv_segmented_options* options);

/* ---- Tabs ---- */

typedef enum kiv_tabs_variant { KIV_TABS_UNDERLINE = 0, KIV_TABS_PILL = 1 } kiv_tabs_variant;

/* The strip's draw record. */
typedef struct kiv_tabs_strip {
    kiv_color rule;    /* the bottom rule; palette tokens allowed */
    uint8_t underline; /* draw the rule */
    uint8_t pending;   /* a selection waits to be scrolled into view: ask for a frame */
} kiv_tabs_strip;

/* A tab strip over the labels that scrolls sideways and brings a newly selected tab
 * into view. True when *selected changed this frame; false for count <= 0. */
KIV_API int kiv_tabs(kiv_ctx* ctx, const char* name, const char* const* labels, int32_t count, int32_t* selected,
                     const kiv_tabs_options* options);
/* Draw callback of the strip, data = kiv_tabs_strip. */
KIV_API void kiv_tabs_strip_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Badge, avatar and card ---- */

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
/* Opens a card as the parent of what follows; close it with kiv_item_parent_pop. True
 * in the frame a hoverable card is clicked. */
KIV_API int kiv_card_begin(kiv_ctx* ctx, const kiv_card_options* options);

#endif
