// Adapters of the basic widgets' kinds: buttons, text fields, and the containers that
// are always open (boxes, rows, columns, scroll areas, button groups).

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/kit.h"

namespace {

// The text fields take the node id as their name, so an edit survives text changes;
// their result bits are reported as they are.
using field_fn = int32_t (*)(kiv_ctx*, const char*, char*, int32_t, const kiv_input_options*);

int32_t text_field(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props, field_fn field) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    return field(ctx, kiv_doc_node_id(node), text.buffer, text.capacity, (const kiv_input_options*)props) & 0xFF;
}

} // namespace

int32_t kiv_adapt_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    // The id is the shown text's: a new text starts a fresh button state.
    return kiv_button(ctx, kiv_doc_node_text(node), (const kiv_button_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_icon_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    // The shown text is the glyph; a tooltip tells same-glyph buttons apart.
    return kiv_icon_button(ctx, kiv_doc_node_text(node), (const kiv_button_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_input(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return text_field(ctx, node, store, props, kiv_input);
}

// Clearable, "Search" until the document names a placeholder, a magnifier in front.
int32_t kiv_adapt_search(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return text_field(ctx, node, store, props, kiv_search);
}

int32_t kiv_adapt_textarea(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return text_field(ctx, node, store, props, kiv_textarea);
}

int32_t kiv_adapt_box_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_box_begin(ctx, (const kiv_box_options*)props);
    return 1;
}

int32_t kiv_adapt_row_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_row_begin(ctx, (const kiv_box_options*)props);
    return 1;
}

int32_t kiv_adapt_column_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_column_begin(ctx, (const kiv_box_options*)props);
    return 1;
}

int32_t kiv_adapt_scroll_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_scroll_begin(ctx, (const kiv_scroll_options*)props);
    return 1;
}

void kiv_adapt_parent_end(kiv_ctx* ctx) { kiv_item_parent_pop(ctx); }

int32_t kiv_adapt_button_group_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_button_group_begin(ctx);
    return 1;
}

void kiv_adapt_button_group_end(kiv_ctx* ctx) { kiv_button_group_end(ctx); }
