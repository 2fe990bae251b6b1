/*
 * Walks a parsed value depth first and appends its text to the caller's string, which is never
 * cleared here. Arrays and objects recurse once per nesting level, so stack use grows with the
 * depth of the value. No whitespace is written between tokens.
 */
#include "json_canon.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// Reads up to the terminating NUL; bytes from 0x20 up, UTF-8 sequences included, pass through
// unchanged except the quote and backslash.
void put_string(const char* s, std::string* out) {
    out->push_back('"');
    for (; *s; s++) {
        unsigned char c = (unsigned char)*s;
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back((char)c);
        } else if (c < 0x20) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", c);
            *out += esc;
        } else {
            out->push_back((char)c);
        }
    }
    out->push_back('"');
}

void put_number(double d, std::string* out) {
    if (isnan(d)) {
        *out += "NaN";
    } else if (isinf(d)) {
        *out += d < 0 ? "-Infinity" : "Infinity";
    } else {
        // The shortest of 15, 16 and 17 digits that reads back as the same double.
        char text[40];
        // 0.1 stops at 15 digits, 1.0/3 at 16, and 0.1 + 0.2 needs 17, which is enough for any
        // finite double.
        for (int digits = 15; digits <= 17; digits++) {
            snprintf(text, sizeof text, "%.*g", digits, d);
            if (strtod(text, nullptr) == d) break;
        }
        *out += text;
    }
}

} // namespace

void json_canon(const kiv_doc_json_value* v, std::string* out) {
    switch (v->type) {
    case KIV_JSON_NULL: *out += "null"; break;
    case KIV_JSON_BOOL: *out += v->boolean ? "true" : "false"; break;
    case KIV_JSON_NUMBER: put_number(v->number, out); break;
    case KIV_JSON_STRING: put_string(v->string, out); break;
    case KIV_JSON_ARRAY:
        out->push_back('[');
        for (int32_t i = 0; i < v->item_count; i++) {
            if (i) out->push_back(',');
            json_canon(v->items[i], out);
        }
        out->push_back(']');
        break;
    // Any type not listed above is written as an object.
    default:
        out->push_back('{');
        for (int32_t i = 0; i < v->member_count; i++) {
            if (i) out->push_back(',');
            put_string(v->keys[i], out);
            out->push_back(':');
            json_canon(v->values[i], out);
        }
        out->push_back('}');
        break;
    }
}
