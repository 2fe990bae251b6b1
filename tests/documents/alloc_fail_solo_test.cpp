// Documents and bindings stores when the C runtime runs out of memory: each
// allocation in turn is made to fail, and every call must then report failure or give
// the full result, never a partial tree, a crash or a leak (the leak checker runs when
// the process ends).
//
// The test program is linked with malloc, calloc and realloc wrapped (its own process,
// see tests/CMakeLists.txt), so the failures reach the library's own calls.

#include "doc_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
}

namespace {

int64_t countdown = -1; // allocations left before the one that fails; -1: none fails
bool failed = false;    // the armed failure has happened
// Bytes asked of realloc for blocks that exist already: each such call may copy the
// block (under the sanitizers it always does).
uint64_t regrown_bytes = 0;

bool allowed() {
    if (countdown < 0) return true;
    if (countdown-- > 0) return true;
    failed = true;
    return false; // only this one; later requests succeed again
}

void fail_allocation(int64_t k) {
    countdown = k;
    failed = false;
}

bool disarm() {
    countdown = -1;
    return failed;
}

} // namespace

extern "C" {
void* __wrap_malloc(size_t size) { return allowed() ? __real_malloc(size) : nullptr; }
void* __wrap_calloc(size_t count, size_t size) { return allowed() ? __real_calloc(count, size) : nullptr; }
void* __wrap_realloc(void* block, size_t size) {
    if (block) regrown_bytes += size;
    return allowed() ? __real_realloc(block, size) : nullptr;
}
}

namespace {

// Something of every kind the loader stores: a theme, ids, labels, numbers, token
// references, string properties, unknown kinds and children past the first eight.
const char* const document = R"({
  "meta": {"theme": "Nord"},
  "root": {"type": "column", "id": "main", "gap": "@md", "width": 300,
    "kids": [
      {"type": "button", "id": "ok", "text": "OK", "tooltip": "Save", "icon": "i", "variant": 2},
      {"type": "mystery", "title": "group", "a": 1, "b": 2, "c": 3, "d": 4, "e": 5, "f": 6, "g": 7, "h": 8, "i": 9,
       "children": [{"type": "label", "text": "1"}, {"type": "label", "text": "2"}, {"type": "label", "text": "3"},
                    {"type": "label", "text": "4"}, {"type": "label", "text": "5"}, {"type": "label", "text": "6"},
                    {"type": "label", "text": "7"}, {"type": "label", "text": "8"}, {"type": "label", "text": "9"}]},
      {"type": "alert", "description": "d1", "description": "d2", "icon": "x", "tone": "KIV_TONE_DANGER"}
    ]}
})";

std::string dump_with_theme(const kiv_doc_node* node) {
    return doctest::dump(node) + "theme=" + (node && node->meta_theme ? node->meta_theme : "-");
}

TEST(DocAllocFail, EveryFailedAllocationFailsTheWholeLoad) {
    char message[128];
    kiv_doc_node* full = kiv_doc_load(document, 0, message, sizeof message);
    ASSERT_NE(full, nullptr) << message;
    const std::string want = dump_with_theme(full);
    kiv_doc_free(full);

    std::set<std::string> messages;
    for (int64_t k = 0;; k++) {
        fail_allocation(k);
        kiv_doc_node* node = kiv_doc_load(document, 0, message, sizeof message);
        bool injected = disarm();
        if (!injected) {
            ASSERT_NE(node, nullptr) << message;
            EXPECT_EQ(dump_with_theme(node), want);
            kiv_doc_free(node);
            break;
        }
        EXPECT_EQ(node, nullptr) << "allocation " << k << " failed but the load reported success";
        kiv_doc_free(node);
        std::string m = message;
        // The reader's messages carry an offset; a failed element array or property
        // block reports no message at all.
        if (m.rfind("内存不足（偏移 ", 0) == 0) m = "内存不足（偏移）";
        EXPECT_TRUE(m == "" || m == "内存不足" || m == "内存不足（偏移）") << k << ": " << message;
        messages.insert(m);
    }
    EXPECT_TRUE(messages.count("内存不足")) << "the loader's own copies never failed";
}

// The arrays of children, elements and members grow by doubling and only when full:
// the bytes they move while a document loads stay within a fixed amount per node,
// however many siblings the node has.
TEST(DocAllocFail, LoadingMovesAFixedAmountPerNode) {
    for (int32_t siblings : {1000, 16000}) {
        std::string text = "{\"type\":\"column\",\"children\":[";
        for (int32_t i = 0; i < siblings; i++) text += std::string(i ? "," : "") + "{\"type\":\"button\",\"text\":\"Save\"}";
        text += "]}";
        regrown_bytes = 0;
        kiv_doc_node* node = kiv_doc_load(text.data(), text.size(), nullptr, 0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->child_count, siblings);
        kiv_doc_free(node);
        EXPECT_LE(regrown_bytes, 64u * (uint64_t)siblings) << siblings << " siblings";
    }
}

TEST(DocAllocFail, ANumberThatCannotBeStoredLeavesTheNodeAsItWas) {
    // Eight numbers fill the array: a ninth needs its name copied and the array grown.
    kiv_doc_node* node =
        kiv_doc_load("{\"type\":\"row\",\"a\":1,\"b\":1,\"c\":1,\"d\":1,\"e\":1,\"f\":1,\"g\":1,\"h\":1}", 0, nullptr, 0);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->number_count, 8);
    for (int64_t k = 0; k < 2; k++) {
        fail_allocation(k);
        EXPECT_EQ(kiv_doc_node_set_number(node, "i", 2), 0);
        EXPECT_TRUE(disarm());
    }
    EXPECT_EQ(node->number_count, 8);
    EXPECT_EQ(kiv_doc_node_set_number(node, "i", 2), 1);
    EXPECT_EQ(node->number_count, 9);
    kiv_doc_free(node);
}

TEST(DocAllocFail, OptionsAndTextOverridesNeverLoseOrCorruptText) {
    const std::vector<std::string> all = {"a", "b", "", "c", "d", "e", "f", "g", "h", "i"};
    for (int64_t k = 0;; k++) {
        kiv_doc_node* node = kiv_doc_load(R"({"type":"label","text":"a|b||c|d|e|f|g|h|i"})", 0, nullptr, 0);
        ASSERT_NE(node, nullptr);
        fail_allocation(k);
        int32_t count = 0;
        const char* const* options = kiv_doc_node_options(node, &count);
        bool injected = disarm();
        // A failed copy is an empty option, never a null one; a list that cannot grow
        // keeps the options made so far, in order.
        ASSERT_LE(count, (int32_t)all.size());
        for (int32_t i = 0; i < count; i++) {
            ASSERT_NE(options[i], nullptr) << k;
            EXPECT_TRUE(options[i] == all[(size_t)i] || (injected && options[i][0] == 0)) << k << " #" << i;
        }
        if (!injected) {
            EXPECT_EQ(count, (int32_t)all.size());
            kiv_doc_free(node);
            break;
        }
        kiv_doc_free(node);
    }
    kiv_doc_node* node = kiv_doc_load(R"({"type":"label","text":"Label"})", 0, nullptr, 0);
    ASSERT_NE(node, nullptr);
    kiv_doc_node_set_text(node, "Before");
    fail_allocation(0);
    kiv_doc_node_set_text(node, "After");
    EXPECT_TRUE(disarm());
    EXPECT_STREQ(kiv_doc_node_text(node), "Label") << "a copy that cannot be made leaves no override";
    kiv_doc_free(node);
}

// A store built up by one series of calls, each of which may meet the failed
// allocation: a call reports null or 0, or does its whole work.
void use_store(kiv_bind_store* s) {
    for (int i = 0; i < 20; i++) { // past the first 16 slots
        std::string key = "k" + std::to_string(i);
        int32_t* value = kiv_bind_int_ptr(s, key.c_str());
        if (value) *value = i;
        EXPECT_TRUE(kiv_bind_get_int(s, key.c_str()) == (value ? i : 0)) << key;
    }
    char* text = kiv_bind_text_buffer(s, "name");
    uint64_t capacity = kiv_bind_text_capacity(s, "name");
    EXPECT_EQ(capacity, text ? 256u : 0u);
    static char host[32];
    kiv_bind_slot* bound = kiv_bind_text(s, "host", host, sizeof host);
    EXPECT_EQ(kiv_bind_text_buffer(s, "host") == host, bound != nullptr);
    for (int i = 0; i < 10; i++) { // past the first 8 entries
        std::string id = "node" + std::to_string(i);
        uint8_t* block = (uint8_t*)kiv_bind_scratch(s, id.c_str(), 40);
        if (block) {
            for (int j = 0; j < 320; j++) ASSERT_EQ(block[j], 0);
            block[319] = 1;
        }
    }
}

TEST(DocAllocFail, StoresReportEachFailureAndStayUsable) {
    for (int64_t k = 0;; k++) {
        fail_allocation(k);
        kiv_bind_store* s = kiv_bind_store_create();
        if (s) use_store(s);
        bool injected = disarm();
        if (s) {
            // Everything works again once memory is back.
            EXPECT_NE(kiv_bind_text_buffer(s, "name"), nullptr);
            EXPECT_NE(kiv_bind_scratch(s, "node9", 40), nullptr);
            EXPECT_NE(kiv_bind_int_ptr(s, "k19"), nullptr);
        }
        kiv_bind_store_free(s);
        if (!injected) break;
    }
}

} // namespace
