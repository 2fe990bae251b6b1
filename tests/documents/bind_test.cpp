// The bindings store: slots per (key, type), host bindings, the own text buffer,
// pointer getters, a null store and scratch blocks.

#include "documents/internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Exercises the store through its public calls and, where order or storage matters, through its
// own arrays. A test that needs a store gets a fresh one from make_store, and store_free releases
// it when the test's unique_ptr goes out of scope. A key and a type select a slot; reads and
// pointer getters go to the host's variable while one is bound and to the slot's own storage
// otherwise. Scratch blocks live in a separate array, found by id and size. The checks on
// slots[0], scratch[0] and scratch[2] depend on entries being appended in the order they are first
// requested.
struct store_free {
    void operator()(kiv_bind_store* store) const { kiv_bind_store_free(store); }
};
using store_ptr = std::unique_ptr<kiv_bind_store, store_free>;

// The result is checked with EXPECT because gtest's ASSERT macros return without a value and so
// compile only in void functions. After a failed creation the caller would still go on with a null
// store.
store_ptr make_store() {
    store_ptr store(kiv_bind_store_create());
    EXPECT_NE(store, nullptr);
    return store;
}

TEST(Bind, ReadingAnUnboundKeyCreatesItsSlotAndWritesGoToTheOwnField) {
    store_ptr s = make_store();
    EXPECT_EQ(s->slot_count, 0);
    EXPECT_EQ(s->last_fired, nullptr);
    EXPECT_EQ(kiv_bind_get_bool(s.get(), "agree"), 0);
    ASSERT_EQ(s->slot_count, 1);
    // This pointer leads into the slots array itself, so it is held only while no further slot is
    // added; the count stays 1 to the end of the test.
    kiv_bind_slot* slot = kiv_bind_find_slot(s.get(), "agree", KIV_BIND_BOOL);
    EXPECT_EQ(slot, &s->slots[0]);
    EXPECT_STREQ(slot->key, "agree");
    *kiv_bind_bool_ptr(s.get(), "agree") ^= 1; // what a checkbox does with the pointer
    EXPECT_EQ(slot->own_bool, 1);
    EXPECT_EQ(kiv_bind_get_bool(s.get(), "agree"), 1);
    EXPECT_EQ(s->slot_count, 1);
}

// The type is part of a slot's identity: writing one type under "k" must not disturb the other
// three.
TEST(Bind, OneKeyHasFourIndependentSlots) {
    store_ptr s = make_store();
    *kiv_bind_bool_ptr(s.get(), "k") = 1;
    *kiv_bind_int_ptr(s.get(), "k") = -7;
    *kiv_bind_color_ptr(s.get(), "k") = 0x11223344u;
    strcpy(kiv_bind_text_buffer(s.get(), "k"), "hello");
    EXPECT_EQ(s->slot_count, 4);
    EXPECT_EQ(kiv_bind_get_bool(s.get(), "k"), 1);
    EXPECT_EQ(kiv_bind_get_int(s.get(), "k"), -7);
    EXPECT_EQ(kiv_bind_get_color(s.get(), "k"), 0x11223344u);
    EXPECT_STREQ(kiv_bind_get_text(s.get(), "k"), "hello");
    // This read creates a slot for "K" and gives 0, which is why the count below is 5 and not 4.
    EXPECT_EQ(kiv_bind_get_int(s.get(), "K"), 0); // keys compare byte for byte
    for (int32_t type : {KIV_BIND_TEXT, KIV_BIND_BOOL, KIV_BIND_INT, KIV_BIND_COLOR})
        EXPECT_EQ(kiv_bind_find_slot(s.get(), "k", type)->type, type);
    // Types outside the four, here -1 and 4, give null and add no slot.
    EXPECT_EQ(kiv_bind_find_slot(s.get(), "k", -1), nullptr);
    EXPECT_EQ(kiv_bind_find_slot(s.get(), "k", 4), nullptr);
    EXPECT_EQ(s->slot_count, 5);
}

// Binding stores the address of the host's variable, so the variable has to stay alive for as long
// as the store may read or write it. The slot's own value is kept underneath and shows again once
// the host is unbound.
TEST(Bind, HostVariablesReplaceEachOtherWithoutCopyingValues) {
    store_ptr s = make_store();
    *kiv_bind_int_ptr(s.get(), "count") = 5; // the widget used the own int first
    int32_t host = 40, other = 41;
    ASSERT_NE(kiv_bind_int(s.get(), "count", &host), nullptr);
    EXPECT_EQ(kiv_bind_get_int(s.get(), "count"), 40);
    EXPECT_EQ(kiv_bind_int_ptr(s.get(), "count"), &host);
    *kiv_bind_int_ptr(s.get(), "count") = 42;
    EXPECT_EQ(host, 42);
    // The write of 42 reached only the host variable; the own value is still the 5 from before the
    // binding.
    EXPECT_EQ(kiv_bind_find_slot(s.get(), "count", KIV_BIND_INT)->own_int, 5);
    ASSERT_NE(kiv_bind_int(s.get(), "count", &other), nullptr);
    EXPECT_EQ(kiv_bind_get_int(s.get(), "count"), 41);
    EXPECT_EQ(host, 42);
    // A null host pointer removes the binding but still returns the slot, so a null result means
    // failure and not "unbound".
    ASSERT_NE(kiv_bind_int(s.get(), "count", nullptr), nullptr);
    EXPECT_EQ(kiv_bind_get_int(s.get(), "count"), 5);

    uint8_t on = 1;
    kiv_color colour = 0xFF0000FFu;
    ASSERT_NE(kiv_bind_bool(s.get(), "b", &on), nullptr);
    ASSERT_NE(kiv_bind_color(s.get(), "c", &colour), nullptr);
    EXPECT_EQ(kiv_bind_bool_ptr(s.get(), "b"), &on);
    EXPECT_EQ(kiv_bind_get_color(s.get(), "c"), 0xFF0000FFu);
    EXPECT_EQ(kiv_bind_color_ptr(s.get(), "c"), &colour);
}

TEST(Bind, TheOwnTextBufferIsMadeOnFirstRequestAndAHostBufferReplacesIt) {
    store_ptr s = make_store();
    // Neither the capacity query nor the text getter makes the buffer: they report 0 and null
    // until kiv_bind_text_buffer is called.
    EXPECT_EQ(kiv_bind_text_capacity(s.get(), "name"), 0u);
    EXPECT_EQ(kiv_bind_get_text(s.get(), "name"), nullptr);
    char* own = kiv_bind_text_buffer(s.get(), "name");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(kiv_bind_text_capacity(s.get(), "name"), 256u);
    for (int i = 0; i < 256; i++) ASSERT_EQ(own[i], 0) << i;
    // Filling 255 of the 256 bytes leaves the last zero in place as the terminator, so the buffer
    // can be read as a string at the end of the test.
    memset(own, 'a', 255); // the whole buffer is the store's to give
    EXPECT_EQ(kiv_bind_text_buffer(s.get(), "name"), own);

    char host[64] = "host text";
    ASSERT_NE(kiv_bind_text(s.get(), "name", host, sizeof host), nullptr);
    EXPECT_EQ(kiv_bind_text_capacity(s.get(), "name"), 64u);
    EXPECT_EQ(kiv_bind_text_buffer(s.get(), "name"), host);
    EXPECT_STREQ(kiv_bind_get_text(s.get(), "name"), "host text");

    // With a null buffer the size of 99 is ignored: the capacity returns to 256, and the own
    // buffer comes back at the same address with its text intact.
    ASSERT_NE(kiv_bind_text(s.get(), "name", nullptr, 99), nullptr); // back to own storage
    EXPECT_EQ(kiv_bind_text_capacity(s.get(), "name"), 256u);
    EXPECT_EQ(kiv_bind_get_text(s.get(), "name"), own);
    EXPECT_EQ(std::string(own), std::string(255, 'a'));
}

// Callers may keep a text buffer's address while slots are added, because the text is allocated
// apart from the slots array. An own int lies inside its slot, so the loop writes through each
// pointer at once and asks again to read it.
TEST(Bind, SlotsSurviveTheArrayGrowingAndOwnTextNeverMoves) {
    store_ptr s = make_store();
    char* first_text = kiv_bind_text_buffer(s.get(), "key0");
    strcpy(first_text, "zero");
    for (int i = 0; i < 100; i++) *kiv_bind_int_ptr(s.get(), ("key" + std::to_string(i)).c_str()) = i * 3;
    // The text slot of "key0" and its int slot are separate, so 100 int keys make 101 slots.
    EXPECT_EQ(s->slot_count, 101);
    for (int i = 0; i < 100; i++) EXPECT_EQ(kiv_bind_get_int(s.get(), ("key" + std::to_string(i)).c_str()), i * 3);
    EXPECT_EQ(kiv_bind_text_buffer(s.get(), "key0"), first_text);
    EXPECT_STREQ(kiv_bind_get_text(s.get(), "key0"), "zero");
}

// Getters treat null as "", while finding a slot or binding a host variable under a null key
// returns null, adds no slot and leaves the value under "" alone.
TEST(Bind, ANullKeyIsTheEmptyKeyForGettersAndNothingForBinding) {
    store_ptr s = make_store();
    *kiv_bind_int_ptr(s.get(), nullptr) = 9;
    EXPECT_EQ(kiv_bind_get_int(s.get(), ""), 9);
    EXPECT_EQ(kiv_bind_int_ptr(s.get(), ""), kiv_bind_int_ptr(s.get(), nullptr));
    EXPECT_EQ(s->slot_count, 1);

    int32_t host = 0;
    uint8_t flag = 0;
    kiv_color colour = 0;
    char text[8];
    EXPECT_EQ(kiv_bind_find_slot(s.get(), nullptr, KIV_BIND_INT), nullptr);
    EXPECT_EQ(kiv_bind_int(s.get(), nullptr, &host), nullptr);
    EXPECT_EQ(kiv_bind_bool(s.get(), nullptr, &flag), nullptr);
    EXPECT_EQ(kiv_bind_color(s.get(), nullptr, &colour), nullptr);
    EXPECT_EQ(kiv_bind_text(s.get(), nullptr, text, sizeof text), nullptr);
    EXPECT_EQ(kiv_bind_get_int(s.get(), ""), 9);
    EXPECT_EQ(s->slot_count, 1);
}

// Every call accepts a null store, so a document can be emitted without one; pointer results are
// null, values are 0, and freeing null does nothing.
TEST(Bind, ANullStoreGivesNullAndZero) {
    int32_t i = 1;
    uint8_t b = 1;
    kiv_color c = 1;
    char text[4];
    EXPECT_EQ(kiv_bind_find_slot(nullptr, "a", KIV_BIND_INT), nullptr);
    EXPECT_EQ(kiv_bind_text(nullptr, "a", text, sizeof text), nullptr);
    EXPECT_EQ(kiv_bind_bool(nullptr, "a", &b), nullptr);
    EXPECT_EQ(kiv_bind_int(nullptr, "a", &i), nullptr);
    EXPECT_EQ(kiv_bind_color(nullptr, "a", &c), nullptr);
    EXPECT_EQ(kiv_bind_text_buffer(nullptr, "a"), nullptr);
    EXPECT_EQ(kiv_bind_text_capacity(nullptr, "a"), 0u);
    EXPECT_EQ(kiv_bind_bool_ptr(nullptr, "a"), nullptr);
    EXPECT_EQ(kiv_bind_int_ptr(nullptr, "a"), nullptr);
    EXPECT_EQ(kiv_bind_color_ptr(nullptr, "a"), nullptr);
    EXPECT_EQ(kiv_bind_get_text(nullptr, "a"), nullptr);
    EXPECT_EQ(kiv_bind_get_bool(nullptr, "a"), 0);
    EXPECT_EQ(kiv_bind_get_int(nullptr, "a"), 0);
    EXPECT_EQ(kiv_bind_get_color(nullptr, "a"), 0u);
    EXPECT_EQ(kiv_bind_scratch(nullptr, "a", 4), nullptr);
    kiv_bind_store_free(nullptr);
}

// Writes every byte of a block after checking it came zeroed; the sanitizers catch a
// block shorter than its size.
void fill_block(void* block, size_t size, uint8_t byte) {
    const uint8_t* bytes = (const uint8_t*)block;
    // A failed ASSERT leaves only this helper: the memset is skipped, but the calling test
    // continues.
    for (size_t i = 0; i < size; i++) ASSERT_EQ(bytes[i], 0) << i;
    memset(block, byte, size);
}

// The size counts 8-byte units with a floor of 256 bytes: 4, 32, 0 and -5 all give the 256-byte
// block, 33 gives 264 bytes and 40 gives 320. A different byte size under the same id is a
// different block, so asking for more never enlarges or moves the earlier one.
TEST(Bind, ScratchBlocksAreKeptPerIdAndSize) {
    store_ptr s = make_store();
    void* small = kiv_bind_scratch(s.get(), "chart", 4);
    ASSERT_NE(small, nullptr);
    fill_block(small, 256, 1);
    EXPECT_EQ(kiv_bind_scratch(s.get(), "chart", 32), small);
    EXPECT_EQ(kiv_bind_scratch(s.get(), "chart", 0), small);
    EXPECT_EQ(kiv_bind_scratch(s.get(), "chart", -5), small);

    void* n33 = kiv_bind_scratch(s.get(), "chart", 33);
    void* n40 = kiv_bind_scratch(s.get(), "chart", 40);
    ASSERT_NE(n33, nullptr);
    ASSERT_NE(n40, nullptr);
    EXPECT_NE(n33, small);
    EXPECT_NE(n40, small);
    EXPECT_NE(n33, n40);
    fill_block(n33, 264, 2);
    fill_block(n40, 320, 3);
    EXPECT_EQ(kiv_bind_scratch(s.get(), "chart", 40), n40);
    // The last byte of the first block still holds its 1, so filling the two larger blocks did not
    // run into it.
    EXPECT_EQ(((const uint8_t*)small)[255], 1);

    void* other = kiv_bind_scratch(s.get(), "table", 4);
    EXPECT_NE(other, small);
    EXPECT_EQ(kiv_bind_scratch(s.get(), nullptr, 4), kiv_bind_scratch(s.get(), "", 4));
    // The key joins the id and the size in bytes, not the size requested; entry 1, between these
    // two, is the 264-byte block.
    EXPECT_STREQ(s->scratch[0].key, "chart#256");
    EXPECT_STREQ(s->scratch[2].key, "chart#320");
    // The slots are untouched by scratch requests.
    EXPECT_EQ(s->slot_count, 0);
}

// Both ids share their first 300 characters, so a key cut to a fixed length within that prefix
// would hand two nodes the same block.
TEST(Bind, LongIdsKeepTheirOwnScratchBlocks) {
    store_ptr s = make_store();
    std::string a(300, 'n'), b(300, 'n');
    a += "-first";
    b += "-second";
    void* block_a = kiv_bind_scratch(s.get(), a.c_str(), 4);
    void* block_b = kiv_bind_scratch(s.get(), b.c_str(), 4);
    ASSERT_NE(block_a, nullptr);
    EXPECT_NE(block_a, block_b);
    EXPECT_EQ(kiv_bind_scratch(s.get(), a.c_str(), 4), block_a);
    EXPECT_EQ(std::string(s->scratch[0].key), a + "#256");
    // A prefix of a longer id is another id.
    EXPECT_NE(kiv_bind_scratch(s.get(), a.substr(0, 299).c_str(), 4), block_a);
}

// Blocks must keep their address and bytes while the array of entries grows, since widgets hold
// pointers into them.
TEST(Bind, ManyScratchBlocksStayWhereTheyWere) {
    store_ptr s = make_store();
    void* blocks[50];
    for (int i = 0; i < 50; i++) {
        blocks[i] = kiv_bind_scratch(s.get(), ("node" + std::to_string(i)).c_str(), 4);
        ASSERT_NE(blocks[i], nullptr);
        memset(blocks[i], i, 256);
    }
    for (int i = 0; i < 50; i++) {
        // Asking for 8 units instead of 4 is still below the 256-byte floor (8 * 8 = 64), so the
        // same block must come back.
        EXPECT_EQ(kiv_bind_scratch(s.get(), ("node" + std::to_string(i)).c_str(), 8), blocks[i]);
        EXPECT_EQ(((const uint8_t*)blocks[i])[200], i);
    }
}

} // namespace
