// The software renderer's record and its texture store, behind the renderer's texture
// hooks, with the bilinear samplers the plain shading path reads textures through.
#include "host/soft_internal.h"

#include <stdlib.h>

namespace {

constexpr uint64_t kMaxTextureBytes = 0x7fffffff; // larger textures are refused
constexpr int32_t kFirstSlots = 16;

// Ids are slot indexes plus one, so id 1 is slots[0] and 0 means no texture. The pointer leads
// into the slots array, which kiv_soft_texture_create can move when it grows, so don't hold it
// across a create.
kiv_soft_texture* live_slot(kiv_soft_renderer* r, uint64_t id) {
    if (!r || id == 0 || id > (uint64_t)r->slot_count) return nullptr;
    kiv_soft_texture* t = &r->slots[id - 1];
    return t->live ? t : nullptr;
}

// A texel position limited to -1 .. size (NaN gives -1): beyond that the clamped
// texel indices no longer change, and the integer conversion stays defined.
inline float limit_texel(float f, int32_t size) { return f > -1.0f ? (f < (float)size ? f : (float)size) : -1.0f; }

// Narrows a corner summed in 64 bits: x = 2147483000 with w = 1000 gives INT32_MAX here, where a
// 32-bit sum would overflow.
int32_t clamp_i32(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v; }

} // namespace

// The const_cast is only to share live_slot, which writes nothing.
const kiv_soft_texture* kiv_soft_texture_find(const kiv_soft_renderer* r, uint64_t id) {
    return live_slot(const_cast<kiv_soft_renderer*>(r), id);
}

extern "C" {

kiv_soft_renderer* kiv_soft_renderer_create(void) {
    // Zeroed memory is the empty state: no slots and no capacity, so the first texture allocates
    // the array.
    kiv_soft_renderer* r = (kiv_soft_renderer*)calloc(1, sizeof(kiv_soft_renderer));
    if (!r) return nullptr;
    // Once per process, and no renderer made on another thread meanwhile reads the
    // table half filled.
    static const bool gauss_filled = (kiv_soft::fill_gauss_table(), true);
    (void)gauss_filled;
    int32_t n = kiv_processor_count();
    // The default stops at 8 threads; kiv_soft_set_threads accepts up to 32.
    r->band_threads = n < 1 ? 1 : n > 8 ? 8 : n;
    return r;
}

void kiv_soft_renderer_destroy(kiv_soft_renderer* r) {
    if (!r) return;
    // Destroyed slots hold a null pixels pointer, so freeing every slot, live or not, frees no
    // block twice.
    for (int32_t i = 0; i < r->slot_count; i++) free(r->slots[i].pixels);
    free(r->slots);
    free(r->tile_hashes);
    free(r->tile_hashes_prev);
    free(r->tile_marks);
    kiv_soft_bins_destroy(r->bins);
    kiv_workers_destroy((kiv_workers*)r->workers);
    free(r);
}

int kiv_soft_set_threads(kiv_soft_renderer* r, int32_t n) {
    if (!r) return 0;
    r->band_threads = n <= 0 ? 1 : n > 32 ? 32 : n;
    return 1;
}

// The hooks cast their first argument back to kiv_soft_renderer, so user has to be the renderer
// itself. It is stored without being owned.
kiv_texture_ops* kiv_soft_texture_ops(kiv_texture_ops* ops, kiv_soft_renderer* r) {
    if (!ops) return nullptr;
    ops->user = r;
    ops->create = kiv_soft_texture_create;
    ops->update = kiv_soft_texture_update;
    ops->destroy = kiv_soft_texture_destroy;
    return ops;
}

// Returns the new id, or 0 when the renderer, channel count or size is refused. Running out of
// memory for slots or pixels aborts instead.
uint64_t kiv_soft_texture_create(void* renderer, int32_t width, int32_t height, int32_t channels,
                                 const void* pixels) {
    kiv_soft_renderer* r = (kiv_soft_renderer*)renderer;
    if (!r || channels < 1 || channels > 4) return 0;
    // An empty size becomes one zeroed texel, so the caller still gets a valid id; the source is
    // dropped because it need not hold even one texel.
    if (width <= 0 || height <= 0) {
        width = height = 1;
        pixels = nullptr;
    }
    // Cannot wrap: two sides of at most 2^31 - 1 and four channels stay below 2^64.
    uint64_t bytes = (uint64_t)width * (uint64_t)height * (uint64_t)channels;
    if (bytes > kMaxTextureBytes) return 0;

    // The lowest dead slot is taken first, so the id of a destroyed texture can come back for a
    // new one.
    int32_t i = 0;
    while (i < r->slot_count && r->slots[i].live) i++;
    if (i == r->slot_count) {
        if (r->slot_count == r->slot_capacity) {
            // Capacity runs 16, 32, 64 and so on, doubled in 64 bits so that passing INT32_MAX is
            // caught below.
            int64_t cap = r->slot_capacity ? (int64_t)r->slot_capacity * 2 : kFirstSlots;
            uint64_t size = (uint64_t)cap * sizeof(kiv_soft_texture);
            if (cap > INT32_MAX || size > SIZE_MAX) kiv_mem_oom_abort();
            kiv_soft_texture* grown = (kiv_soft_texture*)realloc(r->slots, (size_t)size);
            if (!grown) kiv_mem_oom_abort();
            r->slots = grown;
            r->slot_capacity = (int32_t)cap;
        }
        r->slots[r->slot_count++] = kiv_soft_texture{};
    }
    uint64_t id = (uint64_t)i + 1;
    kiv_soft_texture_touch(r, id, 0, 0, width, height);
    kiv_soft_texture* t = &r->slots[i];
    t->width = width;
    t->height = height;
    t->channels = channels;
    t->live = 1;
    t->pixels = (uint8_t*)malloc((size_t)bytes);
    if (!t->pixels) kiv_mem_oom_abort();
    if (pixels)
        memcpy(t->pixels, pixels, (size_t)bytes);
    else
        memset(t->pixels, 0, (size_t)bytes);
    return id;
}

void kiv_soft_texture_update(void* renderer, uint64_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                             const void* pixels, int32_t stride) {
    kiv_soft_renderer* r = (kiv_soft_renderer*)renderer;
    kiv_soft_texture* t = live_slot(r, id);
    if (!t || !pixels) return;
    // Gets the rectangle as asked for, before clipping to the texture.
    kiv_soft_texture_touch(r, id, x, y, clamp_i32((int64_t)x + w), clamp_i32((int64_t)y + h));
    // Columns c0..c1 - 1 are in texture space. With x = -3, w = 10 and a width of 5 they are 0..4,
    // and src starts 3 texels into each source row.
    int64_t c0 = x > 0 ? x : 0;
    int64_t c1 = (int64_t)x + w < t->width ? (int64_t)x + w : t->width;
    if (c0 >= c1 || h <= 0) return;
    // Only source rows that land inside the texture are read.
    int64_t r0 = y < 0 ? -(int64_t)y : 0;
    // Rows r0..r1 - 1 count from the top of the source. With y = -2, h = 6 and a height of 3, rows
    // 2..4 are copied to texture rows 0..2.
    int64_t r1 = (int64_t)t->height - y < h ? (int64_t)t->height - y : h;
    size_t row_bytes = (size_t)((c1 - c0) * t->channels);
    const uint8_t* src = (const uint8_t*)pixels + (c0 - x) * t->channels;
    for (int64_t row = r0; row < r1; row++)
        memcpy(t->pixels + (((int64_t)y + row) * t->width + c0) * t->channels, src + row * stride, row_bytes);
}

// The slot stays in the array for reuse, so other ids keep their meaning. An unknown or already
// destroyed id does nothing.
void kiv_soft_texture_destroy(void* renderer, uint64_t id) {
    kiv_soft_texture* t = live_slot((kiv_soft_renderer*)renderer, id);
    if (!t) return;
    free(t->pixels);
    t->pixels = nullptr;
    t->live = 0;
}

// Reads one byte per texel with tightly packed rows, and returns 0 to 1.
float kiv_soft_sample_alpha(int32_t width, int32_t height, const uint8_t* pixels, float u, float v) {
    if (!pixels || width <= 0 || height <= 0) return 0.0f;
    // Texel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // even mix of texels 1 and 2.
    float fx = limit_texel(u * (float)width - 0.5f, width);
    float fy = limit_texel(v * (float)height - 0.5f, height);
    float flx = floorf(fx), fly = floorf(fy);
    int32_t x0 = (int32_t)flx, y0 = (int32_t)fly;
    float tx = fx - flx, ty = fy - fly;
    // Both neighbours are clamped, so the edge texel repeats: u = 0 gives x0 = -1, and xa and xb
    // are both 0.
    int32_t xa = x0 < 0 ? 0 : x0 > width - 1 ? width - 1 : x0;
    int32_t xb = x0 + 1 < 0 ? 0 : x0 + 1 > width - 1 ? width - 1 : x0 + 1;
    int32_t ya = y0 < 0 ? 0 : y0 > height - 1 ? height - 1 : y0;
    int32_t yb = y0 + 1 < 0 ? 0 : y0 + 1 > height - 1 ? height - 1 : y0 + 1;
    const uint8_t* ra = pixels + (int64_t)ya * width;
    const uint8_t* rb = pixels + (int64_t)yb * width;
    float top = (float)ra[xa] * (1.0f - tx) + (float)ra[xb] * tx;
    float bottom = (float)rb[xa] * (1.0f - tx) + (float)rb[xb] * tx;
    return (top * (1.0f - ty) + bottom * ty) / 255.0f;
}

// Writes a premultiplied colour; a missing texture or one without four channels gives transparent
// black.
void kiv_soft_sample_rgba(const kiv_soft_texture* t, float u, float v, float* out) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!t || !t->pixels || t->channels != 4 || t->width <= 0 || t->height <= 0) return;
    float fx = limit_texel(u * (float)t->width - 0.5f, t->width);
    float fy = limit_texel(v * (float)t->height - 0.5f, t->height);
    float flx = floorf(fx), fly = floorf(fy);
    int32_t x0 = (int32_t)flx, y0 = (int32_t)fly;
    float tx = fx - flx, ty = fy - fly;
    int32_t xs[2] = {x0 < 0 ? 0 : x0 > t->width - 1 ? t->width - 1 : x0,
                     x0 + 1 < 0 ? 0 : x0 + 1 > t->width - 1 ? t->width - 1 : x0 + 1};
    int32_t ys[2] = {y0 < 0 ? 0 : y0 > t->height - 1 ? t->height - 1 : y0,
                     y0 + 1 < 0 ? 0 : y0 + 1 > t->height - 1 ? t->height - 1 : y0 + 1};
    float wx[2] = {1.0f - tx, tx}, wy[2] = {1.0f - ty, ty};
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
            const uint8_t* p = t->pixels + ((int64_t)ys[j] * t->width + xs[i]) * 4;
            float w = wx[i] * wy[j];
            float a = (float)p[3];
            // Each texel is multiplied by its own alpha before weighting, so the colour of fully
            // transparent texels doesn't bleed into edges. 65025 is 255 x 255: a channel of 255 at
            // alpha 128 adds about 0.502 times w.
            out[0] += (float)p[0] * a / 65025.0f * w;
            out[1] += (float)p[1] * a / 65025.0f * w;
            out[2] += (float)p[2] * a / 65025.0f * w;
            out[3] += a / 255.0f * w;
        }
}

} // extern "C"
