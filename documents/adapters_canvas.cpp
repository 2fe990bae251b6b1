// Adapters of the node editor's kinds. No property carries the caller's numbers, so
// nodes, pins and links act as number 0; the view and a node's position persist in the
// store under the node id.
#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/canvas/kiv_canvas.h"

// The editor stays open for the nodes that follow; the walk never calls its end.
int32_t kiv_adapt_node_editor_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_canvas_view* view = (kiv_canvas_view*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_canvas_view));
    return kiv_node_editor_begin(ctx, kiv_doc_node_id(node), view, (const kiv_node_editor_options*)props) & 0xFF;
}

// The node's x is its bound float; its y a float of its own in the scratch block.
int32_t kiv_adapt_node_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    float* x = kiv_doc_bound_float(ctx, store, node);
    float* y = (float*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(float));
    return kiv_node_begin(ctx, 0, x, y, kiv_doc_node_text(node), (const kiv_node_options*)props) & 0xFF;
}

int32_t kiv_adapt_node_input(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_node_pin(ctx, 0, kiv_doc_node_text(node), (const kiv_node_pin_options*)props, 0) & 0xFF;
}

int32_t kiv_adapt_node_output(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_node_pin(ctx, 0, kiv_doc_node_text(node), (const kiv_node_pin_options*)props, 1) & 0xFF;
}

// A content area always opens a level (a neutral one outside a node) for its children.
int32_t kiv_adapt_node_content_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_node_content_begin(ctx);
    return 1;
}

void kiv_adapt_node_content_end(kiv_ctx* ctx) { kiv_node_content_end(ctx); }

int32_t kiv_adapt_node_link(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    return kiv_node_link(ctx, 0, 0, 0) & 0xFF;
}
