// The strict JSON parser of the JSON view: checks a text against the JSON grammar
// and records every value as a node of a caller's array, as byte spans into the text.
// No comments, trailing commas, single quotes, leading zeros or text after the value.
// It never allocates, never reads past the size and never writes past the capacity;
// the first error stops it with a message and the offset where it was found.

#include "internal.h"

#include <cstring>

namespace {

constexpr int32_t kMaxDepth = 64; // the top-level value has depth 0

bool is_space(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(uint8_t c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool at_end(const kiv_json_parser* p) { return p->position >= p->size; }
uint8_t current(const kiv_json_parser* p) { return (uint8_t)p->text[p->position]; }

// Keeps the first error only: the innermost one where parsing stopped.
bool fail(kiv_json_parser* p, const char* message, int32_t offset) {
    if (!p->message) {
        p->message = message;
        p->error_offset = offset;
    }
    return false;
}

void skip_space(kiv_json_parser* p) {
    while (!at_end(p) && is_space(current(p))) p->position++;
}

// Digits from the position; true when there was at least one.
bool take_digits(kiv_json_parser* p) {
    const int32_t start = p->position;
    while (!at_end(p) && is_digit(current(p))) p->position++;
    return p->position > start;
}

bool parse_literal(kiv_json_parser* p, kiv_json_node* node) {
    struct literal {
        const char* word;
        int32_t length;
        uint8_t kind;
    };
    static constexpr literal literals[] = {
        {"true", 4, KIV_JSON_BOOL}, {"false", 5, KIV_JSON_BOOL}, {"null", 4, KIV_JSON_NULL}};
    for (const literal& l : literals) {
        if (p->size - p->position >= l.length && memcmp(p->text + p->position, l.word, (size_t)l.length) == 0) {
            node->kind = l.kind;
            node->value_length = l.length;
            p->position += l.length;
            return true;
        }
    }
    return fail(p, "unexpected character", p->position);
}

bool parse_container(kiv_json_parser* p, int32_t index) {
    kiv_json_node* node = &p->nodes[index];
    const bool object = current(p) == '{';
    const uint8_t closer = object ? '}' : ']';
    const char* separator_message = object ? "expected ',' or '}'" : "expected ',' or ']'";
    node->kind = object ? KIV_JSON_OBJECT : KIV_JSON_ARRAY;
    p->position++;
    skip_space(p);
    int32_t last_child = -1;
    if (at_end(p) || current(p) != closer) {
        for (;;) {
            skip_space(p);
            int32_t key_start = 0, key_length = -1;
            if (object) {
                if (!kiv_json_parse_string(p, &key_start, &key_length)) return false;
                skip_space(p);
                if (at_end(p) || current(p) != ':') return fail(p, "expected ':'", p->position);
                p->position++;
            }
            const int32_t child = kiv_json_parse_value(p, index, node->depth + 1, key_start, key_length);
            if (child < 0) return false;
            if (last_child < 0)
                node->first_child = child;
            else
                p->nodes[last_child].next_sibling = child;
            last_child = child;
            node->child_count++;

            if (at_end(p)) return fail(p, separator_message, p->position);
            skip_space(p);
            if (at_end(p)) return fail(p, separator_message, p->position);
            if (current(p) == ',') {
                p->position++;
                continue;
            }
            if (current(p) == closer) break;
            return fail(p, separator_message, p->position);
        }
    }
    p->position++; // the closing bracket
    node->value_length = p->position - node->value_start;
    return true;
}

} // namespace

int kiv_json_parse_string(kiv_json_parser* p, int32_t* start, int32_t* length) {
    if (at_end(p) || current(p) != '"') return fail(p, "expected a string", p->position);
    const int32_t first = p->position + 1;
    int32_t i = first;
    for (;;) {
        if (i >= p->size) return fail(p, "unterminated string", p->size);
        const uint8_t c = (uint8_t)p->text[i];
        if (c == '"') break;
        if (c < 0x20) return fail(p, "control character in string", i);
        if (c != '\\') {
            i++;
            continue;
        }
        if (i + 1 >= p->size) return fail(p, "incomplete string escape", i + 1);
        const uint8_t escaped = (uint8_t)p->text[i + 1];
        if (escaped == 'u') {
            for (int32_t d = i + 2; d < i + 6; d++)
                if (d >= p->size || !is_hex_digit((uint8_t)p->text[d]))
                    return fail(p, "expected four hexadecimal digits in Unicode escape", d);
            i += 6;
        } else if (escaped != 0 && strchr("\"\\/bfnrt", escaped)) {
            i += 2;
        } else {
            return fail(p, "invalid string escape", i + 1);
        }
    }
    if (start) *start = first;
    if (length) *length = i - first;
    p->position = i + 1;
    return 1;
}

int kiv_json_parse_number(kiv_json_parser* p) {
    if (!at_end(p) && current(p) == '-') p->position++;
    if (at_end(p) || !is_digit(current(p))) return fail(p, "expected an integer digit", p->position);
    if (current(p) == '0') {
        p->position++;
        if (!at_end(p) && is_digit(current(p))) return fail(p, "leading zero in number", p->position);
    } else {
        take_digits(p);
    }
    if (!at_end(p) && current(p) == '.') {
        p->position++;
        if (!take_digits(p)) return fail(p, "expected a fractional digit", p->position);
    }
    if (!at_end(p) && (current(p) == 'e' || current(p) == 'E')) {
        p->position++;
        if (!at_end(p) && (current(p) == '+' || current(p) == '-')) p->position++;
        if (!take_digits(p)) return fail(p, "expected an exponent digit", p->position);
    }
    return 1;
}

int32_t kiv_json_parse_value(kiv_json_parser* p, int32_t parent, int32_t depth, int32_t key_start,
                             int32_t key_length) {
    const char* refusal = nullptr;
    if (depth > kMaxDepth) {
        refusal = "nested too deeply";
    } else {
        skip_space(p);
        if (at_end(p))
            refusal = "unexpected end";
        else if (!p->nodes || p->node_count >= p->node_capacity)
            refusal = "too large";
    }
    if (refusal) {
        fail(p, refusal, p->position);
        return -1;
    }

    const int32_t index = p->node_count++;
    kiv_json_node* node = &p->nodes[index];
    memset(node, 0, sizeof *node);
    node->key_start = key_start;
    node->key_length = key_length;
    node->value_start = p->position;
    node->parent = parent;
    node->first_child = -1;
    node->next_sibling = -1;
    node->depth = depth;

    const uint8_t c = current(p);
    bool ok;
    if (c == '"') {
        int32_t length = 0;
        ok = kiv_json_parse_string(p, nullptr, &length);
        node->kind = KIV_JSON_STRING;
        node->value_length = length + 2;
    } else if (c == '-' || is_digit(c)) {
        ok = kiv_json_parse_number(p);
        node->kind = KIV_JSON_NUMBER;
        node->value_length = p->position - node->value_start;
    } else if (c == '{' || c == '[') {
        ok = parse_container(p, index);
    } else if (c == 't' || c == 'f' || c == 'n') {
        ok = parse_literal(p, node);
    } else {
        ok = fail(p, "unexpected character", p->position);
    }
    return ok ? index : -1;
}

int kiv_json_parse_document(kiv_json_parser* p, const char* text, int32_t size, kiv_json_node* nodes,
                            int32_t capacity) {
    memset(p, 0, sizeof *p);
    p->text = text;
    p->size = text && size > 0 ? size : 0;
    p->nodes = nodes;
    p->node_capacity = capacity > 0 ? capacity : 0;
    if (kiv_json_parse_value(p, -1, 0, 0, -1) < 0) return 0;
    skip_space(p);
    if (!at_end(p)) return fail(p, "unexpected text after the value", p->position);
    return 1;
}
