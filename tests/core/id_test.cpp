/*
 * Checks widget id hashing, the id scope stack, UTF-8 helpers and the search that ignores case.
 * Ids are compared with a separate oracle or with fixed numbers, because a mere comparison of two
 * ids would miss a change to the hash itself. The innermost entry of the context's id stack seeds
 * each label hash, and a fixed root value does so when the stack is empty. The id tests that use a
 * context work between begin() and end(), while the UTF-8 and text tests need none.
 */
#include "core/internal.h"
#include "support/harness.h"
#include "support/id_oracle.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

using kivtest::Harness;
using kivtest::id_oracle;

// A null label hashes like an empty one. The empty label does not return the bare seed, and
// pushing it stores the same hash on the stack as a signed value.
TEST(Id, RootHashes) {
    Harness h;
    h.begin();
    EXPECT_EQ(kiv_id_hash(h.ctx(), ""), 984178250u);
    EXPECT_EQ(kiv_id_hash(h.ctx(), nullptr), 984178250u);
    EXPECT_EQ(id_oracle(0x9E3779B9u, ""), 984178250u);
    EXPECT_EQ(kiv_id_hash(h.ctx(), "OK"), id_oracle(0x9E3779B9u, "OK"));
    kiv_id_push(h.ctx(), "");
    EXPECT_EQ(h.ctx()->id_stack[0], (int32_t)984178250u);
    h.end();
}

// Text after ## is hidden but still hashed, so equal captions can have different ids. With ### the
// part in front is left out of the hash, so a caption can change, as a percentage does, while the
// id stays the same.
TEST(Id, HiddenSuffixesAndTripleHash) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    EXPECT_NE(kiv_id_hash(ctx, "OK##a"), kiv_id_hash(ctx, "OK##b"));
    EXPECT_EQ(kiv_id_hash(ctx, "A###x"), kiv_id_hash(ctx, "B###x"));
    EXPECT_EQ(kiv_id_hash(ctx, "Saving 40%###progress"), kiv_id_hash(ctx, "###progress"));
    EXPECT_EQ(kiv_label_display_len("Save##x"), 4);
    EXPECT_EQ(kiv_label_display_len("Saving###p"), 6);
    EXPECT_EQ(kiv_label_display_len("plain"), 5);
    EXPECT_EQ(kiv_label_display_len(nullptr), 0);
    h.end();
}

TEST(Id, ScopesSeedTheHash) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    uint32_t outer = kiv_id_hash(ctx, "item");
    kiv_id_push(ctx, "a");
    uint32_t scope_a = (uint32_t)ctx->id_stack[0];
    uint32_t in_a = kiv_id_hash(ctx, "item");
    EXPECT_EQ(in_a, id_oracle(scope_a, "item"));
    EXPECT_EQ(kiv_id_hash(ctx, ""), id_oracle(scope_a, ""));
    kiv_id_pop(ctx);
    kiv_id_push(ctx, "b");
    uint32_t in_b = kiv_id_hash(ctx, "item");
    // Depth 0 ignores the open scope "b" and gives the root id.
    EXPECT_EQ(kiv_id_hash_at_depth(ctx, "item", 0), outer);
    kiv_id_pop(ctx);
    EXPECT_NE(in_a, in_b);
    EXPECT_NE(in_a, outer);
    EXPECT_EQ(kiv_id_hash(ctx, "item"), outer);

    kiv_id_push_int(ctx, 0x01020304);
    // An integer scope is hashed as four bytes, lowest first, so the result does not depend on the
    // machine's byte order.
    const uint8_t le[4] = {4, 3, 2, 1};
    EXPECT_EQ((uint32_t)ctx->id_stack[0], id_oracle(0x9E3779B9u, std::string((const char*)le, 4)));
    kiv_id_pop(ctx);

    EXPECT_EQ(kiv_id_hash_str("abc", 7), id_oracle(7u, "abc"));
    EXPECT_EQ(kiv_id_hash_str("a###b", 7), id_oracle(7u, "a###b"));
    // The length of 2 stops the hash before the c.
    EXPECT_EQ(kiv_id_hash_bytes("abc", 2, 9), id_oracle(9u, "ab"));
    h.end();
}

// Integer ids against values worked out independently (Python, from the published
// constants); the scope 0x811C9DC0 with key 5 drives the FNV state to 0, whose
// finalised 0 must come back as 1.
TEST(Id, HashIntMatchesWorkedValues) {
    struct Case {
        uint32_t scope;
        int32_t n;
        uint32_t id;
    };
    const Case cases[] = {
        {0u, 0, 0xC8B27205u},
        {0x9E3779B9u, 0, 0xBFC36BD2u},
        {0x9E3779B9u, 7, 0x37C187BFu},
        {0x12345678u, -1, 0x022F6067u},
        {0xFFFFFFFFu, 0x7FFFFFFF, 0xAF2C6AC3u},
        {0x20Bu, 3, 0x4E8B0004u},
        {0x811C9DC0u, 5, 1u},
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_id_hash_int(c.scope, c.n), c.id) << c.scope << " " << c.n;
}

// A tuple of keys hashes each key's four bytes in turn, least significant first, and
// finalises once: one key gives the single-key id, none gives the empty hash.
TEST(Id, SeveralIntegerKeysHashTheirBytesInTurn) {
    // Rebuilds the expected byte string for the oracle. The cast to unsigned comes before the
    // shift so that -1 yields four 0xFF bytes.
    auto bytes = [](std::initializer_list<int32_t> keys) {
        std::string out;
        for (int32_t k : keys)
            for (int shift = 0; shift < 32; shift += 8) out.push_back((char)(((uint32_t)k >> shift) & 0xFF));
        return out;
    };
    const int32_t three[] = {7, -1, 0xED17};
    EXPECT_EQ(kiv_id_hash_ints(0x1234u, three, 3), id_oracle(0x1234u, bytes({7, -1, 0xED17})));
    EXPECT_EQ(kiv_id_hash_ints(0x20Bu, three, 1), kiv_id_hash_int(0x20Bu, 7));
    // A null array or a negative count is treated as no keys.
    EXPECT_EQ(kiv_id_hash_ints(0x20Bu, nullptr, 3), id_oracle(0x20Bu, ""));
    EXPECT_EQ(kiv_id_hash_ints(0x20Bu, three, -2), id_oracle(0x20Bu, ""));
}

// The stack holds 64 scopes and the 65th push is only counted. The next pop must use up that count
// before removing a real entry, or paired pushes and pops would get out of step and the outer
// scopes would end early.
TEST(Id, StackOverflowIsCountedAndAbsorbedByPops) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    for (int i = 0; i < 65; i++) kiv_id_push_int(ctx, i);
    EXPECT_EQ(ctx->id_depth, 64);
    EXPECT_EQ(ctx->id_overflow, 1);
    kiv_id_pop(ctx);
    EXPECT_EQ(ctx->id_depth, 64);
    EXPECT_EQ(ctx->id_overflow, 0);
    kiv_id_pop(ctx);
    EXPECT_EQ(ctx->id_depth, 63);
    h.end();
    h.begin(); // frame begin empties the stack
    EXPECT_EQ(ctx->id_depth, 0);
    kiv_id_pop(ctx);
    EXPECT_EQ(ctx->id_depth, 0);
    h.end();
}

// The length is separate from the bytes so that a case can cut a sequence short, as with the euro
// sign given only 2 of its 3 bytes.
struct DecodeCase {
    std::string bytes;
    int32_t length;
    uint32_t cp;
    int32_t used;
};

// Malformed input yields U+FFFD and uses one byte, so a caller can carry on at the next one: after
// C3 41 the letter A is still read. Even empty input reports one byte used, with code point 0.
TEST(Utf8, Decode) {
    const DecodeCase cases[] = {
        {"", 0, 0, 1},
        {"A", 1, 'A', 1},
        {"\xC3\xA9", 2, 0xE9, 2},
        {"\xC3", 1, 0xFFFD, 1},
        {"\x80", 1, 0xFFFD, 1},
        {"\xE2\x82\xAC", 3, 0x20AC, 3},
        {"\xE2\x82\xAC", 2, 0xFFFD, 1},
        {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
        {"\xF8\x80\x80\x80", 4, 0xFFFD, 1},
        {"\xC3\x41", 2, 0xFFFD, 1},
    };
    for (const DecodeCase& c : cases) {
        // A start value that no case expects shows that the decoder wrote its result.
        uint32_t cp = 12345;
        EXPECT_EQ(kiv_utf8_decode(c.bytes.data(), c.length, &cp), c.used) << c.bytes;
        EXPECT_EQ(cp, c.cp) << c.bytes;
    }
}

// The values sit on both sides of each change in encoded length, from one byte to four.
TEST(Utf8, EncodeRoundTrips) {
    for (uint32_t cp : {0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        char buf[4];
        int32_t n = kiv_utf8_encode(cp, buf);
        uint32_t back = 0;
        EXPECT_EQ(kiv_utf8_decode(buf, n, &back), n);
        EXPECT_EQ(back, cp);
    }
}

// Characters start at bytes 0, 1 and 3, and the text ends at 6. Clamping moves an offset inside a
// character back to its start, so 5 becomes 3, and offsets outside the text go to the nearest end.
TEST(Utf8, Boundaries) {
    const char* s = "a\xC3\xA9\xE2\x82\xAC"; // a, é, €
    EXPECT_EQ(kiv_utf8_clamp(s, 6, 2), 1);
    EXPECT_EQ(kiv_utf8_clamp(s, 6, 3), 3);
    EXPECT_EQ(kiv_utf8_clamp(s, 6, 5), 3);
    EXPECT_EQ(kiv_utf8_clamp(s, 6, 9), 6);
    EXPECT_EQ(kiv_utf8_clamp(s, 6, 0), 0);
    EXPECT_EQ(kiv_utf8_clamp(s, 6, -4), 0);
    EXPECT_EQ(kiv_utf8_prev(s, 6), 3);
    EXPECT_EQ(kiv_utf8_prev(s, 3), 1);
    EXPECT_EQ(kiv_utf8_prev(s, 1), 0);
    // With nothing but continuation bytes the search must stop at 0 and not run past the start.
    EXPECT_EQ(kiv_utf8_prev("\x80\x80", 2), 0);
    EXPECT_EQ(kiv_utf8_next(s, 6, 0), 1);
    EXPECT_EQ(kiv_utf8_next(s, 6, 1), 3);
    EXPECT_EQ(kiv_utf8_next(s, 6, 3), 6);
    EXPECT_EQ(kiv_utf8_next(s, 6, 6), 6);
}

TEST(Text, ContainsNoCase) {
    EXPECT_TRUE(kiv_text_contains_nocase("Hello World", "WORLD"));
    EXPECT_TRUE(kiv_text_contains_nocase("", ""));
    EXPECT_TRUE(kiv_text_contains_nocase("abc", nullptr));
    EXPECT_FALSE(kiv_text_contains_nocase("", "a"));
    EXPECT_FALSE(kiv_text_contains_nocase("Hello", "help"));
    // The match begins at the second a, so a failed partial match must resume one character later
    // and not skip what it had compared.
    EXPECT_TRUE(kiv_text_contains_nocase("aab", "ab"));
}
