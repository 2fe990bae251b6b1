/* kiv text engines and code views: the public surface of the text engines (each
 * usable without a context) and of the widgets that show them. Valid C99 and C++. */
#ifndef KIV_TEXTVIEWS_H
#define KIV_TEXTVIEWS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_textviews_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Regular-expression engine ---- */

/* Flag bits of kiv_regex_match; other bits are ignored. */
typedef enum kiv_regex_flags {
    KIV_REGEX_IGNORE_CASE = 1, /* ASCII letters match either case */
    KIV_REGEX_MULTILINE = 2,   /* '^' and '$' also match just after and just before a line feed */
    KIV_REGEX_DOTALL = 4       /* '.' also matches a line feed */
} kiv_regex_flags;

/* A match: byte offsets into the text. Index 0 of the group arrays is the whole match;
 * index g (1..9) is group g, -1 and -1 when it took no part. Names are NUL-terminated,
 * empty for unnamed groups; entries above group_count are zero. */
typedef struct kiv_regex_result {
    int32_t start;
    int32_t end;
    int32_t group_count;
    int32_t group_start[10];
    int32_t group_end[10];
    char group_name[10][24];
} kiv_regex_result;

/* Compiles the pattern and finds its first match at or after byte offset `start`
 * (negative counts as 0) in `text`, whose `length` < 0 means NUL-terminated. Returns 1
 * on a match (filling `result` when given), 0 when there is none or pattern or text is
 * null, -1 for an invalid pattern and -2 when the step budget or nesting limit runs
 * out; for -1 and -2 `error` receives a constant English message, otherwise null.
 * Reentrant and allocation-free: everything lives on the calling thread's stack, of
 * which the deepest match the nesting limit allows takes up to about 300 KB (400 KB in
 * 64-bit Windows builds). */
KIV_API int32_t kiv_regex_match(const char* pattern, int32_t flags, const char* text, int32_t length,
                                int32_t start, kiv_regex_result* result, const char** error);

#ifdef __cplusplus
}
#endif

#endif
