// The cron parser on any text: parsing, the next run after a time at an offset, and the
// sentence that describes it must agree on whether the text parses, and a next run
// must lie strictly after the time it was asked for.
#include "widgets/pickers/kiv_pickers.h"
#include "fuzz_context.h"
#include "fuzz_input.h"

#include <stdlib.h>

#include <string>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kiv_ctx* ctx = fuzz_context_create(0);
    fuzz_input in = {data, size};
    // Any time in the years the search covers, and any offset within a day either way.
    const int64_t after = (int64_t)in.u32() * 64 - ((int64_t)1 << 37);
    const int32_t offset = (int32_t)(in.u16() % 2881) - 1440;
    const std::string text((const char*)in.data, in.size); // a NUL byte ends the text early

    kiv_cron cron;
    const int parsed = kiv_cron_parse(text.c_str(), &cron);
    int64_t next = 0;
    if (kiv_cron_next_run(text.c_str(), after, offset, &next)) {
        require(parsed);
        require(next > after && next % 60 == 0);
    }
    kiv_ctx_begin_frame(ctx, 0.016f);
    const char* sentence = kiv_cron_describe(ctx, text.c_str());
    require((sentence != nullptr) == (parsed != 0));
    kiv_ctx_end_frame(ctx);
    return 0;
}
