// Time axes as layout documents and hosts give them: any window, step, units and
// value, and any bytes as the number format. Labels must always come back (a refused
// format reads as "%g"), and drawing ticks and rulers must end however fine the step.
#include "fuzz_context.h"
#include "fuzz_input.h"
#include "widgets/data/kiv_data.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Mostly ordinary values in [-span, span], now and then any double at all.
double fuzz_double(fuzz_input& in, double span) {
    if (in.u8() >= 200) {
        const uint64_t bits = (uint64_t)in.u32() | (uint64_t)in.u32() << 32;
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }
    return ((double)in.u32() / 4294967295.0 * 2.0 - 1.0) * span;
}

void check_text(const char* text) {
    if (!text || strlen(text) > 4096) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    kiv_time_axis axis{};
    axis.start = fuzz_double(in, 1e6);
    axis.end = axis.start + fuzz_double(in, 1e6);
    axis.step = fuzz_double(in, 100);
    axis.units = (int32_t)(in.u8() % 3);
    const double value = fuzz_double(in, 1e9);
    const float width = in.number(4000.0f);
    const int short_hours = (int)(in.u8() & 1);
    // The rest, up to its first NUL, is the format.
    const std::string format((const char*)in.data, in.size);
    axis.format = format.c_str();

    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    check_text(kiv_time_axis_value_label(ctx, &axis, value, short_hours));
    kiv_time_axis_ticks(ctx, &axis, 10.0f, width, 40.0f, 0.0f, width + 34.0f);
    check_text(kiv_duration_label(ctx, value, axis.step));
    check_text(kiv_duration_format(ctx, value));
    kiv_time_ruler_draw(ctx, kiv_rect{0.0f, 0.0f, width, 24.0f}, 10.0f, width - 20.0f, axis.start, axis.end,
                        axis.start, 50.0f);
    kiv_ctx_end_frame(ctx);
    return 0;
}
