// Adapters of the navigation kinds: accordion sections and tree rows keep their open
// flag in the node's bound bool, so they stay open across frames; list items and
// contents anchors take the shown text.
#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/navigation/kiv_navigation.h"

int32_t kiv_adapt_accordion_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    return kiv_accordion_begin(ctx, kiv_doc_node_text(node), kiv_doc_bound_bool(ctx, store, node)) ? 1 : 0;
}

void kiv_adapt_accordion_end(kiv_ctx* ctx) { kiv_accordion_end(ctx); }

int32_t kiv_adapt_tree_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_flag_begin(ctx, node, store, props, kiv_tree_begin);
}

void kiv_adapt_tree_end(kiv_ctx* ctx) { kiv_tree_end(ctx); }

int32_t kiv_adapt_tree_clicked(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    return kiv_tree_clicked(ctx) ? 1 : 0;
}

int32_t kiv_adapt_list_item(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_list_item(ctx, kiv_doc_node_text(node), (const kiv_list_item_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_toc_anchor(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_toc_anchor(ctx, kiv_doc_node_text(node));
    return 0;
}

// A list of no rows: the node's children fill it, and the visible range written into
// the bound int is empty.
int32_t kiv_adapt_virtual_list_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    int32_t* range = kiv_doc_bound_int(ctx, store, node);
    kiv_virtual_list_begin(ctx, kiv_doc_node_id(node), 0, 0.0f, kiv_doc_node_size(node, "height"), range, range);
    return 1;
}

void kiv_adapt_virtual_list_end(kiv_ctx* ctx) { kiv_virtual_list_end(ctx); }
