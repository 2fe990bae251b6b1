// What the core holds and calls of text: the font registry and glyph atlas the
// context keeps, and the text folder's calls that the frame cycle and the render
// walk make. The rest of the text folder's private declarations are in text/internal.h.
#include "internal.h" // first: the context record embeds this header's text state
#ifndef KIV_CORE_TEXT_INTERNAL_H
#define KIV_CORE_TEXT_INTERNAL_H

struct kiv_font;        // text/internal.h
struct kiv_glyph_strip; // text/internal.h

// One cached rendering of a glyph in the atlas.
struct kiv_glyph_cache_entry {
    uint32_t glyph;
    uint16_t font;   // registry index
    uint16_t size_q; // glyph size in quarter device pixels, 65535 when larger
    uint8_t phase;   // horizontal sub-pixel phase 0..2 (0, 1/3, 2/3 px)
    uint32_t last_used;
    int16_t x0, y0; // bitmap box relative to pen and baseline, device pixels
    uint16_t w, h;
    uint16_t atlas_x, atlas_y;
    int32_t next; // next entry of the bucket, -1 at the end
};

// The glyph cache and the one-channel atlas it packs into; the atlas texture is
// kiv_text_state::atlas_texture.
struct kiv_glyph_atlas {
    kiv_glyph_cache_entry* entries;
    int32_t count, capacity;
    int32_t buckets[4096]; // first entry of each bucket, -1 when empty
    // Entries found lately, by a cheap slot of their key, tried before the hash and
    // the chain; a slot is only a hint, checked against the entry it names.
    int32_t recent[256];
    uint64_t last_compact_frame;
    uint8_t* pixels; // rows of `width` bytes of coverage
    int32_t width, height;
    int32_t cursor_x, cursor_y;
    int32_t row_height;
    uint8_t dirty;
    int32_t dirty_x0, dirty_y0, dirty_x1, dirty_y1; // x1, y1 exclusive
    uint8_t overflow;
    int32_t texture_width;
    // Moves on whenever placed glyphs move or the atlas side changes (a flush, a
    // repack, a growth): glyph places copied out of the cache are stale then.
    uint32_t generation;
};

// A text's width kept from an earlier frame, under a hash of the text and of the
// font, size and digit style it was measured in.
struct kiv_text_width {
    uint64_t key;  // 0: a slot never filled
    float width;   // pixels
    float reach;   // where its farthest glyph ends, as kiv_text_measure_run gives it
    uint32_t used; // low 32 bits of the frame number it was last asked for
};

// Tracking of one pixel size, worked out once (it takes an exponential).
struct kiv_text_tracking {
    uint32_t size_bits; // the size's bit pattern
    uint8_t known;
    float tracking; // pixels per glyph
};

struct kiv_text_state {
    uint64_t atlas_texture; // renderer texture of the glyph atlas, 0 when none
    kiv_vec<kiv_font> fonts; // the registry; indices stay valid for the context's life
    int32_t roles[5];        // registry index per kiv_font_role, -1 when empty
    int32_t cjk_font;        // id of the CJK fallback font registered here, -1 when none
    kiv_glyph_atlas atlas;
    // Widths of whole texts across frames (open addressing, a power of two of slots,
    // allocated on first use); emptied whenever the fonts or their fallbacks change.
    kiv_text_width* widths;
    int32_t width_capacity;
    uint32_t widths_forgotten; // steps each time they are emptied, so copies kept elsewhere know
    // The widths asked for in the last frame and in this one, in the order asked: a
    // steady interface asks in the same order every frame, and reading them in order
    // stays in the cache where the table above is read at random.
    kiv_text_width* asked[2]; // [0] the last frame's, [1] this frame's
    int32_t asked_count[2], asked_capacity[2];
    int32_t asked_cursor;     // where the next width of the last frame's order is looked for
    uint64_t asked_frame;     // the frame [1] belongs to
    kiv_text_tracking tracking[8]; // by a slot of the size's bits
    // Printable ASCII of the font sizes in use (allocated on first use, emptied with
    // the kept widths); `strip_next` is the slot the next new size takes.
    kiv_glyph_strip* strips;
    int32_t strip_next;
    int32_t strip_last;    // the slot found last, tried first
    uint32_t strip_stamp;  // the last stamp given to a filled slot
    // Per-glyph colour hook of text drawing, set by the render walk around each line
    // of a text item: (ctx, user, byte index, glyph x, line top y, y offset out,
    // colour) -> colour; alpha 0 skips the glyph.
    kiv_glyph_color_fn glyph_color_fn;
    void* glyph_color_user;
    int32_t glyph_color_base; // byte offset of the drawn run inside the item's text
    float glyph_color_line_y;
};

// Creation: the empty glyph cache and atlas, every role at -1, and with `builtin`
// the five built-in fonts in their roles.
void kiv_font_init(kiv_ctx* ctx, int builtin);
// Destruction: fonts, kerning tables, glyph cache, atlas pixels and texture.
void kiv_font_free_all(kiv_ctx* ctx);
void kiv_glyph_atlas_compact(kiv_ctx* ctx);
void kiv_glyph_atlas_upload(kiv_ctx* ctx);
// The texture hooks are about to change: forget the atlas texture, re-upload it all.
void kiv_glyph_atlas_invalidate(kiv_ctx* ctx);
// A whole text's width and where its farthest glyph ends, in pixels.
struct kiv_text_extent {
    float width;
    float reach;
};
// kiv_text_measure with the reach as well; both 0 for an unknown font or no text.
kiv_text_extent kiv_text_measure_extent(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                       int tabular);
// kiv_text_wrap_balanced of a text whose extent with proportional digits the caller
// measured this frame (null: measured here).
int32_t kiv_text_wrap_balanced_measured(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                        float width, kiv_text_line* lines, int32_t max_lines,
                                        const kiv_text_extent* whole);
// Every kept text width and strip is forgotten: the fonts, their roles or fallbacks
// changed.
void kiv_text_widths_forget(kiv_ctx* ctx);
// The render walk's text of a text item: its lines placed by alignment, wrapped
// lines drawn as broken, other lines cut with an ellipsis at the item's width.
void kiv_text_draw_item(kiv_ctx* ctx, const kiv_item* item);

#endif
