// The HTTP vocabulary of the request and response widgets, and the URL query helpers
// that take a query apart into parameter records and write edited records back. None
// of it needs a context: the helpers run on caller memory and one scratch buffer.
#include "widgets/devtools/kiv_devtools.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr const char* kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};

struct Reason {
    int16_t code;
    const char* phrase;
};

// Ascending by code.
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {206, "Partial Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {415, "Unsupported Media Type"},
    {418, "I'm a teapot"},
    {422, "Unprocessable Content"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};
static_assert(sizeof(kReasons) / sizeof(kReasons[0]) == 33);

// Room each encoded byte needs: its three output bytes and the closing NUL.
constexpr size_t kEncodeRoom = 4;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool stays_unescaped(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && strchr("-._~,/:@{}", c) != nullptr;
}

// Decodes text[0, n) into out (room for `limit` bytes and the NUL); bytes past the
// limit are dropped.
void decode_into(const char* text, size_t n, char* out, size_t limit) {
    size_t o = 0;
    for (size_t i = 0; i < n && o < limit;) {
        char c = text[i];
        if (c == '+') {
            out[o++] = ' ';
            i++;
        } else if (c == '%' && i + 2 < n && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out[o++] = (char)(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 3;
        } else {
            out[o++] = c;
            i++;
        }
    }
    out[o] = '\0';
}

// Percent-encodes text[0, n) at *position; see kiv_url_encode_append.
bool encode_append(const char* text, size_t n, char* out, size_t capacity, size_t* position) {
    static const char kHex[] = "0123456789ABCDEF";
    size_t p = *position;
    if (p >= capacity) return false; // not even the NUL fits
    bool fits = true;
    for (size_t i = 0; i < n; i++) {
        if (capacity - p < kEncodeRoom) {
            fits = false;
            break;
        }
        uint8_t c = (uint8_t)text[i];
        if (stays_unescaped(c)) {
            out[p++] = (char)c;
        } else {
            out[p++] = '%';
            out[p++] = kHex[c >> 4];
            out[p++] = kHex[c & 15];
        }
    }
    out[p] = '\0';
    *position = p;
    return fits;
}

// Length of a record's text field, which may lack its NUL when the caller filled it.
size_t field_length(const char* field, size_t size) {
    const void* nul = memchr(field, 0, size);
    return nul ? (size_t)((const char*)nul - field) : size;
}

// Where the query of a URL of length n lies: [*start, *end), after the "?" and before
// the "#". False when the URL has none: no "?", or a "#" before it (then the "?" is
// the fragment's text).
bool find_query(const char* url, size_t n, size_t* start, size_t* end) {
    size_t mark = strcspn(url, "?#");
    if (mark >= n || url[mark] != '?') return false;
    *start = mark + 1;
    *end = *start + strcspn(url + *start, "#");
    return true;
}

} // namespace

extern "C" {

const char* kiv_http_method_name(int32_t index) {
    if (index < 0 || index >= (int32_t)(sizeof(kMethods) / sizeof(kMethods[0]))) return "";
    return kMethods[index];
}

const char* kiv_http_reason(int32_t code) {
    for (const Reason& r : kReasons)
        if (r.code == code) return r.phrase;
    return "";
}

int32_t kiv_url_parse_query(const char* url, kiv_url_param* out, int32_t max) {
    if (!url || !out || max <= 0) return 0;
    size_t start = 0, end = 0;
    if (!find_query(url, strlen(url), &start, &end)) return 0;
    int32_t written = 0;
    size_t i = start;
    while (i < end && written < max) {
        size_t piece_end = i;
        while (piece_end < end && url[piece_end] != '&') piece_end++;
        if (piece_end > i) {
            const char* piece = url + i;
            size_t n = piece_end - i;
            const char* eq = (const char*)memchr(piece, '=', n);
            size_t name_n = eq ? (size_t)(eq - piece) : n;
            kiv_url_param* p = &out[written++];
            memset(p, 0, sizeof(*p));
            decode_into(piece, name_n, p->name, sizeof(p->name) - 1);
            if (eq) decode_into(eq + 1, n - name_n - 1, p->value, sizeof(p->value) - 1);
            p->enabled = 1;
        }
        i = piece_end + 1;
    }
    return written;
}

int kiv_url_encode_append(const char* text, char* out, size_t capacity, size_t* position) {
    if (!out || !position) return 0;
    return encode_append(text, text ? strlen(text) : 0, out, capacity, position) ? 1 : 0;
}

int kiv_url_set_query(char* url, size_t capacity, const kiv_url_param* params, int32_t count) {
    if (!url || capacity == 0) return 0;
    const char* nul = (const char*)memchr(url, 0, capacity);
    if (!nul) return 0;
    size_t length = (size_t)(nul - url);
    size_t base = strcspn(url, "?#");
    size_t fragment = base + strcspn(url + base, "#");
    size_t fragment_length = length - fragment;

    char* scratch = (char*)malloc(capacity);
    if (!scratch) return 0;
    memcpy(scratch, url, base);
    size_t p = base;
    bool ok = true;
    bool first = true;
    for (int32_t i = 0; ok && params && i < count; i++) {
        const kiv_url_param* param = &params[i];
        size_t name_n = field_length(param->name, sizeof(param->name));
        if (!param->enabled || name_n == 0) continue;
        size_t value_n = field_length(param->value, sizeof(param->value));
        ok = capacity - p >= 2;
        if (!ok) break;
        scratch[p++] = first ? '?' : '&';
        first = false;
        ok = encode_append(param->name, name_n, scratch, capacity, &p);
        if (ok && value_n > 0) {
            ok = capacity - p >= 2;
            if (!ok) break;
            scratch[p++] = '=';
            ok = encode_append(param->value, value_n, scratch, capacity, &p);
        }
    }
    // The fragment is the caller's own text: it moves behind the new query whole, or
    // nothing changes.
    ok = ok && fragment_length < capacity - p;
    if (ok) {
        memmove(url + p, url + fragment, fragment_length + 1);
        memcpy(url, scratch, p);
    }
    free(scratch);
    return ok ? 1 : 0;
}

} // extern "C"
