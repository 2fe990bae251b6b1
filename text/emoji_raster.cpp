// Emoji glyphs to pixels: "COLR" layers and plain outlines through stb_truetype,
// "CBDT"/"CBLC" and "sbix" PNG images through stb_image, fitted into the emoji's
// square. Every output is straight-alpha RGBA.
#include "internal.h"

#include "stb_calls.h"

#include <math.h>
#include <string.h>

namespace {

// Draws one glyph into the caller's u x u square by one of two paths. The outline path collects
// the glyph's layers, measures them all, then rasterizes each to a coverage bitmap and composites
// it in its palette colour. The bitmap path locates a PNG block through the strike tables, decodes
// it and scales it to fit. Both rely on the square being zeroed beforehand, since compositing
// blends with what is there and scaling leaves transparent pixels unwritten. A false result means
// that no picture was produced.
constexpr uint32_t kTextColour = 0xFFFF; // palette index of the text colour
constexpr float kEmScale = 0.94f;        // of the em box the emoji fills
constexpr int32_t kMaxLayerSide = 4;     // a layer's box may reach this many emoji sides
constexpr uint32_t kMaxStrikesCblc = 64;
constexpr uint32_t kMaxIndexSubtables = 4096;
constexpr uint64_t kMaxImage = 8ull << 20; // bytes of one glyph image
constexpr int32_t kMaxPngSide = 1024;      // pixels; larger images cannot be fitted usefully
constexpr int32_t kMaxReduction = 7;

// A view of big-endian table bytes that it does not own. has() subtracts instead of adding, so a
// huge offset cannot wrap: with length 10, 4 bytes at 8 fail because 4 > 2. Reads out of range
// give 0, so callers use has() where a zero would mislead.
struct table {
    const uint8_t* data;
    uint64_t length;
    bool has(uint64_t at, uint64_t n) const { return at <= length && n <= length - at; }
    uint32_t u16(uint64_t at) const { return has(at, 2) ? kiv_font_be16(data + at) : 0; }
    uint32_t u32(uint64_t at) const { return has(at, 4) ? kiv_font_be32(data + at) : 0; }
};

// Clamped before the cast, because converting an out-of-range float to a byte is undefined.
uint8_t round_byte(float v) {
    v = floorf(v + 0.5f);
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : (uint8_t)v;
}

// ---- Layers ----------------------------------------------------------------------

struct layer {
    uint32_t glyph;
    uint32_t palette; // index, kTextColour for white
};

// The layers of a glyph: its "COLR" layer records, or the glyph itself in white for a
// font whose outlines are plain.
struct layer_list {
    table colr;
    uint64_t first; // byte offset of the first layer record
    uint32_t count;
    bool plain;
    uint32_t plain_glyph;
    layer at(uint32_t i) const {
        if (plain) return {plain_glyph, kTextColour};
        uint64_t r = first + 4 * (uint64_t)i;
        return {colr.u16(r), colr.u16(r + 2)};
    }
};

bool find_layers(const kiv_emoji_font* s, uint32_t glyph, layer_list* out, uint8_t* tint) {
    // Without colour tables the glyph is its own single layer in white. The tint flag travels with
    // the cell, so the foreground colour is applied at draw time and a theme change needs no new
    // rendering.
    if (!s->colr) {
        *out = {{nullptr, 0}, 0, 1, true, glyph};
        *tint = 1;
        return s->outline_plain != 0;
    }
    table t = {s->colr, s->colr_length};
    uint64_t bases = t.u32(4), layers = t.u32(8), layer_count = t.u16(12);
    uint64_t lo = 0, hi = t.u16(2);
    // Binary search over 6-byte base records (glyph, first layer, layer count), which must be
    // sorted by glyph. A glyph without a record gives false, even if it has an outline of its own.
    while (lo < hi) {
        uint64_t mid = lo + (hi - lo) / 2;
        uint64_t r = bases + 6 * mid;
        if (!t.has(r, 6)) return false;
        uint32_t g = t.u16(r);
        if (g < glyph) {
            lo = mid + 1;
        } else if (g > glyph) {
            hi = mid;
        } else {
            uint64_t first = t.u16(r + 2), n = t.u16(r + 4);
            // The whole run of layer records is checked once here, so layer_list::at stays in
            // range for each index below count.
            if (n == 0 || first + n > layer_count || !t.has(layers + 4 * first, 4 * n)) return false;
            *out = {t, layers + 4 * first, (uint32_t)n, false, 0};
            *tint = 0;
            return true;
        }
    }
    return false;
}

// The layer colour as straight RGBA; the text colour and indices outside the palette
// are opaque white.
void palette_colour(const kiv_emoji_font* s, uint32_t index, uint8_t rgba[4]) {
    // White is set first, so that each early return below leaves a usable colour.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 255;
    if (index == kTextColour || !s->cpal) return;
    table t = {s->cpal, s->cpal_length};
    if (index >= t.u16(2) || t.u16(4) == 0 || !t.has(12, 2)) return;
    // Uses the first palette: its starting record index is at byte 12, and records take 4 bytes,
    // stored as blue, green, red, alpha.
    uint64_t r = t.u32(8) + 4 * ((uint64_t)t.u16(12) + index);
    if (!t.has(r, 4)) return;
    rgba[0] = t.data[r + 2];
    rgba[1] = t.data[r + 1];
    rgba[2] = t.data[r];
    rgba[3] = t.data[r + 3];
}

// Source-over of one coverage bitmap in a colour onto straight-alpha pixels.
void composite(const uint8_t* coverage, int32_t w, int32_t h, int32_t left, int32_t top, const uint8_t colour[4],
               int32_t u, uint8_t* rgba, int32_t stride) {
    const float layer_alpha = colour[3] / 255.0f;
    for (int32_t y = 0; y < h; y++) {
        int32_t cy = top + y;
        if (cy < 0 || cy >= u) continue;
        for (int32_t x = 0; x < w; x++) {
            int32_t cx = left + x;
            if (cx < 0 || cx >= u) continue;
            float a = coverage[(int64_t)y * w + x] / 255.0f * layer_alpha;
            if (a <= 0.0f) continue;
            uint8_t* p = rgba + (int64_t)cy * stride + 4 * (int64_t)cx;
            float d = p[3] / 255.0f;
            // The result's alpha. Straight-alpha colours have to be weighted by their alphas and
            // divided by it again: half coverage of colour value 200 on an empty pixel gives o =
            // 0.5, so the colour stays 200 and alpha becomes 128. The skip above keeps o from
            // being zero.
            float o = d * (1.0f - a) + a;
            for (int32_t c = 0; c < 3; c++) p[c] = round_byte((colour[c] * a + p[c] * d * (1.0f - a)) / o);
            p[3] = round_byte(o * 255.0f);
        }
    }
}

// ---- Bitmaps -------------------------------------------------------------------------

// Index of the strike to use among `count` ppem values (the smallest not below twice
// the emoji size, else the largest); -1 when there is none.
int32_t choose_strike(const uint32_t* ppem, int32_t count, int32_t u) {
    int32_t best = -1, largest = -1;
    for (int32_t i = 0; i < count; i++) {
        // Twice the size leaves pixels to average when reducing. Among 20, 64 and 109, a 32-pixel
        // emoji takes 64; a 100-pixel one wants 200, finds none and falls back to 109.
        if (ppem[i] >= 2 * (uint32_t)u && (best < 0 || ppem[i] < ppem[best])) best = i;
        if (largest < 0 || ppem[i] > ppem[largest]) largest = i;
    }
    return best >= 0 ? best : largest;
}

// A glyph image's place in "CBDT": its offset from the table start and its length.
struct extent {
    uint64_t offset, length;
    uint32_t image_format;
};

// Looks the glyph up in one index subtable; false when the subtable does not hold it.
bool index_lookup(const table& t, uint64_t header, uint32_t first, uint32_t glyph, extent* out) {
    if (!t.has(header, 8)) return false;
    uint32_t format = t.u16(header);
    out->image_format = t.u16(header + 2);
    // The caller has checked glyph >= first, so the difference cannot wrap. Offsets found below
    // count from base.
    uint64_t base = t.u32(header + 4), i = glyph - first;
    uint64_t start = 0, end = 0;
    switch (format) {
    // An array of offsets, 32-bit in format 1 and 16-bit in format 3. A glyph's image ends where
    // the next one starts, so two neighbouring entries must be readable: in format 3, index 5
    // reads 4 bytes at header + 18.
    case 1:
    case 3: {
        uint64_t size = format == 1 ? 4 : 2;
        uint64_t at = header + 8 + size * i;
        if (!t.has(at, 2 * size)) return false;
        start = format == 1 ? t.u32(at) : t.u16(at);
        end = format == 1 ? t.u32(at + 4) : t.u16(at + 2);
        break;
    }
    // Images of one size for a gapless glyph range: the position follows from the index alone.
    case 2: {
        uint64_t size = t.u32(header + 8);
        start = size * i;
        end = start + size;
        break;
    }
    // A sparse list of glyph and offset pairs. The length comes from the following pair, hence the
    // test for 8 bytes, not 4.
    case 4: {
        uint64_t glyphs = t.u32(header + 8), pairs = header + 12;
        uint64_t k = 0;
        while (k < glyphs && t.has(pairs + 4 * k, 8) && t.u16(pairs + 4 * k) != glyph) k++;
        if (k >= glyphs || !t.has(pairs + 4 * k, 8)) return false;
        start = t.u16(pairs + 4 * k + 2);
        end = t.u16(pairs + 4 * k + 6);
        break;
    }
    // A sparse glyph list with images of one size, so the place in the list, not the glyph number,
    // gives the offset.
    case 5: {
        uint64_t size = t.u32(header + 8), glyphs = t.u32(header + 20), ids = header + 24;
        uint64_t k = 0;
        while (k < glyphs && t.has(ids + 2 * k, 2) && t.u16(ids + 2 * k) != glyph) k++;
        if (k >= glyphs || !t.has(ids + 2 * k, 2)) return false;
        start = size * k;
        end = start + size;
        break;
    }
    default: return false;
    }
    // Equal offsets mark a glyph without an image; falling ones would make the length wrap.
    if (end <= start) return false;
    out->offset = base + start;
    out->length = end - start;
    return true;
}

bool cblc_extent(const kiv_emoji_font* s, uint32_t glyph, int32_t u, extent* out) {
    table t = {s->cblc, s->cblc_length};
    uint32_t sizes = t.u32(4);
    if (sizes > kMaxStrikesCblc) sizes = kMaxStrikesCblc;
    uint32_t ppem[kMaxStrikesCblc];
    uint64_t records[kMaxStrikesCblc];
    int32_t count = 0;
    for (uint32_t i = 0; i < sizes; i++) {
        uint64_t r = 8 + 48 * (uint64_t)i;
        if (!t.has(r, 48)) break;
        // Strikes whose glyph range leaves this glyph out are skipped before choosing, so a better
        // size without the glyph cannot win. ppem and records stay parallel.
        if (glyph < t.u16(r + 40) || glyph > t.u16(r + 42)) continue;
        ppem[count] = t.data[r + 44];
        records[count++] = r;
    }
    int32_t chosen = choose_strike(ppem, count, u);
    if (chosen < 0) return false;
    uint64_t r = records[chosen];
    uint64_t array = t.u32(r), subtables = t.u32(r + 8);
    if (subtables > kMaxIndexSubtables) subtables = kMaxIndexSubtables;
    for (uint64_t j = 0; j < subtables; j++) {
        uint64_t e = array + 8 * j;
        if (!t.has(e, 8)) return false;
        uint32_t first = t.u16(e), last = t.u16(e + 2);
        if (glyph < first || glyph > last) continue;
        // The first range that covers the glyph decides; neither later subtables nor other strikes
        // are tried.
        return index_lookup(t, array + t.u32(e + 4), first, glyph, out);
    }
    return false;
}

// The image block of the glyph in "CBDT" and where its PNG lies inside it.
uint8_t* cbdt_png(kiv_ctx* ctx, kiv_emoji_font* s, uint32_t glyph, int32_t u, uint64_t* png_at,
                  uint64_t* png_length) {
    extent e;
    if (!cblc_extent(s, glyph, u, &e) || e.length > kMaxImage) return nullptr;
    // Bytes of glyph metrics ahead of the 4-byte data length, by image format; 1 stands for a
    // format not handled. In format 17 the PNG therefore starts at byte 9.
    uint64_t metrics = e.image_format == 17 ? 5 : e.image_format == 18 ? 8 : e.image_format == 19 ? 0 : 1;
    if (metrics == 1) return nullptr;
    uint8_t* block = kiv_emoji_font_read(ctx, s, (uint64_t)s->cbdt_offset + e.offset, e.length);
    if (!block) return nullptr;
    table t = {block, e.length};
    uint64_t data_length = t.u32(metrics);
    if (!t.has(metrics, 4) || !t.has(metrics + 4, data_length) || data_length == 0) {
        kiv_mem_free(ctx, block);
        return nullptr;
    }
    *png_at = metrics + 4;
    *png_length = data_length;
    return block;
}

// The glyph's data record in an "sbix" strike: origin offsets, graphic type, data.
uint8_t* sbix_record(kiv_ctx* ctx, kiv_emoji_font* s, uint64_t strike, uint32_t glyph, uint64_t* length) {
    // Offsets follow the strike's 4-byte header. The glyph's entry and the next one bound its
    // record: glyph 10 reads 8 bytes at strike + 44.
    uint8_t* offsets = kiv_emoji_font_read(ctx, s, strike + 4 + 4 * (uint64_t)glyph, 8);
    if (!offsets) return nullptr;
    uint64_t start = kiv_font_be32(offsets), end = kiv_font_be32(offsets + 4);
    kiv_mem_free(ctx, offsets);
    // The record's own header takes 8 bytes, so a record of 8 or fewer holds no image.
    if (end <= start || end - start <= 8 || end - start > kMaxImage) return nullptr;
    *length = end - start;
    return kiv_emoji_font_read(ctx, s, strike + start, end - start);
}

uint8_t* sbix_png(kiv_ctx* ctx, kiv_emoji_font* s, uint32_t glyph, int32_t u, uint64_t* png_at,
                  uint64_t* png_length) {
    uint32_t ppem[kiv_emoji_max_strikes];
    for (int32_t i = 0; i < s->strike_count; i++) ppem[i] = s->strike_ppem[i];
    int32_t chosen = choose_strike(ppem, s->strike_count, u);
    if (chosen < 0) return nullptr;
    uint64_t strike = s->strike_offsets[chosen], length = 0;
    uint8_t* record = sbix_record(ctx, s, strike, glyph, &length);
    if (record && memcmp(record + 4, "dupe", 4) == 0) {
        // A "dupe" record names another glyph in the 2 bytes after its header. A record too short
        // for that yields UINT32_MAX, which fails the num_glyphs test. One step is followed: a
        // second "dupe" fails the "png " test below.
        uint32_t other = length >= 10 ? kiv_font_be16(record + 8) : UINT32_MAX;
        kiv_mem_free(ctx, record);
        record = other < s->num_glyphs ? sbix_record(ctx, s, strike, other, &length) : nullptr;
    }
    if (record && memcmp(record + 4, "png ", 4) != 0) {
        kiv_mem_free(ctx, record);
        record = nullptr;
    }
    *png_at = 8;
    *png_length = length - 8;
    return record;
}

// Alpha-weighted mean of source pixels; `weight` gives each one's share.
struct accum {
    float c[3] = {0, 0, 0};
    float a = 0, w = 0;
    void add(const uint8_t* p, float weight) {
        // Weighting colour by alpha keeps the hidden colour of transparent pixels out: opaque red
        // and transparent black in equal parts give full red at alpha 128, not a dark red.
        float wa = weight * p[3];
        for (int32_t k = 0; k < 3; k++) c[k] += wa * p[k];
        a += wa;
        w += weight;
    }
    void store(uint8_t* out) const {
        // A fully transparent mean has no colour to divide out, so the target pixel is left as it
        // was.
        if (a <= 0.0f || w <= 0.0f) return;
        for (int32_t k = 0; k < 3; k++) out[k] = round_byte(c[k] / a);
        out[3] = round_byte(a / w);
    }
};

void bilinear(const uint8_t* image, int32_t w, int32_t h, int32_t tw, int32_t th, uint8_t* out, int32_t stride) {
    for (int32_t ty = 0; ty < th; ty++) {
        // Maps pixel centres to pixel centres, clamped to the image. From 2 to 4 rows, row 0 maps
        // to -0.25 and is held at 0, and row 1 maps to 0.25, a quarter of the way to the second
        // source row.
        float sy = fminf(fmaxf(((float)ty + 0.5f) * (float)h / (float)th - 0.5f, 0.0f), (float)(h - 1));
        int32_t y0 = (int32_t)sy, y1 = y0 + 1 < h ? y0 + 1 : y0;
        float fy = sy - (float)y0;
        for (int32_t tx = 0; tx < tw; tx++) {
            float sx = fminf(fmaxf(((float)tx + 0.5f) * (float)w / (float)tw - 0.5f, 0.0f), (float)(w - 1));
            int32_t x0 = (int32_t)sx, x1 = x0 + 1 < w ? x0 + 1 : x0;
            float fx = sx - (float)x0;
            accum acc;
            acc.add(image + 4 * ((int64_t)y0 * w + x0), (1 - fx) * (1 - fy));
            acc.add(image + 4 * ((int64_t)y0 * w + x1), fx * (1 - fy));
            acc.add(image + 4 * ((int64_t)y1 * w + x0), (1 - fx) * fy);
            acc.add(image + 4 * ((int64_t)y1 * w + x1), fx * fy);
            acc.store(out + (int64_t)ty * stride + 4 * (int64_t)tx);
        }
    }
}

// Each target pixel averages the source area it covers, partial pixels by their share.
void area_reduce(const uint8_t* image, int32_t w, int32_t h, int32_t tw, int32_t th, uint8_t* out,
                 int32_t stride) {
    // Source pixels per target pixel. From 3 to 2 the step is 1.5: the first target pixel takes
    // source pixel 0 in full and half of pixel 1, the second the other half and pixel 2.
    const float kx = (float)w / (float)tw, ky = (float)h / (float)th;
    for (int32_t ty = 0; ty < th; ty++) {
        float y0 = (float)ty * ky, y1 = (float)(ty + 1) * ky;
        for (int32_t tx = 0; tx < tw; tx++) {
            float x0 = (float)tx * kx, x1 = (float)(tx + 1) * kx;
            accum acc;
            for (int32_t sy = (int32_t)y0; sy < h && (float)sy < y1; sy++) {
                float wy = fminf(y1, (float)(sy + 1)) - fmaxf(y0, (float)sy);
                for (int32_t sx = (int32_t)x0; sx < w && (float)sx < x1; sx++) {
                    float wx = fminf(x1, (float)(sx + 1)) - fmaxf(x0, (float)sx);
                    if (wx > 0.0f && wy > 0.0f) acc.add(image + 4 * ((int64_t)sy * w + sx), wx * wy);
                }
            }
            acc.store(out + (int64_t)ty * stride + 4 * (int64_t)tx);
        }
    }
}

// A glyph image is a PNG: anything else in its place (stb_image would read a JPEG, a GIF
// and the rest as readily) is refused, so a font's bitmaps reach no other decoder.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool decode_png(const uint8_t* png, uint64_t length, int32_t u, uint8_t* rgba, int32_t stride) {
    if (length < sizeof kPngSignature || length > kMaxImage) return false;
    if (memcmp(png, kPngSignature, sizeof kPngSignature) != 0) return false;
    int w = 0, h = 0, channels = 0;
    // The declared size first: the decoder would allocate whatever a header claims.
    if (!kiv_stb_image_info(png, (int32_t)length, &w, &h, &channels)) return false;
    if (w < 1 || h < 1 || w > kMaxPngSide || h > kMaxPngSide) return false;
    uint8_t* image = kiv_stb_image_decode(png, (int32_t)length, &w, &h, 4);
    if (!image) return false;
    kiv_emoji_fit_image(image, w, h, u, rgba, stride);
    kiv_stb_image_free(image);
    return true;
}

} // namespace

void kiv_emoji_fit_image(const uint8_t* image, int32_t w, int32_t h, int32_t u, uint8_t* rgba, int32_t stride) {
    if (w < 1 || h < 1 || u < 1) return;
    int32_t tw = u, th = u;
    // The longer side fills the square, the shorter keeps the proportions but at least one pixel,
    // and the result is centred: 136 x 128 at 32 becomes 32 x 30, one row down.
    if (w > h) th = (int32_t)fmaxf(1.0f, floorf((float)h * (float)u / (float)w + 0.5f));
    if (h > w) tw = (int32_t)fmaxf(1.0f, floorf((float)w * (float)u / (float)h + 0.5f));
    uint8_t* out = rgba + (int64_t)((u - th) / 2) * stride + 4 * (int64_t)((u - tw) / 2);
    if (w < tw || h < th)
        bilinear(image, w, h, tw, th, out, stride);
    else if (w <= kMaxReduction * tw && h <= kMaxReduction * th)
        area_reduce(image, w, h, tw, th, out, stride);
}

bool kiv_emoji_render_outline(kiv_ctx* ctx, const kiv_emoji_font* s, uint32_t glyph, int32_t u, uint8_t* rgba,
                              int32_t stride, uint8_t* tint) {
    const stbtt_fontinfo* info = s->outline;
    int ascent = 0, descent = 0, gap = 0;
    kiv_stb_font_vmetrics(info, &ascent, &descent, &gap);
    // Descent is normally negative, so this refuses fonts whose em height would be zero or less
    // before it is divided by.
    if (descent >= ascent) return false;
    const float em = (float)(ascent - descent);
    const float scale = (float)u / em * kEmScale;

    layer_list layers;
    if (!find_layers(s, glyph, &layers, tint)) return false;

    // The union of the layers' boxes centres the emoji horizontally.
    int32_t left = INT32_MAX, right = INT32_MIN;
    for (uint32_t i = 0; i < layers.count; i++) {
        layer l = layers.at(i);
        // This first pass checks all layers before any pixel is drawn, so a bad glyph number
        // cannot leave half an emoji behind.
        if (l.glyph >= s->num_glyphs) return false;
        int x0, y0, x1, y1;
        kiv_stb_glyph_bitmap_box(info, (int32_t)l.glyph, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
        // Bounds the coverage buffers of the second pass: at 32 pixels a layer's box may be at
        // most 128 x 128.
        if (x1 - x0 > kMaxLayerSide * u || y1 - y0 > kMaxLayerSide * u) return false;
        if (x1 <= x0 || y1 <= y0) continue;
        if (x0 < left) left = x0;
        if (x1 > right) right = x1;
    }
    if (left >= right) return false;
    // Evens out the side margins: a box from 3 to 41 in a 48-pixel square is shifted by 2, leaving
    // 5 pixels on both sides.
    const int32_t shift_x = (int32_t)floorf((float)(left + u - right) * 0.5f - (float)left + 0.5f);
    // Centres the scaled em box vertically and goes down by the ascent. With ascent 1900, descent
    // -500 and 48 pixels, the scale is 0.0188 and the baseline is row 37.
    const int32_t baseline = (int32_t)floorf(((float)u - em * scale) * 0.5f + (float)ascent * scale + 0.5f);

    // Record order is paint order, so later layers cover earlier ones. The boxes are measured with
    // the same scale as before and match the shift.
    for (uint32_t i = 0; i < layers.count; i++) {
        layer l = layers.at(i);
        int x0, y0, x1, y1;
        kiv_stb_glyph_bitmap_box(info, (int32_t)l.glyph, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
        const int32_t w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) continue;
        uint8_t colour[4];
        palette_colour(s, l.palette, colour);
        uint8_t* coverage = (uint8_t*)kiv_mem_alloc(ctx, (size_t)w * (size_t)h);
        memset(coverage, 0, (size_t)w * (size_t)h);
        kiv_stb_glyph_bitmap(info, coverage, w, h, w, scale, scale, 0.0f, 0.0f, (int32_t)l.glyph);
        composite(coverage, w, h, shift_x + x0, baseline + y0, colour, u, rgba, stride);
        kiv_mem_free(ctx, coverage);
    }
    return true;
}

bool kiv_emoji_render_bitmap(kiv_ctx* ctx, kiv_emoji_font* s, uint32_t glyph, int32_t u, uint8_t* rgba,
                             int32_t stride) {
    uint64_t png_at = 0, png_length = 0;
    uint8_t* block = s->cblc ? cbdt_png(ctx, s, glyph, u, &png_at, &png_length) : nullptr;
    // "sbix" serves when the first table yields no block. The glyph number is checked because the
    // strike's offset array has entries just for the font's glyphs. A block whose PNG then fails
    // to decode is not retried from here.
    if (!block && s->strike_count > 0 && glyph < s->num_glyphs) block = sbix_png(ctx, s, glyph, u, &png_at, &png_length);
    if (!block) return false;
    bool ok = decode_png(block + png_at, png_length, u, rgba, stride);
    kiv_mem_free(ctx, block);
    return ok;
}
