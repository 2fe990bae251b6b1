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

