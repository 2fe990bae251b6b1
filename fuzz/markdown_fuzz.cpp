// The markdown engine on any bytes: the inline parser in whole and partial mode must
// stay inside its token and link arrays and give runs that point into the text or a
// static replacement, with link indexes in range; the block pass then lays the bytes
// out as a streaming and a finished text, with and without fit-content and compact.
#include "fuzz_context.h"
#include "fuzz_input.h"

#include "widgets/text/markdown_host.h"

#include <stdlib.h>

namespace {

void check(bool ok) {
    if (!ok) abort();
}

void parse(kiv_ctx* ctx, const char* text, int32_t length, bool partial) {
    kiv_md_inline_counts counts{};
    const kiv_md_inline in = kiv_md_parse_inline_counted(ctx, text, length, partial, &counts);
    check(counts.tokens <= counts.token_capacity && counts.links <= counts.link_capacity);
    check(in.link_count <= counts.link_capacity);
    for (int32_t i = 0; i < in.run_count; i++) {
        const kiv_md_run& r = in.runs[i];
        check(r.link >= -1 && r.link < in.link_count);
        check(r.style == KIV_MD_BREAK ? r.length == 0 : r.length > 0);
        const bool inside = r.text >= text && r.text + r.length <= text + length;
        check(inside || r.length <= 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const uint32_t flags = in.u8();
    const float width = (float)(in.u8() * 4);
    const char* text = (const char*)in.data;
    const int32_t length = in.size > 65536 ? 65536 : (int32_t)in.size;

    kiv_ctx* ctx = fuzz_context_shared();
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    parse(ctx, text, length, false);
    parse(ctx, text, length, true);

    kivtest::MdOptions o;
    o.width = width;
    o.streaming = flags & 1;
    o.compact = (flags >> 1) & 1;
    o.fit_content = (flags >> 2) & 1;
    kivtest::MdFrame frame;
    kivtest::md_render(ctx, text, length, o, &frame);
    check(frame.widest >= 0.0f);
    kiv_ctx_end_frame(ctx);
    return 0;
}
