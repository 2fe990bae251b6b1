// Trace spans from a fuzzer's bytes: any times (NaN, infinities, huge values), negative
// and very deep depths, tracks outside the caller's list, through the sort, the lanes,
// the hit test and trace view frames driven by keys, clicks, drags and wheel turns,
// with markers and links that name any span. The sort must keep every span; nothing
// may be read outside the arrays; what the view reports must name spans and links
// that exist.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include "widgets/devtools/kiv_devtools.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// Mostly tidy times, now and then any double at all.
double trace_fuzz_time(fuzz_input& in) {
    const uint32_t pick = in.u8();
    if (pick >= 230) {
        uint64_t bits = (uint64_t)in.u32() | (uint64_t)in.u32() << 32;
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }
    return (double)in.u16() * 0.01 * (pick & 1 ? 1.0 : 1e-6);
}

int64_t trace_fuzz_checksum(const std::vector<kiv_trace_span>& spans) {
    int64_t sum = 0;
    for (const kiv_trace_span& s : spans) sum += (int64_t)s.track * 7919 + s.depth;
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    const uint32_t shape = in.u8();
    const int32_t track_count = (int32_t)(in.u8() % 6);
    // Exactly as many records as the counts say, so a read past them is caught.
    std::vector<kiv_trace_track_info> tracks((size_t)(track_count > 0 ? track_count : 1));
    for (kiv_trace_track_info& t : tracks) t = {(in.u8() & 1) ? "track" : nullptr, (uint8_t)(in.u8() & 1)};
    std::vector<kiv_trace_span> spans(in.u8() % 48);
    for (kiv_trace_span& s : spans) {
        const uint32_t k = in.u8();
        s.name = (k & 1) ? "span" : nullptr;
        s.start = trace_fuzz_time(in);
        s.end = (k & 2) ? trace_fuzz_time(in) : s.start + trace_fuzz_time(in);
        s.track = (int32_t)(in.u8() % 9) - 1;
        s.depth = (k & 4) ? (int32_t)in.u32() : (int32_t)(in.u8() % 8) - 1;
        s.color = (k & 8) ? in.u32() : 0;
    }
    const int64_t checksum = trace_fuzz_checksum(spans);
    kiv_trace_spans_sort(spans.data(), (int32_t)spans.size());
    if (trace_fuzz_checksum(spans) != checksum) abort();
    for (size_t i = 1; i < spans.size(); i++)
        if (spans[i - 1].track > spans[i].track ||
            (spans[i - 1].track == spans[i].track && spans[i - 1].depth > spans[i].depth))
            abort();
    // Now and then a few spans swapped out of order: the widget must still stay inside.
    if ((shape & 1) && spans.size() > 2) {
        const kiv_trace_span t = spans[0];
        spans[0] = spans[spans.size() - 1];
        spans[spans.size() - 1] = t;
    }

    kiv_trace_marker markers[3];
    for (kiv_trace_marker& m : markers) m = {(in.u8() & 1) ? "mark" : nullptr, trace_fuzz_time(in), (int32_t)(in.u8() % 10) - 1};
    kiv_trace_link links[4];
    for (kiv_trace_link& l : links)
        l = {(int32_t)(in.u8() % 52) - 2, (int32_t)(in.u8() % 52) - 2, (int32_t)(in.u8() % 10), in.number(4.0f),
             (uint8_t)(in.u8() & 1)};
    const uint32_t colors[2] = {0xff3366ccu, 0x001DC500u | 7u};
    kiv_trace_view_options o;
    memset(&o, 0, sizeof o);
    o.width = kiv_size_spec{KIV_SIZE_FIXED, in.number(900.0f)};
    o.height = in.number(400.0f);
    o.row_height = in.number(30.0f);
    o.markers = (shape & 2) ? markers : nullptr;
    o.marker_count = (int32_t)(in.u8() % 4);
    o.links = (shape & 4) ? links : nullptr;
    o.link_count = (int32_t)(in.u8() % 5);
    o.colors = (shape & 8) ? colors : nullptr;
    o.color_count = (int32_t)(in.u8() % 3);
    if (o.marker_count > 3) o.marker_count = 3;
    if (o.link_count > 4) o.link_count = 4;
    if (o.color_count > 2) o.color_count = 2;
    kiv_trace_viewport view = {trace_fuzz_time(in), trace_fuzz_time(in), in.number(500.0f), trace_fuzz_time(in),
                               trace_fuzz_time(in)};
    int32_t selected = (int32_t)(in.u8() % 60) - 5;
    kiv_ctx_set_display(ctx, 900, 420, (shape & 16) ? 1.5f : 1.0f);
    kiv_trace_span* span_data = (shape & 32) ? nullptr : spans.data();
    const int32_t span_count = (shape & 64) ? -(int32_t)spans.size() : (int32_t)spans.size();

    // The lanes and the hit test alone, over a layout of the caller's own making.
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_trace_layout layout;
    memset(&layout, 0, sizeof layout);
    layout.spans = spans.data();
    layout.span_count = (int32_t)spans.size();
    layout.tracks = tracks.data();
    layout.track_count = track_count;
    kiv_trace_layout_lanes(ctx, &layout, &o);
    layout.time_left = in.number(200.0f);
    layout.time_width = in.number(900.0f);
    layout.rows_top = in.number(100.0f);
    layout.row_height = in.number(30.0f);
    int32_t lane = 0;
    const int32_t hit = kiv_trace_hit_span(&layout, &view, in.number(900.0f), in.number(400.0f), &lane);
    if (hit >= (int32_t)spans.size() || hit < -1 || lane >= track_count || lane < -1) abort();
    kiv_ctx_end_frame(ctx);

    fuzz_events events = {900.0f, 420.0f, 8, {}};
    for (int32_t frames = 0; !in.empty() && frames < fuzz_frames_per_input;) {
        switch (in.u8() % 7) {
        case 0: events.feed(ctx, in, fuzz_key); break;
        case 1: events.feed(ctx, in, fuzz_move); break;
        case 2: events.feed(ctx, in, fuzz_button); break;
        case 3: events.feed(ctx, in, fuzz_wheel); break;
        case 4: kiv_input_key(ctx, 0, 0, (int32_t)(in.u8() % 16)); break;
        default: {
            frames++;
            kiv_ctx_begin_frame(ctx, (float)(in.u8() % 40) * 0.01f);
            const kiv_trace_view_result r =
                kiv_trace_view(ctx, "trace", (shape & 128) ? nullptr : tracks.data(), track_count, span_data,
                               span_count, (in.u8() & 1) ? &view : nullptr, &selected, &o);
            kiv_ctx_end_frame(ctx);
            const int32_t n = span_data && span_count > 0 ? span_count : 0;
            if (selected < -1 || selected >= n) abort();
            if (r.hovered_span < -1 || r.hovered_span >= n) abort();
            if (r.hovered_link < -1 || r.hovered_link >= (o.links ? o.link_count : 0)) abort();
            break;
        }
        }
    }
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_ctx_end_frame(ctx);
    }
    return 0;
}
