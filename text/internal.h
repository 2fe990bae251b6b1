// Private declarations of the text folder: the font record, the raw DEFLATE decoder
// and the helpers the glyph code shares.
#pragma once

#include "core/text_internal.h"

#include "stb_calls.h"

#include <stdio.h>

// ---- Font registry ------------------------------------------------------------------

// One registered font. Per-em values are multiplied by the pixel size by the users.
struct kiv_font {
    stbtt_fontinfo info;
    const uint8_t* data; // the font file
    uint8_t owns_data;   // the registry frees `data` with the font
    float units_per_em;
    float ascent;  // per em
    float descent; // per em, negative for ordinary fonts
    float line_gap;
    float cap_height;
    uint8_t is_icon; // no tracking, kerning or gamma; sized and placed as an icon
    int32_t fallbacks[4]; // registry indices, tried in order
    int32_t fallback_count;
    int32_t ascii_glyph[128];   // 0: none
    float ascii_advance[128];   // per em, 0 for glyph 0
    float max_digit_advance;    // per em, widest of "0".."9" (tabular digits)
    float* kern_table;          // 95 x 95 printable ASCII pairs, per em; built on first need
    // Where the advances live, so that every read of them stays inside the file.
    uint64_t length; // bytes of `data`
    uint64_t hmtx;   // file offset of "hmtx"
    uint64_t hmtx_length;
    int32_t hmetric_count; // "hhea" numberOfHMetrics
    // Glyph ids at or past this count are never handed to stb_truetype: it would read
    // past the CFF CharStrings for them.
    int32_t glyph_count;
};

// Height of a line's ink box at a pixel size: an icon is as tall as its size.
inline float kiv_font_block_height(const kiv_font* font, float size) {
    return font->is_icon ? size : (font->ascent - font->descent) * size;
}

// Font ids 0..4 name the role slots; 16 and up name registered font id - 16.
constexpr int32_t kiv_font_id_base = 16;
constexpr int32_t kiv_font_role_count = 5;

// kiv_font_resolve, inline for the text folder's every measure and draw.
inline int32_t kiv_font_index(const kiv_ctx* ctx, int32_t id) {
    const kiv_text_state* t = &ctx->text;
    if (id >= 0 && id < kiv_font_role_count && t->roles[id] >= 0 && t->roles[id] < t->fonts.count) return t->roles[id];
    if (id >= kiv_font_id_base && id - kiv_font_id_base < t->fonts.count) return id - kiv_font_id_base;
    return t->fonts.count > 0 ? 0 : -1;
}

// A bare font-info record from the malloc hook, or null when stb_truetype refuses the
// font at `offset`. Registers nothing; free it with kiv_mem_free.
stbtt_fontinfo* kiv_font_info_new(kiv_ctx* ctx, const uint8_t* data, int32_t offset);
// The font's printable ASCII pair table, built on first need: 95 x 95 adjustments per
// em by code point - U+0020, 0 for a pair with a character the font has no glyph for.
const float* kiv_font_kern_table(kiv_ctx* ctx, kiv_font* font);
// Advance of a glyph from "hmtx", per em; 0 when the font has no such entry.
float kiv_font_glyph_advance(const kiv_font* font, int32_t glyph);
// The glyph of a code point through the font's cmap; 0 when it has none or when the
// cmap names a glyph the font does not have.
int32_t kiv_font_glyph(const kiv_font* font, uint32_t cp);

// ---- Font file checks ------------------------------------------------------------------

inline uint32_t kiv_font_be16(const uint8_t* p) { return (uint32_t)p[0] << 8 | p[1]; }
inline uint32_t kiv_font_be32(const uint8_t* p) { return kiv_font_be16(p) << 16 | kiv_font_be16(p + 2); }

// A font file and the face inside it.
struct kiv_font_file {
    const uint8_t* data;
    uint64_t length;
    uint64_t face; // offset of the face's table directory
};

// A table of the face, as its directory entry gives it.
struct kiv_font_table {
    uint64_t offset; // from the start of the file
    uint64_t length;
    bool present;
};

// The first directory entry with the tag; the directory must have passed the check.
kiv_font_table kiv_font_find_table(const kiv_font_file& f, const char* tag);
// Big-endian reads at `at` inside a table; false when the value is not inside both the
// table and the file.
bool kiv_font_read_u16(const kiv_font_file& f, const kiv_font_table& t, uint64_t at, uint32_t* out);
bool kiv_font_read_u32(const kiv_font_file& f, const kiv_font_table& t, uint64_t at, uint32_t* out);
bool kiv_font_read_s16(const kiv_font_file& f, const kiv_font_table& t, uint64_t at, float* out);
// Whether every part of the face that stb_truetype reads, at registration or later
// when measuring, kerning and rasterising, lies inside the file and is in a form it
// handles without asserting; *glyph_count receives the count of usable glyph ids.
// Scratch memory comes from the context's hooks.
bool kiv_font_check(kiv_ctx* ctx, const kiv_font_file& f, int32_t* glyph_count);

// ---- Raw DEFLATE ----------------------------------------------------------------------

// A Huffman decode table.
struct kiv_inflate_table {
    uint16_t counts[16];  // codes of each length 1..15 (index 0 unused)
    uint16_t symbols[288]; // by code length, then symbol value (canonical order)
    // Indexed by the next 9 input bits: (code length << 12) | symbol for every code of
    // at most 9 bits; 0 when no such code starts with those bits.
    uint16_t fast[512];
};

// The decoder's whole working state; it lives on the stack of kiv_inflate.
struct kiv_inflate_state {
    const uint8_t* in;
    const uint8_t* in_end;
    uint8_t* out_start;
    uint8_t* out;
    uint8_t* out_end;
    uint32_t bits; // taken from the low end, least significant bit first
    int32_t bit_count;
    uint8_t lengths[288 + 30]; // code lengths of the current block
    kiv_inflate_table lit;
    kiv_inflate_table dist;
};

// Decodes a complete raw DEFLATE stream into destination; the number of bytes
// written, or 0 for a malformed or truncated stream or one that does not fit.
uint64_t kiv_inflate(const uint8_t* source, uint64_t source_length, uint8_t* destination, uint64_t capacity);
// Builds a decode table from `count` code lengths (at most 288, each 0..15); -1 when
// the lengths are over-subscribed, so no prefix code has them.
int32_t kiv_inflate_build(kiv_inflate_table* table, const uint8_t* lengths, int32_t count);
// The next symbol, or -1 when the input ends or no code matches.
int32_t kiv_inflate_symbol(kiv_inflate_state* state, const kiv_inflate_table* table);
// Decodes one block's symbols: 0 at its end, -1 on an error.
int32_t kiv_inflate_codes(kiv_inflate_state* state, const kiv_inflate_table* lit, const kiv_inflate_table* dist);

// ---- Printable ASCII of one font size ------------------------------------------------

constexpr uint32_t kiv_strip_first = 0x20; // U+0020..U+007E
constexpr uint32_t kiv_strip_span = 95;
constexpr int32_t kiv_strip_slots = 8;

// Where a glyph of a strip lands at one sub-pixel phase, copied from its glyph cache
// entry: the bitmap box relative to pen and baseline (device pixels) and the atlas
// texture coordinates at the atlas side of the strip's generation.
struct kiv_glyph_quad {
    float x0, y0, w, h;
    float u0, v0, u1, v1;
    int32_t entry; // index in the glyph cache; kiv_glyph_quad_unknown, kiv_glyph_quad_none
};
constexpr int32_t kiv_glyph_quad_unknown = -1; // not looked up since the strip's generation began
constexpr int32_t kiv_glyph_quad_none = -2;    // the cache has no rendering of it this generation

// The printable ASCII glyphs of one font at one pixel size and interface scale, worked
// out once, so that the common glyph is stepped and drawn with a load from here
// instead of a cmap look-up, an advance, a tracking sum, a hash and four divisions.
// Each value is computed by the very expression the general step uses, so a text
// places the same either way.
struct kiv_glyph_strip {
    int32_t font; // registry index
    uint32_t size_bits, scale_bits;
    uint32_t stamp;      // changes whenever the slot takes another size; 0: empty
    uint32_t generation; // the atlas generation the quads belong to
    uint8_t is_icon;
    float tracking; // pixels per glyph at this size
    int32_t glyph[kiv_strip_span]; // 0: the font has none (then the general step looks further)
    float advance[kiv_strip_span];  // pixels, tracking included
    float x_offset[kiv_strip_span];
    kiv_glyph_quad quads[3][kiv_strip_span]; // by sub-pixel phase
};

// The strip of a resolved font at a pixel size and the context's scale, filled when
// no slot holds it (taking the slot filled longest ago); null when the font index is
// not valid. Callers go through kiv_glyph_strip_find.
kiv_glyph_strip* kiv_glyph_strip_of(kiv_ctx* ctx, int32_t font, float size);
// The same, trying first the slot found last: most texts take the size the text
// before them took.
inline kiv_glyph_strip* kiv_glyph_strip_find(kiv_ctx* ctx, int32_t font, float size) {
    const kiv_text_state* t = &ctx->text;
    if (t->strips) {
        kiv_glyph_strip* s = &t->strips[t->strip_last];
        uint32_t size_bits, scale_bits;
        memcpy(&size_bits, &size, sizeof size_bits);
        memcpy(&scale_bits, &ctx->scale, sizeof scale_bits);
        if (s->stamp && s->font == font && s->size_bits == size_bits && s->scale_bits == scale_bits) return s;
    }
    return kiv_glyph_strip_of(ctx, font, size);
}
// Every slot empty: the fonts, their roles or fallbacks changed.
void kiv_glyph_strips_forget(kiv_ctx* ctx);
void kiv_glyph_strips_free(kiv_ctx* ctx);

// ---- Glyph iteration -------------------------------------------------------------------

// One pass over a UTF-8 run: each step decodes a code point, picks the font that has
// a glyph for it and places it. Measuring, breaking, hit-testing and drawing all step
// through this, so a text measures exactly as wide as it draws.
struct kiv_glyph_iter {
    kiv_ctx* ctx;
    int32_t font; // registry index of the run's font
    float size;   // pixel size of the run
    uint8_t tabular;
    const char* text;
    int32_t length;
    int32_t pos;      // byte of the next code point
    float pen_x;      // relative to the run start
    uint32_t prev_cp;
    int32_t prev_glyph; // 0: none, which suppresses kerning
    int32_t prev_font;  // -1 at the start
    uint32_t cp;
    int32_t glyph;      // 0: the missing glyph
    int32_t glyph_font; // registry index of the font that supplies the glyph
    float x;            // glyph origin after kerning, relative to the run start
    float glyph_size;   // the run size, 1.15 x it for an icon taken as fallback
    float advance;      // tracking included
    float x_offset;     // shift of the drawn glyph inside its advance
    int32_t byte_start, byte_end;
    float tracking; // extra advance per glyph at this size
    // The run font's printable ASCII at this size, null for none; used only while the
    // slot still has the stamp it had at the start.
    kiv_glyph_strip* strip;
    uint32_t strip_stamp;
    const float* kern; // the run font's ASCII pair table per em, null until built
};

// The font index and the length must be resolved already; a negative length or a
// null text yields no steps.
void kiv_glyph_iter_init(kiv_glyph_iter* it, kiv_ctx* ctx, int32_t font, float size, int tabular, const char* text,
                         int32_t length);
// kiv_glyph_next for any code point.
int kiv_glyph_next_any(kiv_glyph_iter* it);

// A step over a printable ASCII character from the strip; false, with nothing
// changed, when the strip does not cover it: a glyph the run font lacks, a tabular
// digit, or a kerning pair outside the ASCII table.
inline bool kiv_glyph_step_strip(kiv_glyph_iter* it, uint32_t i) {
    const kiv_glyph_strip* s = it->strip;
    const int32_t glyph = s->glyph[i];
    const uint32_t cp = kiv_strip_first + i;
    if (glyph == 0 && cp != ' ') return false;
    if (it->tabular && ((cp - '0') < 10u || (it->prev_cp - '0') < 10u)) return false;
    float kern = 0.0f;
    if (it->prev_font == it->font && it->prev_glyph != 0 && glyph != 0 && !s->is_icon) {
        const uint32_t p = it->prev_cp - kiv_strip_first;
        if (p >= kiv_strip_span || !it->kern) return false;
        kern = it->kern[p * kiv_strip_span + i] * it->size;
    }
    it->cp = cp;
    it->glyph = glyph;
    it->glyph_font = it->font;
    it->glyph_size = it->size;
    it->x = it->pen_x + kern;
    it->advance = s->advance[i];
    it->x_offset = s->x_offset[i];
    it->pen_x = it->x + it->advance;
    it->prev_cp = cp;
    it->prev_glyph = glyph;
    it->prev_font = it->font;
    it->byte_start = it->pos;
    it->byte_end = ++it->pos;
    return true;
}

// 1 when a step was produced, 0 at the end or when the font index is not valid.
inline int kiv_glyph_next(kiv_glyph_iter* it) {
    if (it->pos >= it->length) return 0;
    if (it->strip) {
        const uint32_t i = (uint32_t)(uint8_t)it->text[it->pos] - kiv_strip_first;
        if (i < kiv_strip_span && it->strip->stamp == it->strip_stamp && kiv_glyph_step_strip(it, i)) return 1;
    }
    return kiv_glyph_next_any(it);
}

// Width of the widest "\n"-separated line of a run, in a resolved font. `reach`, when
// given, receives the farthest right edge (origin plus advance, from the run start) of
// a glyph that is neither a blank nor a line break, 0 without one: greedy breaking
// breaks a line at the first glyph that ends past the width.
float kiv_text_measure_run(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular,
                           float* reach = nullptr);
// The same, kept across frames for whole texts (text/widths.cpp).
float kiv_text_width_kept(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular,
                          float* reach = nullptr);
// Frees the kept widths and the strips.
void kiv_text_widths_free(kiv_ctx* ctx);
// kiv_text_draw in a resolved font at a finite size, of a text that is there.
void kiv_text_draw_resolved(kiv_ctx* ctx, int32_t index, float size, float x, float y, kiv_color color,
                            const char* text, int32_t length, int tabular);
// Pixels a text may exceed its width by and still be drawn whole.
constexpr float kiv_text_fit_slack = 0.5f;
// The prefix of a text too wide for max_width, then an ellipsis.
void kiv_text_draw_ellipsised(kiv_ctx* ctx, int32_t index, float size, float x, float y, float max_width,
                              kiv_color color, const char* text, int32_t length, int tabular);
// kiv_text_draw_fit in a resolved font at a finite size, of a text whose width is
// already known. Inline: most texts fit, and go straight to drawing.
inline void kiv_text_draw_fit_width(kiv_ctx* ctx, int32_t index, float size, float x, float y, float max_width,
                                    kiv_color color, const char* text, int32_t length, int tabular, float width) {
    if (width <= max_width + kiv_text_fit_slack)
        kiv_text_draw_resolved(ctx, index, size, x, y, color, text, length, tabular);
    else
        kiv_text_draw_ellipsised(ctx, index, size, x, y, max_width, color, text, length, tabular);
}

// ---- Glyph cache and atlas ----------------------------------------------------------------

// The cached rendering of a glyph at a device size and sub-pixel phase, rasterised
// into the atlas on a miss; null when the glyph cannot be cached (too large, or no
// room even in the largest atlas this frame).
const kiv_glyph_cache_entry* kiv_glyph_cache_get(kiv_ctx* ctx, uint32_t glyph, int32_t font, float device_size,
                                                 int32_t phase, uint64_t frame);
// Doubles the atlas side, keeping every bitmap where it was.
void kiv_glyph_atlas_grow(kiv_ctx* ctx);

// A live entry of the repack, ordered by kiv_glyph_sort_by_height.
struct kiv_glyph_sort_key {
    int32_t index; // in the cache
    int32_t h;
};
// Taller bitmap first, equal heights by lower cache index (qsort comparator).
int kiv_glyph_sort_by_height(const void* a, const void* b);

// ---- Colour emoji ------------------------------------------------------------------------

// One cell of the emoji texture.
struct kiv_emoji_cell {
    uint32_t hash;       // of the sequence and its pixel size
    uint16_t size;       // the emoji's pixel size
    uint8_t state;       // kiv_emoji_cell_state
    uint8_t tint;        // 1: drawn in the palette's foreground colour
    uint64_t used_frame; // frame number of the last look-up that found or made it
};

enum kiv_emoji_cell_state : uint8_t { kiv_emoji_cell_empty = 0, kiv_emoji_cell_ready = 1, kiv_emoji_cell_failed = 2 };

constexpr int32_t kiv_emoji_max_cells = 1024;
constexpr int32_t kiv_emoji_max_strikes = 16;
constexpr int32_t kiv_emoji_max_sequence = 24; // code points shaped of one sequence

// One emoji of the picker's table; offsets and lengths in bytes of the unpacked text.
struct kiv_emoji_entry {
    uint32_t emoji_offset;
    uint32_t name_offset;
    uint8_t emoji_length;
    uint8_t name_length; // a longer name is cut to whole characters within 255 bytes
    uint8_t group;       // 0..8 in the table's heading order
    uint8_t version;     // 0 (emoji 0.6) .. 16 (emoji 17.0)
    uint8_t tone;        // 1: takes a skin-tone modifier
};

// The context's emoji font and the emoji texture its glyphs are rendered into. File
// offsets and table lengths come from the font file, which is outside input: every
// read is bounded by a table copy or goes through kiv_emoji_font_read.
struct kiv_emoji_font {
    const uint8_t* data; // the font file in memory, null when it is read from `file`
    uint64_t length;     // bytes of the file
    FILE* file;          // the open font file, or null
    uint8_t owns_data;   // `data` is a private copy to free
    uint32_t face_offset; // of the first face of a collection, 0 otherwise
    uint8_t* cmap;        // copy of "cmap"
    uint32_t cmap_length;
    uint32_t cmap_subtable; // offset of the chosen subtable inside `cmap`
    uint32_t cmap_format;   // 12 or 4
    uint8_t* gsub;          // copy of "GSUB", null when absent
    uint32_t gsub_length;
    uint8_t* cblc; // copy of "CBLC", kept only when "CBDT" exists too
    uint32_t cblc_length;
    uint32_t cbdt_offset; // file offset of "CBDT"
    uint32_t sbix_offset; // file offset of "sbix"
    uint32_t strike_offsets[kiv_emoji_max_strikes]; // file offsets of the "sbix" strikes
    uint16_t strike_ppem[kiv_emoji_max_strikes];
    int32_t strike_count;
    uint8_t* colr; // copies of "COLR" and "CPAL": both or neither
    uint8_t* cpal;
    uint32_t colr_length, cpal_length;
    stbtt_fontinfo* outline; // for outline glyphs, or null
    uint8_t outline_plain;   // outlines without a usable "COLR": one tinted layer per glyph
    // "maxp" numGlyphs; with an outline record, only the glyphs the font check found
    // safe to hand to stb_truetype.
    uint32_t num_glyphs;
    uint8_t ready;      // parsed, with at least one usable glyph source
    uint8_t load_tried; // the system font has been tried

    uint64_t texture; // the emoji texture, 0 when none
    int32_t side;     // texture width and height: 512 or 1024
    int32_t cell;     // cell side in pixels
    int32_t per_row;  // cells per texture row
    int32_t cell_count;
    uint64_t last_used; // frame number of the last kiv_emoji_glyph call
    kiv_emoji_cell cells[kiv_emoji_max_cells];
    uint64_t budget_frame; // frame in which `budget` was last reset
    int32_t budget;        // renderings still allowed in that frame
    // The emoji picker's built-in table (text/emoji_table.cpp), made on first use and
    // freed with this record; the font's close clears only `entries_tested`.
    char* table_text;          // the unpacked text and a NUL
    kiv_emoji_entry* entries;  // room for kiv_emoji_table_entries
    int32_t entry_count;
    uint8_t* entry_available;  // one byte per entry: the font draws it
    uint8_t entries_tested;    // the availability bytes are those of the current font
};

// The context's emoji state, created (with the notification hook) when it has none.
kiv_emoji_font* kiv_emoji_state(kiv_ctx* ctx);
// Frees the tables, the outline record and owned data, closes the file, clears the
// font fields and empties every cell. The record itself stays.
void kiv_emoji_font_close(kiv_ctx* ctx, kiv_emoji_font* state);
// `length` bytes from file offset `offset` in a block from the malloc hook (free it
// with kiv_mem_free); null for 0 or more than 64 MiB, or when they are not all there.
uint8_t* kiv_emoji_font_read(kiv_ctx* ctx, kiv_emoji_font* state, uint64_t offset, uint64_t length);
// Reads the table directory and the emoji tables; 1 when the font is usable.
int kiv_emoji_font_parse(kiv_ctx* ctx, kiv_emoji_font* state);

// The glyph of one UTF-8 emoji sequence (at most 24 code points), 0 when the font
// cannot show it as one glyph.
uint32_t kiv_emoji_shape(const kiv_emoji_font* state, const char* text, int32_t length);
// Applies the ligature lookups of "GSUB" to the glyphs in place; the new count.
int32_t kiv_emoji_gsub(const uint8_t* gsub, uint32_t gsub_length, uint32_t* glyphs, int32_t count);

// The texture cell of a sequence at a pixel size, rendered on a miss; -1 when it is
// not there (yet). *failed is set when the sequence is known not to be drawable.
int32_t kiv_emoji_glyph(kiv_ctx* ctx, kiv_emoji_font* state, const char* text, int32_t length, int32_t pixel_size,
                        uint8_t* failed);
// The emoji state with a usable glyph source, or null: the system font is tried once
// when there is neither a ready font nor the host's emoji hook.
kiv_emoji_font* kiv_emoji_usable(kiv_ctx* ctx);
// Draws texture cell k (a ready cell of kiv_emoji_glyph) into rect, its alpha times
// `opacity`, in the foreground colour when the glyph is tinted.
void kiv_emoji_cell_draw(kiv_ctx* ctx, const kiv_emoji_font* state, int32_t k, kiv_rect rect, float opacity);
// Marks every cell empty.
void kiv_emoji_cells_clear(kiv_emoji_font* state);
// Frame begin (0), texture hooks replaced (1), context destroyed (2).
void kiv_emoji_font_hook(kiv_ctx* ctx, int32_t code);

// Renders glyph `glyph` of the ready font into the u x u square at `rgba` (rows of
// `stride` bytes, straight alpha); false when it cannot. *tint is set for a glyph
// drawn in the text colour.
bool kiv_emoji_render_outline(kiv_ctx* ctx, const kiv_emoji_font* state, uint32_t glyph, int32_t u, uint8_t* rgba,
                              int32_t stride, uint8_t* tint);
bool kiv_emoji_render_bitmap(kiv_ctx* ctx, kiv_emoji_font* state, uint32_t glyph, int32_t u, uint8_t* rgba,
                             int32_t stride);
// Fits a w x h straight-alpha RGBA image into the u x u square, keeping its aspect
// ratio, centred.
void kiv_emoji_fit_image(const uint8_t* image, int32_t w, int32_t h, int32_t u, uint8_t* rgba, int32_t stride);

// Entries of a table text in the picker's line format, at most `max` of them, in
// order; lines that are no heading and carry no emoji, letter or name are skipped.
int32_t kiv_emoji_table_parse(const char* text, uint64_t length, kiv_emoji_entry* entries, int32_t max);
// Unpacks and parses the built-in table once; false (and nothing kept) when the stream
// does not unpack to the size it was made with.
bool kiv_emoji_table_prepare(kiv_ctx* ctx, kiv_emoji_font* state);
// Tests every entry against the ready font once per font.
void kiv_emoji_table_test(kiv_emoji_font* state);
void kiv_emoji_table_free(kiv_ctx* ctx, kiv_emoji_font* state);

// Inline emoji record of kiv_emoji, in the frame arena.
struct kiv_emoji_inline {
    char text[32]; // at most 31 bytes of the caller's text, NUL-terminated
    int32_t length;
};

// A tab or tone cell of the emoji picker, drawn by kiv_emoji_tab_draw.
struct kiv_emoji_tab_cell {
    const char* text;
    int32_t length;
    float opacity;
    uint8_t icon;     // the text is an icon-font string
    uint8_t selected; // draws the underline
    uint32_t underline; // colour
};

void kiv_emoji_item_draw(kiv_ctx* ctx, const kiv_item* item, void* record);
void kiv_emoji_tab_draw(kiv_ctx* ctx, const kiv_item* item, void* record);
// `record` is the NUL-terminated label text.
void kiv_emoji_label_draw(kiv_ctx* ctx, const kiv_item* item, void* record);

// ---- CJK fallback fonts (text/cjk.cpp) ----------------------------------------------

// The variant of a Windows language id: Chinese (primary language 4) with sublanguage
// 1 (Taiwan) gives 1, 3 or 5 (Hong Kong, Macau) gives 2, anything else 0.
int32_t kiv_font_cjk_variant_langid(uint32_t langid);
