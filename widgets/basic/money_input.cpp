// The money input: a text field over an amount held in the caller's double. Without
// the keyboard focus it shows the amount with thousands separators; with it, the plain
// number, filtered as it is typed to digits and one decimal separator. The amount
// follows every number typed and is rounded to the decimals when the field lets the
// focus go.
#include "widgets/kit.h"

#include <charconv>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr int32_t kMoneyText = (int32_t)sizeof(((kiv_money_input_state*)nullptr)->text);
constexpr int32_t kMoneyThousandsOut = 64; // bytes kiv_format_thousands may write, NUL included
constexpr int32_t kMoneyMaxDecimals = 61;
constexpr int32_t kMoneyDefaultPrecision = 6; // "%.*f" with a negative precision
// The largest double in fixed notation has 309 integer digits; with a point and the
// longest fraction that can still fit 64 bytes, this holds any text worth measuring.
constexpr int32_t kMoneyFixedScratch = 309 + 1 + kMoneyMaxDecimals + 1;
// Past this, a double has no binary digit left below the decimals being rounded to.
constexpr double kMoneyExactIntegers = 9007199254740992.0; // 2^53

// |x| as "%.*f" writes it in the "C" locale, into out (kMoneyFixedScratch bytes); its
// length, and in *nonzero whether any digit is not 0. -1 when it cannot be written.
int32_t money_fixed_magnitude(char* out, double x, int32_t decimals, bool* nonzero) {
    const std::to_chars_result r =
        std::to_chars(out, out + kMoneyFixedScratch - 1, fabs(x), std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return -1;
    *r.ptr = 0;
    *nonzero = false;
    for (const char* p = out; p < r.ptr; p++)
        if (*p >= '1' && *p <= '9') *nonzero = true;
    return (int32_t)(r.ptr - out);
}

// The amount without separators, as the field shows it while focused: a sign only
// before a non-zero text, "%g" when the digits would not fit; 0 as an empty text when
// the field takes the focus, so typing starts on a blank.
void money_plain_text(kiv_ctx* ctx, double amount, int32_t decimals, char* out, bool zero_empty) {
    if (amount == 0.0 && zero_empty) {
        out[0] = 0;
        return;
    }
    char digits[kMoneyFixedScratch];
    bool nonzero = false;
    const int32_t n = isfinite(amount) ? money_fixed_magnitude(digits, amount, decimals, &nonzero) : -1;
    const bool sign = amount < 0.0 && nonzero;
    if (n > 0 && n + (sign ? 1 : 0) < kMoneyText) {
        int32_t k = 0;
        if (sign) out[k++] = '-';
        memcpy(out + k, digits, (size_t)n + 1);
        return;
    }
    snprintf(out, (size_t)kMoneyText, "%s", kiv_kit_format_number(ctx, "%g", amount));
}

// The amount as the field shows it without the focus: separated, else "%g".
void money_separated_text(kiv_ctx* ctx, double amount, int32_t decimals, char* out) {
    if (!kiv_format_thousands(out, amount, decimals))
        snprintf(out, (size_t)kMoneyText, "%s", kiv_kit_format_number(ctx, "%g", amount));
}

// Whether kiv_format_thousands takes the amount.
bool money_formattable(double amount, int32_t decimals) {
    char scratch[kMoneyThousandsOut];
    return kiv_format_thousands(scratch, amount, decimals) != 0;
}

// Rounded half away from zero to the decimals. Where the scaled amount passes 2^53 the
// double already lies on the grid as closely as it can, and scaling would only add error.
double money_round_to(double amount, int32_t decimals) {
    const double scale = pow(10.0, decimals);
    const double scaled = amount * scale;
    if (!(fabs(scaled) < kMoneyExactIntegers)) return amount;
    return round(scaled) / scale;
}

// Keeps digits (none past the decimals after the separator) and the first '.' or ','
// as '.' when decimals are allowed; drops signs, spaces, letters and later separators.
void money_filter(char* text, int32_t decimals) {
    int32_t k = 0, fraction = 0;
    bool separator = false;
    for (int32_t i = 0; text[i] && k < kMoneyText - 1; i++) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (separator && fraction >= decimals) continue;
            if (separator) fraction++;
            text[k++] = c;
        } else if ((c == '.' || c == ',') && decimals > 0 && !separator) {
            separator = true;
            text[k++] = '.';
        }
    }
    text[k] = 0;
}

// Puts the field's caret at the end of a text the widget replaced.
void money_caret_to_end(kiv_ctx* ctx, uint32_t field, const char* text) {
    kiv_edit_state* es = kiv_kit_state_find<kiv_edit_state>(ctx, field);
    if (!es) return;
    es->caret = es->anchor = kiv_kit_text_length(text);
    es->scroll_x = 0.0f;
}

// The focus went: the typed amount, rounded, becomes the value when the text was typed
// into (an empty text: 0) or reads back as the value itself, so an amount longer than
// its text never comes back changed; then the separated form.
void money_settle(kiv_ctx* ctx, kiv_money_input_state* st, double* value, int32_t decimals) {
    double typed = 0.0;
    if (st->text[0] == 0) {
        if (st->edited) *value = 0.0;
    } else if (kiv_kit_read_number(st->text, &typed) && money_formattable(typed, decimals) && (st->edited || typed == *value)) {
        *value = money_round_to(typed, decimals);
    }
    st->edited = 0;
    money_separated_text(ctx, *value, decimals, st->text);
    st->formatted = 1;
}

// Whether a filtered text (digits and at most one '.') names the double read from it
// exactly: written back with as many decimals as were typed it gives the same digits,
// leading zeros aside. Past about 15 significant digits a double holds another amount
// ("99999999999999999999999" reads as ...991611392), and that is refused rather than
// shown later as something the user never typed.
bool money_reads_as_typed(const char* text, double typed) {
    const char* whole = text;
    while (*whole == '0' && whole[1] >= '0' && whole[1] <= '9') whole++;
    const char* point = strchr(whole, '.');
    const int32_t fraction = point ? (int32_t)strlen(point + 1) : 0;
    char digits[kMoneyFixedScratch];
    bool nonzero = false;
    const int32_t n = money_fixed_magnitude(digits, typed, fraction, &nonzero);
    if (n < 0) return false;
    // "5." has no decimals yet; "%.0f" writes no point.
    const size_t expected = point && fraction == 0 ? (size_t)(point - whole) : strlen(whole);
    // ".5" reads as 0.5: the written text has the leading zero the typed one lacks.
    const char* written = digits;
    if (*whole == '.' && digits[0] == '0') written++;
    return strlen(written) == expected && memcmp(written, whole, expected) == 0;
}

// A change typed into the focused field: filtered, then read into the value. A number
// too long to format puts back the amount of the frame's start; one the double cannot
// hold as typed puts back the text before the keystroke, as if the key did nothing.
// Either way the value stays.
void money_take_typing(kiv_ctx* ctx, kiv_money_input_state* st, uint32_t field, const char* before, double* value,
                       double entry, int32_t decimals) {
    st->edited = 1;
    money_filter(st->text, decimals);
    double typed = 0.0;
    if (st->text[0] == 0) {
        *value = 0.0;
    } else if (kiv_kit_read_number(st->text, &typed)) {
        if (!money_formattable(typed, decimals)) {
            money_plain_text(ctx, entry, decimals, st->text, false);
        } else if (!money_reads_as_typed(st->text, typed)) {
            memcpy(st->text, before, (size_t)kMoneyText);
            money_caret_to_end(ctx, field, st->text);
        } else {
            *value = typed;
        }
    }
}

} // namespace

extern "C" {

int kiv_format_thousands(char* out, double x, int32_t decimals) {
    if (!out || !isfinite(x)) return 0;
    const int32_t precision = decimals < 0 ? kMoneyDefaultPrecision : decimals;
    // A longer fraction alone fills the 64 bytes.
    if (precision > kMoneyMaxDecimals) return 0;
    char digits[kMoneyFixedScratch];
    bool nonzero = false;
    const int32_t length = money_fixed_magnitude(digits, x, precision, &nonzero);
    if (length < 1 || length >= kMoneyThousandsOut) return 0;
    int32_t n = 0;
    while (n < length && digits[n] != '.') n++;
    const bool sign = x < 0.0 && nonzero;
    if (length + (n - 1) / 3 + (sign ? 1 : 0) >= kMoneyThousandsOut) return 0;
    int32_t k = 0;
    if (sign) out[k++] = '-';
    for (int32_t i = 0; i < length; i++) {
        out[k++] = digits[i];
        const int32_t left = n - 1 - i; // integer digits still to come
        if (i < n && left > 0 && left % 3 == 0) out[k++] = ',';
    }
    out[k] = 0;
    return 1;
}

int kiv_money_input(kiv_ctx* ctx, const char* label, double* value, const kiv_money_input_options* options) {
    if (!value) return 0;
    const kiv_money_input_options o = kiv_kit_options(options);
    const int32_t d = o.decimals == 0 ? 2 : kiv_clampi(o.decimals, 0, kMoneyMaxDecimals);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_money_input_state* st = kiv_kit_state_of<kiv_money_input_state>(ctx, id ^ kiv_salt_money_state);
    const double entry = *value;

    // The focus can arrive or go between frames (Tab, a click elsewhere, the host) or
    // inside the field's own call (a click on it, Esc): both are read, before and after.
    const bool before = kiv_kit_has_focus(ctx, id);
    if (before && !st->was_focused) {
        money_plain_text(ctx, entry, d, st->text, true);
        st->edited = 0;
    } else if (!before && !st->was_focused && st->formatted) {
        if (!(entry == st->shown_value)) money_separated_text(ctx, entry, d, st->text);
    } else if (!before) {
        money_settle(ctx, st, value, d);
    }

    kiv_input_options field;
    memset(&field, 0, sizeof field);
    field.label = o.label;
    field.placeholder = d > 0 ? "0.00" : "0";
    field.hint = o.hint;
    field.width = o.width;
    field.prefix = o.symbol ? o.symbol : "$";
    field.suffix = o.code;
    char before_typing[kMoneyText];
    memcpy(before_typing, st->text, sizeof before_typing);
    const int32_t r = kiv_text_field(ctx, id, st->text, kMoneyText, &field, 0, 0, nullptr);
    const bool after = kiv_kit_has_focus(ctx, id);

    if (after && !before) {
        money_plain_text(ctx, *value, d, st->text, true);
        st->edited = 0;
        money_caret_to_end(ctx, id, st->text);
        kiv_ctx_request_frame(ctx);
    } else if ((r & KIV_FIELD_CHANGED) && before) {
        money_take_typing(ctx, st, id, before_typing, value, entry, d);
        kiv_ctx_request_frame(ctx);
    }
    if (before && !after) {
        money_settle(ctx, st, value, d);
        kiv_ctx_request_frame(ctx);
    }

    st->shown_value = *value;
    st->was_focused = after;
    return !(*value == entry);
}

} // extern "C"
