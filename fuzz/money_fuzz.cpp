// Thousands formatting over any double and any decimals, and the money input driven
// only through public input calls with typed text of any bytes.
//
// Formatting: a text it accepts is at most 63 bytes, and with its commas taken out it
// is "%.*f" of the amount (the sign only before a non-zero text); a finite amount it
// refuses would not have fitted. The money input: its buffer stays NUL-terminated, a
// text typed into the focused field holds no separator but one '.', and the amount
// stays finite when it began finite.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

void check_formatting(double x, int32_t decimals) {
    char out[64];
    const bool ok = kiv_format_thousands(out, x, decimals) != 0;
    if (!isfinite(x)) {
        if (ok) abort();
        return;
    }
    const int32_t precision = decimals < 0 ? 6 : decimals; // at most 223 here
    static char plain[1024];
    snprintf(plain, sizeof plain, "%.*f", precision, fabs(x));
    const bool nonzero = strpbrk(plain, "123456789") != nullptr;
    std::string expect = (x < 0.0 && nonzero ? "-" : "") + std::string(plain);
    const size_t point = strcspn(plain, ".");
    const size_t commas = point > 0 ? (point - 1) / 3 : 0;
    if (!ok) {
        if (expect.size() + commas < 64) abort();
        return;
    }
    if (memchr(out, 0, sizeof out) == nullptr) abort();
    std::string bare;
    for (const char* p = out; *p; p++)
        if (*p != ',') bare += *p;
    if (bare != expect || strlen(out) != expect.size() + commas) abort();
}

// Typing leaves digits and one '.'; a number too long to show puts back the amount's
// own text, which may be "%g" of it with its sign.
bool typed_text_sound(const char* text) {
    int32_t points = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '.') points++;
        else if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == 'e' || *p == '+')) return false;
    }
    return points <= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kiv_ctx* ctx = [] {
        kiv_ctx* c = fuzz_context_create(1);
        kiv_ctx_set_display(c, 480, 320, 1.0f);
        return c;
    }();
    fuzz_input in = {data, size};
    uint64_t bits = (uint64_t)in.u32() | (uint64_t)in.u32() << 32;
    double x;
    memcpy(&x, &bits, sizeof x);
    const int32_t decimals = (int32_t)in.u8() - 32;
    check_formatting(x, decimals);

    kiv_money_input_options o;
    memset(&o, 0, sizeof o);
    o.decimals = (int32_t)in.u8() % 80 - 8;
    double value = (double)in.number(1e6f);
    const bool finite = isfinite(value);
    fuzz_events events = {480.0f, 320.0f, 80, {}};
    // A field of its own for every input: what one input left focused or typed must not
    // count against the next one's amount.
    static uint32_t run = 0;
    char label[32];
    snprintf(label, sizeof label, "fuzz%u", run++);
    const uint32_t id = kiv_id_hash(ctx, label);
    while (!in.empty()) {
        switch (in.u8() % 6) {
        case 0: events.feed(ctx, in, fuzz_key); break;
        case 1: events.feed(ctx, in, fuzz_text); break;
        case 2: events.feed(ctx, in, fuzz_move); break;
        case 3: events.feed(ctx, in, fuzz_button); break;
        default: {
            kiv_ctx_begin_frame(ctx, 0.016f);
            kiv_money_input(ctx, label, &value, &o);
            kiv_ctx_end_frame(ctx);
            if (finite && !isfinite(value)) abort();
            auto* st = (kiv_money_input_state*)kiv_state_find(ctx, id ^ 0x3077u, sizeof(kiv_money_input_state), 0);
            if (!st) break;
            if (!memchr(st->text, 0, sizeof st->text)) abort();
            if (finite && st->was_focused && st->edited && !typed_text_sound(st->text)) abort();
            break;
        }
        }
    }
    return 0;
}
