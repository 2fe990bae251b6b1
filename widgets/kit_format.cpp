// Number text from a caller's printf-style format. Formats reach us from layout
// documents, so a format is checked before anything is written: literal text, "%%"
// and at most one floating conversion pass; "%s", "%n", "%d", "*" and the rest are
// refused. The number itself is written with std::to_chars, which is exact and ignores
// the C locale, so "1.5" stays "1.5" under a comma-decimal locale and exponents read
// the same on glibc and on the Windows C runtimes. NaN and the infinities are not
// written at all: the missing mark stands for the whole text.
#include "kit.h"

#include <charconv>
#include <cmath>
#include <stdio.h>
#include <stdlib.h>
#include <math.h>

namespace {

// Width and precision are capped so that a hostile format cannot ask the frame arena
// for gigabytes; no chart label needs more.
constexpr int32_t kMaxWidth = 127;
constexpr int32_t kMaxPrecision = 127;
constexpr int32_t kDefaultPrecision = 6;
// Digits of the largest double in fixed notation (309), its point and a precision of
// up to 131 (a %g of precision 127 with an exponent of -4).
constexpr int32_t kBodyCapacity = 512;

// The one conversion of a checked format.
struct number_conversion {
    int32_t start, end; // byte range in the format; start < 0 when there is none
    char type;          // f F e E g G
    bool left, plus, space, alt, zero;
    int32_t width;     // 0: none
    int32_t precision; // -1: none
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal field at f[*i]; false when it passes the limit.
bool read_count(const char* f, int32_t* i, int32_t limit, int32_t* out) {
    int32_t n = 0;
    while (is_digit(f[*i])) {
        n = n * 10 + (f[*i] - '0');
        if (n > limit) return false;
        (*i)++;
    }
    *out = n;
    return true;
}

bool parse_format(const char* f, number_conversion* out) {
    *out = number_conversion{-1, -1, 0, false, false, false, false, false, 0, -1};
    for (int32_t i = 0; f[i];) {
        if (f[i] != '%') {
            i++;
            continue;
        }
        if (f[i + 1] == '%') {
            i += 2;
            continue;
        }
        if (out->start >= 0) return false; // a second conversion
        out->start = i++;
        for (;; i++) {
            const char c = f[i];
            if (c == '-') out->left = true;
            else if (c == '+') out->plus = true;
            else if (c == ' ') out->space = true;
            else if (c == '#') out->alt = true;
            else if (c == '0') out->zero = true;
            else break;
        }
        if (!read_count(f, &i, kMaxWidth, &out->width)) return false;
        if (f[i] == '.') {
            i++;
            if (!read_count(f, &i, kMaxPrecision, &out->precision)) return false;
        }
        if (f[i] == 'l') i++;
        const char t = f[i];
        if (t != 'f' && t != 'F' && t != 'e' && t != 'E' && t != 'g' && t != 'G') return false;
        out->type = t;
        out->end = ++i;
    }
    return true;
}

// Inserts one byte at `at` of a NUL-terminated buffer of length n; returns n + 1.
int32_t insert_byte(char* s, int32_t n, int32_t at, char c) {
    memmove(s + at + 1, s + at, (size_t)(n - at + 1));
    s[at] = c;
    return n + 1;
}

int32_t find_byte(const char* s, int32_t n, char c) {
    for (int32_t i = 0; i < n; i++)
        if (s[i] == c) return i;
    return -1;
}

// Digits of |v| as %f, %e or %g write them (no sign, no padding); the length, or -1.
int32_t write_magnitude(char* out, double v, const number_conversion& c) {
    const double a = fabs(v);
    const char lower = (char)(c.type | 0x20);
    int32_t p = c.precision < 0 ? kDefaultPrecision : c.precision;
    std::chars_format style = lower == 'f' ? std::chars_format::fixed : std::chars_format::scientific;
    if (lower == 'g') {
        // C's rule: the exponent X of the number rounded to p significant digits
        // picks fixed notation with p - 1 - X decimals when p > X >= -4.
        if (p == 0) p = 1;
        std::to_chars_result r = std::to_chars(out, out + kBodyCapacity - 1, a, style, p - 1);
        if (r.ec != std::errc()) return -1;
        *r.ptr = 0;
        const int32_t x = atoi(strchr(out, 'e') + 1);
        if (p > x && x >= -4) {
            style = std::chars_format::fixed;
            p = p - 1 - x;
        } else {
            p = p - 1;
        }
    }
    std::to_chars_result r = std::to_chars(out, out + kBodyCapacity - 2, a, style, p);
    if (r.ec != std::errc()) return -1;
    *r.ptr = 0;
    int32_t n = (int32_t)(r.ptr - out);
    int32_t mantissa_end = find_byte(out, n, 'e');
    if (mantissa_end < 0) mantissa_end = n;
    const bool has_point = find_byte(out, mantissa_end, '.') >= 0;
    if (lower == 'g' && !c.alt && has_point) {
        int32_t cut = mantissa_end;
        while (out[cut - 1] == '0') cut--;
        if (out[cut - 1] == '.') cut--;
        memmove(out + cut, out + mantissa_end, (size_t)(n - mantissa_end + 1));
        n -= mantissa_end - cut;
    } else if (c.alt && !has_point) {
        n = insert_byte(out, n, mantissa_end, '.');
    }
    if (c.type != lower)
        for (int32_t i = 0; i < n; i++)
            if (out[i] >= 'a' && out[i] <= 'z') out[i] = (char)(out[i] - 32);
    return n;
}

// Whether written digits show no non-zero digit before their exponent.
bool rounds_to_zero(const char* digits, int32_t n) {
    for (int32_t i = 0; i < n && digits[i] != 'e' && digits[i] != 'E'; i++)
        if (digits[i] >= '1' && digits[i] <= '9') return false;
    return true;
}

// The conversion's whole text: sign, magnitude and padding to the width.
int32_t write_conversion(char* out, double v, const number_conversion& c) {
    char body[kBodyCapacity];
    const int32_t n = write_magnitude(body, v, c);
    if (n < 0) return -1;
    // A value that rounds to zero reads as zero: "-0%" would say it is below nothing.
    const bool negative = signbit(v) && !rounds_to_zero(body, n);
    const char sign = negative ? '-' : c.plus ? '+' : c.space ? ' ' : 0;
    const int32_t len = n + (sign ? 1 : 0);
    const int32_t pad = c.width > len ? c.width - len : 0;
    // Zeros go between the sign and the digits.
    const bool zeros = c.zero && !c.left;
    int32_t k = 0;
    if (!c.left && !zeros)
        for (int32_t i = 0; i < pad; i++) out[k++] = ' ';
    if (sign) out[k++] = sign;
    if (zeros)
        for (int32_t i = 0; i < pad; i++) out[k++] = '0';
    memcpy(out + k, body, (size_t)n);
    k += n;
    if (c.left)
        for (int32_t i = 0; i < pad; i++) out[k++] = ' ';
    return k;
}

// Copies format bytes [from, to) with "%%" as "%"; returns the bytes written (out may
// be null to count them).
int32_t copy_literal(char* out, const char* f, int32_t from, int32_t to) {
    int32_t k = 0;
    for (int32_t i = from; i < to; i++) {
        if (out) out[k] = f[i];
        k++;
        if (f[i] == '%') i++;
    }
    return k;
}

// One integer conversion of a checked format, rebuilt for snprintf: flags, width,
// precision and "lld" only, so nothing the caller wrote reaches the C runtime as a
// directive.
bool parse_int_conversion(const char* f, int32_t* i, char* spec) {
    int32_t k = 0;
    spec[k++] = '%';
    // Each flag once, however often it is repeated.
    static constexpr char kFlags[] = "-+ 0";
    bool seen[4] = {};
    for (const char* at; f[*i] && (at = strchr(kFlags, f[*i])); (*i)++)
        if (!seen[at - kFlags]) {
            seen[at - kFlags] = true;
            spec[k++] = f[*i];
        }
    int32_t width = 0, precision = -1;
    if (!read_count(f, i, kMaxWidth, &width)) return false;
    if (f[*i] == '.') {
        (*i)++;
        if (!read_count(f, i, kMaxPrecision, &precision)) return false;
    }
    if (f[*i] == 'l') (*i)++;
    if (f[*i] == 'l') (*i)++;
    if (f[*i] != 'd' && f[*i] != 'i') return false;
    (*i)++;
    if (width > 0) k += snprintf(spec + k, 24, "%d", (int)width);
    if (precision >= 0) k += snprintf(spec + k, 24, ".%d", (int)precision);
    memcpy(spec + k, "lld", 4);
    return true;
}

} // namespace

char* kiv_kit_format_ints(kiv_ctx* ctx, const char* format, const int64_t* values, int32_t count) {
    if (!format || count < 0) return nullptr;
    // Two passes over the same checks: the first measures, the second writes.
    char* out = nullptr;
    for (int pass = 0; pass < 2; pass++) {
        uint64_t at = 0;
        int32_t used = 0;
        for (int32_t i = 0; format[i];) {
            if (format[i] != '%') {
                if (out) out[at] = format[i];
                at++;
                i++;
                continue;
            }
            if (format[i + 1] == '%') {
                if (out) out[at] = '%';
                at++;
                i += 2;
                continue;
            }
            char spec[40];
            i++;
            if (used >= count || !parse_int_conversion(format, &i, spec)) return nullptr;
            char digits[kMaxWidth + kMaxPrecision + 24];
            const int n = snprintf(digits, sizeof digits, spec, (long long)values[used++]);
            if (n < 0) return nullptr;
            if (out) memcpy(out + at, digits, (size_t)n);
            at += (uint64_t)n;
        }
        if (used != count) return nullptr;
        if (out) {
            out[at] = 0;
            return out;
        }
        out = (char*)kiv_arena_alloc_unfilled(ctx, at + 1);
        if (!out) return nullptr;
    }
    return out;
}

bool kiv_kit_format_shows_number(const char* format) {
    number_conversion c;
    return format && parse_format(format, &c) && c.start >= 0;
}

char* kiv_kit_format_number(kiv_ctx* ctx, const char* format, double value) {
    number_conversion c;
    if (!format || !parse_format(format, &c)) return nullptr;
    // A unit or a sign beside a number that is not there says nothing ("— TB" of an
    // endless size, "—%" of a share of nothing): the whole text is the mark.
    if (c.start >= 0 && !isfinite(value)) return kiv_arena_strdup(ctx, kiv_kit_missing_text);
    const int32_t length = (int32_t)strlen(format);
    char conversion[kBodyCapacity + kMaxWidth + 2];
    int32_t middle = 0;
    if (c.start >= 0) {
        middle = write_conversion(conversion, value, c);
        if (middle < 0) return nullptr;
    } else {
        c.start = c.end = length;
    }
    const int32_t head = copy_literal(nullptr, format, 0, c.start);
    const int32_t tail = copy_literal(nullptr, format, c.end, length);
    char* out = (char*)kiv_arena_alloc(ctx, (uint64_t)head + (uint64_t)middle + (uint64_t)tail + 1);
    copy_literal(out, format, 0, c.start);
    memcpy(out + head, conversion, (size_t)middle);
    copy_literal(out + head + middle, format, c.end, length);
    return out;
}

namespace {

// ---- Reading numbers ----------------------------------------------------------------------
//
// A number is the longest prefix that the C runtime's strtod accepts in the "C"
// locale. strtod itself follows the process locale (a comma decimal point under de_DE)
// and cannot be bounded by a length, so the reader recognises strtod's grammar itself
// and converts the recognised bytes with std::from_chars, which is locale-free and
// correctly rounded, like strtod. The layout documents' JSON reader reads its numbers
// here too.

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; }

// Case-insensitive match of a lower-case word at p, within end.
bool match_word(const char* p, const char* end, const char* word) {
    for (; *word; word++, p++)
        if (p >= end || lower(*p) != *word) return false;
    return true;
}

// Digits of a significand from p, with at most one point: the end of the run and the
// number of digits seen.
struct digit_run {
    const char* stop;
    int64_t digits;
};

digit_run scan_significand(const char* p, const char* end, bool hex) {
    digit_run s = {p, 0};
    bool point = false;
    for (; s.stop < end; s.stop++) {
        char c = *s.stop;
        if (hex ? is_hex_digit(c) : is_digit(c))
            s.digits++;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    return s;
}

// An exponent ('e' for decimal, 'p' for hexadecimal) at p with an optional sign and at
// least one decimal digit; returns p when there is none. The value is clamped, as only
// its size relative to the significand's matters (see out_of_range_value).
const char* scan_exponent(const char* p, const char* end, char letter, int64_t* value) {
    *value = 0;
    if (p >= end || lower(*p) != letter) return p;
    const char* q = p + 1;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    if (q >= end || !is_digit(*q)) return p;
    for (; q < end && is_digit(*q); q++)
        if (*value < 1000000000) *value = *value * 10 + (*q - '0');
    if (negative) *value = -*value;
    return q;
}

// from_chars reports a value beyond the double range without one; strtod gives
// HUGE_VAL when the value is too large and 0 when it is too small. The position of
// the first significant digit plus the exponent tells which (in units of one digit:
// decimal, or four bits for hexadecimal against a binary exponent).
double out_of_range_value(const char* first, const char* stop, bool hex, int64_t exponent) {
    int64_t lead = 0; // digits before the point from the first non-zero one, or minus the zeros after it
    bool seen = false;
    bool after_point = false;
    for (const char* p = first; p < stop; p++) {
        if (*p == '.') {
            after_point = true;
            continue;
        }
        if (!seen && *p == '0') {
            if (after_point) lead--;
            continue;
        }
        seen = true;
        if (!after_point) lead++;
    }
    int64_t magnitude = hex ? lead * 4 + exponent : lead + exponent;
    return magnitude > 0 ? HUGE_VAL : 0.0;
}

} // namespace

const char* kiv_kit_number_prefix(const char* p, const char* end, double* out) {
    const char* q = p;
    // strtod skips the C locale's white space, which includes the form feed and vertical
    // tab that the reader's own whitespace rule leaves in place.
    while (q < end && (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\v' || *q == '\f' || *q == '\r')) q++;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    double sign = negative ? -1.0 : 1.0;

    if (match_word(q, end, "inf")) {
        *out = sign * HUGE_VAL;
        return match_word(q, end, "infinity") ? q + 8 : q + 3;
    }
    if (match_word(q, end, "nan")) {
        *out = std::copysign(NAN, sign);
        const char* r = q + 3;
        // An optional (n-char-sequence) belongs to the number only when it closes.
        if (r < end && *r == '(') {
            const char* s = r + 1;
            while (s < end && (is_digit(*s) || (lower(*s) >= 'a' && lower(*s) <= 'z') || *s == '_')) s++;
            if (s < end && *s == ')') return s + 1;
        }
        return r;
    }

    bool hex = end - q >= 2 && q[0] == '0' && lower(q[1]) == 'x';
    const char* first = hex ? q + 2 : q;
    digit_run s = scan_significand(first, end, hex);
    if (s.digits == 0) {
        // "0x" without hexadecimal digits is the number 0 followed by the letter x.
        if (!hex) return p;
        *out = sign * 0.0;
        return q + 1;
    }
    int64_t exponent = 0;
    const char* stop = scan_exponent(s.stop, end, hex ? 'p' : 'e', &exponent);
    double value = 0;
    std::from_chars_result res =
        std::from_chars(first, stop, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range)
        value = out_of_range_value(first, s.stop, hex, exponent);
    *out = sign * value;
    return stop;
}

bool kiv_kit_read_number(const char* text, double* out) {
    const int32_t n = kiv_kit_text_length(text);
    double v = 0.0;
    if (n <= 0 || kiv_kit_number_prefix(text, text + n, &v) != text + n) return false;
    *out = v;
    return true;
}
