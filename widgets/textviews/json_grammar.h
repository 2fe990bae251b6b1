// The strict JSON grammar, written once over a node sink: the public parser's sink
// fills a caller's kiv_json_node array; the JSON view's keeps a compact outline. The
// cursor and the first error live in the kiv_json_parser record either way (its node
// fields are the array sink's alone).
//
// A sink answers:
//   int32_t open(parent, depth, key_start, key_length, value_start): a new node's
//       index, or -1 when no node fits ("too large");
//   void scalar(index, kind, length): a string, number or literal ended;
//   void container(index, kind): an array or object began at its bracket;
//   void child(parent, previous, child): a value of the container, after `previous`
//       (-1 for its first);
//   void closed(index, child_count, length, last_child): the closing bracket was read.
#pragma once

#include "kiv_textviews.h"

#include <string.h>

constexpr int32_t kiv_json_max_depth = 64; // the top-level value has depth 0

inline bool kiv_json_is_space(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool kiv_json_is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool kiv_json_at_end(const kiv_json_parser* p) { return p->position >= p->size; }
inline uint8_t kiv_json_current(const kiv_json_parser* p) { return (uint8_t)p->text[p->position]; }

// Keeps the first error only: the innermost one where parsing stopped.
inline bool kiv_json_fail(kiv_json_parser* p, const char* message, int32_t offset) {
    if (!p->message) {
        p->message = message;
        p->error_offset = offset;
    }
    return false;
}

inline void kiv_json_skip_space(kiv_json_parser* p) {
    while (!kiv_json_at_end(p) && kiv_json_is_space(kiv_json_current(p))) p->position++;
}

template <typename Sink>
int32_t kiv_json_grammar_value(kiv_json_parser* p, Sink& sink, int32_t parent, int32_t depth, int32_t key_start,
                               int32_t key_length);

template <typename Sink>
bool kiv_json_grammar_literal(kiv_json_parser* p, Sink& sink, int32_t index) {
    struct literal {
        const char* word;
        int32_t length;
        uint8_t kind;
    };
    static constexpr literal literals[] = {
        {"true", 4, KIV_JSON_BOOL}, {"false", 5, KIV_JSON_BOOL}, {"null", 4, KIV_JSON_NULL}};
    for (const literal& l : literals) {
        if (p->size - p->position >= l.length && memcmp(p->text + p->position, l.word, (size_t)l.length) == 0) {
            sink.scalar(index, l.kind, l.length);
            p->position += l.length;
            return true;
        }
    }
    return kiv_json_fail(p, "unexpected character", p->position);
}

template <typename Sink>
bool kiv_json_grammar_container(kiv_json_parser* p, Sink& sink, int32_t index, int32_t depth, int32_t value_start) {
    const bool object = kiv_json_current(p) == '{';
    const uint8_t closer = object ? '}' : ']';
    const char* separator_message = object ? "expected ',' or '}'" : "expected ',' or ']'";
    sink.container(index, object ? KIV_JSON_OBJECT : KIV_JSON_ARRAY);
    p->position++;
    kiv_json_skip_space(p);
    int32_t last_child = -1, child_count = 0;
    if (kiv_json_at_end(p) || kiv_json_current(p) != closer) {
        for (;;) {
            kiv_json_skip_space(p);
            int32_t key_start = 0, key_length = -1;
            if (object) {
                if (!kiv_json_parse_string(p, &key_start, &key_length)) return false;
                kiv_json_skip_space(p);
                if (kiv_json_at_end(p) || kiv_json_current(p) != ':')
                    return kiv_json_fail(p, "expected ':'", p->position);
                p->position++;
            }
            const int32_t child = kiv_json_grammar_value(p, sink, index, depth + 1, key_start, key_length);
            if (child < 0) return false;
            sink.child(index, last_child, child);
            last_child = child;
            child_count++;

            if (kiv_json_at_end(p)) return kiv_json_fail(p, separator_message, p->position);
            kiv_json_skip_space(p);
            if (kiv_json_at_end(p)) return kiv_json_fail(p, separator_message, p->position);
            if (kiv_json_current(p) == ',') {
                p->position++;
                continue;
            }
            if (kiv_json_current(p) == closer) break;
            return kiv_json_fail(p, separator_message, p->position);
        }
    }
    p->position++; // the closing bracket
    sink.closed(index, child_count, p->position - value_start, last_child);
    return true;
}

template <typename Sink>
int32_t kiv_json_grammar_value(kiv_json_parser* p, Sink& sink, int32_t parent, int32_t depth, int32_t key_start,
                               int32_t key_length) {
    if (depth > kiv_json_max_depth) {
        kiv_json_fail(p, "nested too deeply", p->position);
        return -1;
    }
    kiv_json_skip_space(p);
    if (kiv_json_at_end(p)) {
        kiv_json_fail(p, "unexpected end", p->position);
        return -1;
    }
    const int32_t value_start = p->position;
    const int32_t index = sink.open(parent, depth, key_start, key_length, value_start);
    if (index < 0) {
        kiv_json_fail(p, "too large", p->position);
        return -1;
    }

    const uint8_t c = kiv_json_current(p);
    bool ok;
    if (c == '"') {
        int32_t length = 0;
        ok = kiv_json_parse_string(p, nullptr, &length) != 0;
        sink.scalar(index, KIV_JSON_STRING, length + 2);
    } else if (c == '-' || kiv_json_is_digit(c)) {
        ok = kiv_json_parse_number(p) != 0;
        sink.scalar(index, KIV_JSON_NUMBER, p->position - value_start);
    } else if (c == '{' || c == '[') {
        ok = kiv_json_grammar_container(p, sink, index, depth, value_start);
    } else if (c == 't' || c == 'f' || c == 'n') {
        ok = kiv_json_grammar_literal(p, sink, index);
    } else {
        ok = kiv_json_fail(p, "unexpected character", p->position);
    }
    return ok ? index : -1;
}

// Sets the parser up over the text and parses the top-level value, then only white
// space. `nodes` and `capacity` are the array sink's (null and 0 for another sink).
template <typename Sink>
bool kiv_json_grammar_document(kiv_json_parser* p, Sink& sink, const char* text, int32_t size, kiv_json_node* nodes,
                               int32_t capacity) {
    memset(p, 0, sizeof *p);
    p->text = text;
    p->size = text && size > 0 ? size : 0;
    p->nodes = nodes;
    p->node_capacity = capacity > 0 ? capacity : 0;
    if (kiv_json_grammar_value(p, sink, -1, 0, 0, -1) < 0) return false;
    kiv_json_skip_space(p);
    if (!kiv_json_at_end(p)) return kiv_json_fail(p, "unexpected text after the value", p->position);
    return true;
}
