// Widths of whole texts kept across frames. Layout asks for the width of every text
// item every frame, and most texts do not change from one frame to the next, so a
// width is looked up by a hash of the text and of the font, size and digit style it
// was measured in, and measured only when it is not there. The slots are open
// addressing over a short window; a slot not asked for in a while is taken over by
// the next text, so a steady interface keeps its table and allocates nothing.
#include "internal.h"

namespace {

constexpr int32_t kFirstSlots = 1024;
constexpr int32_t kMostSlots = 1 << 16; // 1.5 MiB; past this new texts are measured and not kept
constexpr int32_t kWindow = 8;          // slots a key may sit in, from its home slot on
constexpr uint32_t kStaleFrames = 60;   // a width not asked for this long gives up its slot
constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMix = 0xD6E8FEB86659FD93ull;

uint64_t finish(uint64_t h) {
    h ^= h >> 32;
    h *= kMix;
    h ^= h >> 32;
    h *= kMix;
    return h ^ (h >> 32);
}

uint64_t fold(uint64_t h, uint64_t word) {
    h = (h ^ word) * kOdd;
    return h ^ (h >> 29);
}

uint64_t load64(const char* p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

uint64_t load32(const char* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The last bytes of a text that the 8-byte steps left, as one word; the length is in
// the seed, so the word together with the words before it tells the texts apart.
// Fixed-size loads, each inside the text, instead of a copy of a variable length.
uint64_t tail_word(const char* text, int32_t i, int32_t length) {
    const int32_t left = length - i;
    if (i > 0) return load64(text + length - 8); // overlaps the last step
    if (left >= 4) return load32(text) | load32(text + left - 4) << 32;
    return (uint64_t)(uint8_t)text[0] | (uint64_t)(uint8_t)text[left / 2] << 8 | (uint64_t)(uint8_t)text[left - 1] << 16;
}

// 64 bits over the text, eight bytes at a time, seeded with everything else the width
// depends on; never 0, which marks an empty slot.
uint64_t key_of(const char* text, int32_t length, int32_t font, float size, int tabular) {
    uint32_t size_bits;
    memcpy(&size_bits, &size, sizeof size_bits);
    uint64_t h = finish(((uint64_t)(uint32_t)length << 32 | size_bits) ^ ((uint64_t)(uint32_t)font << 1 | (tabular != 0)) * kOdd);
    int32_t i = 0;
    for (; i + 8 <= length; i += 8) h = fold(h, load64(text + i));
    if (i < length) h = fold(h, tail_word(text, i, length));
    h = finish(h);
    return h ? h : 1;
}

bool stale(const kiv_text_width& w, uint32_t now) { return (uint32_t)(now - w.used) > kStaleFrames; }

// Keeps a width in the first empty or stale slot of its window; false when all of
// them hold widths still in use.
bool place(kiv_text_width* slots, int32_t capacity, const kiv_text_width& w, uint32_t now) {
    const int32_t mask = capacity - 1;
    for (int32_t k = 0; k < kWindow; k++) {
        kiv_text_width* s = &slots[((int32_t)(w.key & (uint64_t)mask) + k) & mask];
        if (s->key == 0 || stale(*s, now)) {
            *s = w;
            return true;
        }
    }
    return false;
}

// Twice the slots, keeping the widths still in use.
void grow(kiv_ctx* ctx, uint32_t now) {
    kiv_text_state* t = &ctx->text;
    int32_t capacity = t->width_capacity * 2;
    uint64_t bytes = sizeof(kiv_text_width) * (uint64_t)capacity;
    kiv_text_width* slots = (kiv_text_width*)kiv_mem_alloc(ctx, (size_t)bytes);
    memset(slots, 0, (size_t)bytes);
    for (int32_t i = 0; i < t->width_capacity; i++)
        if (t->widths[i].key != 0 && !stale(t->widths[i], now)) place(slots, capacity, t->widths[i], now);
    kiv_mem_free(ctx, t->widths);
    t->widths = slots;
    t->width_capacity = capacity;
}

void keep(kiv_ctx* ctx, const kiv_text_width& w, uint32_t now) {
    kiv_text_state* t = &ctx->text;
    if (!t->widths) {
        uint64_t bytes = sizeof(kiv_text_width) * (uint64_t)kFirstSlots;
        t->widths = (kiv_text_width*)kiv_mem_alloc(ctx, (size_t)bytes);
        memset(t->widths, 0, (size_t)bytes);
        t->width_capacity = kFirstSlots;
    }
    if (place(t->widths, t->width_capacity, w, now)) return;
    if (t->width_capacity >= kMostSlots) return;
    grow(ctx, now);
    place(t->widths, t->width_capacity, w, now);
}

// The width and reach from the table, or measured and kept there.
kiv_text_width measured(kiv_ctx* ctx, uint64_t key, int32_t font, float size, const char* text, int32_t length,
                        int tabular) {
    kiv_text_state* t = &ctx->text;
    const uint32_t now = (uint32_t)ctx->frame;
    if (t->widths) {
        const int32_t mask = t->width_capacity - 1;
        for (int32_t k = 0; k < kWindow; k++) {
            kiv_text_width* s = &t->widths[((int32_t)(key & (uint64_t)mask) + k) & mask];
            if (s->key == key) {
                s->used = now;
                return *s;
            }
            // Slots fill from the home slot on and are never emptied one by one.
            if (s->key == 0) break;
        }
    }
    kiv_text_width w = {key, 0.0f, 0.0f, now};
    w.width = kiv_text_measure_run(ctx, font, size, text, length, tabular, &w.reach);
    keep(ctx, w, now);
    return w;
}

// This frame's order starts when the frame number moves on; the last one becomes
// the order to follow.
void start_order(kiv_text_state* t, uint64_t frame) {
    if (t->asked_frame == frame) return;
    kiv_text_width* swap = t->asked[0];
    t->asked[0] = t->asked[1];
    t->asked[1] = swap;
    int32_t capacity = t->asked_capacity[0];
    t->asked_capacity[0] = t->asked_capacity[1];
    t->asked_capacity[1] = capacity;
    t->asked_count[0] = t->asked_count[1];
    t->asked_count[1] = 0;
    t->asked_cursor = 0;
    t->asked_frame = frame;
}

// The width of a key at the place it had in the last frame's order, or at the next
// place when a text was left out since; false when it is at neither.
bool follow_order(kiv_text_state* t, uint64_t key, kiv_text_width* w) {
    for (int32_t k = 0; k < 2; k++) {
        int32_t i = t->asked_cursor + k;
        if (i >= t->asked_count[0]) return false;
        if (t->asked[0][i].key == key) {
            *w = t->asked[0][i];
            t->asked_cursor = i + 1;
            return true;
        }
    }
    return false;
}

// Past kMostSlots widths in one frame (a host measuring without frames) the rest go
// unnoted, so the order never grows without bound.
void note_order(kiv_ctx* ctx, const kiv_text_width& w) {
    kiv_text_state* t = &ctx->text;
    if (t->asked_count[1] >= kMostSlots) return;
    if (t->asked_count[1] >= t->asked_capacity[1])
        t->asked[1] = (kiv_text_width*)kiv_grow_array(ctx, t->asked[1], &t->asked_capacity[1], t->asked_count[1] + 1,
                                                      256, sizeof(kiv_text_width));
    t->asked[1][t->asked_count[1]++] = w;
}

} // namespace

float kiv_text_width_kept(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular,
                          float* reach) {
    kiv_text_state* t = &ctx->text;
    start_order(t, ctx->frame);
    const uint64_t key = key_of(text, length, font, size, tabular);
    kiv_text_width w;
    // A width followed through the order is not looked up in the table, so its slot
    // would look stale after kStaleFrames and a new text could take it over; going
    // through the table twice in that span keeps the slot of every text still asked for.
    if (!follow_order(t, key, &w) || (uint32_t)((uint32_t)ctx->frame - w.used) > kStaleFrames / 2)
        w = measured(ctx, key, font, size, text, length, tabular);
    note_order(ctx, w);
    if (reach) *reach = w.reach;
    return w.width;
}

void kiv_text_widths_forget(kiv_ctx* ctx) {
    kiv_text_state* t = &ctx->text;
    if (t->widths) memset(t->widths, 0, sizeof(kiv_text_width) * (uint64_t)t->width_capacity);
    t->asked_count[0] = t->asked_count[1] = 0;
    t->asked_cursor = 0;
    t->widths_forgotten++;
    // The strips hold advances, glyphs and the icon role of fonts as well.
    kiv_glyph_strips_forget(ctx);
}

void kiv_text_widths_free(kiv_ctx* ctx) {
    kiv_text_state* t = &ctx->text;
    kiv_mem_free(ctx, t->widths);
    t->widths = nullptr;
    t->width_capacity = 0;
    for (int32_t i = 0; i < 2; i++) {
        kiv_mem_free(ctx, t->asked[i]);
        t->asked[i] = nullptr;
        t->asked_count[i] = t->asked_capacity[i] = 0;
    }
    kiv_glyph_strips_free(ctx);
}
