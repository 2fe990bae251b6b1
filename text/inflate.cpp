// Raw DEFLATE decoder (RFC 1951) for the built-in fonts and tables. It allocates
// nothing: every table lives in one working record on the stack, and the caller
// hands in an output buffer of the exact expected size.
#include "internal.h"

namespace {

// RFC 1951 section 3.2.5: base values and extra bits of the length symbols 257..285
// and of the distance symbols 0..29.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The order in which a dynamic block lists the lengths of the code-length code.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

constexpr int32_t kMaxBits = 15;
constexpr int32_t kFastBits = 9;
constexpr int32_t kDistCodes = 30;

// Tops the bit buffer up to at least n bits; 0 when the input runs out first.
bool need_bits(kiv_inflate_state* s, int32_t n) {
    while (s->bit_count < n) {
        if (s->in >= s->in_end) return false;
        s->bits |= (uint32_t)*s->in++ << s->bit_count;
        s->bit_count += 8;
    }
    return true;
}

uint32_t take_bits(kiv_inflate_state* s, int32_t n) {
    uint32_t v = s->bits & ((1u << n) - 1u);
    s->bits = n < 32 ? s->bits >> n : 0;
    s->bit_count -= n;
    return v;
}

// Reads n bits (n <= 16) into *out; false when the input ends.
bool read_bits(kiv_inflate_state* s, int32_t n, uint32_t* out) {
    if (!need_bits(s, n)) return false;
    *out = take_bits(s, n);
    return true;
}

uint32_t reverse_bits(uint32_t code, int32_t length) {
    uint32_t r = 0;
    for (int32_t i = 0; i < length; i++) {
        r = (r << 1) | (code & 1u);
        code >>= 1;
    }
    return r;
}

bool stored_block(kiv_inflate_state* s) {
    // Whole buffered bytes go back to the input; the partial one is dropped.
    s->in -= s->bit_count / 8;
    s->bits = 0;
    s->bit_count = 0;
    if (s->in_end - s->in < 4) return false;
    uint32_t len = (uint32_t)s->in[0] | (uint32_t)s->in[1] << 8;
    uint32_t nlen = (uint32_t)s->in[2] | (uint32_t)s->in[3] << 8;
    s->in += 4;
    if (len != (~nlen & 0xFFFFu)) return false;
    if ((uint64_t)(s->in_end - s->in) < len) return false;
    if ((uint64_t)(s->out_end - s->out) < len) return false;
    // An empty block copies nothing, and the destination may be absent then.
    if (len) memcpy(s->out, s->in, len);
    s->in += len;
    s->out += len;
    return true;
}

bool fixed_tables(kiv_inflate_state* s) {
    uint8_t* l = s->lengths;
    for (int32_t i = 0; i < 144; i++) l[i] = 8;
    for (int32_t i = 144; i < 256; i++) l[i] = 9;
    for (int32_t i = 256; i < 280; i++) l[i] = 7;
    for (int32_t i = 280; i < 288; i++) l[i] = 8;
    if (kiv_inflate_build(&s->lit, l, 288) != 0) return false;
    for (int32_t i = 0; i < kDistCodes; i++) l[i] = 5;
    return kiv_inflate_build(&s->dist, l, kDistCodes) == 0;
}

bool dynamic_tables(kiv_inflate_state* s) {
    uint32_t hlit, hdist, hclen;
    if (!read_bits(s, 5, &hlit) || !read_bits(s, 5, &hdist) || !read_bits(s, 4, &hclen)) return false;
    if (hlit > 29 || hdist > 29) return false;
    int32_t nlit = (int32_t)hlit + 257;
    int32_t total = nlit + (int32_t)hdist + 1;

    // The code-length code is built into the distance table's place, which is
    // rebuilt from the decoded lengths afterwards.
    uint8_t clen[19] = {0};
    for (uint32_t i = 0; i < hclen + 4; i++) {
        uint32_t v;
        if (!read_bits(s, 3, &v)) return false;
        clen[kCodeLengthOrder[i]] = (uint8_t)v;
    }
    if (kiv_inflate_build(&s->dist, clen, 19) != 0) return false;

    int32_t n = 0;
    while (n < total) {
        int32_t sym = kiv_inflate_symbol(s, &s->dist);
        if (sym < 0) return false;
        if (sym < 16) {
            s->lengths[n++] = (uint8_t)sym;
            continue;
        }
        uint8_t value = 0;
        uint32_t extra;
        int32_t repeat;
        if (sym == 16) {
            if (n == 0) return false;
            value = s->lengths[n - 1];
            if (!read_bits(s, 2, &extra)) return false;
            repeat = 3 + (int32_t)extra;
        } else if (sym == 17) {
            if (!read_bits(s, 3, &extra)) return false;
            repeat = 3 + (int32_t)extra;
        } else {
            if (!read_bits(s, 7, &extra)) return false;
            repeat = 11 + (int32_t)extra;
        }
        if (n + repeat > total) return false;
        while (repeat-- > 0) s->lengths[n++] = value;
    }
    if (s->lengths[256] == 0) return false;
    if (kiv_inflate_build(&s->lit, s->lengths, nlit) != 0) return false;
    return kiv_inflate_build(&s->dist, s->lengths + nlit, (int32_t)hdist + 1) == 0;
}

} // namespace

int32_t kiv_inflate_build(kiv_inflate_table* table, const uint8_t* lengths, int32_t count) {
    memset(table, 0, sizeof *table);
    if (count < 0 || count > 288) return -1;
    for (int32_t i = 0; i < count; i++) {
        if (lengths[i] > kMaxBits) return -1;
        table->counts[lengths[i]]++;
    }
    table->counts[0] = 0;

    // More codes than their lengths can tell apart would decode to garbage.
    int32_t left = 1;
    for (int32_t len = 1; len <= kMaxBits; len++) {
        left = 2 * left - table->counts[len];
        if (left < 0) return -1;
    }

    uint16_t offsets[kMaxBits + 2] = {0};
    for (int32_t len = 1; len <= kMaxBits; len++) offsets[len + 1] = (uint16_t)(offsets[len] + table->counts[len]);
    uint16_t next[kMaxBits + 1];
    memcpy(next, offsets, sizeof next);
    for (int32_t i = 0; i < count; i++)
        if (lengths[i]) table->symbols[next[lengths[i]]++] = (uint16_t)i;

    // Huffman codes are packed most significant bit first, so each code of up to
    // nine bits is stored bit-reversed, at every slot whose low bits start with it.
    uint32_t code = 0;
    for (int32_t len = 1; len <= kFastBits; len++) {
        for (int32_t k = 0; k < table->counts[len]; k++) {
            uint16_t entry = (uint16_t)(len << 12 | table->symbols[offsets[len] + k]);
            for (uint32_t slot = reverse_bits(code, len); slot < (1u << kFastBits); slot += 1u << len)
                table->fast[slot] = entry;
            code++;
        }
        code <<= 1;
    }
    return 0;
}

int32_t kiv_inflate_symbol(kiv_inflate_state* s, const kiv_inflate_table* table) {
    while (s->bit_count <= 24 && s->in < s->in_end) {
        s->bits |= (uint32_t)*s->in++ << s->bit_count;
        s->bit_count += 8;
    }
    uint16_t entry = table->fast[s->bits & ((1u << kFastBits) - 1u)];
    if (entry && (entry >> 12) <= s->bit_count) {
        take_bits(s, entry >> 12);
        return entry & 0xFFF;
    }
    int32_t code = 0, first = 0, index = 0;
    for (int32_t len = 1; len <= kMaxBits; len++) {
        if (s->bit_count == 0) return -1;
        code |= (int32_t)take_bits(s, 1);
        int32_t count = table->counts[len];
        if (code - count < first) return table->symbols[index + (code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

int32_t kiv_inflate_codes(kiv_inflate_state* s, const kiv_inflate_table* lit, const kiv_inflate_table* dist) {
    for (;;) {
        int32_t sym = kiv_inflate_symbol(s, lit);
        if (sym < 0) return -1;
        if (sym < 256) {
            if (s->out >= s->out_end) return -1;
            *s->out++ = (uint8_t)sym;
            continue;
        }
        if (sym == 256) return 0;
        sym -= 257;
        if (sym >= 29) return -1;
        uint32_t extra;
        if (!read_bits(s, kLengthExtra[sym], &extra)) return -1;
        uint32_t length = kLengthBase[sym] + extra;

        int32_t dsym = kiv_inflate_symbol(s, dist);
        if (dsym < 0 || dsym >= kDistCodes) return -1;
        if (!read_bits(s, kDistExtra[dsym], &extra)) return -1;
        uint32_t distance = kDistBase[dsym] + extra;

        if ((uint64_t)distance > (uint64_t)(s->out - s->out_start)) return -1;
        if ((uint64_t)length > (uint64_t)(s->out_end - s->out)) return -1;
        // One byte at a time, so an overlapping copy repeats its pattern.
        const uint8_t* from = s->out - distance;
        for (uint32_t i = 0; i < length; i++) *s->out++ = from[i];
    }
}

uint64_t kiv_inflate(const uint8_t* source, uint64_t source_length, uint8_t* destination, uint64_t capacity) {
    if (!source || source_length > (uint64_t)SIZE_MAX || capacity > (uint64_t)SIZE_MAX) return 0;
    if (!destination && capacity) return 0;
    kiv_inflate_state s;
    s.in = source;
    s.in_end = source + (size_t)source_length;
    s.out_start = destination;
    s.out = destination;
    s.out_end = destination + (size_t)capacity;
    s.bits = 0;
    s.bit_count = 0;

    uint32_t final_block = 0;
    while (!final_block) {
        uint32_t type;
        if (!read_bits(&s, 1, &final_block) || !read_bits(&s, 2, &type)) return 0;
        if (type == 0) {
            if (!stored_block(&s)) return 0;
            continue;
        }
        if (type == 1) {
            if (!fixed_tables(&s)) return 0;
        } else if (type == 2) {
            if (!dynamic_tables(&s)) return 0;
        } else {
            return 0;
        }
        if (kiv_inflate_codes(&s, &s.lit, &s.dist) != 0) return 0;
    }
    return (uint64_t)(s.out - s.out_start);
}
