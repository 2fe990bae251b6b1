// The raw DEFLATE decoder, checked against zlib as the independent encoder, against
// hand-built streams for every malformed case, and under mutation for memory safety.
#include "text/internal.h"
#include "data/builtin_fonts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#if KIV_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Packs a DEFLATE bit stream: plain fields least significant bit first, Huffman codes
// most significant bit first.
class BitWriter {
public:
    // Copies only the low n bits, so put(2, 2) emits 0 then 1. With n equal to 0 nothing is
    // written, which fixed_match relies on for length symbols that carry no extra bits.
    void put(uint32_t value, int n) {
        for (int i = 0; i < n; i++) bit((value >> i) & 1u);
    }
    // Walks from bit n - 1 down, so code(6, 3) emits 1, 1, 0. Leading zeros count, so n must be
    // the exact code length.
    void code(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; i--) bit((value >> i) & 1u);
    }
    void align() {
        while (count_ % 8) bit(0);
    }
    // Raw bytes can only start on a byte boundary, so the pending byte is padded with zero bits
    // first. Adding 8 to count_ keeps it in step with out_, so the next bit() opens a new byte
    // instead of changing this one.
    void byte(uint8_t b) {
        align();
        out_.push_back(b);
        count_ += 8;
    }
    Bytes bytes() const { return out_; }

private:
    // Opens a zeroed byte when the previous one is full, so only one bits need storing. After each
    // call out_ holds count_ / 8 bytes, rounded up.
    void bit(uint32_t b) {
        if (count_ % 8 == 0) out_.push_back(0);
        if (b) out_.back() |= (uint8_t)(1u << (count_ % 8));
        count_++;
    }
    Bytes out_;
    // Bits written so far; count_ % 8 is the position of the next bit within the last byte.
    uint64_t count_ = 0;
};

// Fixed-code symbols (RFC 1951 section 3.2.6).
void fixed_literal(BitWriter& w, uint32_t sym) {
    // Each range has its own base and width: 'a' (97) becomes 0x91 in 8 bits, 256 becomes seven
    // zero bits, and 285 becomes 0xC5 in 8 bits. Symbol 286 also gets a code here, although it
    // stands for no length, and malformed_cases() uses that.
    if (sym < 144)
        w.code(0x30 + sym, 8);
    else if (sym < 256)
        w.code(0x190 + sym - 144, 9);
    else if (sym < 280)
        w.code(sym - 256, 7);
    else
        w.code(0xC0 + sym - 280, 8);
}

// The decoder writes into an exactly sized heap block, so the sanitizers see any
// byte written or read past either buffer.
uint64_t inflate_into(const Bytes& in, uint64_t capacity, Bytes* out) {
    Bytes src(in);
    out->assign(capacity, 0xEE);
    // A zero capacity passes a null destination, and an empty stream likewise passes a null
    // source, so the decoder is also run without any buffer. A result of 0 means either failure or
    // empty output, and callers cannot tell the two apart from it.
    uint8_t* dst = capacity ? out->data() : nullptr;
    uint64_t n = kiv_inflate(src.empty() ? nullptr : src.data(), src.size(), dst, capacity);
    out->resize(n);
    return n;
}

// A stream that must decode to 0, with the destination size to offer. The capacity matters because
// some streams are faulty only in that they do not fit.
struct MalformedCase {
    const char* name;
    Bytes stream;
    uint64_t capacity;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name for a
// parameter instead of its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Builds one final stored block. The length, its complement and the payload are independent, so a
// caller can make them disagree; a valid block of 5 bytes needs nlen 0xFFFA, the 16-bit complement
// of 5. Both fields go out low byte first and must fit in 16 bits.
Bytes stored(uint32_t len, uint32_t nlen, const Bytes& payload) {
    BitWriter w;
    w.put(1, 1);
    w.put(0, 2);
    w.align();
    for (uint8_t b : {len & 0xFF, len >> 8, nlen & 0xFF, nlen >> 8}) w.byte(b);
    for (uint8_t b : payload) w.byte(b);
    return w.bytes();
}

// A dynamic block header whose code-length code has the given (symbol, length)
// pairs; the caller continues with the code lengths.
BitWriter dynamic_header(uint32_t hlit, uint32_t hdist, std::vector<std::pair<int, int>> clen) {
    // The order in which DEFLATE sends the code-length code's lengths. Symbols late in the list
    // cost more entries, because the header is cut after the last nonzero one.
    static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int lengths[19] = {0};
    // The header sends at least four lengths and stores their count minus 4, so the last index
    // starts at 3. Symbols 0 and 18 sit at indexes 3 and 2 and leave the field at 0; symbol 1 sits
    // at index 17, so 18 lengths are sent and the field is 14.
    int last = 3;
    for (auto [sym, len] : clen) {
        lengths[sym] = len;
        for (int i = 0; i < 19; i++)
            if (kOrder[i] == sym && i > last) last = i;
    }
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    w.put(hlit, 5);
    w.put(hdist, 5);
    w.put((uint32_t)(last + 1 - 4), 4);
    for (int i = 0; i <= last; i++) w.put((uint32_t)lengths[kOrder[i]], 3);
    return w;
}

// HLIT counts from 257 and HDIST from 1, so 30 means 287 literal codes or 31 distance codes, above
// the limits of 286 and 30. The four lengths of 2 form a complete code, which leaves the counts as
// the fault in the header. The HDIST case uses this helper too.
Bytes hlit_too_large(uint32_t hlit, uint32_t hdist) {
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    w.put(hlit, 5);
    w.put(hdist, 5);
    w.put(0, 4);
    for (int i = 0; i < 4; i++) w.put(2, 3);
    return w.bytes();
}

Bytes repeat_first() {
    // Symbols 0 and 16 of length 1: 0 is code 0, 16 is code 1.
    BitWriter w = dynamic_header(0, 0, {{0, 1}, {16, 1}});
    // Code 16 repeats the previous length 3 to 6 times, but here no length has come before it.
    w.code(1, 1);
    w.put(0, 2);
    return w.bytes();
}

Bytes end_of_block_without_code() {
    // 258 zero lengths by two runs of code 18: 138 + 120.
    BitWriter w = dynamic_header(0, 0, {{0, 1}, {18, 1}});
    // Code 18 stands for 11 zeros plus its 7-bit extra value, so 127 gives 138 and 109 gives 120.
    // Together they fill exactly the 257 literal and 1 distance lengths, leaving symbol 256
    // without a code and the block with no way to end.
    w.code(1, 1);
    w.put(127, 7);
    w.code(1, 1);
    w.put(109, 7);
    return w.bytes();
}

Bytes literal_lengths_over_subscribed() {
    // Every one of the 258 codes gets length 1: far more than one bit can tell apart.
    BitWriter w = dynamic_header(0, 0, {{0, 1}, {1, 1}});
    // In this code-length code symbol 0 is bit 0 and symbol 1 is bit 1, so each one bit assigns a
    // length of 1. The literal written afterwards keeps the input from ending right at the tables.
    for (int i = 0; i < 258; i++) w.code(1, 1);
    fixed_literal(w, 'a');
    return w.bytes();
}

Bytes code_length_code_over_subscribed() {
    // Three symbols of length 1 cannot share the two codes that one bit offers. The 16 zero bits
    // after the header give the decoder something to read, so the stream does not simply stop
    // there.
    BitWriter w = dynamic_header(0, 0, {{16, 1}, {17, 1}, {18, 1}});
    w.put(0, 16);
    return w.bytes();
}

Bytes repeat_past_total() {
    BitWriter w = dynamic_header(0, 0, {{0, 1}, {18, 1}});
    for (int i = 0; i < 2; i++) {
        w.code(1, 1);
        w.put(127, 7); // 2 x 138 > 258
    }
    return w.bytes();
}

// A fixed block: literal 'a', then a back-reference of the given length symbol and
// distance symbol, then the end of the block.
Bytes fixed_match(uint32_t length_sym, uint32_t extra, int extra_bits, uint32_t dist_sym) {
    // No extra bits are written for the distance, so among valid symbols only 0 to 3 (distances 1
    // to 4) give a well-formed stream. Length symbol 257 means 3 bytes and 285 means 258. The
    // distance symbol is a Huffman code, 5 bits wide in a fixed block, and so goes through code(),
    // while the length's extra bits go through put().
    BitWriter w;
    w.put(1, 1);
    w.put(1, 2);
    fixed_literal(w, 'a');
    fixed_literal(w, length_sym);
    w.put(extra, extra_bits);
    w.code(dist_sym, 5);
    fixed_literal(w, 256);
    return w.bytes();
}

Bytes fixed_literals(const std::string& text, bool final_block) {
    BitWriter w;
    w.put(final_block ? 1 : 0, 1);
    w.put(1, 2);
    // Reading the text as unsigned char keeps bytes above 127 from turning into huge symbols by
    // sign extension.
    for (unsigned char c : text) fixed_literal(w, c);
    fixed_literal(w, 256);
    return w.bytes();
}

std::vector<MalformedCase> malformed_cases() {
    BitWriter reserved;
    reserved.put(1, 1);
    reserved.put(3, 2);
    // Spare bits follow the reserved type, so the stream is not also cut short at this point.
    reserved.put(0, 16);
    BitWriter big_length;
    big_length.put(1, 1);
    big_length.put(1, 2);
    fixed_literal(big_length, 'a');
    fixed_literal(big_length, 286);
    big_length.put(0, 16);
    // Most capacities are roomy, so lack of space is not what fails. Three cases are tight on
    // purpose: 5 stored bytes into 4, 1 + 258 = 259 bytes into 258, and three literals into 2. The
    // case one past the output uses distance symbol 1, meaning distance 2, when only one byte has
    // been written.
    return {
        {"empty input", {}, 16},
        {"stored NLEN not the complement", stored(5, 0x0000, {1, 2, 3, 4, 5}), 16},
        {"stored block longer than the input", stored(5, 0xFFFA, {1, 2, 3}), 16},
        {"stored block cut in its header", {0x01, 0x05, 0x00}, 16},
        {"stored block larger than the destination", stored(5, 0xFFFA, {1, 2, 3, 4, 5}), 4},
        {"block type 3", reserved.bytes(), 16},
        {"HLIT 30", hlit_too_large(30, 0), 16},
        {"HLIT 31", hlit_too_large(31, 0), 16},
        {"HDIST 30", hlit_too_large(0, 30), 16},
        {"repeat code 16 as the first length", repeat_first(), 16},
        {"end of block without a code", end_of_block_without_code(), 16},
        {"repeat past the total", repeat_past_total(), 16},
        {"over-subscribed literal lengths", literal_lengths_over_subscribed(), 1024},
        {"over-subscribed code-length code", code_length_code_over_subscribed(), 16},
        {"length symbol 286", big_length.bytes(), 1024},
        {"distance symbol 30", fixed_match(257, 0, 0, 30), 1024},
        {"distance one past the output", fixed_match(257, 0, 0, 1), 1024},
        {"match longer than the room left", fixed_match(285, 0, 0, 0), 258},
        {"literal with the destination full", fixed_literals("abc", true), 2},
        {"no final block", fixed_literals("abc", false), 16},
    };
}

class InflateMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(InflateMalformed, ReturnsZero) {
    Bytes out;
    EXPECT_EQ(inflate_into(GetParam().stream, GetParam().capacity, &out), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, InflateMalformed, testing::ValuesIn(malformed_cases()));

// The value 0 is also what failure returns, so this fixes the result for an empty block without
// proving that it was accepted.
TEST(Inflate, EmptyStoredFinalBlockDecodesToNothing) {
    Bytes out;
    EXPECT_EQ(inflate_into(stored(0, 0xFFFF, {}), 8, &out), 0u);
    // With no destination at all the empty block copies nothing from anywhere.
    EXPECT_EQ(inflate_into(stored(0, 0xFFFF, {}), 0, &out), 0u);
}

// The capacity equals the output size, so filling the destination completely must not count as an
// overflow.
TEST(Inflate, StoredBlockCopiesItsBytes) {
    Bytes out;
    ASSERT_EQ(inflate_into(stored(5, 0xFFFA, {1, 2, 3, 4, 5}), 5, &out), 5u);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5}));
}

TEST(Inflate, OverlappingCopyRepeatsThePattern) {
    // One literal, then length 258 at distance 1.
    Bytes out;
    // At distance 1 the source runs into bytes that the same match has just written, so the copy
    // has to go forward and reread its own output. The total is 1 + 258 = 259; the same stream
    // with room for 258 is a malformed case.
    ASSERT_EQ(inflate_into(fixed_match(285, 0, 0, 0), 259, &out), 259u);
    EXPECT_EQ(out, Bytes(259, 'a'));
}

TEST(Inflate, LengthAndDistanceExtraBits) {
    // Length symbol 265 is 11 + 1 extra bit; distance 1 repeats the literal.
    Bytes out;
    // Symbol 265 starts at length 11 and the extra bit adds 1, so 12 copied bytes follow the one
    // literal.
    ASSERT_EQ(inflate_into(fixed_match(265, 1, 1, 0), 13, &out), 13u);
    EXPECT_EQ(out, Bytes(13, 'a'));
}

TEST(Inflate, BlocksFollowEachOtherUntilTheFinalOne) {
    // The first block ends mid-byte: splice the second one in bit by bit.
    BitWriter w;
    // The first block takes 3 header bits, two 8-bit literals and a 7-bit end code, 26 bits in
    // all. The second header therefore starts at bit 2 of the fourth byte, and align() pads from
    // bit 29 to 32 before the stored length.
    w.put(0, 1);
    w.put(1, 2);
    for (char c : std::string("ab")) fixed_literal(w, (unsigned char)c);
    fixed_literal(w, 256);
    w.put(1, 1);
    w.put(0, 2);
    w.align();
    for (uint8_t b : Bytes{2, 0, 0xFD, 0xFF, 'c', 'd'}) w.byte(b);
    Bytes out;
    ASSERT_EQ(inflate_into(w.bytes(), 4, &out), 4u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
}

TEST(InflateBuild, RejectsOverSubscribedLengths) {
    kiv_inflate_table t;
    // One bit can separate two codes and two bits can separate four, so three and five symbols are
    // one too many. A length of 16 is refused as well, since DEFLATE codes have at most 15 bits.
    const uint8_t three_of_one[3] = {1, 1, 1};
    EXPECT_EQ(kiv_inflate_build(&t, three_of_one, 3), -1);
    const uint8_t five_of_two[5] = {2, 2, 2, 2, 2};
    EXPECT_EQ(kiv_inflate_build(&t, five_of_two, 5), -1);
    const uint8_t too_long[1] = {16};
    EXPECT_EQ(kiv_inflate_build(&t, too_long, 1), -1);
}

TEST(InflateBuild, CanonicalTableAndFastEntries) {
    // RFC 1951's example: lengths (3, 3, 3, 3, 3, 2, 4, 4) for symbols A..H give
    // F = 00, A = 010 ... E = 110, G = 1110, H = 1111.
    const uint8_t lengths[8] = {3, 3, 3, 3, 3, 2, 4, 4};
    kiv_inflate_table t;
    ASSERT_EQ(kiv_inflate_build(&t, lengths, 8), 0);
    EXPECT_EQ(t.counts[2], 1);
    EXPECT_EQ(t.counts[3], 5);
    EXPECT_EQ(t.counts[4], 2);
    // Symbols are sorted by code length and then by value: F alone with 2 bits, A to E with 3,
    // then G and H with 4.
    const uint16_t symbols[8] = {5, 0, 1, 2, 3, 4, 6, 7};
    for (int i = 0; i < 8; i++) EXPECT_EQ(t.symbols[i], symbols[i]) << i;
    // Codes arrive most significant bit first, so the table is indexed bit-reversed.
    struct Code {
        uint32_t reversed;
        int length;
        int symbol;
    };
    const Code codes[] = {{0x0, 2, 5}, {0x2, 3, 0}, {0x6, 3, 1}, {0x1, 3, 2}, {0x5, 3, 3}, {0x3, 3, 4}, {0x7, 4, 6}, {0xF, 4, 7}};
    // The bits above a short code belong to whatever follows it, so its entry must repeat for each
    // of their values. A is 010, reversed 2, and fills slots 2, 10, 18 and on to 506 with length 3
    // in the top four bits and symbol 0 below.
    for (const Code& c : codes)
        for (uint32_t slot = c.reversed; slot < 512; slot += 1u << c.length)
            ASSERT_EQ(t.fast[slot], (uint16_t)(c.length << 12 | c.symbol)) << slot;
}

TEST(InflateBuild, LongCodesDecodeBitByBit) {
    // Lengths 1, 2, ... 15, 15: a complete code whose long codes miss the fast table.
    uint8_t lengths[16];
    for (int i = 0; i < 15; i++) lengths[i] = (uint8_t)(i + 1);
    lengths[15] = 15;
    kiv_inflate_state s = {};
    ASSERT_EQ(kiv_inflate_build(&s.lit, lengths, 16), 0);
    for (int sym = 0; sym < 16; sym++) {
        BitWriter w;
        int len = lengths[sym];
        // A code of length len is len - 1 ones and a zero, so length 3 gives 8 - 2 = 6, or 110.
        // The last symbol shares length 15 with its neighbour and takes all ones.
        uint32_t code = sym < 15 ? (1u << len) - 2 : (1u << 15) - 1; // 0, 10, 110, ...
        w.code(code, len);
        Bytes in = w.bytes();
        s.in = in.data();
        s.in_end = in.data() + in.size();
        // Padding bits left from the previous symbol's last byte would otherwise be decoded ahead
        // of the new input.
        s.bits = 0;
        s.bit_count = 0;
        EXPECT_EQ(kiv_inflate_symbol(&s, &s.lit), sym);
    }
    // No input at all: no symbol.
    s.in = s.in_end;
    // The buffered count must be cleared too: the last 15-bit code left one zero padding bit, and
    // a lone 0 is the code for symbol 0.
    s.bit_count = 0;
    EXPECT_EQ(kiv_inflate_symbol(&s, &s.lit), -1);
}

TEST(Inflate, BuiltInStreamsUnpackToTheirSizes) {
    for (int i = 0; i < kiv_builtin_font_count; i++) {
        const kiv_builtin_font& f = kiv_builtin_fonts[i];
        Bytes in(f.data, f.data + f.stored_size);
        Bytes out;
        EXPECT_EQ(inflate_into(in, f.unpacked_size, &out), f.unpacked_size) << f.name;
        // One byte too little room must give 0, not a shortened result.
        EXPECT_EQ(inflate_into(in, f.unpacked_size - 1, &out), 0u) << f.name;
    }
}

// Every strict prefix of a stream is truncated and must fail; mutated streams may
// decode to anything, but only inside their buffers.
void mutate_and_decode(const Bytes& stream, uint64_t size, std::mt19937* rng, int rounds) {
    Bytes out;
    // Callers must pass a valid stream whose last byte holds needed bits and whose output is not
    // empty; otherwise a prefix could decode in full. The loop starts at an empty prefix.
    for (uint64_t cut = 0; cut < stream.size(); cut++)
        ASSERT_EQ(inflate_into(Bytes(stream.begin(), stream.begin() + (ptrdiff_t)cut), size, &out), 0u) << cut;
    for (int r = 0; r < rounds; r++) {
        Bytes m = stream;
        int flips = 1 + (int)((*rng)() % 4);
        // Two flips can hit the same bit and cancel out, so the stream may come back unchanged.
        // That is why only the bound on the result is checked.
        for (int i = 0; i < flips; i++) m[(*rng)() % m.size()] ^= (uint8_t)(1u << ((*rng)() % 8));
        // The capacity falls one below, at, or one above the true size: 258, 259 or 260 for a size
        // of 259. The size must be at least 1, or the subtraction could wrap.
        uint64_t cap = size + (*rng)() % 3 - 1;
        EXPECT_LE(inflate_into(m, cap, &out), cap);
    }
}

TEST(InflateFuzz, MutatedStreamsStayInsideTheirBuffers) {
    // A fixed seed makes the generator repeat the same sequence, so a failing round can be
    // reproduced.
    std::mt19937 rng(12345);
    const kiv_builtin_font& f = kiv_builtin_fonts[kiv_builtin_font_count - 1];
    Bytes stream(f.data, f.data + 600); // the first blocks' tables and codes
    Bytes out;
    for (int r = 0; r < 3000; r++) {
        Bytes m = stream;
        int flips = 1 + (int)(rng() % 6);
        for (int i = 0; i < flips; i++) m[rng() % m.size()] ^= (uint8_t)(1u << (rng() % 8));
        EXPECT_LE(inflate_into(m, 4096, &out), 4096u);
    }
    for (int r = 0; r < 2000; r++) {
        Bytes noise(1 + rng() % 200);
        for (uint8_t& b : noise) b = (uint8_t)rng();
        // The capacity is drawn inside the call and lies between 1 and 600, so 600 is the bound
        // that holds for each draw.
        EXPECT_LE(inflate_into(noise, 1 + rng() % 600, &out), 600u);
    }
    mutate_and_decode(fixed_match(285, 0, 0, 0), 259, &rng, 500);
    mutate_and_decode(stored(5, 0xFFFA, {1, 2, 3, 4, 5}), 5, &rng, 500);
}

#if KIV_HAVE_ZLIB

Bytes zlib_raw(const Bytes& data, int level, int strategy) {
    z_stream z = {};
    // Negative window bits ask zlib for raw DEFLATE, without the header and checksum that
    // kiv_inflate does not expect. The checks are EXPECT rather than ASSERT because ASSERT needs a
    // function returning void.
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    // deflateBound gives the worst-case size once the stream is initialised, so a single deflate
    // call with Z_FINISH can complete.
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<uint8_t*>(data.data());
    z.avail_in = (uInt)data.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Sample {
    const char* name;
    Bytes data;
};

std::vector<Sample> samples() {
    std::mt19937 rng(99);
    auto random_bytes = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) x = (uint8_t)rng();
        return b;
    };
    Bytes text;
    const char* words[] = {"kiv ", "frame ", "layout ", "glyph ", "atlas ", "font ", "inflate ", "\n"};
    while (text.size() < 200000) {
        const char* w = words[rng() % 8];
        text.insert(text.end(), w, w + strlen(w));
    }
    // Runs reach 700 bytes, beyond the longest match of 258, so a long one needs several matches
    // in a row.
    Bytes runs;
    while (runs.size() < 70000) runs.insert(runs.end(), 1 + rng() % 700, (uint8_t)(rng() % 4));
    Bytes ramp(100000);
    for (size_t i = 0; i < ramp.size(); i++) ramp[i] = (uint8_t)(i * i >> 7);
    Bytes small_alphabet(50000);
    for (uint8_t& x : small_alphabet) x = "ab"[rng() % 2];
    const kiv_builtin_font& f = kiv_builtin_fonts[0];
    Bytes font(f.unpacked_size);
    // The font sample comes from the decoder under test. The round trip compares against whatever
    // bytes this yields; unpacking to the right size is checked by
    // BuiltInStreamsUnpackToTheirSizes.
    kiv_inflate(f.data, f.stored_size, font.data(), font.size());
    return {{"one byte", {42}},          {"random 1000", random_bytes(1000)}, {"random 150000", random_bytes(150000)},
            {"words", text},             {"runs", runs},                      {"ramp", ramp},
            {"two letters", small_alphabet}, {"font file", font}};
}

struct Mode {
    const char* name;
    int level;
    int strategy;
};

TEST(InflateZlib, RoundTripsEveryLevelAndFixedCodes) {
    // Level 0 yields stored blocks, and samples over 65535 bytes then need several. Z_FIXED rules
    // out dynamic tables, Z_HUFFMAN_ONLY uses no matches, and Z_RLE restricts matches to distance
    // 1.
    const Mode modes[] = {{"level 0", 0, Z_DEFAULT_STRATEGY},
                          {"level 1", 1, Z_DEFAULT_STRATEGY},
                          {"level 9", 9, Z_DEFAULT_STRATEGY},
                          {"fixed codes", 9, Z_FIXED},
                          {"huffman only", 6, Z_HUFFMAN_ONLY},
                          {"runs only", 6, Z_RLE}};
    for (const Sample& s : samples()) {
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(s.name) + ", " + m.name);
            Bytes stream = zlib_raw(s.data, m.level, m.strategy);
            Bytes out;
            ASSERT_EQ(inflate_into(stream, s.data.size(), &out), s.data.size());
            EXPECT_TRUE(out == s.data);
            // For the one-byte sample this capacity is 0, so the decoder meets a literal with a
            // null destination.
            EXPECT_EQ(inflate_into(stream, s.data.size() - 1, &out), 0u);
        }
    }
}

TEST(InflateZlib, EmptyInputRoundTrips) {
    Bytes stream = zlib_raw({}, 9, Z_DEFAULT_STRATEGY);
    Bytes out;
    EXPECT_EQ(inflate_into(stream, 0, &out), 0u);
    EXPECT_EQ(inflate_into(stream, 16, &out), 0u);
}

TEST(InflateFuzz, MutatedZlibStreamsStayInsideTheirBuffers) {
    std::mt19937 rng(777);
    Bytes data;
    const char* words[] = {"alpha ", "beta ", "gamma ", "delta\n"};
    // The size ends between 3000 and 3005. mutate_and_decode tries each prefix, so its cost grows
    // with the square of the stream's length.
    while (data.size() < 3000) {
        const char* w = words[rng() % 4];
        data.insert(data.end(), w, w + strlen(w));
    }
    for (int level : {1, 9}) mutate_and_decode(zlib_raw(data, level, Z_DEFAULT_STRATEGY), data.size(), &rng, 1500);
    mutate_and_decode(zlib_raw(data, 9, Z_FIXED), data.size(), &rng, 1500);
}

#endif

} // namespace
