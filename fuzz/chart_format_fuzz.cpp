// Number formats as layout documents give them: any bytes as the format of a chart
// value, and as the count format of a selection bar (one integer) or a tour (two). A
// format the kit accepts must write what the C library writes in the C locale (but for
// a missing value and a negative zero); any other is refused and the value gets its
// magnitude text.
#include "fuzz_context.h"
#include "fuzz_input.h"
#include "widgets/data/kiv_data.h"
#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    const float value = in.u8() & 1 ? in.raw_float() : in.number(1e10f);
    // The rest, up to its first NUL, is the format.
    const std::string format((const char*)in.data, in.size);
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    if (!kiv_chart_format_value(ctx, format.c_str(), value)) abort();
    if (const char* text = kiv_kit_format_number(ctx, format.c_str(), (double)value)) {
        const auto c_text = [&](double v) {
            std::string out((size_t)snprintf(nullptr, 0, format.c_str(), v) + 1, '\0');
            snprintf(out.data(), out.size(), format.c_str(), v);
            return out;
        };
        bool same = strcmp(text, c_text(value).c_str()) == 0;
        // Two departures from the C library, both kept on purpose: a number that is not
        // there is the missing mark alone, and a value that rounds to zero has no minus.
        if (!same && !isfinite(value)) same = strcmp(text, kiv_kit_missing_text) == 0;
        if (!same && signbit(value) && fabsf(value) < 1.0f) same = strcmp(text, c_text(-(double)value).c_str()) == 0;
        if (!same) abort();
    }
    // The integer shapes: the same bytes with one and with two values.
    const int64_t count = isfinite(value) && fabsf(value) < 2e9f ? (int64_t)value : 7;
    const int64_t counts[2] = {count, -count / 3};
    for (int32_t n = 1; n <= 2; n++) {
        const char* text = kiv_kit_format_ints(ctx, format.c_str(), counts, n);
        // The C library takes int for %d; the kit's own l and ll widths are not compared.
        if (!text || format.find('l') != std::string::npos) continue;
        std::string expected((size_t)snprintf(nullptr, 0, format.c_str(), (int)counts[0], (int)counts[1]) + 1, '\0');
        snprintf(expected.data(), expected.size(), format.c_str(), (int)counts[0], (int)counts[1]);
        if (strcmp(text, expected.c_str()) != 0) abort();
    }
    kiv_ctx_end_frame(ctx);
    return 0;
}
