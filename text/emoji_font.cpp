// The colour emoji font: the context's emoji state, opening a font from a file, from
// memory or from the Windows font folder, and reading the tables emoji need.
//
// The font is outside input. Offsets and lengths from it are added in 64 bits and
// every table is read through kiv_emoji_font_read, which refuses ranges past the end
// of the file, so a crafted directory cannot wrap an offset back into range.
#include "internal.h"

#include <stddef.h>
#include <stdlib.h>

namespace {

constexpr uint64_t kMaxRead = 64ull << 20;     // bytes of one table or range read
constexpr uint64_t kMaxOutline = 96ull << 20;  // bytes of an outline font held whole
constexpr uint32_t kMaxTables = 200;
constexpr uint64_t kMinFile = 12; // a font file holds at least its 12-byte header

// The C runtime's 64-bit file positions: fonts past 2 GiB seek correctly on every target.
bool seek_to(FILE* f, uint64_t offset) {
#if defined(_WIN32)
    return _fseeki64(f, (int64_t)offset, SEEK_SET) == 0;
#else
    return fseeko64(f, (off64_t)offset, SEEK_SET) == 0;
#endif
}

int64_t file_length(FILE* f) {
#if defined(_WIN32)
    if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
    return _ftelli64(f);
#else
    if (fseeko64(f, 0, SEEK_END) != 0) return -1;
    return (int64_t)ftello64(f);
#endif
}

// A table of the directory, offsets from the start of the file.
struct table_entry {
    uint64_t offset, length;
    bool present;
};

struct directory {
    table_entry cmap, gsub, cblc, cbdt, sbix, colr, cpal, maxp;
    bool outlines; // "glyf" or "CFF "
};

// Reads the header and table directory of the first face.
bool read_directory(kiv_ctx* ctx, kiv_emoji_font* s, directory* dir) {
    if (s->length < kMinFile) return false;
    uint8_t* head = kiv_emoji_font_read(ctx, s, 0, 12);
    if (!head) return false;
    uint64_t face = 0;
    if (memcmp(head, "ttcf", 4) == 0) {
        kiv_mem_free(ctx, head);
        uint8_t* first = s->length >= 16 ? kiv_emoji_font_read(ctx, s, 12, 4) : nullptr;
        if (!first) return false;
        face = kiv_font_be32(first);
        kiv_mem_free(ctx, first);
        head = kiv_emoji_font_read(ctx, s, face, 12);
        if (!head) return false;
    }
    uint32_t tables = kiv_font_be16(head + 4);
    kiv_mem_free(ctx, head);
    if (tables < 1 || tables > kMaxTables) return false;
    uint8_t* records = kiv_emoji_font_read(ctx, s, face + 12, 16 * (uint64_t)tables);
    if (!records) return false;
    s->face_offset = (uint32_t)face;
    struct wanted {
        const char* tag;
        table_entry* entry;
    } const wants[] = {{"cmap", &dir->cmap}, {"GSUB", &dir->gsub}, {"CBLC", &dir->cblc}, {"CBDT", &dir->cbdt},
                       {"sbix", &dir->sbix}, {"COLR", &dir->colr}, {"CPAL", &dir->cpal}, {"maxp", &dir->maxp}};
    for (uint32_t i = 0; i < tables; i++) {
        const uint8_t* r = records + 16 * (uint64_t)i;
        if (memcmp(r, "glyf", 4) == 0 || memcmp(r, "CFF ", 4) == 0) dir->outlines = true;
        for (const wanted& w : wants) {
            if (w.entry->present || memcmp(r, w.tag, 4) != 0) continue;
            *w.entry = {kiv_font_be32(r + 8), kiv_font_be32(r + 12), true};
        }
    }
    kiv_mem_free(ctx, records);
    return true;
}

// A copy of a whole table, or null when it is absent, empty or not all in the file.
uint8_t* copy_table(kiv_ctx* ctx, kiv_emoji_font* s, const table_entry& t, uint32_t* length) {
    *length = 0;
    if (!t.present) return nullptr;
    uint8_t* copy = kiv_emoji_font_read(ctx, s, t.offset, t.length);
    if (copy) *length = (uint32_t)t.length;
    return copy;
}

// The first encoding record (Unicode, or Windows Unicode BMP or full) whose subtable
// has `format`; true with its offset inside the cmap.
bool find_subtable(const uint8_t* cmap, uint32_t length, uint32_t format, uint32_t* offset) {
    if (length < 4) return false;
    uint64_t records = kiv_font_be16(cmap + 2);
    for (uint64_t i = 0; i < records; i++) {
        uint64_t at = 4 + 8 * i;
        if (at + 8 > length) return false;
        uint32_t platform = kiv_font_be16(cmap + at), encoding = kiv_font_be16(cmap + at + 2);
        if (!(platform == 0 || (platform == 3 && (encoding == 10 || encoding == 1)))) continue;
        uint64_t sub = kiv_font_be32(cmap + at + 4);
        if (sub + 2 > length || kiv_font_be16(cmap + sub) != format) continue;
        *offset = (uint32_t)sub;
        return true;
    }
    return false;
}

bool choose_cmap(kiv_ctx* ctx, kiv_emoji_font* s, const directory& dir) {
    s->cmap = copy_table(ctx, s, dir.cmap, &s->cmap_length);
    if (!s->cmap) return false;
    constexpr uint32_t kFormats[] = {12, 4}; // in order of preference
    for (uint32_t format : kFormats) {
        if (find_subtable(s->cmap, s->cmap_length, format, &s->cmap_subtable)) {
            s->cmap_format = format;
            return true;
        }
    }
    return false;
}

// The strikes of "sbix": their offsets in the file and their pixels per em.
void read_strikes(kiv_ctx* ctx, kiv_emoji_font* s, const table_entry& sbix) {
    if (!sbix.present || s->num_glyphs == 0) return;
    uint8_t* header = kiv_emoji_font_read(ctx, s, sbix.offset, 8);
    if (!header) return;
    uint32_t count = kiv_font_be32(header + 4);
    kiv_mem_free(ctx, header);
    if (count > (uint32_t)kiv_emoji_max_strikes) count = kiv_emoji_max_strikes;
    uint8_t* offsets = count ? kiv_emoji_font_read(ctx, s, sbix.offset + 8, 4 * (uint64_t)count) : nullptr;
    if (!offsets) return;
    s->sbix_offset = (uint32_t)sbix.offset;
    for (uint32_t i = 0; i < count; i++) {
        uint64_t strike = sbix.offset + kiv_font_be32(offsets + 4 * i);
        // A strike's glyph offsets are 32-bit offsets from its start.
        uint8_t* ppem = strike <= UINT32_MAX ? kiv_emoji_font_read(ctx, s, strike, 2) : nullptr;
        if (!ppem) continue;
        s->strike_offsets[s->strike_count] = (uint32_t)strike;
        s->strike_ppem[s->strike_count] = (uint16_t)kiv_font_be16(ppem);
        s->strike_count++;
        kiv_mem_free(ctx, ppem);
    }
    kiv_mem_free(ctx, offsets);
}

void read_colr(kiv_ctx* ctx, kiv_emoji_font* s, const directory& dir) {
    if (!dir.colr.present || !dir.cpal.present) return;
    s->colr = copy_table(ctx, s, dir.colr, &s->colr_length);
    s->cpal = copy_table(ctx, s, dir.cpal, &s->cpal_length);
    if (s->colr && s->cpal && s->colr_length >= 4 && kiv_font_be16(s->colr + 2) != 0) return;
    kiv_mem_free(ctx, s->colr);
    kiv_mem_free(ctx, s->cpal);
    s->colr = s->cpal = nullptr;
    s->colr_length = s->cpal_length = 0;
}

// Outline glyphs go through stb_truetype, which needs the whole font in memory and
// reads it without bounds checks: the font check walks everything it will read first.
bool open_outlines(kiv_ctx* ctx, kiv_emoji_font* s) {
    if (!s->data) {
        if (s->length > kMaxOutline) return false;
        uint8_t* whole = (uint8_t*)kiv_mem_alloc(ctx, (size_t)s->length);
        bool got = seek_to(s->file, 0) && fread(whole, 1, (size_t)s->length, s->file) == (size_t)s->length;
        if (!got) {
            kiv_mem_free(ctx, whole);
            return false;
        }
        fclose(s->file);
        s->file = nullptr;
        s->data = whole;
        s->owns_data = 1;
    }
    kiv_font_file file = {s->data, s->length, s->face_offset};
    int32_t checked = 0;
    uint32_t failures = kiv_stb_failures();
    if (!kiv_font_check(ctx, file, &checked)) return false;
    s->outline = kiv_font_info_new(ctx, s->data, (int32_t)s->face_offset);
    if (!s->outline) return false;
    if (kiv_stb_failures() != failures) return false;
    if ((uint32_t)checked < s->num_glyphs || s->num_glyphs == 0) s->num_glyphs = (uint32_t)checked;
    s->outline_plain = s->colr ? 0 : 1;
    return true;
}

// Attaches the font source to a closed state and parses it; closes it again on failure.
int emoji_attach(kiv_ctx* ctx, kiv_emoji_font* s) {
    if (!kiv_emoji_font_parse(ctx, s)) {
        kiv_emoji_font_close(ctx, s);
        return 0;
    }
    if (ctx->frames_to_draw < 2) ctx->frames_to_draw = 2;
    return 1;
}

} // namespace

kiv_emoji_font* kiv_emoji_state(kiv_ctx* ctx) {
    if (!ctx->emoji) {
        ctx->emoji = (kiv_emoji_font*)kiv_mem_alloc(ctx, sizeof(kiv_emoji_font));
        memset(ctx->emoji, 0, sizeof(kiv_emoji_font));
        ctx->notify = kiv_emoji_font_hook;
    }
    return ctx->emoji;
}

uint8_t* kiv_emoji_font_read(kiv_ctx* ctx, kiv_emoji_font* s, uint64_t offset, uint64_t length) {
    if (length == 0 || length > kMaxRead) return nullptr;
    if (offset > s->length || length > s->length - offset) return nullptr;
    uint8_t* block = (uint8_t*)kiv_mem_alloc(ctx, (size_t)length);
    if (s->data) {
        memcpy(block, s->data + offset, (size_t)length);
        return block;
    }
    if (s->file && seek_to(s->file, offset) && fread(block, 1, (size_t)length, s->file) == (size_t)length)
        return block;
    kiv_mem_free(ctx, block);
    return nullptr;
}

int kiv_emoji_font_parse(kiv_ctx* ctx, kiv_emoji_font* s) {
    directory dir;
    memset(&dir, 0, sizeof dir);
    if (!read_directory(ctx, s, &dir) || !dir.cmap.present) return 0;
    if (dir.maxp.present) {
        uint8_t* maxp = kiv_emoji_font_read(ctx, s, dir.maxp.offset + 4, 2);
        if (maxp) s->num_glyphs = kiv_font_be16(maxp);
        kiv_mem_free(ctx, maxp);
    }
    if (!choose_cmap(ctx, s, dir)) return 0;
    s->gsub = copy_table(ctx, s, dir.gsub, &s->gsub_length);
    if (dir.cbdt.present) {
        s->cblc = copy_table(ctx, s, dir.cblc, &s->cblc_length);
        if (s->cblc) s->cbdt_offset = (uint32_t)dir.cbdt.offset;
    }
    read_strikes(ctx, s, dir.sbix);
    read_colr(ctx, s, dir);
    if (dir.outlines && !s->cblc && s->strike_count == 0 && !open_outlines(ctx, s)) return 0;
    s->ready = (s->cblc || s->strike_count > 0 || s->outline) ? 1 : 0;
    return s->ready;
}

void kiv_emoji_font_close(kiv_ctx* ctx, kiv_emoji_font* s) {
    kiv_mem_free(ctx, s->cmap);
    kiv_mem_free(ctx, s->gsub);
    kiv_mem_free(ctx, s->cblc);
    kiv_mem_free(ctx, s->colr);
    kiv_mem_free(ctx, s->cpal);
    kiv_mem_free(ctx, s->outline);
    if (s->owns_data) kiv_mem_free(ctx, (void*)s->data);
    if (s->file) fclose(s->file);
    const uint8_t load_tried = s->load_tried;
    // The font's fields run from the head of the record to the texture.
    memset(s, 0, offsetof(kiv_emoji_font, texture));
    s->load_tried = load_tried;
    s->entries_tested = 0;
    kiv_emoji_cells_clear(s);
}

extern "C" {

int kiv_emoji_font_open(kiv_ctx* ctx, const char* path) {
    if (!ctx || !path) return 0;
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    int64_t length = file_length(f);
    if (length < (int64_t)kMinFile) {
        fclose(f);
        return 0;
    }
    kiv_emoji_font* s = kiv_emoji_state(ctx);
    kiv_emoji_font_close(ctx, s);
    s->file = f;
    s->length = (uint64_t)length;
    return emoji_attach(ctx, s);
}

int kiv_emoji_font_open_memory(kiv_ctx* ctx, const void* data, int64_t length, int copy) {
    if (!ctx || !data || length < (int64_t)kMinFile || length >= (int64_t)1 << 31) return 0;
    kiv_emoji_font* s = kiv_emoji_state(ctx);
    kiv_emoji_font_close(ctx, s);
    if (copy) {
        uint8_t* owned = (uint8_t*)kiv_mem_alloc(ctx, (size_t)length);
        memcpy(owned, data, (size_t)length);
        s->data = owned;
        s->owns_data = 1;
    } else {
        s->data = (const uint8_t*)data;
    }
    s->length = (uint64_t)length;
    return emoji_attach(ctx, s);
}

int kiv_emoji_font_load_system(kiv_ctx* ctx) {
    if (!ctx) return 0;
    kiv_emoji_state(ctx)->load_tried = 1;
    const char* windir = getenv("WINDIR");
    if (!windir || !*windir) windir = "C:\\Windows";
    char* path = kiv_arena_printf(ctx, "%s\\Fonts\\seguiemj.ttf", windir);
    return kiv_emoji_font_open(ctx, path);
}

} // extern "C"
