// One frame of a layout document: a 500-node tree of rows, labels, buttons, fields and
// texts emitted through the walk and laid out, with a bindings store, as a host that
// shows a document does every frame. Reported per frame and per node.
#include "documents/kiv_documents.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Rows of ten leaves (label, button, input, text, separator, kbd, code, muted, link,
// icon button) under one scroll area, then labels until the tree has n nodes.
std::string document(int32_t n) {
    std::string json = R"({"type":"scroll","height":"grow","children":[)";
    int32_t nodes = 1, row = 0;
    while (nodes + 11 <= n) {
        const std::string r = std::to_string(row++);
        if (row > 1) json += ",";
        json += R"({"type":"row","gap":6,"children":[)"
                R"({"type":"label","text":"Row )" + r + R"("},)"
                R"({"type":"button","id":"b)" + r + R"(","text":"Open )" + r + R"("},)"
                R"({"type":"input","id":"f)" + r + R"(","placeholder":"Value"},)"
                R"({"type":"text","text":"Some body text of the row"},)"
                R"({"type":"separator"},)"
                R"({"type":"kbd","text":"Ctrl )" + r + R"("},)"
                R"({"type":"code","text":"x)" + r + R"("},)"
                R"({"type":"muted","text":"muted"},)"
                R"({"type":"link","text":"More )" + r + R"("},)"
                R"({"type":"icon_button","text":"\ue0a0","tooltip":"Copy )" + r + R"("}]})";
        nodes += 11;
    }
    for (; nodes < n; nodes++) json += R"(,{"type":"label","text":"Tail"})";
    return json + "]}";
}

int32_t count_nodes(const kiv_doc_node* node) {
    int32_t n = 1;
    for (int32_t i = 0; i < kiv_doc_node_child_count(node); i++) n += count_nodes(node->children[i]);
    return n;
}

void BM_DocEmitFrame(benchmark::State& state) {
    const std::string json = document((int32_t)state.range(0));
    char error[256];
    kiv_doc_node* doc = kiv_doc_load(json.c_str(), json.size(), error, sizeof error);
    if (!doc) {
        state.SkipWithError(error);
        return;
    }
    kiv_bind_store* store = kiv_bind_store_create();
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1280, 800, 1);
    // Warm-up frames make the store's slots and grow the context's arrays once.
    for (int warm = 0; warm < 3; warm++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_doc_emit(ctx, doc, store);
        kiv_ctx_end_frame(ctx);
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        benchmark::DoNotOptimize(kiv_doc_emit(ctx, doc, store));
        kiv_ctx_end_frame(ctx);
    }
    const int32_t nodes = count_nodes(doc);
    state.counters["nodes"] = (double)nodes;
    state.counters["time_per_node"] =
        benchmark::Counter((double)nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
    kiv_bind_store_free(store);
    kiv_doc_free(doc);
}
BENCHMARK(BM_DocEmitFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
