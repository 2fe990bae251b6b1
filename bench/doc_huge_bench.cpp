// A document may give a kind any size. Each kind that once cost seconds a frame at a
// huge size is emitted here at that size and at a window's size (700 px) in the same
// iteration: `x_huge` is huge / window, which stays near 1 when a frame costs what the
// window shows and not what the number says.
#include "documents/kiv_documents.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

struct huge_case {
    const char* kind;
    const char* property;
    const char* huge; // as JSON
};

constexpr huge_case kCases[] = {
    {"candlestick", "height", "3.4e38"}, {"time_histogram", "height", "1e20"},   {"dot_chart", "width", "1e9"},
    {"dot_chart", "height", "1e9"},      {"board_begin", "width", "1e9"},        {"board_begin", "height", "1e9"},
    {"node_editor_begin", "width", "1e9"}, {"node_editor_begin", "height", "1e9"}, {"voice_wave", "width", "1e9"},
    {"voice_note", "width", "1e9"},
};

kiv_doc_node* document(const huge_case& c, const char* value) {
    const std::string text = std::string("{\"type\":\"column\",\"children\":[{\"type\":\"") + c.kind +
                             "\",\"id\":\"k\",\"" + c.property + "\":" + value + "}]}";
    return kiv_doc_load(text.data(), text.size(), nullptr, 0);
}

// Nanoseconds of one frame that emits the document.
double frame_ns(kiv_ctx* ctx, kiv_doc_node* doc) {
    const auto t0 = std::chrono::steady_clock::now();
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_doc_emit(ctx, doc, nullptr);
    kiv_ctx_end_frame(ctx);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DocHugeAgainstWindowSize(benchmark::State& state) {
    const huge_case& c = kCases[state.range(0)];
    state.SetLabel(std::string(c.kind) + "." + c.property + "=" + c.huge);
    kiv_doc_node* huge = document(c, c.huge);
    kiv_doc_node* window = document(c, "700");
    kiv_ctx* huge_ctx = kiv_ctx_create(nullptr);
    kiv_ctx* window_ctx = kiv_ctx_create(nullptr);
    if (!huge || !window || !huge_ctx || !window_ctx) {
        state.SkipWithError("the document did not load");
    } else {
        kiv_ctx_set_display(huge_ctx, 1200, 900, 1.0f);
        kiv_ctx_set_display(window_ctx, 1200, 900, 1.0f);
        // Past the first frames, which lay out without last frame's rectangles.
        for (int i = 0; i < 3; i++) {
            frame_ns(huge_ctx, huge);
            frame_ns(window_ctx, window);
        }
        double huge_ns = 0.0, window_ns = 0.0;
        for (auto _ : state) {
            huge_ns += frame_ns(huge_ctx, huge);
            window_ns += frame_ns(window_ctx, window);
        }
        const double n = (double)state.iterations();
        state.counters["huge_us"] = huge_ns / n / 1000.0;
        state.counters["window_us"] = window_ns / n / 1000.0;
        if (window_ns > 0) state.counters["x_huge"] = huge_ns / window_ns;
    }
    kiv_ctx_destroy(huge_ctx);
    kiv_ctx_destroy(window_ctx);
    kiv_doc_free(huge);
    kiv_doc_free(window);
}
BENCHMARK(BM_DocHugeAgainstWindowSize)->DenseRange(0, (int)std::size(kCases) - 1)->Unit(benchmark::kMillisecond);

} // namespace
