// Emoji shaping: a UTF-8 sequence to one glyph through the font's "cmap" and the
// ligature lookups of its "GSUB". Every read is bounded by the length of the table
// copy it reads from; a read past it yields 0.
#include "internal.h"

namespace {

constexpr uint32_t kVariationSelector16 = 0xFE0F;
constexpr uint32_t kLookupLigature = 4;
constexpr uint32_t kLookupExtension = 7;

// Big-endian reads inside a table of `length` bytes; 0 past its end.
struct font_table {
    const uint8_t* data;
    uint64_t length;
    uint32_t u16(uint64_t at) const { return at + 2 <= length ? kiv_font_be16(data + at) : 0; }
    uint32_t u32(uint64_t at) const { return at + 4 <= length ? kiv_font_be32(data + at) : 0; }
};

uint32_t cmap_format12(const font_table& t, uint64_t sub, uint32_t cp) {
    uint64_t lo = 0, hi = t.u32(sub + 12);
    while (lo < hi) {
        uint64_t mid = lo + (hi - lo) / 2;
        uint64_t group = sub + 16 + 12 * mid;
        if (group + 12 > t.length) return 0;
        uint32_t start = t.u32(group), end = t.u32(group + 4);
        if (cp < start) {
            hi = mid;
        } else if (cp > end) {
            lo = mid + 1;
        } else {
            return t.u32(group + 8) + (cp - start);
        }
    }
    return 0;
}

uint32_t cmap_format4(const font_table& t, uint64_t sub, uint32_t cp) {
    if (cp > 0xFFFF) return 0;
    uint64_t seg_x2 = t.u16(sub + 6) & ~1u;
    uint64_t segments = seg_x2 / 2;
    uint64_t ends = sub + 14, starts = ends + seg_x2 + 2, deltas = starts + seg_x2, ranges = deltas + seg_x2;
    // The first segment whose end is not below the code point.
    uint64_t lo = 0, hi = segments;
    while (lo < hi) {
        uint64_t mid = lo + (hi - lo) / 2;
        if (t.u16(ends + 2 * mid) < cp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= segments) return 0;
    uint32_t start = t.u16(starts + 2 * lo);
    if (cp < start || cp > t.u16(ends + 2 * lo)) return 0;
    uint32_t delta = t.u16(deltas + 2 * lo);
    uint64_t range_at = ranges + 2 * lo;
    uint32_t range = t.u16(range_at);
    if (range == 0) return (cp + delta) & 0xFFFF;
    uint32_t glyph = t.u16(range_at + range + 2 * (uint64_t)(cp - start));
    return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
}

uint32_t map_code_point(const kiv_emoji_font* s, uint32_t cp) {
    if (!s->cmap) return 0;
    font_table t = {s->cmap, s->cmap_length};
    return s->cmap_format == 12 ? cmap_format12(t, s->cmap_subtable, cp) : cmap_format4(t, s->cmap_subtable, cp);
}

// Up to 24 code points. The lead byte alone gives a code point's length; a sequence
// cut inside its first code point gives none, one cut later ends there.
int32_t decode(const char* text, int32_t length, uint32_t* cps) {
    const uint8_t* p = (const uint8_t*)text;
    int32_t count = 0, at = 0;
    while (at < length && count < kiv_emoji_max_sequence) {
        uint8_t b = p[at];
        int32_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
        if (at + n > length) break;
        uint32_t cp = n == 1 ? b : n == 2 ? b & 0x1Fu : n == 3 ? b & 0x0Fu : b & 0x07u;
        for (int32_t i = 1; i < n; i++) cp = cp << 6 | (p[at + i] & 0x3Fu);
        cps[count++] = cp;
        at += n;
    }
    return count;
}

// Index of the glyph in a coverage table, -1 when it is not covered.
int64_t coverage_index(const font_table& t, uint64_t cov, uint32_t glyph) {
    uint32_t format = t.u16(cov);
    uint64_t count = t.u16(cov + 2);
    uint64_t lo = 0, hi = count;
    if (format == 1) {
        while (lo < hi) {
            uint64_t mid = lo + (hi - lo) / 2;
            uint32_t g = t.u16(cov + 4 + 2 * mid);
            if (g == glyph) return (int64_t)mid;
            if (g < glyph)
                lo = mid + 1;
            else
                hi = mid;
        }
    } else if (format == 2) {
        while (lo < hi) {
            uint64_t mid = lo + (hi - lo) / 2;
            uint64_t range = cov + 4 + 6 * mid;
            uint32_t start = t.u16(range), end = t.u16(range + 2);
            if (glyph < start)
                hi = mid;
            else if (glyph > end)
                lo = mid + 1;
            else
                return (int64_t)t.u16(range + 4) + (glyph - start);
        }
    }
    return -1;
}

// Tries the ligature substitution subtable at glyph position `at`; the number of
// glyphs taken (the ligature replaces them), 0 when none matches.
int32_t ligate_at(const font_table& t, uint64_t sub, uint32_t* glyphs, int32_t count, int32_t at) {
    if (t.u16(sub) != 1) return 0;
    int64_t index = coverage_index(t, sub + t.u16(sub + 2), glyphs[at]);
    if (index < 0 || (uint64_t)index >= t.u16(sub + 4)) return 0;
    uint64_t set = sub + t.u16(sub + 6 + 2 * (uint64_t)index);
    uint64_t ligatures = t.u16(set);
    for (uint64_t i = 0; i < ligatures; i++) {
        uint64_t lig = set + t.u16(set + 2 + 2 * i);
        uint32_t components = t.u16(lig + 2);
        if (components < 1 || components > (uint32_t)(count - at)) continue;
        bool match = true;
        for (uint32_t c = 1; c < components && match; c++) match = t.u16(lig + 4 + 2 * (uint64_t)(c - 1)) == glyphs[at + c];
        if (!match) continue;
        glyphs[at] = t.u16(lig);
        return (int32_t)components;
    }
    return 0;
}

// Applies one ligature lookup over the run; the new count.
int32_t apply_lookup(const font_table& t, uint64_t lookup, uint32_t* glyphs, int32_t count) {
    uint32_t type = t.u16(lookup);
    uint64_t subtables = t.u16(lookup + 4);
    for (int32_t at = 0; at < count; at++) {
        for (uint64_t i = 0; i < subtables; i++) {
            uint64_t sub = lookup + t.u16(lookup + 6 + 2 * i);
            if (type == kLookupExtension) {
                if (t.u16(sub) != 1 || t.u16(sub + 2) != kLookupLigature) continue;
                sub += t.u32(sub + 4);
            } else if (type != kLookupLigature) {
                return count;
            }
            int32_t taken = ligate_at(t, sub, glyphs, count, at);
            if (taken == 0) continue;
            memmove(glyphs + at + 1, glyphs + at + taken, sizeof(uint32_t) * (size_t)(count - at - taken));
            count -= taken - 1;
            break;
        }
    }
    return count;
}

// The single glyph a run ligates into, 0 otherwise.
uint32_t ligate_run(const kiv_emoji_font* s, uint32_t* glyphs, int32_t count) {
    count = kiv_emoji_gsub(s->gsub, s->gsub_length, glyphs, count);
    return count == 1 ? glyphs[0] : 0;
}

} // namespace

int32_t kiv_emoji_gsub(const uint8_t* gsub, uint32_t gsub_length, uint32_t* glyphs, int32_t count) {
    if (!gsub || count < 2 || gsub_length <= 9) return count;
    font_table t = {gsub, gsub_length};
    uint64_t list = t.u16(8);
    uint64_t lookups = t.u16(list);
    for (uint64_t i = 0; i < lookups && count > 1; i++)
        count = apply_lookup(t, list + t.u16(list + 2 + 2 * i), glyphs, count);
    return count;
}

uint32_t kiv_emoji_shape(const kiv_emoji_font* s, const char* text, int32_t length) {
    if (!s || !text || length <= 0) return 0;
    uint32_t cps[kiv_emoji_max_sequence];
    uint32_t glyphs[kiv_emoji_max_sequence];
    int32_t count = decode(text, length, cps);
    if (count == 0) return 0;

    for (int32_t i = 0; i < count; i++) {
        glyphs[i] = map_code_point(s, cps[i]);
        if (glyphs[i] == 0 && cps[i] != kVariationSelector16) return 0;
    }
    if (count == 2 && cps[1] == kVariationSelector16) {
        uint32_t first = glyphs[0];
        uint32_t ligature = ligate_run(s, glyphs, 2);
        return ligature ? ligature : first;
    }
    uint32_t glyph = ligate_run(s, glyphs, count);
    if (glyph) return glyph;

    // Again without the variation selectors, which fonts often leave out of their ligatures.
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++)
        if (cps[i] != kVariationSelector16) glyphs[kept++] = map_code_point(s, cps[i]);
    return kept > 0 && kept < count ? ligate_run(s, glyphs, kept) : 0;
}
