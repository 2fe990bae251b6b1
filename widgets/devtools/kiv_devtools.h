/* kiv developer tools: the public surface of the developer panels and of the plain
 * helpers under them (the HTTP vocabulary and URL queries, usable without a context;
 * the commit graph's lane model). Valid C99 and C++. */
#ifndef KIV_DEVTOOLS_H
#define KIV_DEVTOOLS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_devtools_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- HTTP vocabulary ---- */

/* "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS" for 0..6; "" otherwise. */
KIV_API const char* kiv_http_method_name(int32_t index);
/* The reason phrase of one of 33 common status codes ("I'm a teapot" for 418); "" for
 * any other code. */
KIV_API const char* kiv_http_reason(int32_t code);

/* ---- URL queries ---- */

/* One query parameter, decoded; also the row of the key-value editor. */
typedef struct kiv_url_param {
    char name[64];   /* NUL-terminated, at most 63 bytes */
    char value[256]; /* NUL-terminated, at most 255 bytes; empty without a "=" */
    uint8_t enabled; /* 0: kept in the list, left out of the URL */
    uint8_t secret;  /* shown masked by the key-value editor; the URL helpers write 0 */
} kiv_url_param;

/* Decodes up to `max` parameters of the URL's query (after a "?" that comes before any
 * "#", up to the "#") into `out`; returns how many. "+" reads as a space and "%XX" as
 * its byte; a "%" without two hexadecimal digits stays; longer names and values are
 * cut. 0 for a null URL or array, max <= 0, or a URL without a query. */
KIV_API int32_t kiv_url_parse_query(const char* url, kiv_url_param* out, int32_t max);
/* Replaces the query of the NUL-terminated URL in `url` (a buffer of `capacity` bytes)
 * by the enabled, named parameters, percent-encoded; a parameter with an empty value
 * is written without "=". The fragment ("#" to the end) is kept whole. Returns 1 when
 * the buffer was rewritten; 0, with the buffer unchanged, for a null URL, a capacity
 * of 0 or one the URL's NUL does not lie in, a result that does not fit, or a failed
 * allocation of the scratch buffer. */
KIV_API int kiv_url_set_query(char* url, size_t capacity, const kiv_url_param* params, int32_t count);
/* Appends the NUL-terminated text percent-encoded at *position of `out` (capacity
 * bytes) and advances the position; letters, digits and - . _ ~ , / : @ { } stay,
 * every other byte becomes "%XX" (upper case). Each byte needs room for four more
 * bytes; without it the call returns 0 at once, keeping what it appended. On success a
 * NUL follows the output (not counted) and the result is 1. */
KIV_API int kiv_url_encode_append(const char* text, char* out, size_t capacity, size_t* position);

#ifdef __cplusplus
}
#endif

#endif
