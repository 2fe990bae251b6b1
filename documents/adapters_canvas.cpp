// Adapters of the node editor's and the board's kinds. No property carries the
// caller's numbers, so nodes, pins, items and links act as number 0; the views, a
// node's position and an item's box persist in the store under the node id.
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

// ---- Board ----------------------------------------------------------------------------------

namespace {

// Scratch sizes of the board's blocks, each its own so that no other kind under the
// same id reads or writes them.
constexpr int32_t kBoardViewBlock = 51;
constexpr int32_t kBoardRectBlock = 52;
constexpr int32_t kBoardMenuBlock = 53;

} // namespace

// The board stays open for the items and connectors that follow; the walk never calls
// its end.
int32_t kiv_adapt_board_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_canvas_view* view = (kiv_canvas_view*)kiv_doc_scratch(ctx, store, node, kBoardViewBlock);
    return kiv_board_begin(ctx, kiv_doc_node_id(node), view, (const kiv_board_options*)props) & 0xFF;
}

// A document's item stays open for the nodes after it, up to the next item: that one
// closes it first.
int32_t kiv_adapt_board_item_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_board_item_end(ctx);
    kiv_board_rect* rect = (kiv_board_rect*)kiv_doc_scratch(ctx, store, node, kBoardRectBlock);
    return kiv_board_item_begin(ctx, 0, rect, (const kiv_board_item_options*)props) & 0xFF;
}

int32_t kiv_adapt_board_link(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    return kiv_board_link(ctx, 0, 0, 0, (const kiv_board_link_options*)props) & 0xFF;
}

// The menu of the board whose id is the node's: shown, its target goes to the node's
// block (item, connector, canvas point).
int32_t kiv_adapt_board_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    kiv_board_menu_target target;
    if (!kiv_board_menu_begin(ctx, kiv_doc_node_id(node), &target)) return 0;
    *(kiv_board_menu_target*)kiv_doc_scratch(ctx, store, node, kBoardMenuBlock) = target;
    return 1;
}
