// The markdown engine on any bytes: the inline parser in whole and partial mode must
// stay inside its token and link arrays and give runs that point into the text or a
// static replacement, with link indexes in range; each top-level list is gathered and
// held to its lines; the block pass then lays the bytes out as a streaming and a
// finished text, with and without fit-content and compact; the widget shows them in
// both modes with random options (a length past the text, any size, width and colour),
// and a reported task applies to the text it came from.
#include "fuzz_context.h"
#include "fuzz_input.h"

#include "widgets/textviews/markdown_host.h"

#include <math.h>
#include <stdlib.h>

#include <string>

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

kiv_markdown_options widget_options(fuzz_input& in, uint32_t flags) {
    kiv_markdown_options o{};
    o.fit_content = (flags >> 2) & 1;
    o.compact = (flags >> 1) & 1;
    const uint32_t pick = in.u8();
    switch (pick & 3) {
    case 0: break; // grow
    case 1: o.width = kiv_size_spec{KIV_SIZE_FIXED, in.number(900.0f)}; break;
    case 2: o.width = kiv_size_spec{KIV_SIZE_GROW, (float)(in.u8() % 5)}; break;
    default: o.width = kiv_size_spec{KIV_SIZE_FIXED, in.raw_float()}; break;
    }
    if (pick & 4) o.size = in.number(40.0f);
    if (pick & 8) o.color = in.u32();
    if (pick & 16) o.length = (int32_t)in.u16() - 256; // also past the text, and negative
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const uint32_t flags = in.u8();
    const float width = (float)(in.u8() * 4);
    kiv_markdown_options wo = widget_options(in, flags);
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

    // The widget reads a NUL-terminated text; two frames, so the second wraps at the
    // width the first was laid out at.
    const std::string terminated(text, (size_t)length);
    for (uint8_t streaming = 0; streaming < 2; streaming++) {
        wo.streaming = streaming;
        for (int f = 0; f < 2; f++) {
            kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
            const kiv_markdown_result r = kiv_markdown(ctx, "md", terminated.c_str(), &wo);
            check(r.task_offset == -1 || (r.task_offset > 0 && r.task_offset < length));
            check(isfinite(r.previous_height) && r.previous_height >= 0.0f);
            std::string copy = terminated;
            if (kiv_markdown_apply_task(copy.data(), &r)) check(copy[(size_t)r.task_offset] == (r.task_checked ? 'x' : ' '));
            kiv_ctx_end_frame(ctx);
        }
    }
    return 0;
}
