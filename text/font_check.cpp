// Font file checks: what must hold of a face before stb_truetype is given it.
//
// stb_truetype trusts the bytes it reads: it takes the CFF table as 512 MiB long,
// follows cmap, loca, glyf, GPOS and kern offsets without comparing them with
// anything, and asserts on formats it does not know. So every structure it will read
// for this face, at registration or later when measuring and drawing, is walked here
// first, the way stb_truetype walks it, and a face with any part that would send it
// outside the file, into an assertion, into a float-to-integer conversion out of range
// or into unbounded work is refused. All offsets are computed in 64 bits.
#include "internal.h"

#include <math.h>

namespace {

constexpr uint64_t kTableLimit = 0x7FFFFFFF; // stb_truetype keeps table offsets in int
constexpr int32_t kMaxComponentDepth = 8;     // composite glyphs nested in composites
constexpr int32_t kMaxComponents = 64;        // components of one composite glyph
constexpr uint32_t kMaxOutlineCount = 65535;  // points, contours and nested calls of one glyph
constexpr float kCoordMin = -32768.0f;        // stb_truetype keeps outline points in 16 bits,
constexpr float kCoordMax = 32767.0f;         // which every size the atlas takes scales safely
constexpr int32_t kCharstringStack = 48;      // the Type 2 argument stack
constexpr int32_t kSubrDepth = 10;            // nested subroutine calls stb_truetype follows
constexpr int64_t kCharstringOps = 1 << 16;   // tokens one glyph's program may execute
constexpr int64_t kCharstringOpsBase = 1 << 20; // and all of them together, plus 16 per table byte

// A checked window on the file: every read says whether it stayed inside.
struct view {
    const uint8_t* p;
    uint64_t n;
};

bool u8(const view& v, uint64_t at, uint32_t* out) {
    if (at >= v.n) return false;
    *out = v.p[at];
    return true;
}

bool u16(const view& v, uint64_t at, uint32_t* out) {
    if (at > v.n || v.n - at < 2) return false;
    *out = kiv_font_be16(v.p + at);
    return true;
}

bool u32(const view& v, uint64_t at, uint32_t* out) {
    if (at > v.n || v.n - at < 4) return false;
    *out = kiv_font_be32(v.p + at);
    return true;
}

// Bytes [at, at + size) of v.
bool part(const view& v, uint64_t at, uint64_t size, view* out) {
    if (at > v.n || v.n - at < size) return false;
    *out = view{v.p + at, size};
    return true;
}

// Everything of v from at on.
bool tail(const view& v, uint64_t at, view* out) { return part(v, at, at <= v.n ? v.n - at : 0, out); }

bool table_view(const kiv_font_file& f, const char* tag, view* out) {
    kiv_font_table t = kiv_font_find_table(f, tag);
    if (!t.present) return false;
    *out = view{f.data + t.offset, t.length};
    return true;
}

// ---- Table directory ----------------------------------------------------------------

bool check_directory(const kiv_font_file& f) {
    if (f.face > f.length || f.length - f.face < 12) return false;
    uint64_t count = kiv_font_be16(f.data + f.face + 4);
    if (f.face + 12 + 16 * count > f.length) return false;
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t* e = f.data + f.face + 12 + 16 * i;
        uint64_t offset = kiv_font_be32(e + 8), end = offset + kiv_font_be32(e + 12);
        // Offset 0 is where stb_truetype's table search says "absent", and the font's
        // own header lies there.
        if (offset == 0 || end > f.length || end > kTableLimit) return false;
    }
    static const struct {
        const char* tag;
        uint64_t min_length;
    } kRequired[] = {{"head", 54}, {"hhea", 36}, {"hmtx", 0}, {"maxp", 6}, {"cmap", 4}};
    for (const auto& r : kRequired) {
        kiv_font_table t = kiv_font_find_table(f, r.tag);
        if (!t.present || t.length < r.min_length) return false;
    }
    uint32_t units_per_em = 0;
    kiv_font_read_u16(f, kiv_font_find_table(f, "head"), 18, &units_per_em);
    return units_per_em != 0;
}

// ---- cmap ---------------------------------------------------------------------------

// Format 4: the binary search stb_truetype runs is steered by searchRange,
// entrySelector and rangeShift, so the segment it can land on is bounded from them
// and must be one of the segments; each segment's glyph-id array lies inside cmap.
bool check_cmap_format4(const view& sub) {
    uint32_t seg_x2, search_range, entry_selector, range_shift;
    if (!u16(sub, 6, &seg_x2) || !u16(sub, 8, &search_range) || !u16(sub, 10, &entry_selector) ||
        !u16(sub, 12, &range_shift))
        return false;
    uint64_t segs = seg_x2 >> 1;
    if (segs == 0 || 16 + 8 * segs > sub.n) return false;
    uint64_t reach = range_shift >> 1;
    for (uint32_t step = search_range >> 1, k = 0; k < entry_selector && step > 0; k++) {
        step >>= 1;
        reach += step;
    }
    if (reach > segs - 1) return false;
    const uint64_t ends = 14, starts = 16 + 2 * segs, range_offsets = 16 + 6 * segs;
    for (uint64_t i = 0; i < segs; i++) {
        uint32_t end = kiv_font_be16(sub.p + ends + 2 * i), start = kiv_font_be16(sub.p + starts + 2 * i);
        uint32_t range_offset = kiv_font_be16(sub.p + range_offsets + 2 * i);
        if (range_offset == 0 || start > end) continue;
        if (range_offsets + 2 * i + range_offset + 2 * (uint64_t)(end - start) + 2 > sub.n) return false;
    }
    return true;
}

// Every encoding record inside cmap, and the subtable stb_truetype selects (the last
// Unicode or Microsoft Unicode record) in a format it reads, with everything a look-up
// of any code point can touch inside cmap.
bool check_cmap(const kiv_font_file& f) {
    view cmap;
    uint32_t records = 0;
    if (!table_view(f, "cmap", &cmap) || !u16(cmap, 2, &records)) return false;
    bool selected = false;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < records; i++) {
        uint32_t platform, encoding, at;
        if (!u16(cmap, 4 + 8 * (uint64_t)i, &platform) || !u16(cmap, 6 + 8 * (uint64_t)i, &encoding) ||
            !u32(cmap, 8 + 8 * (uint64_t)i, &at) || (uint64_t)at + 4 > cmap.n)
            return false;
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            selected = true;
            offset = at;
        }
    }
    view sub;
    uint32_t format;
    if (!selected || !tail(cmap, offset, &sub) || !u16(sub, 0, &format)) return false;
    uint32_t a, b;
    switch (format) {
    case 0: return u16(sub, 2, &a) && a <= sub.n;
    case 4: return check_cmap_format4(sub);
    case 6: return u16(sub, 8, &a) && 10 + 2 * (uint64_t)a <= sub.n;
    case 12:
    case 13: return u32(sub, 12, &b) && 16 + 12 * (uint64_t)b <= sub.n;
    default: return false;
    }
}

// ---- glyf and loca ------------------------------------------------------------------

// What expanding one glyph costs stb_truetype and where its coordinates lie.
struct outline {
    uint8_t state; // 0 not yet seen, 1 being expanded (a cycle when met again), 2 done
    uint8_t depth; // composite levels below and including this glyph
    uint32_t points, contours, calls;
    float x0, y0, x1, y1; // every stored coordinate, control points and the origin included
};

struct glyf_check {
    view loca, glyf;
    uint32_t loca_format;
    uint32_t glyph_count;
    outline* outlines;
};

bool glyph_bytes(const glyf_check& c, uint32_t glyph, view* out) {
    uint32_t start, end;
    if (c.loca_format == 0) {
        if (!u16(c.loca, 2 * (uint64_t)glyph, &start) || !u16(c.loca, 2 * (uint64_t)glyph + 2, &end)) return false;
        start *= 2;
        end *= 2;
    } else if (!u32(c.loca, 4 * (uint64_t)glyph, &start) || !u32(c.loca, 4 * (uint64_t)glyph + 4, &end)) {
        return false;
    }
    return start <= end && part(c.glyf, start, end - start, out);
}

// The flag of each point in turn, with repeat counts, as stb_truetype reads them.
struct flag_reader {
    const view* g;
    uint64_t at;
    uint32_t flags, repeat;
    bool next(uint32_t* out) {
        if (repeat == 0) {
            if (!u8(*g, at++, &flags)) return false;
            if ((flags & 8) && !u8(*g, at++, &repeat)) return false;
        } else {
            repeat--;
        }
        *out = flags;
        return true;
    }
};

// One axis of a simple glyph's points: short (1 byte, sign from `same`) or long (2
// bytes) deltas, or repeats of the previous value.
bool read_axis(const view& g, uint64_t flags_at, uint32_t points, uint32_t short_bit, uint32_t same_bit,
               uint64_t* at, float* lo, float* hi) {
    flag_reader r = {&g, flags_at, 0, 0};
    int32_t v = 0;
    for (uint32_t i = 0; i < points; i++) {
        uint32_t flags, d;
        if (!r.next(&flags)) return false;
        if (flags & short_bit) {
            if (!u8(g, (*at)++, &d)) return false;
            v += (flags & same_bit) ? (int32_t)d : -(int32_t)d;
        } else if (!(flags & same_bit)) {
            if (!u16(g, *at, &d)) return false;
            *at += 2;
            v += (int16_t)d;
        }
        float stored = (float)(int16_t)v; // stb_truetype keeps each point in 16 bits
        if (stored < *lo) *lo = stored;
        if (stored > *hi) *hi = stored;
    }
    return true;
}

bool check_simple(const view& g, int32_t contours, outline* o) {
    // Contour end points rise strictly; the last one gives the point count.
    const uint64_t ends = 10;
    uint32_t end = 0, before_last = 0, instructions;
    for (int32_t i = 0; i < contours; i++) {
        uint32_t e;
        if (!u16(g, ends + 2 * (uint64_t)i, &e) || (i > 0 && e <= end)) return false;
        if (i == contours - 1) before_last = end;
        end = e;
    }
    uint32_t last_start = contours > 1 ? before_last + 1 : 0;
    uint32_t points = end + 1;
    if (!u16(g, ends + 2 * (uint64_t)contours, &instructions)) return false;
    uint64_t flags_at = ends + 2 * (uint64_t)contours + 2 + instructions;
    flag_reader r = {&g, flags_at, 0, 0};
    uint32_t flags = 0;
    for (uint32_t i = 0; i < points; i++)
        if (!r.next(&flags)) return false;
    // A last contour of one off-curve point makes stb_truetype read one point past its
    // buffer while looking for the contour's start.
    if (last_start == points - 1 && !(flags & 1)) return false;
    uint64_t at = r.at;
    o->x0 = o->y0 = o->x1 = o->y1 = 0.0f;
    if (!read_axis(g, flags_at, points, 2, 16, &at, &o->x0, &o->x1) ||
        !read_axis(g, flags_at, points, 4, 32, &at, &o->y0, &o->y1))
        return false;
    o->points = points;
    o->contours = (uint32_t)contours;
    return true;
}

bool check_glyph(glyf_check* c, uint32_t glyph);

// One component placed by stb_truetype: its matrix (F2Dot14) and offset, scaled by
// the lengths of the matrix columns, applied to every coordinate of the component.
bool place_component(const outline& child, const float m[6], outline* o) {
    float sx = sqrtf(m[0] * m[0] + m[1] * m[1]);
    float sy = sqrtf(m[2] * m[2] + m[3] * m[3]);
    const float xs[2] = {child.x0, child.x1}, ys[2] = {child.y0, child.y1};
    for (float x : xs) {
        for (float y : ys) {
            double px = (double)sx * ((double)m[0] * x + (double)m[2] * y + m[4]);
            double py = (double)sy * ((double)m[1] * x + (double)m[3] * y + m[5]);
            // A margin of one unit covers the float rounding of stb_truetype's sum.
            if (px < kCoordMin + 1.0 || px > kCoordMax - 1.0 || py < kCoordMin + 1.0 || py > kCoordMax - 1.0)
                return false;
            o->x0 = fminf(o->x0, (float)px);
            o->x1 = fmaxf(o->x1, (float)px);
            o->y0 = fminf(o->y0, (float)py);
            o->y1 = fmaxf(o->y1, (float)py);
        }
    }
    return true;
}

bool check_composite(glyf_check* c, const view& g, outline* o) {
    uint64_t at = 10;
    o->x0 = o->y0 = o->x1 = o->y1 = 0.0f;
    for (int32_t count = 1;; count++) {
        uint32_t flags, child, a, b;
        if (count > kMaxComponents || !u16(g, at, &flags) || !u16(g, at + 2, &child)) return false;
        at += 4;
        // Components placed by matching points are not handled by stb_truetype.
        if (!(flags & 2)) return false;
        float m[6] = {1, 0, 0, 1, 0, 0};
        if (flags & 1) {
            if (!u16(g, at, &a) || !u16(g, at + 2, &b)) return false;
            m[4] = (float)(int16_t)a;
            m[5] = (float)(int16_t)b;
            at += 4;
        } else {
            if (!u8(g, at, &a) || !u8(g, at + 1, &b)) return false;
            m[4] = (float)(int8_t)a;
            m[5] = (float)(int8_t)b;
            at += 2;
        }
        const int32_t words = (flags & 8) ? 1 : (flags & 0x40) ? 2 : (flags & 0x80) ? 4 : 0;
        float scale[4];
        for (int32_t i = 0; i < words; i++) {
            if (!u16(g, at, &a)) return false;
            scale[i] = (float)(int16_t)a / 16384.0f;
            at += 2;
        }
        if (words == 1) m[0] = m[3] = scale[0];
        if (words == 2) m[0] = scale[0], m[3] = scale[1];
        if (words == 4) m[0] = scale[0], m[1] = scale[1], m[2] = scale[2], m[3] = scale[3];
        if (words != 0 && words != 4) m[1] = m[2] = 0.0f;

        // Glyph ids past the count expand to nothing in stb_truetype.
        if (child < c->glyph_count) {
            if (!check_glyph(c, child)) return false;
            const outline& k = c->outlines[child];
            if (k.depth + 1 > o->depth) o->depth = (uint8_t)(k.depth + 1);
            o->points += k.points;
            o->contours += k.contours;
            o->calls += k.calls;
            if (o->depth > kMaxComponentDepth || o->points > kMaxOutlineCount || o->contours > kMaxOutlineCount ||
                o->calls > kMaxOutlineCount)
                return false;
            if (k.points > 0 && !place_component(k, m, o)) return false;
        }
        if (!(flags & 0x20)) return true;
    }
}

bool check_glyph(glyf_check* c, uint32_t glyph) {
    outline* o = &c->outlines[glyph];
    if (o->state == 2) return true;
    if (o->state == 1) return false; // a composite that contains itself
    o->state = 1;
    o->depth = 1;
    o->calls = 1;
    view g;
    if (!glyph_bytes(*c, glyph, &g)) return false;
    bool ok = true;
    if (g.n > 0) {
        uint32_t contours;
        ok = u16(g, 0, &contours) && g.n >= 10;
        int32_t n = (int16_t)contours;
        if (ok && n > 0) ok = check_simple(g, n, o);
        if (ok && n < 0) ok = check_composite(c, g, o);
    }
    o->state = 2;
    return ok;
}

// loca inside its table and monotone, every glyph inside glyf, and every outline one
// that stb_truetype expands inside its buffers and with bounded work.
bool check_glyf(kiv_ctx* ctx, const kiv_font_file& f, uint32_t glyph_count) {
    uint32_t format = 0;
    kiv_font_read_u16(f, kiv_font_find_table(f, "head"), 50, &format);
    if (format > 1) return true; // stb_truetype reads no outline then
    glyf_check c;
    if (!table_view(f, "loca", &c.loca) || !table_view(f, "glyf", &c.glyf)) return false;
    c.loca_format = format;
    c.glyph_count = glyph_count;
    uint64_t entry = format == 0 ? 2 : 4;
    if ((glyph_count + 1ull) * entry > c.loca.n) return false;
    uint64_t previous = 0;
    for (uint64_t i = 0; i <= glyph_count; i++) {
        uint64_t at = format == 0 ? 2 * (uint64_t)kiv_font_be16(c.loca.p + 2 * i) : kiv_font_be32(c.loca.p + 4 * i);
        if (at < previous || at > c.glyf.n) return false;
        previous = at;
    }
    uint64_t bytes = sizeof(outline) * (uint64_t)(glyph_count > 0 ? glyph_count : 1);
    c.outlines = (outline*)kiv_mem_alloc(ctx, (size_t)bytes);
    memset(c.outlines, 0, (size_t)bytes);
    bool ok = true;
    for (uint32_t g = 0; g < glyph_count && ok; g++) ok = check_glyph(&c, g);
    kiv_mem_free(ctx, c.outlines);
    return ok;
}

// ---- CFF ----------------------------------------------------------------------------

// An INDEX: count, offset size and where its data and the whole structure end.
struct cff_index {
    uint64_t offsets; // first byte of the offset array
    uint64_t data;    // the byte before the first object (offsets count from 1)
    uint64_t end;     // one past the INDEX
    uint32_t count;
    uint32_t off_size;
};

uint32_t read_offset(const uint8_t* p, uint32_t size) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < size; i++) v = v << 8 | p[i];
    return v;
}

// Header, offset size 1..4, offsets from 1, monotone, and the data inside the table.
bool read_index(const view& cff, uint64_t at, cff_index* out) {
    uint32_t count, off_size;
    if (!u16(cff, at, &count)) return false;
    out->count = count;
    if (count == 0) {
        out->offsets = out->data = out->end = at + 2;
        out->off_size = 0;
        return true;
    }
    if (!u8(cff, at + 2, &off_size) || off_size < 1 || off_size > 4) return false;
    uint64_t offsets = at + 3, array = (count + 1ull) * off_size;
    if (offsets + array > cff.n) return false;
    uint32_t previous = 1;
    for (uint32_t i = 0; i <= count; i++) {
        uint32_t o = read_offset(cff.p + offsets + (uint64_t)i * off_size, off_size);
        if ((i == 0 && o != 1) || o < previous) return false;
        previous = o;
    }
    out->offsets = offsets;
    out->off_size = off_size;
    out->data = offsets + array - 1;
    out->end = out->data + previous;
    return out->end <= cff.n;
}

// Object i of a checked INDEX.
view index_item(const view& cff, const cff_index& x, uint32_t i) {
    const uint8_t* o = cff.p + x.offsets + (uint64_t)i * x.off_size;
    uint32_t start = read_offset(o, x.off_size), end = read_offset(o + x.off_size, x.off_size);
    return view{cff.p + x.data + start, (uint64_t)(end - start)};
}

// A DICT's tokens: operands that stb_truetype can skip (no reserved byte 31 or 255,
// none cut off by the end) and operators.
bool check_dict(const view& d) {
    uint64_t at = 0;
    while (at < d.n) {
        uint32_t b = d.p[at];
        if (b < 28) {
            at += b == 12 ? 2 : 1;
        } else if (b == 30) {
            for (at++;; at++) {
                if (at >= d.n) return false;
                if ((d.p[at] & 0xF) == 0xF || (d.p[at] >> 4) == 0xF) break;
            }
            at++;
        } else if (b == 31 || b == 255) {
            return false;
        } else {
            at += b == 28 ? 3 : b == 29 ? 5 : b <= 246 ? 1 : 2;
            if (at > d.n) return false;
        }
    }
    return true;
}

// An integer operand as stb_truetype decodes it; false for a real number.
bool dict_int(const view& d, uint64_t* at, uint32_t* out) {
    uint32_t b = d.p[*at];
    const uint8_t* p = d.p + *at + 1;
    if (b >= 32 && b <= 246) *out = b - 139;
    else if (b >= 247 && b <= 250) *out = (b - 247) * 256 + p[0] + 108;
    else if (b >= 251 && b <= 254) *out = (uint32_t)(-(int32_t)(b - 251) * 256 - p[0] - 108);
    else if (b == 28) *out = kiv_font_be16(p);
    else if (b == 29) *out = kiv_font_be32(p);
    else return false;
    *at += b == 28 ? 3 : b == 29 ? 5 : b <= 246 ? 1 : 2;
    return true;
}

// Up to `count` integer operands of the first entry with `key` (12 x is 0x100 | x);
// entries not present leave `out` as it was. False when an operand read is not an
// integer, which stb_truetype asserts on.
bool dict_ints(const view& d, uint32_t key, int32_t count, uint32_t* out) {
    uint64_t at = 0;
    while (at < d.n) {
        uint64_t start = at;
        while (at < d.n && d.p[at] >= 28) {
            uint32_t ignored;
            if (d.p[at] == 30) {
                for (at++; at < d.n && (d.p[at] & 0xF) != 0xF && (d.p[at] >> 4) != 0xF; at++) {
                }
                at++;
            } else if (!dict_int(d, &at, &ignored)) {
                return false;
            }
        }
        uint64_t end = at;
        uint32_t op = at < d.n ? d.p[at++] : 0;
        if (op == 12) op = 0x100 | (at < d.n ? d.p[at++] : 0);
        if (op != key) continue;
        for (int32_t i = 0; i < count && start < end; i++)
            if (!dict_int(d, &start, &out[i])) return false;
        return true;
    }
    return true;
}

// The Private DICT a Top or Font DICT points at, and the local subroutines it names;
// `subrs` stays empty when there are none.
bool check_private(const view& cff, const view& dict, cff_index* subrs, bool* has_subrs) {
    *has_subrs = false;
    uint32_t where[2] = {0, 0}; // size, offset
    if (!dict_ints(dict, 18, 2, where)) return false;
    if (where[0] == 0 || where[1] == 0) return true;
    view priv;
    if (!part(cff, where[1], where[0], &priv) || !check_dict(priv)) return false;
    uint32_t subrs_offset = 0;
    if (!dict_ints(priv, 19, 1, &subrs_offset)) return false;
    if (subrs_offset == 0) return true;
    // stb_truetype adds the two in 32 bits.
    uint32_t at = where[1] + subrs_offset;
    if (at > kTableLimit || !read_index(cff, at, subrs)) return false;
    *has_subrs = true;
    return true;
}

// FDSelect: every glyph mapped to a Font DICT of the FDArray.
bool check_fd_select(const view& cff, uint32_t at, uint32_t glyph_count, uint32_t fd_count) {
    uint32_t format, fd;
    if (!u8(cff, at, &format)) return false;
    if (format == 0) {
        for (uint32_t g = 0; g < glyph_count; g++)
            if (!u8(cff, (uint64_t)at + 1 + g, &fd) || fd >= fd_count) return false;
        return true;
    }
    uint32_t ranges, start, end;
    if (format != 3 || !u16(cff, (uint64_t)at + 1, &ranges) || !u16(cff, (uint64_t)at + 3, &start)) return false;
    if (ranges == 0 || start != 0) return false;
    for (uint32_t i = 0; i < ranges; i++) {
        uint64_t r = (uint64_t)at + 5 + 3 * (uint64_t)i;
        if (!u8(cff, r, &fd) || !u16(cff, r + 1, &end) || end <= start || fd >= fd_count) return false;
        start = end;
    }
    return start >= glyph_count;
}

// The Font DICT of a glyph under a checked FDSelect.
uint32_t fd_of(const view& cff, uint32_t at, uint32_t glyph) {
    if (cff.p[at] == 0) return cff.p[(uint64_t)at + 1 + glyph];
    uint32_t ranges = kiv_font_be16(cff.p + at + 1), start = 0;
    for (uint32_t i = 0; i < ranges; i++) {
        const uint8_t* r = cff.p + at + 5 + 3 * (uint64_t)i;
        uint32_t end = kiv_font_be16(r + 1);
        if (glyph >= start && glyph < end) return r[0];
        start = end;
    }
    return 0;
}

struct cff_font {
    view cff;
    cff_index charstrings, gsubrs, subrs;
    bool has_subrs;
    // CID-keyed fonts: each Font DICT's local subroutines.
    bool cid;
    uint32_t fd_select;
    cff_index* fd_subrs;
    bool* fd_has_subrs;
    int64_t budget; // tokens left for all glyphs
};

// A Type 2 program position: the bytes and the next one to read.
struct cs_buf {
    view v;
    uint64_t at;
    uint32_t get8() { return at < v.n ? v.p[at++] : 0; }
};

// Pen and first point of the charstring walk, in the float arithmetic stb_truetype
// uses, so that every value it converts to int is seen here first.
struct cs_pen {
    float x, y, first_x, first_y;
    bool ok;
    void check(float v) {
        if (!(v >= kCoordMin && v <= kCoordMax)) ok = false;
    }
    void move(float dx, float dy) {
        x += dx;
        y += dy;
        first_x = x;
        first_y = y;
        check(x);
        check(y);
    }
    void line(float dx, float dy) {
        x += dx;
        y += dy;
        check(x);
        check(y);
    }
    void curve(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
        float cx1 = x + dx1, cy1 = y + dy1;
        float cx2 = cx1 + dx2, cy2 = cy1 + dy2;
        x = cx2 + dx3;
        y = cy2 + dy3;
        check(x);
        check(y);
        check(cx1);
        check(cy1);
        check(cx2);
        check(cy2);
    }
};

// A subroutine by its biased number, or an empty buffer when there is none.
cs_buf subr(const view& cff, const cff_index& x, bool present, int32_t n) {
    cs_buf b = {{nullptr, 0}, 0};
    if (!present) return b;
    int32_t count = (int32_t)x.count;
    n += count >= 33900 ? 32768 : count >= 1240 ? 1131 : 107;
    if (n < 0 || n >= count) return b;
    b.v = index_item(cff, x, (uint32_t)n);
    return b;
}

// Walks one glyph's program as stb_truetype runs it (its error exits included, which
// end the walk as they end stb_truetype's run) and says whether that run stays safe:
// no hint mask past the end of its program, coordinates inside 16 bits, and work
// within the budgets.
bool check_charstring(cff_font* c, uint32_t glyph) {
    float s[kCharstringStack];
    cs_buf stack[kSubrDepth];
    int32_t sp = 0, depth = 0, maskbits = 0;
    bool in_header = true, has_subrs = false;
    const cff_index* subrs = &c->subrs;
    bool subrs_present = c->has_subrs;
    cs_pen pen = {0, 0, 0, 0, true};
    cs_buf b = {index_item(c->cff, c->charstrings, glyph), 0};
    int64_t ops = 0;
    while (b.at < b.v.n) {
        if (++ops > kCharstringOps || --c->budget < 0 || !pen.ok) return false;
        int32_t i = 0;
        bool clear = true;
        uint32_t b0 = b.get8();
        switch (b0) {
        case 0x13:
        case 0x14:
            if (in_header) maskbits += sp / 2;
            in_header = false;
            if ((uint64_t)(maskbits + 7) / 8 > b.v.n - b.at) return false;
            b.at += (uint64_t)(maskbits + 7) / 8;
            break;
        case 0x01:
        case 0x03:
        case 0x12:
        case 0x17: maskbits += sp / 2; break;
        case 0x15:
            in_header = false;
            if (sp < 2) return true;
            pen.move(s[sp - 2], s[sp - 1]);
            break;
        case 0x04:
            in_header = false;
            if (sp < 1) return true;
            pen.move(0, s[sp - 1]);
            break;
        case 0x16:
            in_header = false;
            if (sp < 1) return true;
            pen.move(s[sp - 1], 0);
            break;
        case 0x05:
            if (sp < 2) return true;
            for (; i + 1 < sp; i += 2) pen.line(s[i], s[i + 1]);
            break;
        case 0x06:
        case 0x07:
            if (sp < 1) return true;
            for (bool horizontal = b0 == 0x06; i < sp; i++, horizontal = !horizontal)
                horizontal ? pen.line(s[i], 0) : pen.line(0, s[i]);
            break;
        case 0x1E:
        case 0x1F:
            if (sp < 4) return true;
            for (bool vertical = b0 == 0x1E; i + 3 < sp; i += 4, vertical = !vertical) {
                float last = (sp - i == 5) ? s[i + 4] : 0.0f;
                if (vertical) pen.curve(0, s[i], s[i + 1], s[i + 2], s[i + 3], last);
                else pen.curve(s[i], 0, s[i + 1], s[i + 2], last, s[i + 3]);
            }
            break;
        case 0x08:
            if (sp < 6) return true;
            for (; i + 5 < sp; i += 6) pen.curve(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            break;
        case 0x18:
            if (sp < 8) return true;
            for (; i + 5 < sp - 2; i += 6) pen.curve(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            if (i + 1 >= sp) return true;
            pen.line(s[i], s[i + 1]);
            break;
        case 0x19:
            if (sp < 8) return true;
            for (; i + 1 < sp - 6; i += 2) pen.line(s[i], s[i + 1]);
            if (i + 5 >= sp) return true;
            pen.curve(s[i], s[i + 1], s[i + 2], s[i + 3], s[i + 4], s[i + 5]);
            break;
        case 0x1A:
        case 0x1B: {
            if (sp < 4) return true;
            float f = 0.0f;
            if (sp & 1) f = s[i++];
            for (; i + 3 < sp; i += 4) {
                if (b0 == 0x1B) pen.curve(s[i], f, s[i + 1], s[i + 2], s[i + 3], 0.0f);
                else pen.curve(f, s[i], s[i + 1], s[i + 2], 0.0f, s[i + 3]);
                f = 0.0f;
            }
            break;
        }
        case 0x0A:
            if (!has_subrs) {
                if (c->cid) {
                    uint32_t fd = fd_of(c->cff, c->fd_select, glyph);
                    subrs = &c->fd_subrs[fd];
                    subrs_present = c->fd_has_subrs[fd];
                }
                has_subrs = true;
            }
            [[fallthrough]];
        case 0x1D: {
            if (sp < 1) return true;
            int32_t v = (int32_t)s[--sp];
            if (depth >= kSubrDepth) return true;
            stack[depth++] = b;
            b = b0 == 0x0A ? subr(c->cff, *subrs, subrs_present, v) : subr(c->cff, c->gsubrs, true, v);
            if (b.v.n == 0) return true;
            clear = false;
            break;
        }
        case 0x0B:
            if (depth <= 0) return true;
            b = stack[--depth];
            clear = false;
            break;
        case 0x0E: return pen.ok;
        case 0x0C: {
            uint32_t b1 = b.get8();
            if ((b1 == 0x22 && sp < 7) || (b1 == 0x23 && sp < 13) || (b1 == 0x24 && sp < 9) || (b1 == 0x25 && sp < 11))
                return true;
            if (b1 == 0x22) {
                pen.curve(s[0], 0, s[1], s[2], s[3], 0);
                pen.curve(s[4], 0, s[5], -s[2], s[6], 0);
            } else if (b1 == 0x23) {
                pen.curve(s[0], s[1], s[2], s[3], s[4], s[5]);
                pen.curve(s[6], s[7], s[8], s[9], s[10], s[11]);
            } else if (b1 == 0x24) {
                pen.curve(s[0], s[1], s[2], s[3], s[4], 0);
                pen.curve(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
            } else if (b1 == 0x25) {
                float dx = s[0] + s[2] + s[4] + s[6] + s[8];
                float dy = s[1] + s[3] + s[5] + s[7] + s[9];
                float dx6 = s[10], dy6 = s[10];
                if (fabsf(dx) > fabsf(dy)) dy6 = -dy;
                else dx6 = -dx;
                pen.curve(s[0], s[1], s[2], s[3], s[4], s[5]);
                pen.curve(s[6], s[7], s[8], s[9], dx6, dy6);
            } else {
                return true;
            }
            break;
        }
        default: {
            if (b0 != 255 && b0 != 28 && b0 < 32) return true;
            float f;
            if (b0 == 255) {
                uint32_t v = 0;
                for (int32_t k = 0; k < 4; k++) v = v << 8 | b.get8();
                f = (float)(int32_t)v / 0x10000;
            } else {
                uint32_t v;
                if (b0 == 28) {
                    v = b.get8() << 8;
                    v |= b.get8();
                } else if (b0 <= 246) {
                    v = b0 - 139;
                } else if (b0 <= 250) {
                    v = (b0 - 247) * 256 + b.get8() + 108;
                } else {
                    v = (uint32_t)(-(int32_t)(b0 - 251) * 256 - (int32_t)b.get8() - 108);
                }
                f = (float)(int16_t)v;
            }
            if (sp >= kCharstringStack) return true;
            s[sp++] = f;
            clear = false;
            break;
        }
        }
        if (clear) sp = 0;
    }
    return pen.ok;
}

bool check_cff(kiv_ctx* ctx, const kiv_font_file& f, uint32_t max_glyphs, uint32_t* glyph_count) {
    cff_font c;
    memset(&c, 0, sizeof c);
    uint32_t header_size;
    if (!table_view(f, "CFF ", &c.cff) || !u8(c.cff, 2, &header_size) || header_size < 4) return false;
    cff_index names, tops, strings;
    if (!read_index(c.cff, header_size, &names) || !read_index(c.cff, names.end, &tops) || tops.count == 0 ||
        !read_index(c.cff, tops.end, &strings) || !read_index(c.cff, strings.end, &c.gsubrs))
        return false;
    view top = index_item(c.cff, tops, 0);
    uint32_t charstrings = 0, type = 2, fd_array = 0, fd_select = 0;
    if (!check_dict(top) || !dict_ints(top, 17, 1, &charstrings) || !dict_ints(top, 0x106, 1, &type) ||
        !dict_ints(top, 0x124, 1, &fd_array) || !dict_ints(top, 0x125, 1, &fd_select) ||
        !check_private(c.cff, top, &c.subrs, &c.has_subrs))
        return false;
    // stb_truetype itself refuses other charstring types and a missing CharStrings.
    if (type != 2 || charstrings == 0 || charstrings > kTableLimit) return false;
    if (!read_index(c.cff, charstrings, &c.charstrings) || c.charstrings.count == 0) return false;
    *glyph_count = c.charstrings.count < max_glyphs ? c.charstrings.count : max_glyphs;

    cff_index fds = {};
    if (fd_array) {
        if (!fd_select || fd_array > kTableLimit || fd_select > kTableLimit || !read_index(c.cff, fd_array, &fds) ||
            !check_fd_select(c.cff, fd_select, *glyph_count, fds.count))
            return false;
        c.cid = true;
        c.fd_select = fd_select;
    }
    uint64_t fd_slots = fds.count > 0 ? fds.count : 1;
    c.fd_subrs = (cff_index*)kiv_mem_alloc(ctx, (size_t)(sizeof(cff_index) * fd_slots));
    c.fd_has_subrs = (bool*)kiv_mem_alloc(ctx, (size_t)(sizeof(bool) * fd_slots));
    bool ok = true;
    for (uint32_t i = 0; i < fds.count && ok; i++) {
        view fd = index_item(c.cff, fds, i);
        ok = check_dict(fd) && check_private(c.cff, fd, &c.fd_subrs[i], &c.fd_has_subrs[i]);
    }
    c.budget = kCharstringOpsBase + 16 * (int64_t)c.cff.n;
    for (uint32_t g = 0; g < *glyph_count && ok; g++) ok = check_charstring(&c, g);
    kiv_mem_free(ctx, c.fd_subrs);
    kiv_mem_free(ctx, c.fd_has_subrs);
    return ok;
}

// ---- Kerning ------------------------------------------------------------------------

// A Coverage table; *last is the largest coverage index it can give, -1 for none.
bool check_coverage(const view& c, int64_t* last) {
    uint32_t format, count;
    *last = -1;
    if (!u16(c, 0, &format)) return false;
    if (format != 1 && format != 2) return true; // stb_truetype finds nothing in it
    if (!u16(c, 2, &count)) return false;
    if (format == 1) {
        *last = (int64_t)count - 1;
        return 4 + 2 * (uint64_t)count <= c.n;
    }
    if (4 + 6 * (uint64_t)count > c.n) return false;
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t* r = c.p + 4 + 6 * i;
        int64_t start = kiv_font_be16(r), end = kiv_font_be16(r + 2), first = kiv_font_be16(r + 4);
        if (end >= start && first + end - start > *last) *last = first + end - start;
    }
    return true;
}

bool check_class_def(const view& c) {
    uint32_t format, a;
    if (!u16(c, 0, &format)) return false;
    if (format == 1) return u16(c, 4, &a) && 6 + 2 * (uint64_t)a <= c.n;
    if (format == 2) return u16(c, 2, &a) && 4 + 6 * (uint64_t)a <= c.n;
    return true;
}

// A pair adjustment subtable, as far as stb_truetype reads it.
bool check_pair_pos(const view& t) {
    uint32_t format, coverage_offset, format1, format2;
    view coverage;
    int64_t last;
    if (!u16(t, 0, &format) || !u16(t, 2, &coverage_offset) || !tail(t, coverage_offset, &coverage) ||
        !check_coverage(coverage, &last))
        return false;
    if (last < 0 || (format != 1 && format != 2)) return true;
    if (!u16(t, 4, &format1) || !u16(t, 6, &format2)) return false;
    if (format1 != 4 || format2 != 0) return true;
    if (format == 1) {
        // stb_truetype reads the pair set of a coverage index before comparing the
        // index with the count, so every index the coverage gives needs its set.
        uint32_t sets;
        if (!u16(t, 8, &sets) || last >= (int64_t)sets) return false;
        for (uint32_t i = 0; i < sets; i++) {
            uint32_t at, pairs;
            view set;
            if (!u16(t, 10 + 2 * (uint64_t)i, &at) || !tail(t, at, &set) || !u16(set, 0, &pairs) ||
                2 + 4 * (uint64_t)pairs > set.n)
                return false;
        }
        return true;
    }
    uint32_t class1, class2, count1, count2;
    view def1, def2;
    return u16(t, 8, &class1) && u16(t, 10, &class2) && tail(t, class1, &def1) && tail(t, class2, &def2) &&
           check_class_def(def1) && check_class_def(def2) && u16(t, 12, &count1) && u16(t, 14, &count2) &&
           16 + 2 * (uint64_t)count1 * count2 <= t.n;
}

// GPOS version 1.0: the lookup list, every lookup's header and subtable offsets, and
// the pair adjustment subtables with the coverage, pair sets and class tables they
// lead to. Other versions stb_truetype does not read past the version.
bool check_gpos(const view& g) {
    uint32_t major, minor, list_offset, lookups;
    if (!u16(g, 0, &major) || !u16(g, 2, &minor)) return false;
    if (major != 1 || minor != 0) return true;
    view list;
    if (!u16(g, 8, &list_offset) || !tail(g, list_offset, &list) || !u16(list, 0, &lookups)) return false;
    for (uint32_t i = 0; i < lookups; i++) {
        uint32_t at, type, subtables;
        view lookup;
        if (!u16(list, 2 + 2 * (uint64_t)i, &at) || !tail(list, at, &lookup) || !u16(lookup, 0, &type) ||
            !u16(lookup, 4, &subtables))
            return false;
        if (type != 2) continue;
        for (uint32_t k = 0; k < subtables; k++) {
            uint32_t sub;
            view t;
            if (!u16(lookup, 6 + 2 * (uint64_t)k, &sub) || !tail(lookup, sub, &t) || !check_pair_pos(t)) return false;
        }
    }
    return true;
}

// The legacy table's first subtable, when it is horizontal format 0.
bool check_kern(const view& k) {
    uint32_t tables, coverage, pairs;
    if (!u16(k, 2, &tables)) return false;
    if (tables < 1) return true;
    if (!u16(k, 8, &coverage)) return false;
    if (coverage != 1) return true;
    return u16(k, 10, &pairs) && 18 + 6 * (uint64_t)pairs <= k.n;
}

} // namespace

kiv_font_table kiv_font_find_table(const kiv_font_file& f, const char* tag) {
    kiv_font_table t = {0, 0, false};
    uint32_t count = kiv_font_be16(f.data + f.face + 4);
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* e = f.data + f.face + 12 + 16 * (uint64_t)i;
        if (memcmp(e, tag, 4) == 0) {
            t.offset = kiv_font_be32(e + 8);
            t.length = kiv_font_be32(e + 12);
            t.present = true;
            return t;
        }
    }
    return t;
}

bool kiv_font_read_u16(const kiv_font_file& f, const kiv_font_table& t, uint64_t at, uint32_t* out) {
    if (!t.present || at + 2 > t.length || t.offset + at + 2 > f.length) return false;
    *out = kiv_font_be16(f.data + t.offset + at);
    return true;
}

bool kiv_font_read_u32(const kiv_font_file& f, const kiv_font_table& t, uint64_t at, uint32_t* out) {
    if (!t.present || at + 4 > t.length || t.offset + at + 4 > f.length) return false;
    *out = kiv_font_be32(f.data + t.offset + at);
    return true;
}

bool kiv_font_read_s16(const kiv_font_file& f, const kiv_font_table& t, uint64_t at, float* out) {
    uint32_t v;
    if (!kiv_font_read_u16(f, t, at, &v)) return false;
    *out = (float)(int16_t)(uint16_t)v;
    return true;
}

bool kiv_font_check(kiv_ctx* ctx, const kiv_font_file& f, int32_t* glyph_count) {
    if (!check_directory(f) || !check_cmap(f)) return false;
    uint32_t glyphs = 0;
    kiv_font_read_u16(f, kiv_font_find_table(f, "maxp"), 4, &glyphs);
    if (kiv_font_find_table(f, "glyf").present) {
        if (!check_glyf(ctx, f, glyphs)) return false;
    } else if (!check_cff(ctx, f, glyphs, &glyphs)) {
        return false;
    }
    view table;
    if (table_view(f, "GPOS", &table)) {
        if (!check_gpos(table)) return false;
    } else if (table_view(f, "kern", &table) && !check_kern(table)) {
        return false;
    }
    *glyph_count = (int32_t)glyphs;
    return true;
}
