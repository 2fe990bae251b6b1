// The strict JSON parser on any bytes with any node capacity: either an error with its
// offset inside the text, or a node tree whose spans nest inside their parents and
// inside the text, whose links point backwards to parents and whose child counts match.
#include "widgets/textviews/kiv_textviews.h"
#include "fuzz_input.h"

#include <stdlib.h>

#include <vector>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const int32_t capacity = (int32_t)(in.u8() % 80);
    const int32_t length = (int32_t)in.size;
    // The text in a buffer of its own size, so a read past its end is caught.
    std::vector<char> text(in.data, in.data + in.size);
    std::vector<kiv_json_node> nodes((size_t)capacity);
    kiv_json_parser parser;
    const int ok = kiv_json_parse_document(&parser, text.data(), length, nodes.data(), capacity);
    if (!ok) {
        require(parser.message != nullptr);
        require(parser.error_offset >= 0 && parser.error_offset <= length);
        return 0;
    }
    require(parser.message == nullptr);
    require(parser.node_count >= 1 && parser.node_count <= capacity);
    for (int32_t i = 0; i < parser.node_count; i++) {
        const kiv_json_node& n = nodes[(size_t)i];
        require(n.value_start >= 0 && n.value_length > 0 && n.value_start + n.value_length <= length);
        require(n.depth <= 64);
        if (i == 0) {
            require(n.parent == -1 && n.depth == 0);
        } else {
            require(n.parent >= 0 && n.parent < i);
            const kiv_json_node& parent = nodes[(size_t)n.parent];
            require(n.depth == parent.depth + 1);
            require(n.value_start >= parent.value_start &&
                    n.value_start + n.value_length <= parent.value_start + parent.value_length);
            require((n.key_length >= 0) == (parent.kind == KIV_JSON_OBJECT));
            if (n.key_length >= 0) require(n.key_start >= 0 && n.key_start + n.key_length <= length);
        }
        int32_t children = 0;
        for (int32_t c = n.first_child; c >= 0; c = nodes[(size_t)c].next_sibling) {
            require(c > i && c < parser.node_count && nodes[(size_t)c].parent == i);
            children++;
        }
        require(children == n.child_count);
    }
    return 0;
}
