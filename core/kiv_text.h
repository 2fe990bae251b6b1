/* kiv public interface: fonts, glyphs, measuring, drawing.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_TEXT_H
#define KIV_TEXT_H

typedef enum kiv_font_role {
    KIV_FONT_REGULAR = 0,
    KIV_FONT_MEDIUM = 1,
    KIV_FONT_DISPLAY = 2,
    KIV_FONT_MONO = 3,
    KIV_FONT_ICON = 4
} kiv_font_role;

/* Font ids: 0..4 name the role slots, 16 and up a registered font; anything else, or
 * an empty role, means font 0 when any font is registered. */

/* Registers a TrueType or CFF font held in memory. Without `copy` the bytes must
 * outlive the context; with it the registry keeps a private copy. A negative face
 * counts as 0; a face a collection lacks falls back to face 0. Font id or -1. */
KIV_API int32_t kiv_font_add_memory(kiv_ctx* ctx, const void* data, int64_t length, int copy, int32_t face_index);
KIV_API int32_t kiv_font_add_memory_face0(kiv_ctx* ctx, const void* data, int64_t length, int copy);
/* Reads the whole file (a narrow path) and registers it. Font id or -1. */
KIV_API int32_t kiv_font_add_file(kiv_ctx* ctx, const char* path, int32_t face_index);
KIV_API int32_t kiv_font_add_file_face0(kiv_ctx* ctx, const char* path);
/* Registry index an id resolves to; -1 when no font is registered. */
KIV_API int32_t kiv_font_resolve(kiv_ctx* ctx, int32_t id);
/* Puts the font into role 0..4; only the icon role makes it an icon font. */
KIV_API void kiv_font_set_role(kiv_ctx* ctx, int32_t role, int32_t id);
/* Appends a fallback font (at most four, later ones are ignored). */
KIV_API void kiv_font_add_fallback(kiv_ctx* ctx, int32_t id, int32_t fallback_id);
/* Ascent at a pixel size; the size itself when no font is registered. */
KIV_API float kiv_text_ascent(kiv_ctx* ctx, int32_t id, float size);
/* (ascent - descent) x size, the height a line is centred by; the size itself for an
 * icon font or when no font is registered. */
KIV_API float kiv_text_block_height(kiv_ctx* ctx, int32_t id, float size);

/* One broken line: bytes [start, end) and its width. */
typedef struct kiv_text_line {
    int32_t start;
    int32_t end;
    float width;
} kiv_text_line;

typedef struct kiv_text_metrics {
    float width, height, ascent, descent, line_height;
} kiv_text_metrics;

/* Width of the widest line; a negative length means up to the NUL. */
KIV_API float kiv_text_measure(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                               int tabular);
KIV_API kiv_text_metrics kiv_text_size(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
KIV_API int32_t kiv_text_break_lines(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                     float width, kiv_text_line* lines, int32_t max_lines);
/* The line breaker of the layout solver and the text widgets. */
KIV_API int32_t kiv_text_wrap_balanced(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                       float width, kiv_text_line* lines, int32_t max_lines);
KIV_API float kiv_text_min_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
KIV_API float kiv_text_measure_medium(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular);
KIV_API float kiv_text_measure_regular(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular);
KIV_API float kiv_text_measure_mono(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular);
KIV_API float kiv_text_measure_cstr(kiv_ctx* ctx, int32_t font, float size, const char* text, int tabular);
/* Proportional digits. */
KIV_API float kiv_text_measure_n(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
/* Byte offset of a caret at x in a one-line run: before the first glyph whose middle
 * lies right of x, else the length; 0 for x <= 0 and for a negative length. */
KIV_API int32_t kiv_text_hit_test(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                  float x);

/* Text drawing. y is the top of the line box; one line per call (a newline draws
 * nothing and does not start a new line). Colours may be palette tokens. */
/* A negative length draws nothing. */
KIV_API void kiv_text_draw(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color,
                           const char* text, int32_t length, int tabular);
/* A negative length means up to the NUL. */
KIV_API void kiv_text_draw_n(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color,
                             const char* text, int32_t length, int tabular);
KIV_API void kiv_text_draw_at(kiv_ctx* ctx, int32_t font, float size, kiv_vec2 point, kiv_color color,
                              const char* text, int32_t length);
/* align 1 centres the text on x, 2 ends it at x, else it starts at x; the line's
 * block height is centred on y. */
KIV_API void kiv_text_draw_aligned(kiv_ctx* ctx, int32_t font, float size, float x, float y, int32_t align,
                                   kiv_color color, const char* text, int tabular);
KIV_API void kiv_text_draw_aligned_medium(kiv_ctx* ctx, float size, float x, float y, int32_t align,
                                          kiv_color color, const char* text, int tabular);
KIV_API void kiv_text_draw_aligned_regular(kiv_ctx* ctx, float size, float x, float y, int32_t align,
                                           kiv_color color, const char* text, int tabular);
/* An icon-font string with a one-em glyph box centred in the rectangle. */
KIV_API void kiv_text_draw_icon(kiv_ctx* ctx, const char* icon, kiv_rect rect, float size, kiv_color color);
/* One line cut with an ellipsis (U+2026) when wider than max_width; nothing when
 * not even the ellipsis fits. */
KIV_API void kiv_text_draw_fit(kiv_ctx* ctx, int32_t font, float size, float x, float y, float max_width,
                               kiv_color color, const char* text, int32_t length, int tabular);
KIV_API void kiv_text_draw_fit_medium(kiv_ctx* ctx, float size, float x, float y, float max_width,
                                      kiv_color color, const char* text, int32_t length);
KIV_API void kiv_text_draw_fit_regular(kiv_ctx* ctx, float size, float x, float y, float max_width,
                                       kiv_color color, const char* text, int32_t length, int tabular);

/* CJK fallback fonts: one system font with CJK glyphs, attached behind the four text
 * roles. The chosen path is remembered for the whole process. */

/* A font file the CJK fallback could use. */
typedef struct kiv_font_cjk_candidate {
    char path[1024]; /* NUL-terminated */
    char label[128]; /* left empty */
    int32_t face_index;
} kiv_font_cjk_candidate;

/* 1 traditional (Taiwan), 2 Hong Kong or Macau, 0 simplified or not Chinese, from a
 * locale name such as "zh_TW.UTF-8" or "zh-Hant-HK"; null gives 0. */
KIV_API int32_t kiv_font_cjk_variant(const char* locale);
/* The variant of the user's interface language. */
KIV_API int32_t kiv_font_cjk_variant_system(void);
/* Writes up to n existing font files of the Windows font folder (WINDIR, else
 * C:\Windows), those of the variant first; a variant outside 0..2 means the
 * system's. Returns the count written. */
KIV_API int32_t kiv_font_cjk_candidates(int32_t variant, kiv_font_cjk_candidate* records, int32_t n);
KIV_API int32_t kiv_font_cjk_candidates_system(kiv_font_cjk_candidate* records, int32_t n);
/* The font id the remembered CJK font received where it was loaded, -1 when none;
 * its path, "" when none. */
KIV_API int32_t kiv_font_cjk_index(void);
KIV_API const char* kiv_font_cjk_path(void);
/* Registers the file in this context, attaches it to the four text roles and
 * remembers it for the process: 1, or 0 when it cannot be registered. */
KIV_API int kiv_font_cjk_load_face(kiv_ctx* ctx, const char* path, int32_t face_index);
KIV_API int kiv_font_cjk_load(kiv_ctx* ctx, const char* path);
/* Attaches the process's CJK font to this context, choosing it on first use from
 * ZOR_CJK_FONT or the candidates: 1 when this context has it. */
KIV_API int kiv_font_cjk_auto(kiv_ctx* ctx);

#endif
