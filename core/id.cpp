// Widget ids (FNV-1a seeded by the enclosing scope, then a finaliser), the id stack,
// and the UTF-8 helpers that text code everywhere relies on.
#include "internal.h"

namespace {

constexpr uint32_t kFnvPrime = 16777619u;
constexpr uint32_t kRootScope = 0x9E3779B9u;               // scope value at depth 0
constexpr uint32_t kRootState = kRootScope ^ kiv_fnv_basis; // = 0x1F2BE47C
constexpr uint32_t kRootEmptyId = 984178250u;              // finaliser of the root state
constexpr int32_t kIdStackSize = 64;

// Spreads the FNV state so that the low bits (the state map's bucket) are well mixed.
uint32_t finalise(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x ? x : 1;
}

// The first run of `marks` '#' in a label (null when there is none), and the label's
// length in *length, in one pass: labels are short, and every widget asks twice a frame.
const char* find_marks(const char* label, int32_t marks, size_t* length) {
    const char* found = nullptr;
    size_t i = 0;
    // Most labels hold no '#': one light loop to their end.
    while (label[i] && label[i] != '#') i++;
    for (; label[i]; i++) {
        if (found || label[i] != '#') continue;
        int32_t k = 1;
        while (k < marks && label[i + (size_t)k] == '#') k++;
        if (k == marks) found = label + i;
    }
    *length = i;
    return found;
}

// The id of a label that holds a '#' (or of none): out of line, so that the usual
// label's pass stays small enough to inline into its callers.
uint32_t hash_marked(const char* label, bool seeded, uint32_t seed) {
    const char* text = label;
    size_t n = 0;
    if (label) {
        const char* triple = find_marks(label, 3, &n);
        if (triple) {
            n -= (size_t)(triple - label);
            text = triple;
        }
    }
    if (!seeded && n == 0) return kRootEmptyId;
    return kiv_id_mix(seed, text, (int64_t)n);
}

// Hash of a label given the seed entry of the scope it lives in (`seeded` false at depth 0).
// Only the part from "###" on names the widget when the label has one.
// A label without '#' shows whole: its length goes to *plain_length when asked for (it
// stays untouched otherwise).
inline uint32_t hash_label(const char* label, bool seeded, uint32_t top, int32_t* plain_length = nullptr) {
    const uint32_t seed = seeded ? top ^ kiv_fnv_basis : kRootState;
    if (label) {
        // Most labels hold no '#': they are hashed in the one pass that finds their end.
        uint32_t state = seed;
        size_t i = 0;
        for (; label[i] && label[i] != '#'; i++) state = (state ^ (uint8_t)label[i]) * kFnvPrime;
        if (!label[i]) {
            if (plain_length) *plain_length = (int32_t)i;
            return !seeded && i == 0 ? kRootEmptyId : finalise(state);
        }
    }
    return hash_marked(label, seeded, seed);
}

// A label's id in the scope open at `depth` (0: the root).
uint32_t hash_at(const kiv_ctx* ctx, const char* label, int32_t depth, int32_t* plain_length = nullptr) {
    return hash_label(label, depth > 0, depth > 0 ? (uint32_t)ctx->id_stack[depth - 1] : 0, plain_length);
}

void push_id(kiv_ctx* ctx, uint32_t id) {
    if (ctx->id_depth >= kIdStackSize) {
        ctx->id_overflow++;
        return;
    }
    ctx->id_stack[ctx->id_depth++] = (int32_t)id;
    int32_t level = ctx->id_depth < kIdStackSize ? ctx->id_depth : kIdStackSize - 1;
    ctx->anon_counter[level] = 0;
}

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

} // namespace

uint32_t kiv_id_mix(uint32_t state, const void* bytes, int64_t n) {
    const uint8_t* p = (const uint8_t*)bytes;
    for (int64_t i = 0; i < n; i++) state = (state ^ p[i]) * kFnvPrime;
    return finalise(state);
}

uint32_t kiv_id_mix_u32(uint32_t state, uint32_t value) {
    const uint8_t bytes[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    return kiv_id_mix(state, bytes, 4);
}

uint32_t kiv_id_hash_shown(kiv_ctx* ctx, const char* label, int32_t* shown) {
    int32_t plain = -1;
    const uint32_t id = hash_at(ctx, label, ctx->id_depth, &plain);
    *shown = plain >= 0 ? plain : kiv_label_display_len(label);
    return id;
}

extern "C" {

uint32_t kiv_id_hash(kiv_ctx* ctx, const char* label) { return hash_at(ctx, label, ctx->id_depth); }

uint32_t kiv_id_hash_at_depth(kiv_ctx* ctx, const char* label, int32_t depth) {
    return hash_at(ctx, label, depth > ctx->id_depth ? ctx->id_depth : depth);
}

void kiv_id_push(kiv_ctx* ctx, const char* label) { push_id(ctx, kiv_id_hash(ctx, label)); }

uint32_t kiv_id_hash_int(uint32_t scope, int32_t n) { return kiv_id_mix_u32(scope ^ kiv_fnv_basis, (uint32_t)n); }

uint32_t kiv_id_hash_ints(uint32_t scope, const int32_t* keys, int32_t count) {
    uint32_t state = scope ^ kiv_fnv_basis;
    for (int32_t k = 0; keys && k < count; k++)
        for (int shift = 0; shift < 32; shift += 8) state = (state ^ (((uint32_t)keys[k] >> shift) & 0xFFu)) * kFnvPrime;
    return finalise(state);
}

void kiv_id_push_int(kiv_ctx* ctx, int32_t value) {
    int32_t d = ctx->id_depth;
    push_id(ctx, kiv_id_hash_int(d > 0 ? (uint32_t)ctx->id_stack[d - 1] : kRootScope, value));
}

void kiv_id_pop(kiv_ctx* ctx) {
    if (ctx->id_overflow > 0)
        ctx->id_overflow--;
    else if (ctx->id_depth > 0)
        ctx->id_depth--;
}

uint32_t kiv_id_hash_str(const char* text, uint32_t seed) {
    size_t n = text ? strlen(text) : 0;
    return kiv_id_mix(seed ^ kiv_fnv_basis, text, (int64_t)n);
}

uint32_t kiv_id_hash_bytes(const void* bytes, int32_t length, uint32_t seed) {
    int64_t n = bytes && length > 0 ? length : 0;
    return kiv_id_mix(seed ^ kiv_fnv_basis, bytes, n);
}

int32_t kiv_label_display_len(const char* label) {
    if (!label) return 0;
    size_t n = 0;
    const char* hide = find_marks(label, 2, &n);
    return (int32_t)(hide ? hide - label : (ptrdiff_t)n);
}

int32_t kiv_utf8_decode(const char* text, int32_t length, uint32_t* out_cp) {
    uint32_t cp = 0xFFFD;
    int32_t used = 1;
    if (length <= 0) {
        cp = 0;
    } else {
        const uint8_t* s = (const uint8_t*)text;
        uint8_t c = s[0];
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && length >= 2 && is_continuation(s[1])) {
            cp = ((uint32_t)(c & 0x1F) << 6) | (s[1] & 0x3F);
            used = 2;
        } else if ((c & 0xF0) == 0xE0 && length >= 3 && is_continuation(s[1]) && is_continuation(s[2])) {
            cp = ((uint32_t)(c & 0x0F) << 12) | ((uint32_t)(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            used = 3;
        } else if ((c & 0xF8) == 0xF0 && length >= 4 && is_continuation(s[1]) && is_continuation(s[2]) &&
                   is_continuation(s[3])) {
            cp = ((uint32_t)(c & 0x07) << 18) | ((uint32_t)(s[1] & 0x3F) << 12) |
                 ((uint32_t)(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
            used = 4;
        }
    }
    if (out_cp) *out_cp = cp;
    return used;
}

int32_t kiv_utf8_encode(uint32_t cp, char* out) {
    uint8_t* o = (uint8_t*)out;
    if (cp < 0x80) {
        o[0] = (uint8_t)cp;
        return 1;
    }
    if (cp < 0x800) {
        o[0] = (uint8_t)(0xC0 | (cp >> 6));
        o[1] = (uint8_t)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        o[0] = (uint8_t)(0xE0 | (cp >> 12));
        o[1] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
        o[2] = (uint8_t)(0x80 | (cp & 0x3F));
        return 3;
    }
    o[0] = (uint8_t)(0xF0 | ((cp >> 18) & 0x07));
    o[1] = (uint8_t)(0x80 | ((cp >> 12) & 0x3F));
    o[2] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
    o[3] = (uint8_t)(0x80 | (cp & 0x3F));
    return 4;
}

int32_t kiv_utf8_prev(const char* text, int32_t length) {
    if (length < 2) return 0;
    const uint8_t* s = (const uint8_t*)text;
    int32_t i = length - 1;
    while (i > 0 && is_continuation(s[i])) i--;
    return i; // 0 also when no lead byte was found
}

int32_t kiv_utf8_next(const char* text, int32_t length, int32_t index) {
    const uint8_t* s = (const uint8_t*)text;
    int32_t i = index + 1;
    if (i < 0) i = 0;
    while (i < length && is_continuation(s[i])) i++;
    return i < length ? i : length;
}

// A negative n is a caller's mistake; 0 is the only boundary it can mean.
int32_t kiv_utf8_clamp(const char* text, int32_t length, int32_t n) {
    if (n < 0) return 0;
    if (n >= length) return length;
    const uint8_t* s = (const uint8_t*)text;
    while (n > 0 && is_continuation(s[n])) n--;
    return n;
}

int kiv_text_contains_nocase(const char* haystack, const char* needle) {
    if (!needle || !*needle) return 1;
    if (!haystack) return 0;
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c; };
    for (const char* h = haystack; *h; h++) {
        const char* a = h;
        const char* b = needle;
        while (*a && *b && lower((unsigned char)*a) == lower((unsigned char)*b)) {
            a++;
            b++;
        }
        if (!*b) return 1;
    }
    return 0;
}

} // extern "C"
