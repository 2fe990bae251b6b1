// The document walk: every node handed to its kind's adapter in pre-order, the events
// the adapters report summed and the last firing node's id left in the store; and the
// host's accessors to a tree (finding nodes, reading their fields, replacing the shown
// text, the option lists the adapters split from labels).

#include "internal.h"

#include <cmath>

namespace {

const char empty_text[] = "";

const char* or_empty(const char* text) { return text ? text : empty_text; }

int32_t emit_children(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store) {
    int32_t sum = 0;
    for (int32_t i = 0; i < node->child_count; i++) sum += kiv_doc_emit_node(ctx, node->children[i], store);
    return sum;
}

// Spaces and tabs around an option are not part of it.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A trimmed copy of [begin, end); "" (never null, never freed) when it cannot be made,
// so an adapter can hand every option to a widget.
char* option_copy(const char* begin, const char* end) {
    while (begin < end && is_blank(*begin)) begin++;
    while (end > begin && is_blank(end[-1])) end--;
    size_t n = (size_t)(end - begin);
    char* copy = (char*)malloc(n + 1);
    if (!copy) return (char*)empty_text;
    memcpy(copy, begin, n);
    copy[n] = 0;
    return copy;
}

const kiv_doc_number* find_number(const kiv_doc_node* node, const char* name) {
    if (!node || !name) return nullptr;
    for (int32_t i = 0; i < node->number_count; i++)
        if (strcmp(node->numbers[i].name, name) == 0) return &node->numbers[i];
    return nullptr;
}

// Compared as f32, so a value too small for an f32 counts as 0 and NaN as not 0.
bool number_is_set(const kiv_doc_number* n) { return n && (float)n->value != 0.0f; }

} // namespace

bool kiv_doc_option_is_shared(const char* option) { return option == empty_text; }

extern "C" {

int32_t kiv_doc_emit_node(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store) {
    // Every adapter builds into the context's frame: without one there is nothing to emit.
    if (!ctx || !node) return 0;
    const kiv_kind* kind = node->kind;
    if (!kind) return emit_children(ctx, node, store);
    if (kind->container & 0xFF) {
        // A container that opened nothing (a closed popup or disclosure) has no level
        // for its children to go into and none for its end to close.
        if (!kind->begin(ctx, node, store, node->props)) return 0;
        const void* tables = kiv_doc_table_mark(ctx);
        const void* grids = kiv_doc_grid_mark(ctx);
        const void* veils = kiv_doc_veil_mark(ctx);
        int32_t sum = emit_children(ctx, node, store);
        kiv_doc_veils_end_to(ctx, veils);
        kiv_doc_grids_end_to(ctx, grids);
        kiv_doc_tables_end_to(ctx, tables);
        kind->end(ctx);
        return sum;
    }
    int32_t r = kind->emit(ctx, node, store, node->props);
    if (r != 0 && store && node->id) store->last_fired = node->id;
    // A leaf's children follow it as its siblings in the layout.
    return r + emit_children(ctx, node, store);
}

int32_t kiv_doc_emit(kiv_ctx* ctx, kiv_doc_node* top, kiv_bind_store* store) {
    kiv_bind_clear_last_event(store);
    const void* tables = kiv_doc_table_mark(ctx);
    const void* grids = kiv_doc_grid_mark(ctx);
    const void* veils = kiv_doc_veil_mark(ctx);
    const int32_t sum = kiv_doc_emit_node(ctx, top, store);
    kiv_doc_veils_end_to(ctx, veils);
    kiv_doc_grids_end_to(ctx, grids);
    kiv_doc_tables_end_to(ctx, tables);
    return sum;
}

const char* kiv_bind_last_event(kiv_bind_store* store) { return store ? or_empty(store->last_fired) : empty_text; }

void kiv_bind_clear_last_event(kiv_bind_store* store) {
    if (store) store->last_fired = nullptr;
}

kiv_doc_node* kiv_doc_find(kiv_doc_node* node, const char* id) {
    if (!node || !id) return nullptr;
    if (node->id && strcmp(node->id, id) == 0) return node;
    for (int32_t i = 0; i < node->child_count; i++)
        if (kiv_doc_node* found = kiv_doc_find(node->children[i], id)) return found;
    return nullptr;
}

int32_t kiv_doc_set_text(kiv_doc_node* top, const char* id, const char* text) {
    kiv_doc_node* node = kiv_doc_find(top, id);
    if (!node) return 0;
    kiv_doc_node_set_text(node, text);
    return 1;
}

void kiv_doc_node_set_text(kiv_doc_node* node, const char* text) {
    if (!node) return;
    // Copied before the old override goes: the host may pass the text it read from
    // this node.
    char* copy = text && text[0] ? kiv_doc_strdup(text) : nullptr;
    free(node->text_override);
    node->text_override = copy;
}

const char* kiv_doc_node_text(const kiv_doc_node* node) {
    if (!node) return empty_text;
    return node->text_override ? node->text_override : or_empty(node->label);
}

const char* kiv_doc_node_id(const kiv_doc_node* node) { return node ? or_empty(node->id) : empty_text; }

const char* kiv_doc_node_name(const kiv_doc_node* node) { return kiv_doc_node_id(node); }

const char* kiv_doc_node_type(const kiv_doc_node* node) { return node ? or_empty(node->type) : empty_text; }

const char* kiv_doc_node_label(const kiv_doc_node* node) { return node ? or_empty(node->label) : empty_text; }

int32_t kiv_doc_node_child_count(const kiv_doc_node* node) { return node ? node->child_count : 0; }

const char* kiv_doc_theme(const kiv_doc_node* node) { return node ? or_empty(node->meta_theme) : empty_text; }

float kiv_doc_node_number(const kiv_doc_node* node, const char* name) {
    const kiv_doc_number* n = find_number(node, name);
    return n ? (float)n->value : 0.0f;
}

int32_t kiv_doc_node_checked(const kiv_doc_node* node) {
    return number_is_set(find_number(node, "checked")) || number_is_set(find_number(node, "value")) ? 1 : 0;
}

kiv_size_spec kiv_doc_node_size(const kiv_doc_node* node, const char* name) {
    if (!node || !name) return kiv_size_spec{KIV_SIZE_FIT, 0.0f};
    if (const kiv_doc_number* n = find_number(node, name)) return kiv_size_spec{KIV_SIZE_FIXED, (float)n->value};
    if (strcmp(name, "width") == 0 || strcmp(name, "height") == 0) return kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    return kiv_size_spec{KIV_SIZE_FIT, 0.0f};
}

void kiv_doc_node_split_options(kiv_doc_node* node) {
    if (!node || node->options) return;
    const char* label = or_empty(node->label);
    int32_t capacity = 0;
    for (const char* piece = label;;) {
        const char* bar = strchr(piece, '|');
        const char* end = bar ? bar : piece + strlen(piece);
        if (!kiv_doc_reserve_one(&node->options, node->option_count, &capacity, 8)) return;
        node->options[node->option_count++] = option_copy(piece, end);
        if (!bar) return;
        piece = bar + 1;
    }
}

const char* const* kiv_doc_node_options(kiv_doc_node* node, int32_t* count) {
    kiv_doc_node_split_options(node);
    if (count) *count = node ? node->option_count : 0;
    return node ? node->options : nullptr;
}

int32_t kiv_doc_zero_stub(void) { return 0; }

const char* kiv_doc_empty_text(void) { return empty_text; }

} // extern "C"
