// The markdown engine on any bytes: the inline parser in whole and partial mode must
// stay inside its token and link arrays and give runs that point into the text or a
// static replacement, with link indexes in range; each top-level list is gathered and
// held to its lines; the block pass then lays the bytes out as a streaming and a
// finished text, with and without fit-content and compact.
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

// The lists a top-level pass would meet, gathered on their own: items in order inside the lines,
// first contents inside their first line, task offsets on a box's middle byte.
void gather_lists(kiv_ctx* ctx, const char* text, int32_t length) {
    int32_t count = 0;
    const kiv_md_line* lines = kiv_md_split_lines(ctx, text, length, &count);
    for (int32_t i = 0; i < count; i++) {
        int32_t bytes = 0;
        kiv_md_list_marker m;
        if (kiv_md_indent(&lines[i], &bytes) > 3 ||
            !kiv_md_parse_list_marker(lines[i].text + bytes, lines[i].length - bytes, &m))
            continue;
        check(m.width >= 1 && m.width <= 10 && m.number >= 0);
        kiv_md_list list;
        kiv_md_gather_list(ctx, lines, count, i, &list);
        check(list.count >= 1 && list.end_line > i && list.end_line <= count);
        int32_t previous = i;
        for (int32_t k = 0; k < list.count; k++) {
            const kiv_md_list_item& item = list.items[k];
            check(item.first_line >= previous && item.first_line < item.end_line && item.end_line <= list.end_line);
            const kiv_md_line& first = lines[item.first_line];
            check(item.first_content.length >= 0 && item.first_content.text >= first.text &&
                  item.first_content.text + item.first_content.length <= first.text + first.length);
            check(!item.task || (item.task_offset > 0 && item.task_offset < length &&
                                 strchr("xX ", text[item.task_offset]) && text[item.task_offset - 1] == '['));
            int32_t n = 0;
            const kiv_md_line* content = kiv_md_item_content(ctx, lines, &item, &n);
            check(n == item.end_line - item.first_line);
            for (int32_t c = 0; c < n; c++)
                check(content[c].length >= 0 && content[c].offset >= 0 && content[c].offset + content[c].length <= length);
            previous = item.end_line;
        }
        i = list.end_line - 1;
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
    gather_lists(ctx, text, length);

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
