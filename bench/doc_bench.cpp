// Layout documents: loading and freeing a large document, and the per-frame cost of
// bound values, which every bound adapter looks up by id every frame.
#include "documents/kiv_documents.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A column of 100 rows, each holding 49 leaves of a few kinds with typical members:
// 1 + 100 × 50 = 5,001 nodes.
std::string document_of_5000_nodes() {
    std::string text = "{\"meta\":{\"theme\":\"Nord\"},\"root\":{\"type\":\"column\",\"id\":\"main\",\"gap\":\"@md\",\"kids\":[";
    for (int row = 0; row < 100; row++) {
        if (row) text += ',';
        text += "{\"type\":\"row\",\"gap\":8,\"width\":\"fill\",\"bg\":\"#1e293b\",\"kids\":[";
        for (int i = 0; i < 49; i++) {
            if (i) text += ',';
            std::string id = "\"n" + std::to_string(row) + "_" + std::to_string(i) + "\"";
            switch (i % 3) {
            case 0:
                text += "{\"type\":\"button\",\"id\":" + id +
                        ",\"text\":\"Save\",\"variant\":\"KIV_BUTTON_PRIMARY\",\"tooltip\":\"Save the file\"}";
                break;
            case 1: text += "{\"type\":\"checkbox\",\"id\":" + id + ",\"label\":\"Enabled\",\"disabled\":false}"; break;
            default: text += "{\"type\":\"label\",\"text\":\"Status\",\"width\":120}"; break;
            }
        }
        text += "]}";
    }
    text += "]}}";
    return text;
}

// Loads and frees the document once an iteration; false when it did not load.
bool load_and_free(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        kiv_doc_node* document = kiv_doc_load(text.data(), text.size(), nullptr, 0);
        if (!document) {
            state.SkipWithError("the document did not load");
            return false;
        }
        kiv_doc_free(document);
    }
    return true;
}

void BM_LoadAndFree5000Nodes(benchmark::State& state) {
    const std::string text = document_of_5000_nodes();
    if (!load_and_free(state, text)) return;
    state.SetItemsProcessed(state.iterations() * 5001);
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_LoadAndFree5000Nodes)->Unit(benchmark::kMillisecond);

// One column of n buttons, the shape that grows the longest arrays: the column's
// children and the reader's element array. The time per node stays flat from 1,000
// to 100,000 nodes when the arrays grow by doubling and only when full (with a
// reallocation per appended child it grows with n, and under the sanitizers, whose
// realloc always copies, 16,000 buttons took half a minute).
void BM_LoadSiblings(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    std::string text = "{\"type\":\"column\",\"children\":[";
    for (int32_t i = 0; i < n; i++) text += std::string(i ? "," : "") + "{\"type\":\"button\",\"text\":\"Save\"}";
    text += "]}";
    if (!load_and_free(state, text)) return;
    state.SetItemsProcessed(state.iterations() * (n + 1));
    state.counters["ns_per_node"] =
        benchmark::Counter((double)(n + 1) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadSiblings)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 200 ids bound to host variables (ints, bools and texts), then one frame's lookups:
// each id fetched the way its adapter fetches it.
void BM_BoundLookups200PerFrame(benchmark::State& state) {
    kiv_bind_store* store = kiv_bind_store_create();
    static int32_t ints[200];
    static uint8_t bools[200];
    static char texts[200][64];
    std::string ids[200];
    for (int i = 0; i < 200; i++) {
        ids[i] = "settings.field_" + std::to_string(i);
        if (i % 3 == 0) kiv_bind_int(store, ids[i].c_str(), &ints[i]);
        if (i % 3 == 1) kiv_bind_bool(store, ids[i].c_str(), &bools[i]);
        if (i % 3 == 2) kiv_bind_text(store, ids[i].c_str(), texts[i], sizeof texts[i]);
    }
    for (auto _ : state) {
        for (int i = 0; i < 200; i++) {
            const char* id = ids[i].c_str();
            if (i % 3 == 0) benchmark::DoNotOptimize(kiv_bind_int_ptr(store, id));
            if (i % 3 == 1) benchmark::DoNotOptimize(kiv_bind_bool_ptr(store, id));
            if (i % 3 == 2) benchmark::DoNotOptimize(kiv_bind_text_buffer(store, id));
        }
    }
    state.SetItemsProcessed(state.iterations() * 200);
    kiv_bind_store_free(store);
}
BENCHMARK(BM_BoundLookups200PerFrame);

} // namespace
