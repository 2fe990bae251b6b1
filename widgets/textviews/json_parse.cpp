// The strict JSON parser: checks a text against the JSON grammar (json_grammar.h)
// and records every value as a node of a caller's array, as byte spans into the text.
// No comments, trailing commas, single quotes, leading zeros or text after the value.
// It never allocates, never reads past the size and never writes past the capacity;
// the first error stops it with a message and the offset where it was found.

#include "internal.h"
#include "json_grammar.h"

#include <cstring>

namespace {

bool is_hex_digit(uint8_t c) { return kiv_json_is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Digits from the position; true when there was at least one.
bool take_digits(kiv_json_parser* p) {
    const int32_t start = p->position;
    while (!kiv_json_at_end(p) && kiv_json_is_digit(kiv_json_current(p))) p->position++;
    return p->position > start;
}

// The public parser's sink: every value a kiv_json_node of the parser's own array,
// linked as the grammar reports its children.
struct json_array_sink {
    kiv_json_parser* p;
    int32_t open(int32_t parent, int32_t depth, int32_t key_start, int32_t key_length, int32_t value_start) {
        if (!p->nodes || p->node_count >= p->node_capacity) return -1;
        const int32_t index = p->node_count++;
        kiv_json_node* node = &p->nodes[index];
        memset(node, 0, sizeof *node);
        node->key_start = key_start;
        node->key_length = key_length;
        node->value_start = value_start;
        node->parent = parent;
        node->first_child = -1;
        node->next_sibling = -1;
        node->depth = depth;
        return index;
    }
    void scalar(int32_t index, uint8_t kind, int32_t length) {
        p->nodes[index].kind = kind;
        p->nodes[index].value_length = length;
    }
    void container(int32_t index, uint8_t kind) { p->nodes[index].kind = kind; }
    void child(int32_t parent, int32_t previous, int32_t child) {
        if (previous < 0) p->nodes[parent].first_child = child;
        else p->nodes[previous].next_sibling = child;
        p->nodes[parent].child_count++;
    }
    void closed(int32_t index, int32_t, int32_t length, int32_t) { p->nodes[index].value_length = length; }
};

} // namespace

int kiv_json_parse_string(kiv_json_parser* p, int32_t* start, int32_t* length) {
    if (kiv_json_at_end(p) || kiv_json_current(p) != '"') return kiv_json_fail(p, "expected a string", p->position);
    const int32_t first = p->position + 1;
    int32_t i = first;
    for (;;) {
        if (i >= p->size) return kiv_json_fail(p, "unterminated string", p->size);
        const uint8_t c = (uint8_t)p->text[i];
        if (c == '"') break;
        if (c < 0x20) return kiv_json_fail(p, "control character in string", i);
        if (c != '\\') {
            i++;
            continue;
        }
        if (i + 1 >= p->size) return kiv_json_fail(p, "incomplete string escape", i + 1);
        const uint8_t escaped = (uint8_t)p->text[i + 1];
        if (escaped == 'u') {
            for (int32_t d = i + 2; d < i + 6; d++)
                if (d >= p->size || !is_hex_digit((uint8_t)p->text[d]))
                    return kiv_json_fail(p, "expected four hexadecimal digits in Unicode escape", d);
            i += 6;
        } else if (escaped != 0 && strchr("\"\\/bfnrt", escaped)) {
            i += 2;
        } else {
            return kiv_json_fail(p, "invalid string escape", i + 1);
        }
    }
    if (start) *start = first;
    if (length) *length = i - first;
    p->position = i + 1;
    return 1;
}

int kiv_json_parse_number(kiv_json_parser* p) {
    if (!kiv_json_at_end(p) && kiv_json_current(p) == '-') p->position++;
    if (kiv_json_at_end(p) || !kiv_json_is_digit(kiv_json_current(p))) return kiv_json_fail(p, "expected an integer digit", p->position);
    if (kiv_json_current(p) == '0') {
        p->position++;
        if (!kiv_json_at_end(p) && kiv_json_is_digit(kiv_json_current(p))) return kiv_json_fail(p, "leading zero in number", p->position);
    } else {
        take_digits(p);
    }
    if (!kiv_json_at_end(p) && kiv_json_current(p) == '.') {
        p->position++;
        if (!take_digits(p)) return kiv_json_fail(p, "expected a fractional digit", p->position);
    }
    if (!kiv_json_at_end(p) && (kiv_json_current(p) == 'e' || kiv_json_current(p) == 'E')) {
        p->position++;
        if (!kiv_json_at_end(p) && (kiv_json_current(p) == '+' || kiv_json_current(p) == '-')) p->position++;
        if (!take_digits(p)) return kiv_json_fail(p, "expected an exponent digit", p->position);
    }
    return 1;
}

int32_t kiv_json_parse_value(kiv_json_parser* p, int32_t parent, int32_t depth, int32_t key_start,
                             int32_t key_length) {
    json_array_sink sink{p};
    return kiv_json_grammar_value(p, sink, parent, depth, key_start, key_length);
}

int kiv_json_parse_document(kiv_json_parser* p, const char* text, int32_t size, kiv_json_node* nodes,
                            int32_t capacity) {
    json_array_sink sink{p};
    const bool ok = kiv_json_grammar_document(p, sink, text, size, nodes, capacity);
    return ok ? 1 : 0;
}
