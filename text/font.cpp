// Font registry: fonts registered from memory or files, their metrics, the five
// role slots and fallback lists, and the built-in fonts loaded with the context.
//
// Font files are untrusted. Every table this file reads is checked against the table
// and the file in 64-bit arithmetic, and stb_truetype sees a font only after
// kiv_font_check has walked everything it will read of it.
#include "internal.h"

#include "../data/builtin_fonts.h"

#include <stdio.h>

namespace {

constexpr int32_t kMaxFallbacks = 4;
constexpr int32_t kAtlasSide = 1024; // pixels, one byte each
constexpr float kCapHeightGuess = 0.72f; // x ascent, for fonts without a usable "H"

// Offset of face `index` through stb_truetype, after checking that the collection
// header it reads lies inside the data; -1 when there is no such face.
int64_t face_offset(const uint8_t* data, uint64_t length, int32_t index) {
    // A collection header is 12 bytes followed by one 4-byte offset per face, so face 2 needs 12 +
    // 8 + 4 = 24 bytes. An index at or past the face count skips this check and is left to the
    // offset lookup.
    if (length >= 12 && memcmp(data, "ttcf", 4) == 0) {
        int64_t faces = (int32_t)kiv_font_be32(data + 8);
        if (index < faces && 12 + 4 * (uint64_t)index + 4 > length) return -1;
    }
    int offset = kiv_stb_font_offset(data, index);
    return offset < 0 ? -1 : offset;
}

// Cap height per em from the "H" glyph: its CFF bounds, or its "glyf" header's yMax
// found through "loca". 0.72 x ascent when there is no usable glyph.
float cap_height(const kiv_font_file& f, const kiv_font* font) {
    // Needs ascent and units_per_em already set on the font, which is why read_metrics calls this
    // only after storing both.
    float guess = kCapHeightGuess * font->ascent;
    int32_t glyph = kiv_font_glyph(font, 'H');
    if (glyph <= 0) return guess;
    kiv_font_table glyf = kiv_font_find_table(f, "glyf");
    if (!glyf.present) {
        int x0, y0, x1, y1;
        if (!kiv_stb_glyph_box(&font->info, glyph, &x0, &y0, &x1, &y1)) return guess;
        return (float)y1 / font->units_per_em;
    }
    uint32_t glyph_count = 0, format = 0;
    kiv_font_read_u16(f, kiv_font_find_table(f, "maxp"), 4, &glyph_count);
    kiv_font_read_u16(f, kiv_font_find_table(f, "head"), 50, &format);
    // "loca" is read at the glyph and at the one after it, as the next offset marks where this
    // outline ends. Only formats 0 and 1 are known here.
    if ((uint32_t)glyph >= glyph_count || format > 1) return guess;
    kiv_font_table loca = kiv_font_find_table(f, "loca");
    uint32_t start, end;
    if (format == 0) {
        if (!kiv_font_read_u16(f, loca, 2 * (uint64_t)glyph, &start) ||
            !kiv_font_read_u16(f, loca, 2 * (uint64_t)glyph + 2, &end))
            return guess;
        // Format 0 stores half of each byte offset: a stored 300 means byte 600 of "glyf".
        start *= 2;
        end *= 2;
    } else if (!kiv_font_read_u32(f, loca, 4 * (uint64_t)glyph, &start) ||
               !kiv_font_read_u32(f, loca, 4 * (uint64_t)glyph + 4, &end)) {
        return guess;
    }
    float y_max;
    // Equal offsets mean a glyph without an outline, which has no header to read. In the header,
    // yMax follows the contour count, xMin, yMin and xMax, two bytes each, hence byte 8.
    if (start == end || !kiv_font_read_s16(f, glyf, (uint64_t)start + 8, &y_max)) return guess;
    return y_max / font->units_per_em;
}

// The order matters: units_per_em scales everything after it, the ascent feeds the cap height
// guess, and the "hmtx" fields must be stored before the ASCII loop asks for advances. The font
// must arrive zeroed, with info and glyph_count filled in, since glyph lookups use both.
void read_metrics(const kiv_font_file& f, kiv_font* font) {
    uint32_t units_per_em = 0;
    kiv_font_read_u16(f, kiv_font_find_table(f, "head"), 18, &units_per_em);
    font->units_per_em = (float)units_per_em;

    // OS/2 typographic values when the table is long enough to hold them, else hhea.
    float ascent = 0, descent = 0, gap = 0;
    kiv_font_table os2 = kiv_font_find_table(f, "OS/2");
    kiv_font_table hhea = kiv_font_find_table(f, "hhea");
    // All three reads must succeed, so a table that ends before byte 74 sends all three values to
    // "hhea" instead of mixing the two sources.
    if (!(kiv_font_read_s16(f, os2, 68, &ascent) && kiv_font_read_s16(f, os2, 70, &descent) &&
          kiv_font_read_s16(f, os2, 72, &gap))) {
        kiv_font_read_s16(f, hhea, 4, &ascent);
        kiv_font_read_s16(f, hhea, 6, &descent);
        kiv_font_read_s16(f, hhea, 8, &gap);
    }
    // Metrics are kept per em and multiplied by the text size later: an ascent of 800 at 1000
    // units is 0.8, or 16 at size 20.
    font->ascent = ascent / font->units_per_em;
    font->descent = descent / font->units_per_em;
    font->line_gap = gap / font->units_per_em;
    font->cap_height = cap_height(f, font);

    kiv_font_table hmtx = kiv_font_find_table(f, "hmtx");
    uint32_t hmetrics = 0;
    kiv_font_read_u16(f, hhea, 34, &hmetrics);
    font->length = f.length;
    font->hmtx = hmtx.offset;
    font->hmtx_length = hmtx.length;
    font->hmetric_count = (int32_t)hmetrics;

    // ASCII glyphs and advances are looked up once here. A missing character gets advance 0, not
    // the advance of glyph 0.
    for (int32_t cp = 0; cp < 128; cp++) {
        int32_t glyph = kiv_font_glyph(font, (uint32_t)cp);
        font->ascii_glyph[cp] = glyph;
        font->ascii_advance[cp] = glyph ? kiv_font_glyph_advance(font, glyph) : 0.0f;
    }
    // The widest digit is found by raising a maximum that starts at 0 from the zeroed font.
    for (int32_t cp = '0'; cp <= '9'; cp++)
        if (font->ascii_advance[cp] > font->max_digit_advance) font->max_digit_advance = font->ascii_advance[cp];
}

// Takes a zero-based index, not a public id; ids are larger by kiv_font_id_base.
kiv_font* font_at(kiv_ctx* ctx, int32_t index) { return &ctx->text.fonts.data[index]; }

// A new fallback can give glyphs to texts that had none: kept widths are forgotten.
void append_fallback(kiv_ctx* ctx, kiv_font* font, int32_t index) {
    // Once the list is full, a further fallback is dropped without an error.
    if (font->fallback_count < kMaxFallbacks) font->fallbacks[font->fallback_count++] = index;
    kiv_text_widths_forget(ctx);
}

// The font of a role, font 0 when the role is empty.
int32_t role_or_first(const kiv_ctx* ctx, int32_t role) {
    return ctx->text.roles[role] >= 0 ? ctx->text.roles[role] : 0;
}

// Entry i of the built-in array fills role i, so the array order must follow the role numbers. A
// font that fails to unpack or register leaves its role at -1 and the loop goes on with the next.
void load_builtin_fonts(kiv_ctx* ctx) {
    for (int32_t i = 0; i < kiv_builtin_font_count; i++) {
        const kiv_builtin_font& b = kiv_builtin_fonts[i];
        uint8_t* block = (uint8_t*)kiv_mem_alloc(ctx, b.unpacked_size);
        int32_t id = -1;
        if (kiv_inflate(b.data, b.stored_size, block, b.unpacked_size) == b.unpacked_size)
            id = kiv_font_add_memory(ctx, block, b.unpacked_size, 0, 0);
        if (id < 0) {
            kiv_mem_free(ctx, block);
            continue;
        }
        // Registered without a copy, the font does not own its data yet. Ownership passes here,
        // after success, so the failure path above can free the block itself.
        font_at(ctx, id - kiv_font_id_base)->owns_data = 1;
        ctx->text.roles[i] = id - kiv_font_id_base;
    }
    if (ctx->text.roles[KIV_FONT_ICON] >= 0) font_at(ctx, ctx->text.roles[KIV_FONT_ICON])->is_icon = 1;
    // role_or_first falls back to font 0, which exists only when at least one font was registered.
    if (ctx->text.fonts.count == 0) return;
    append_fallback(ctx, font_at(ctx, role_or_first(ctx, KIV_FONT_DISPLAY)), role_or_first(ctx, KIV_FONT_MEDIUM));
    append_fallback(ctx, font_at(ctx, role_or_first(ctx, KIV_FONT_MONO)), role_or_first(ctx, KIV_FONT_REGULAR));
}

} // namespace

// Advance per em. Glyphs past the last full "hmtx" entry share that entry's advance: with 3
// entries, glyph 7 uses entry 2, at byte 8. The two bytes must lie inside both the table and the
// file, otherwise the advance is 0.
float kiv_font_glyph_advance(const kiv_font* font, int32_t glyph) {
    if (glyph < 0 || font->hmetric_count <= 0) return 0.0f;
    int64_t entry = glyph < font->hmetric_count ? glyph : font->hmetric_count - 1;
    uint64_t at = 4 * (uint64_t)entry;
    if (at + 2 > font->hmtx_length || font->hmtx + at + 2 > font->length) return 0.0f;
    return (float)kiv_font_be16(font->data + font->hmtx + at) / font->units_per_em;
}

// 0 stands for no glyph. An index at or past glyph_count is also turned into 0, so a positive
// result is always below the font's glyph count.
int32_t kiv_font_glyph(const kiv_font* font, uint32_t cp) {
    if (cp > 0x10FFFF) return 0;
    int glyph = kiv_stb_find_glyph(&font->info, (int32_t)cp);
    return glyph > 0 && glyph < font->glyph_count ? glyph : 0;
}

// The caller owns the returned block. The info keeps pointing into the font data, so the data must
// outlive it.
stbtt_fontinfo* kiv_font_info_new(kiv_ctx* ctx, const uint8_t* data, int32_t offset) {
    stbtt_fontinfo* info = (stbtt_fontinfo*)kiv_mem_alloc(ctx, sizeof(stbtt_fontinfo));
    memset(info, 0, sizeof *info);
    if (!kiv_stb_init_font(info, data, offset)) {
        kiv_mem_free(ctx, info);
        return nullptr;
    }
    return info;
}

void kiv_font_init(kiv_ctx* ctx, int builtin) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    // Index 0 is valid, so empty slots are marked -1 here and in the role table. The roles must be
    // reset before the built-in fonts load, because loading writes them.
    for (int32_t& b : a->buckets) b = -1;
    for (int32_t& r : a->recent) r = -1;
    uint64_t bytes = (uint64_t)kAtlasSide * kAtlasSide;
    a->pixels = (uint8_t*)kiv_mem_alloc(ctx, (size_t)bytes);
    memset(a->pixels, 0, (size_t)bytes);
    a->width = a->height = kAtlasSide;
    a->row_height = 0;
    // Starting at 1 leaves a one-pixel margin along the top and left edges of the atlas.
    a->cursor_x = a->cursor_y = 1;
    for (int32_t& r : ctx->text.roles) r = -1;
    ctx->text.cjk_font = -1;
    if (builtin) load_builtin_fonts(ctx);
}

void kiv_font_free_all(kiv_ctx* ctx) {
    kiv_text_state* t = &ctx->text;
    for (int32_t i = 0; i < t->fonts.count; i++) {
        kiv_font* font = &t->fonts.data[i];
        // Memory registered without a copy stays with its caller unless a loader set owns_data.
        // This has to run before the vector holding the fonts is freed.
        if (font->owns_data) kiv_mem_free(ctx, (void*)font->data);
        kiv_mem_free(ctx, font->kern_table);
    }
    kiv_vec_free(ctx, &t->fonts);
    kiv_text_widths_free(ctx);
    kiv_mem_free(ctx, t->atlas.entries);
    t->atlas.entries = nullptr;
    t->atlas.count = t->atlas.capacity = 0;
    kiv_mem_free(ctx, t->atlas.pixels);
    t->atlas.pixels = nullptr;
    // The texture belongs to the host's renderer and is released through its callback; without
    // one, the handle is just forgotten.
    if (t->atlas_texture && ctx->tex.destroy) ctx->tex.destroy(ctx->tex.user, t->atlas_texture);
    t->atlas_texture = 0;
}

extern "C" {

// Returns the new font's id, or -1. Without copy the font points straight into the caller's
// memory, which must stay valid and unchanged as long as the font is registered.
int32_t kiv_font_add_memory(kiv_ctx* ctx, const void* data, int64_t length, int copy, int32_t face_index) {
    if (!data || length <= 11 || (uint64_t)length > (uint64_t)SIZE_MAX) return -1;
    const uint8_t* bytes = (const uint8_t*)data;
    uint8_t* owned = nullptr;
    if (copy) {
        owned = (uint8_t*)kiv_mem_alloc(ctx, (size_t)length);
        memcpy(owned, data, (size_t)length);
        bytes = owned;
    }
    if (face_index < 0) face_index = 0;
    int64_t offset = face_offset(bytes, (uint64_t)length, face_index);
    // A missing face falls back to face 0 instead of failing the whole file.
    if (offset < 0 && face_index != 0) offset = face_offset(bytes, (uint64_t)length, 0);
    // With no face found, the offset of -1 wraps to a huge value here, but the offset test below
    // stops before the file is used.
    kiv_font_file file = {bytes, (uint64_t)length, (uint64_t)offset};
    kiv_font font;
    memset(&font, 0, sizeof font);
    // The failure count is compared again after the metrics are read, so a failure inside
    // stb_truetype during those lookups also rejects the font.
    uint32_t failures = kiv_stb_failures();
    bool ok = offset >= 0 && kiv_font_check(ctx, file, &font.glyph_count) &&
              kiv_stb_init_font(&font.info, bytes, (int32_t)offset);
    if (ok) {
        font.data = bytes;
        font.owns_data = owned ? 1 : 0;
        read_metrics(file, &font);
        ok = kiv_stb_failures() == failures;
    }
    if (!ok) {
        // Only the copy made above is released. A block passed without copying remains the
        // caller's, and both loaders in this file free theirs when they get -1.
        kiv_mem_free(ctx, owned);
        return -1;
    }
    *kiv_vec_push(ctx, &ctx->text.fonts) = font;
    // Code points no font had may have a glyph now.
    kiv_text_widths_forget(ctx);
    return ctx->text.fonts.count - 1 + kiv_font_id_base;
}

int32_t kiv_font_add_memory_face0(kiv_ctx* ctx, const void* data, int64_t length, int copy) {
    return kiv_font_add_memory(ctx, data, length, copy, 0);
}

int32_t kiv_font_add_file(kiv_ctx* ctx, const char* path, int32_t face_index) {
    if (!path) return -1;
    FILE* f = fopen(path, "rb");
    if (!f) return -1;
    // A failed seek or tell gives -1, which the next check rejects together with empty files.
    long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (length <= 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return -1;
    }
    uint8_t* block = (uint8_t*)kiv_mem_alloc(ctx, (size_t)length);
    size_t got = fread(block, 1, (size_t)length, f);
    fclose(f);
    // A short read is treated as a failure, so a partly filled block is never registered.
    int32_t id = got == (size_t)length ? kiv_font_add_memory(ctx, block, length, 0, face_index) : -1;
    if (id < 0) {
        kiv_mem_free(ctx, block);
        return -1;
    }
    font_at(ctx, id - kiv_font_id_base)->owns_data = 1;
    return id;
}

int32_t kiv_font_add_file_face0(kiv_ctx* ctx, const char* path) { return kiv_font_add_file(ctx, path, 0); }

int32_t kiv_font_resolve(kiv_ctx* ctx, int32_t id) { return kiv_font_index(ctx, id); }

// An unknown role or an id that does not resolve changes nothing. Widths measured with the role's
// former font no longer hold, so they are forgotten.
void kiv_font_set_role(kiv_ctx* ctx, int32_t role, int32_t id) {
    if (role < 0 || role >= kiv_font_role_count) return;
    int32_t index = kiv_font_resolve(ctx, id);
    if (index < 0) return;
    ctx->text.roles[role] = index;
    font_at(ctx, index)->is_icon = role == KIV_FONT_ICON ? 1 : 0;
    kiv_text_widths_forget(ctx);
}

void kiv_font_add_fallback(kiv_ctx* ctx, int32_t id, int32_t fallback_id) {
    int32_t index = kiv_font_resolve(ctx, id);
    if (index < 0) return;
    append_fallback(ctx, font_at(ctx, index), kiv_font_resolve(ctx, fallback_id));
}

float kiv_text_ascent(kiv_ctx* ctx, int32_t id, float size) {
    int32_t index = kiv_font_resolve(ctx, id);
    return index < 0 ? size : font_at(ctx, index)->ascent * size;
}

float kiv_text_block_height(kiv_ctx* ctx, int32_t id, float size) {
    int32_t index = kiv_font_resolve(ctx, id);
    if (index < 0) return size;
    return kiv_font_block_height(font_at(ctx, index), size);
}

} // extern "C"
