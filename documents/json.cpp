// The layout documents' JSON reader: a small recursive-descent parser that accepts
// comments and reports the first fault as a message with its byte offset. Documents
// are untrusted text, so every read is checked against the end of the text.
//
// Memory comes from the C runtime (no context is involved in loading) and a failed
// allocation is reported, never fatal.

#include "internal.h"
#include "widgets/kit.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t first_capacity = 8; // element and member arrays start here and double

kiv_doc_json_value* new_value(kiv_doc_json_reader* r, int32_t type) {
    kiv_doc_json_value* v = (kiv_doc_json_value*)calloc(1, sizeof(kiv_doc_json_value));
    if (!v) {
        kiv_doc_json_error(r, "内存不足");
        return nullptr;
    }
    v->type = type;
    return v;
}

bool remaining_at_least(const kiv_doc_json_reader* r, int64_t n) { return r->end - r->cursor >= n; }

// Numbers are read by the kit's reader (widgets/kit_format.cpp): the longest prefix that
// the C runtime's strtod accepts in the "C" locale, whatever the process locale.

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; }

// ---- Strings ----------------------------------------------------------------------

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0; // not a hexadecimal digit: counts as 0, consumed all the same
}

// The code unit of a \u escape whose 'u' is at p: up to four digit positions, never
// beyond stop (the closing quote). A position cut off by the quote counts as the digit
// 0, like a byte that is not a digit, so a shortened escape never outgrows its source.
uint32_t read_code_unit(const char** p, const char* stop) {
    const char* q = *p + 1;
    uint32_t unit = 0;
    for (int i = 0; i < 4; i++) {
        unit <<= 4;
        if (q < stop) unit |= (uint32_t)hex_value(*q++);
    }
    *p = q;
    return unit;
}

char* put_utf8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = (char)cp;
    } else if (cp < 0x800) {
        *out++ = (char)(0xC0 | (cp >> 6));
        *out++ = (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = (char)(0xE0 | (cp >> 12));
        *out++ = (char)(0x80 | ((cp >> 6) & 0x3F));
        *out++ = (char)(0x80 | (cp & 0x3F));
    } else {
        *out++ = (char)(0xF0 | (cp >> 18));
        *out++ = (char)(0x80 | ((cp >> 12) & 0x3F));
        *out++ = (char)(0x80 | ((cp >> 6) & 0x3F));
        *out++ = (char)(0x80 | (cp & 0x3F));
    }
    return out;
}

constexpr uint32_t replacement_char = 0xFFFD;

// Decodes the \u escape whose 'u' is at *p, joining a surrogate pair written as two
// escapes. A surrogate that is not half of a valid pair becomes U+FFFD rather than its
// three-byte form, which is not UTF-8 and which every later reader would misdecode.
// Output never exceeds the escape's source bytes (6 in, at most 3 out; 12 in, 4 out).
char* decode_unicode_escape(const char** p, const char* stop, char* out) {
    uint32_t unit = read_code_unit(p, stop);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return put_utf8(out, replacement_char);
    if (unit < 0xD800 || unit > 0xDBFF) return put_utf8(out, unit);
    const char* next = *p;
    if (stop - next >= 6 && next[0] == '\\' && next[1] == 'u') {
        const char* after = next + 1;
        uint32_t low = read_code_unit(&after, stop);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            *p = after;
            return put_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        }
    }
    // The following escape, if any, is decoded on its own.
    return put_utf8(out, replacement_char);
}

// ---- Containers ----------------------------------------------------------------------

// After an element or member: skips whitespace, then true with the cursor past a
// comma; on the closer sets *closed and steps over it; anything else is the message.
bool takes_separator(kiv_doc_json_reader* r, char closer, const char* message, bool* closed) {
    kiv_doc_json_skip_space(r);
    if (r->cursor < r->end && (*r->cursor == ',' || *r->cursor == closer)) {
        *closed = *r->cursor == closer;
        r->cursor++;
        return true;
    }
    kiv_doc_json_error(r, message);
    return false;
}

// Skips whitespace after an opener and steps over the closer of an empty container.
bool closes_at_once(kiv_doc_json_reader* r, char closer) {
    kiv_doc_json_skip_space(r);
    if (r->cursor < r->end && *r->cursor == closer) {
        r->cursor++;
        return true;
    }
    return false;
}

kiv_doc_json_value* parse_array(kiv_doc_json_reader* r) {
    r->cursor++; // '['
    kiv_doc_json_value* array = new_value(r, KIV_JSON_ARRAY);
    if (!array) return nullptr;
    if (closes_at_once(r, ']')) return array;
    for (;;) {
        kiv_doc_json_value* item = kiv_doc_json_parse(r);
        if (!item) break;
        if (!kiv_doc_reserve_one(&array->items, array->item_count, &array->item_capacity, first_capacity)) {
            kiv_doc_json_free(item);
            break;
        }
        array->items[array->item_count++] = item;
        bool closed = false;
        if (!takes_separator(r, ']', "数组里期望 ',' 或 ']'", &closed)) break;
        if (closed) return array;
    }
    kiv_doc_json_free(array);
    return nullptr;
}

kiv_doc_json_value* parse_object(kiv_doc_json_reader* r) {
    r->cursor++; // '{'
    kiv_doc_json_value* object = new_value(r, KIV_JSON_OBJECT);
    if (!object) return nullptr;
    if (closes_at_once(r, '}')) return object;
    for (;;) {
        kiv_doc_json_skip_space(r);
        char* key = kiv_doc_json_string(r);
        if (!key) break;
        kiv_doc_json_skip_space(r);
        if (r->cursor >= r->end || *r->cursor != ':') {
            kiv_doc_json_error(r, "期望 ': '");
            free(key);
            break;
        }
        r->cursor++;
        kiv_doc_json_value* value = kiv_doc_json_parse(r);
        if (!value) {
            free(key);
            break;
        }
        // Keys and values grow together, only when full; one that grew alone stays
        // valid and larger.
        int32_t capacity =
            kiv_doc_capacity_for_one_more(object->member_count, object->member_capacity, first_capacity);
        const bool full = object->member_count == object->member_capacity;
        if (!capacity || (full && (!kiv_doc_resize_array(&object->keys, capacity) ||
                                   !kiv_doc_resize_array(&object->values, capacity)))) {
            free(key);
            kiv_doc_json_free(value);
            break;
        }
        object->member_capacity = capacity;
        object->keys[object->member_count] = key;
        object->values[object->member_count] = value;
        object->member_count++;
        bool closed = false;
        if (!takes_separator(r, '}', "对象里期望 ',' 或 '}'", &closed)) break;
        if (closed) return object;
    }
    kiv_doc_json_free(object);
    return nullptr;
}

kiv_doc_json_value* parse_literal(kiv_doc_json_reader* r) {
    struct literal {
        const char* word;
        int32_t length;
        int32_t type;
        uint8_t boolean;
    };
    static constexpr literal literals[] = {
        {"true", 4, KIV_JSON_BOOL, 1}, {"false", 5, KIV_JSON_BOOL, 0}, {"null", 4, KIV_JSON_NULL, 0}};
    for (const literal& l : literals) {
        if (remaining_at_least(r, l.length) && memcmp(r->cursor, l.word, (size_t)l.length) == 0) {
            kiv_doc_json_value* v = new_value(r, l.type);
            if (!v) return nullptr;
            v->boolean = l.boolean;
            r->cursor += l.length;
            return v;
        }
    }
    kiv_doc_json_error(r, "非法字面量");
    return nullptr;
}

kiv_doc_json_value* parse_number(kiv_doc_json_reader* r) {
    double number = 0;
    const char* stop = kiv_kit_number_prefix(r->cursor, r->end, &number);
    if (stop == r->cursor) {
        kiv_doc_json_error(r, "非法字符");
        return nullptr;
    }
    kiv_doc_json_value* v = new_value(r, KIV_JSON_NUMBER);
    if (!v) return nullptr;
    v->number = number;
    r->cursor = stop;
    return v;
}

kiv_doc_json_value* parse_at_depth(kiv_doc_json_reader* r) {
    if (r->depth > KIV_JSON_MAX_DEPTH) {
        kiv_doc_json_error(r, "嵌套过深");
        return nullptr;
    }
    kiv_doc_json_skip_space(r);
    if (r->cursor >= r->end) {
        kiv_doc_json_error(r, "意外结束");
        return nullptr;
    }
    switch (*r->cursor) {
    case '"': {
        char* text = kiv_doc_json_string(r);
        if (!text) return nullptr;
        kiv_doc_json_value* v = new_value(r, KIV_JSON_STRING);
        if (!v) {
            free(text);
            return nullptr;
        }
        v->string = text;
        return v;
    }
    case '[': return parse_array(r);
    case '{': return parse_object(r);
    case 't':
    case 'f':
    case 'n': return parse_literal(r);
    default: return parse_number(r);
    }
}

} // namespace

void kiv_doc_json_error(kiv_doc_json_reader* r, const char* message) {
    if (!r->error_buffer || r->error_buffer_size == 0) return;
    size_t size = r->error_buffer_size > SIZE_MAX ? SIZE_MAX : (size_t)r->error_buffer_size;
    // The offset is a signed 32-bit count; texts beyond 2 GiB report the largest one.
    int64_t offset = r->cursor - r->start;
    if (offset > INT32_MAX) offset = INT32_MAX;
    snprintf(r->error_buffer, size, "%s（偏移 %d）", message, (int)offset);
}

void kiv_doc_json_skip_space(kiv_doc_json_reader* r) {
    for (;;) {
        const char* before = r->cursor;
        while (r->cursor < r->end &&
               (*r->cursor == ' ' || *r->cursor == '\t' || *r->cursor == '\n' || *r->cursor == '\r'))
            r->cursor++;
        if (remaining_at_least(r, 2) && r->cursor[0] == '/' && r->cursor[1] == '/') {
            const char* lf = (const char*)memchr(r->cursor, '\n', (size_t)(r->end - r->cursor));
            r->cursor = lf ? lf : r->end; // the line feed goes as whitespace
        } else if (remaining_at_least(r, 2) && r->cursor[0] == '/' && r->cursor[1] == '*') {
            // The closer is searched from the byte after the opener, so "/*/" is not a
            // whole comment. An unterminated comment takes the rest of the text.
            const char* p = r->cursor + 2;
            while (p + 1 < r->end && !(p[0] == '*' && p[1] == '/')) p++;
            r->cursor = p + 1 < r->end ? p + 2 : r->end;
        }
        if (r->cursor == before) return;
    }
}

char* kiv_doc_json_string(kiv_doc_json_reader* r) {
    if (r->cursor >= r->end || *r->cursor != '"') {
        kiv_doc_json_error(r, "期望字符串");
        return nullptr;
    }
    // First pass: find the closing quote; a backslash makes the next byte ordinary.
    const char* content = r->cursor + 1;
    const char* close = content;
    while (close < r->end && *close != '"') close += (*close == '\\' && r->end - close >= 2) ? 2 : 1;
    if (close >= r->end) {
        r->cursor = r->end;
        kiv_doc_json_error(r, "字符串未闭合");
        return nullptr;
    }
    // Decoded UTF-8 is never longer than its escaped source.
    uint64_t bytes = (uint64_t)(close - content) + 1;
    char* text = bytes <= SIZE_MAX ? (char*)malloc((size_t)bytes) : nullptr;
    if (!text) {
        kiv_doc_json_error(r, "内存不足");
        return nullptr;
    }
    // Second pass: copy and decode, never reading at or past the closing quote.
    char* out = text;
    for (const char* p = content; p < close;) {
        if (*p != '\\') {
            *out++ = *p++;
            continue;
        }
        p++;
        if (p >= close) {
            // A backslash whose byte went to a \u escape's digits; keep it as written.
            *out++ = '\\';
            break;
        }
        switch (*p) {
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 'r': *out++ = '\r'; break;
        case 't': *out++ = '\t'; break;
        case 'u': out = decode_unicode_escape(&p, close, out); continue;
        default: *out++ = *p; break; // \" \\ \/ and any other byte give that byte
        }
        p++;
    }
    *out = '\0';
    r->cursor = close + 1;
    return text;
}

kiv_doc_json_value* kiv_doc_json_parse(kiv_doc_json_reader* r) {
    r->depth++;
    kiv_doc_json_value* v = parse_at_depth(r);
    r->depth--;
    return v;
}

void kiv_doc_json_free(kiv_doc_json_value* value) {
    if (!value) return;
    free(value->string);
    for (int32_t i = 0; i < value->item_count; i++) kiv_doc_json_free(value->items[i]);
    free(value->items);
    for (int32_t i = 0; i < value->member_count; i++) {
        free(value->keys[i]);
        kiv_doc_json_free(value->values[i]);
    }
    free(value->keys);
    free(value->values);
    free(value);
}
