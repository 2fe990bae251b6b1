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

void BM_LoadAndFree5000Nodes(benchmark::State& state) {
    const std::string text = document_of_5000_nodes();
    for (auto _ : state) {
        kiv_doc_node* document = kiv_doc_load(text.data(), text.size(), nullptr, 0);
        if (!document) {
            state.SkipWithError("the document did not load");
            break;
        }
        kiv_doc_free(document);
    }
    state.SetItemsProcessed(state.iterations() * 5001);
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_LoadAndFree5000Nodes)->Unit(benchmark::kMillisecond);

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
