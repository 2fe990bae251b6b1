// The JSON outline: the JSON view's kept parse of a document, a compact record per
// value in pre-order (a value's children follow it, its subtree ends at `end`), built
// by the strict grammar the public parser uses. Blocks of 4,096 records come from the
// context's allocator one at a time and the last is cut to what it holds, so the
// outline never holds more than its values and one block while it grows.
#include "internal.h"
#include "json_grammar.h"

#include "widgets/kit.h"

namespace {

struct json_outline_sink {
    kiv_ctx* ctx;
    kiv_json_outline* o;
    int32_t capacity;

    kiv_json_outline_node& at(int32_t n) { return o->blocks[n >> kiv_json_outline_block_shift][n & (kiv_json_outline_block - 1)]; }

    int32_t open(int32_t, int32_t depth, int32_t key_start, int32_t key_length, int32_t value_start) {
        if (o->node_count >= capacity) return -1;
        const int32_t n = o->node_count;
        const int32_t block = n >> kiv_json_outline_block_shift;
        if (block >= o->block_count) {
            if (block >= o->block_capacity) {
                const int32_t grown = o->block_capacity > 0 ? o->block_capacity * 2 : 8;
                o->blocks = (kiv_json_outline_node**)kiv_mem_realloc(ctx, o->blocks, sizeof(void*) * (size_t)grown);
                o->block_capacity = grown;
            }
            o->blocks[o->block_count++] = (kiv_json_outline_node*)kiv_mem_alloc(
                ctx, sizeof(kiv_json_outline_node) * (size_t)kiv_json_outline_block);
        }
        o->node_count++;
        kiv_json_outline_node& node = at(n);
        node.value_start = (uint32_t)value_start;
        node.key_start = key_length >= 0 ? (uint32_t)key_start : UINT32_MAX;
        node.end = (uint32_t)n + 1;
        node.count = 0;
        node.kind = 0;
        node.depth = (uint8_t)depth;
        node.last = 0;
        return n;
    }
    void scalar(int32_t n, uint8_t kind, int32_t length) {
        at(n).kind = kind;
        at(n).count = (uint32_t)length;
    }
    void container(int32_t n, uint8_t kind) { at(n).kind = kind; }
    void child(int32_t, int32_t, int32_t) {}
    void closed(int32_t n, int32_t child_count, int32_t, int32_t last_child) {
        at(n).count = (uint32_t)child_count;
        at(n).end = (uint32_t)o->node_count;
        if (last_child >= 0) at(last_child).last = 1;
    }
};

bool json_closer(char c) { return c == ']' || c == '}'; }

} // namespace

void kiv_json_outline_free(kiv_ctx* ctx, kiv_json_outline* o) {
    for (int32_t b = 0; b < o->block_count; b++) kiv_mem_free(ctx, o->blocks[b]);
    kiv_mem_free(ctx, o->blocks);
    memset(o, 0, sizeof *o);
}

bool kiv_json_outline_parse(kiv_ctx* ctx, kiv_json_outline* o, const char* text, int32_t size, int32_t capacity,
                            kiv_json_parser* parser) {
    kiv_json_outline_free(ctx, o);
    json_outline_sink sink{ctx, o, capacity};
    if (!kiv_json_grammar_document(parser, sink, text, size, nullptr, 0)) {
        kiv_json_outline_free(ctx, o);
        return false;
    }
    sink.at(0).last = 1;
    const int32_t used = o->node_count - ((o->block_count - 1) << kiv_json_outline_block_shift);
    if (used < kiv_json_outline_block)
        o->blocks[o->block_count - 1] = (kiv_json_outline_node*)kiv_mem_realloc(
            ctx, o->blocks[o->block_count - 1], sizeof(kiv_json_outline_node) * (size_t)used);
    return true;
}

int32_t kiv_json_outline_parent(const kiv_json_outline* o, int32_t n) {
    if (n <= 0 || n >= o->node_count) return -1;
    const uint8_t depth = kiv_json_outline_at(o, n).depth;
    for (int32_t at = n - 1; at >= 0; at--)
        if (kiv_json_outline_at(o, at).depth < depth) return at;
    return -1;
}

// A value's end: a leaf's from its length (an empty container's at its bracket); past a
// container's last descendant only white space and the closing brackets of the levels
// between follow, one for each.
int32_t kiv_json_outline_value_end(const kiv_json_outline* o, const char* text, int32_t n) {
    const kiv_json_outline_node& node = kiv_json_outline_at(o, n);
    const int32_t leaf = (int32_t)node.end - 1;
    const kiv_json_outline_node& deepest = kiv_json_outline_at(o, leaf);
    int32_t at = (int32_t)deepest.value_start + 1;
    int32_t closers = deepest.depth - node.depth;
    if (deepest.kind == KIV_JSON_ARRAY || deepest.kind == KIV_JSON_OBJECT) closers++;
    else at = (int32_t)(deepest.value_start + deepest.count);
    for (; closers > 0; at++)
        if (json_closer(text[at])) closers--;
    return at;
}

int32_t kiv_json_key_length(const char* key) {
    int32_t i = 0;
    while (key[i] != '"') i += key[i] == '\\' ? 2 : 1;
    return i;
}
