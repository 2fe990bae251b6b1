// Adapters of the text-engine and code-view kinds: the code block, the markdown text,
// the code editor over the node's bound text, and the requests that other nodes leave
// for the editor named by their id.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/textviews/kiv_textviews.h"

int32_t kiv_adapt_code_block(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    kiv_code_block_ltr(ctx, id ? id : "", kiv_doc_node_text(node), (const kiv_code_block_options*)props);
    return 0;
}

// The node reports nothing: a document host sees neither link clicks nor task toggles.
int32_t kiv_adapt_markdown(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_markdown(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node), (const kiv_markdown_options*)props);
    return 0;
}

int32_t kiv_adapt_code_editor(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    kiv_code_editor_ltr(ctx, kiv_doc_node_id(node), text.buffer, (uint64_t)text.capacity,
                        (const kiv_code_editor_options*)props);
    return 0;
}

int32_t kiv_adapt_code_editor_find(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_code_editor_find(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_code_editor_goto(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_code_editor_goto(ctx, kiv_doc_node_id(node), 0, 0);
    return 0;
}

int32_t kiv_adapt_code_editor_select(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_code_editor_select(ctx, kiv_doc_node_id(node), 0, 0);
    return 0;
}

// The node's one text buffer would serve as both pattern and sample text, so it is
// passed with no capacity and the tester draws nothing.
int32_t kiv_adapt_regex_tester(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    kiv_regex_tester(ctx, kiv_doc_node_id(node), text.buffer, 0, text.buffer, 0,
                     (const kiv_regex_tester_options*)props);
    return 0;
}

// A document has no way to feed output: the terminal shows the node's block, a zeroed
// line-buffer record with no line storage, as an empty scrollback; the input still
// runs, and its submitted lines are dropped.
int32_t kiv_adapt_terminal(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* buffer = (kiv_line_buffer*)kiv_doc_scratch(ctx, store, node, 88);
    kiv_terminal(ctx, kiv_doc_node_id(node), buffer, (const kiv_terminal_options*)props);
    return 0;
}

// The node's block is its persistent format state; the bar uses its built-in style
// and tone lists, which a document cannot replace, whatever its counts say.
int32_t kiv_adapt_format_bar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* state = (kiv_format_state*)kiv_doc_scratch(ctx, store, node, 24);
    kiv_format_bar_options o{};
    if (props) o = *(const kiv_format_bar_options*)props;
    o.styles = nullptr;
    o.colors = nullptr;
    return kiv_format_bar(ctx, kiv_doc_node_id(node), state, &o);
}

int32_t kiv_adapt_json_view(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    return kiv_json_view(ctx, id ? id : "", kiv_doc_node_text(node), (const kiv_json_view_options*)props) & 0xFF;
}

// A node has one text, shown as both sides: a document diff shows no changes.
int32_t kiv_adapt_diff_view(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    const char* text = kiv_doc_node_text(node);
    kiv_diff_view(ctx, id ? id : "", text, text, (const kiv_diff_view_options*)props);
    return 0;
}
