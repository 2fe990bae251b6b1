// Adapters of the containers that hold other nodes and open only some of the time:
// cards, split panes, reorder lists and swipe rows, the expandable card, the popups
// (menus, popovers, hover cards, context menus and the menus another widget opens),
// and the veil. A popup container opens its scope only while the popup is shown and
// otherwise reports 0, so the walk skips its children and its end.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/basic/internal.h"
#include "widgets/kit.h"
#include "widgets/pickers/kiv_pickers.h"

int32_t kiv_adapt_card_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    // A hoverable card's click is not reported: the walk reads no begin result.
    kiv_card_begin(ctx, (const kiv_card_options*)props);
    return 1;
}

// Every child goes into the first pane: the walk opens no second one.
int32_t kiv_adapt_split_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_split_begin(ctx, kiv_doc_node_id(node), kiv_doc_bound_float(ctx, store, node), (const kiv_split_options*)props);
    return 1;
}

void kiv_adapt_split_end(kiv_ctx* ctx) { kiv_split_end(ctx); }

// With a count of 0 every item is a plain row (no grip, not draggable).
int32_t kiv_adapt_reorder_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    kiv_reorder_begin(ctx, kiv_doc_node_id(node), (uint32_t*)kiv_doc_bound_int(ctx, store, node), 0);
    return 1;
}

void kiv_adapt_reorder_end(kiv_ctx* ctx) { kiv_reorder_end(ctx); }

int32_t kiv_adapt_reorder_item_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_reorder_item_begin(ctx, 0);
    return 1;
}

void kiv_adapt_reorder_item_end(kiv_ctx* ctx) { kiv_reorder_item_end(ctx); }

// No actions on either side: the node's scratch block stands for both empty lists.
int32_t kiv_adapt_swipe_item_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    const kiv_swipe_action* none = (const kiv_swipe_action*)kiv_doc_scratch(ctx, store, node, 24);
    kiv_swipe_item_begin(ctx, kiv_doc_node_id(node), none, 0, none, 0);
    return 1;
}

void kiv_adapt_swipe_item_end(kiv_ctx* ctx) { kiv_swipe_item_end(ctx); }

// Open, or still closing, the card's body takes the children; closed it is complete.
int32_t kiv_adapt_expandable_card_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_with_flag(kiv_doc_bound_bool(ctx, store, node), [&](bool* open) {
               return kiv_expandable_card_begin(ctx, kiv_doc_node_text(node), open,
                                                (const kiv_expandable_card_options*)props);
           }) != 0
               ? 1
               : 0;
}

void kiv_adapt_expandable_card_end(kiv_ctx* ctx) { kiv_expandable_card_end(ctx); }

// ---- Popups -------------------------------------------------------------------------------

int32_t kiv_adapt_hover_card_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_hover_card_begin(ctx, kiv_doc_node_id(node), (const kiv_hover_card_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_menu_begin(ctx, kiv_doc_node_text(node), (const kiv_menu_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_popover_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_popover_begin(ctx, kiv_doc_node_id(node), (const kiv_popover_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_user_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_user_menu_begin(ctx, kiv_doc_node_text(node), (const kiv_user_menu_options*)props) ? 1 : 0;
}

// The menu of the widget emitted before the node, opened at the pointer by a
// secondary press on it.
int32_t kiv_adapt_context_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    return kiv_context_menu_begin(ctx, kiv_doc_node_id(node)) ? 1 : 0;
}

// The separator menu of the path bar whose id is the node's; shown, it writes the
// segment it belongs to into the bound int.
int32_t kiv_adapt_path_bar_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    int32_t segment = -1;
    if (!kiv_path_bar_menu_begin(ctx, kiv_doc_node_id(node), &segment)) return 0;
    if (int32_t* bound = kiv_doc_bound_int(ctx, store, node)) *bound = segment;
    return 1;
}

// Closes the popup scope an open begin pushed; nothing when none is open.
void kiv_adapt_popup_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

// ---- Veil ---------------------------------------------------------------------------------

int32_t kiv_adapt_veil_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_with_flag(kiv_doc_bound_bool(ctx, store, node), [&](bool* revealed) {
        return kiv_veil_begin(ctx, kiv_doc_node_id(node), revealed, (const kiv_veil_options*)props);
    });
}

const void* kiv_doc_veil_mark(kiv_ctx* ctx) { return ctx ? kiv_veil_current(ctx) : nullptr; }

void kiv_doc_veils_end_to(kiv_ctx* ctx, const void* mark) {
    if (!ctx) return;
    // Only veils opened inside the walk are ended: when the marked one is no longer on
    // the chain (the host ended it from a callback), nothing here is ours to close.
    const void* v = kiv_veil_current(ctx);
    while (v && v != mark) v = kiv_veil_enclosing(v);
    if (v != mark) return;
    while (kiv_veil_current(ctx) != mark) kiv_veil_end(ctx);
}
