// Adapters of the basic widgets' buttons, toggles and choices. The toggles take their
// id from the shown text, as the plain button does; the buttons that keep a value or a
// menu, and the choices over an option list, take the node id.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/kit.h"

namespace {

using toggle_fn = int (*)(kiv_ctx*, const char*, bool*, const kiv_toggle_options*);

int32_t toggle(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props, toggle_fn widget) {
    return kiv_doc_with_flag(kiv_doc_bound_bool(ctx, store, node), [&](bool* flag) {
        return widget(ctx, kiv_doc_node_text(node), flag, (const kiv_toggle_options*)props);
    });
}

} // namespace

int32_t kiv_adapt_checkbox(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return toggle(ctx, node, store, props, kiv_checkbox);
}

int32_t kiv_adapt_switch(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return toggle(ctx, node, store, props, kiv_switch);
}

// A radio node stands for option 0 of its int: nodes sharing an id form one choice
// that a host reads as "option 0 or not".
int32_t kiv_adapt_radio(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_radio(ctx, kiv_doc_node_text(node), kiv_doc_bound_int(ctx, store, node), 0,
                     (const kiv_toggle_options*)props) &
           0xFF;
}

int32_t kiv_adapt_chip(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_with_flag(kiv_doc_bound_bool(ctx, store, node), [&](bool* flag) {
        return kiv_chip(ctx, kiv_doc_node_text(node), flag, (const kiv_chip_options*)props);
    });
}

// The first option's byte is the bound bool; the others sit at their own index in the
// node's scratch block, which always has room for the widget's largest group, so a
// change in the number of options keeps every byte where it was. The widget reads and
// writes one contiguous array, gathered here and written back after it.
int32_t kiv_adapt_toggle_group(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* labels = kiv_doc_node_options(node, &count);
    const int32_t n = count < KIV_TOGGLE_GROUP_MAX ? count : KIV_TOGGLE_GROUP_MAX;
    if (n < 1) return 0;
    uint8_t* first = kiv_doc_bound_bool(ctx, store, node);
    uint8_t* rest = (uint8_t*)kiv_doc_scratch(ctx, store, node, KIV_TOGGLE_GROUP_MAX);
    uint8_t* on = (uint8_t*)kiv_arena_alloc(ctx, KIV_TOGGLE_GROUP_MAX);
    if (!first || !rest || !on) return 0;
    on[0] = *first;
    memcpy(on + 1, rest + 1, (size_t)(n - 1));
    const int changed = kiv_toggle_group(ctx, kiv_doc_node_id(node), labels, n, on,
                                         (const kiv_toggle_group_options*)props);
    if (on[0] != *first) *first = on[0];
    memcpy(rest + 1, on + 1, (size_t)(n - 1));
    return changed & 0xFF;
}

int32_t kiv_adapt_segmented(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* labels = kiv_doc_node_options(node, &count);
    if (count < 1) return 0;
    const kiv_segmented_options* o = (const kiv_segmented_options*)props;
    return kiv_segmented(ctx, kiv_doc_node_id(node), labels, o ? o->icons : nullptr, count,
                         kiv_doc_bound_int(ctx, store, node), 0, o ? o->size : 0, o ? o->full_width : 0) &
           0xFF;
}

int32_t kiv_adapt_tabs(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_choice(ctx, node, store, props, kiv_tabs);
}

int32_t kiv_adapt_menu_item(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_menu_item(ctx, kiv_doc_node_text(node), (const kiv_menu_item_options*)props) & 0xFF;
}

int32_t kiv_adapt_nav_item(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_nav_item(ctx, kiv_doc_node_text(node), (const kiv_nav_item_options*)props) & 0xFF;
}

int32_t kiv_adapt_hold_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_hold_button(ctx, kiv_doc_node_text(node), (const kiv_hold_button_options*)props) & 0xFF;
}

int32_t kiv_adapt_confirm_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_confirm_button(ctx, kiv_doc_node_text(node), (const kiv_confirm_button_options*)props) & 0xFF;
}

// The option list is the menu; the main part and any menu item are one event.
int32_t kiv_adapt_split_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    int32_t count = 0;
    const char* const* items = kiv_doc_node_options(node, &count);
    return kiv_split_button(ctx, kiv_doc_node_text(node), items, count, (const kiv_split_button_options*)props) >= 0
               ? 1
               : 0;
}

// A document has no task to follow: the button stays idle.
int32_t kiv_adapt_status_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_status_button(ctx, kiv_doc_node_text(node), 0, (const kiv_status_button_options*)props) & 0xFF;
}

// The node id names the button, so its "copied" state survives a change of the text.
int32_t kiv_adapt_copy_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    return kiv_copy_button(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node)) & 0xFF;
}

// A document gives the dial no actions: its button opens and closes with no layer, and
// the index it returns, -1 for none, is an event only when it names an action.
int32_t kiv_adapt_speed_dial(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_doc_scratch(ctx, store, node, 1);
    const int32_t clicked =
        kiv_speed_dial(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_speed_dial_options*)props);
    return clicked >= 0 ? 1 : 0;
}
