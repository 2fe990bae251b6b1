// Adapters of the data displays' kinds. A document gives a chart no series, so the
// line and bar charts only reserve their space.

#include "internal.h"
#include "doc/generated/kind_adapters.h"
#include "widgets/data/kiv_data.h"

int32_t kiv_adapt_line_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_xy_chart_doc(ctx, kiv_doc_node_id(node), nullptr, (const kiv_chart_options*)props, 0);
    return 0;
}

int32_t kiv_adapt_bar_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_xy_chart_doc(ctx, kiv_doc_node_id(node), nullptr, (const kiv_chart_options*)props, 1);
    return 0;
}

// The donut's slices live in the node's persistent scratch block, one float per option
// of its label, so a document donut shows empty slices until the host fills them.
int32_t kiv_adapt_donut_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* labels = kiv_doc_node_options(node, &count);
    const char* id = kiv_doc_node_id(node);
    float* values = (float*)kiv_doc_scratch(ctx, store, node, count);
    kiv_donut_chart(ctx, id, values, labels, count, (const kiv_chart_options*)props);
    return 0;
}

int32_t kiv_adapt_gauge(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_gauge(ctx, kiv_doc_node_text(node), kiv_doc_node_number(node, "value"), kiv_doc_node_number(node, "size"));
    return 0;
}

// A document meter has no parts: it shows the total and the "Free" entry.
int32_t kiv_adapt_pattern_meter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* id = kiv_doc_node_id(node);
    const int32_t shown =
        kiv_pattern_meter(ctx, id, (const kiv_pattern_part*)kiv_bind_scratch(store, id, 0), 0,
                          (const kiv_pattern_meter_options*)props);
    return shown >= 0 ? 1 : 0;
}
