// Adapters of the developer-tool kinds: the log view over a zeroed header, the hex view
// over a zeroed block as long as the node's bound text, the commit graph, the trace
// view, the waterfall, the problems panel, the test explorer, the stack trace, the
// pipeline, the keymap, the coverage table, the uptime panel and the feature-flag
// console without data, the request bar and response status over the bound values,
// the inspector with its rows, and the blame view and the graph view without lines or
// nodes.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/kit.h"

// The data is a zeroed scratch block of 256 bytes, so the view shows no more than that
// whatever capacity the host bound: nothing may be read past the block. The length is
// 0 (the empty state) until a text buffer exists under the node's id; asking for its
// capacity makes none. The selection lives in a scratch block of another size, so it
// never shares the data's bytes.
int32_t kiv_adapt_hex_view(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const uint8_t* data = (const uint8_t*)kiv_doc_scratch(ctx, store, node, 1);
    auto* view = (kiv_hex_selection*)kiv_doc_scratch(ctx, store, node, 33);
    const char* id = kiv_doc_node_id(node);
    uint64_t length = kiv_bind_text_capacity(store, id ? id : "");
    const uint64_t block = kiv_bind_scratch_size(1);
    if (length > block) length = block;
    if (!data) length = 0;
    const int32_t first = kiv_kit_item_count(ctx);
    kiv_hex_view(ctx, id ? id : "", data, length, view, (const kiv_hex_view_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return 0;
}

// A document cannot fill a log: the view gets a zeroed header that lasts as long as
// the node (no storage, so adds and the clear button do nothing) and shows its empty list.
static_assert(sizeof(kiv_log_buffer) <= 80 * 8, "the log header fits the node's scratch block");
int32_t kiv_adapt_log_view(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* log = (kiv_log_buffer*)kiv_doc_scratch(ctx, store, node, 80);
    const char* id = kiv_doc_node_id(node);
    const int32_t first = kiv_kit_item_count(ctx);
    kiv_log_view(ctx, id ? id : "", log, (const kiv_log_view_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return 0;
}

// No commits: the graph's frame with "No commits" in it.
int32_t kiv_adapt_commit_graph(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* commits = (const kiv_commit_graph_entry*)kiv_doc_scratch(ctx, store, node, 48);
    const char* id = kiv_doc_node_id(node);
    kiv_commit_graph(ctx, id ? id : "", commits, 0, (const kiv_commit_graph_options*)props);
    return 0;
}

// A document trace has no tracks and no spans, so it shows "No spans", and its
// selection is the bound int, which reads -1 after the first frame. Its viewport (the
// widget writes all five fields) is a block of a size of its own: a block of 40 values
// under the same id is also the now-playing card's track, whose texts are pointers, and
// the viewport's times must never be read as those.
constexpr int32_t kTraceViewportBlock = 41;
static_assert(sizeof(kiv_trace_viewport) <= kTraceViewportBlock * 8, "the viewport fits its block");
int32_t kiv_adapt_trace_view(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* view = (kiv_trace_viewport*)kiv_doc_scratch(ctx, store, node, kTraceViewportBlock);
    const char* id = kiv_doc_node_id(node);
    kiv_trace_view(ctx, id ? id : "", nullptr, 0, nullptr, 0, view, kiv_doc_bound_int(ctx, store, node),
                   (const kiv_trace_view_options*)props);
    return 0;
}

// No requests: the waterfall's frame with "No requests", its totals and legend. A node
// without an id gets the widget's own name.
int32_t kiv_adapt_waterfall(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    kiv_waterfall(ctx, id[0] ? id : nullptr, nullptr, 0, (const kiv_waterfall_options*)props);
    return 0;
}

// The panel stays open for the nodes that follow it (no kind closes it); the rows read
// it as the current inspector. No event.
int32_t kiv_adapt_inspector_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_inspector_begin(ctx, kiv_doc_node_id(node), (const kiv_inspector_options*)props);
    return 0;
}

int32_t kiv_adapt_prop_bool(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_prop_bool(ctx, kiv_doc_node_text(node), kiv_doc_bound_bool(ctx, store, node), (const kiv_prop_params*)props) &
           0xFF;
}

int32_t kiv_adapt_prop_int(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_prop_int(ctx, kiv_doc_node_text(node), kiv_doc_bound_int(ctx, store, node), (const kiv_prop_params*)props) &
           0xFF;
}

int32_t kiv_adapt_prop_float(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_prop_float(ctx, kiv_doc_node_text(node), kiv_doc_bound_float(ctx, store, node),
                          (const kiv_prop_params*)props) &
           0xFF;
}

int32_t kiv_adapt_prop_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    return kiv_prop_text(ctx, kiv_doc_node_text(node), text.buffer, text.capacity, (const kiv_prop_params*)props) & 0xFF;
}

// The colour has no binding: it lives in a block of the node's own, of a size no other
// kind asks for, so a node of another kind under the same id never reads it as its own
// data; it starts as transparent black and the picker writes it only when it is edited.
constexpr int32_t kPropColorBlock = 34;
int32_t kiv_adapt_prop_color(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* color = (kiv_color*)kiv_doc_scratch(ctx, store, node, kPropColorBlock);
    return kiv_prop_color(ctx, kiv_doc_node_text(node), color, (const kiv_prop_params*)props) & 0xFF;
}

// The choices are the pieces of the node's label; the bound int is the chosen index.
int32_t kiv_adapt_prop_enum(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* items = kiv_doc_node_options(node, &count);
    return kiv_prop_enum(ctx, kiv_doc_node_text(node), items, count, kiv_doc_bound_int(ctx, store, node),
                         (const kiv_prop_params*)props) &
           0xFF;
}

// One component, the bound float.
int32_t kiv_adapt_prop_vec(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_prop_vec(ctx, kiv_doc_node_text(node), kiv_doc_bound_float(ctx, store, node), 1,
                        (const kiv_prop_params*)props) &
           0xFF;
}

// The stages are the pieces of the label, without jobs: each shows the skipped status.
int32_t kiv_adapt_pipeline(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    int32_t count = 0;
    const char* const* stages = kiv_doc_node_options(node, &count);
    kiv_pipeline(ctx, kiv_doc_node_id(node), stages, count, nullptr, 0, (const kiv_pipeline_options*)props);
    return 0;
}

// No problems and no tests: each shows its toolbar and its empty state. The arrays are
// the node's scratch blocks, read for none of their entries.
int32_t kiv_adapt_problems(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* problems = (const kiv_problem*)kiv_doc_scratch(ctx, store, node, 48);
    kiv_problems(ctx, kiv_doc_node_id(node), problems, 0, (const kiv_problems_options*)props);
    return 0;
}

int32_t kiv_adapt_test_explorer(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const auto* tests = (const kiv_test_case*)kiv_doc_scratch(ctx, store, node, 32);
    kiv_test_explorer(ctx, kiv_doc_node_id(node), tests, 0, (const kiv_test_explorer_options*)props);
    return 0;
}

// No lines: the blame view's empty box. The kind names no commit map, so a click
// reports nothing and the node has no events.
int32_t kiv_adapt_blame(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    const kiv_blame_result r =
        kiv_blame(ctx, id ? id : "", nullptr, 0, nullptr, nullptr, 0, (const kiv_blame_options*)props);
    return r.clicked >= 0 ? 1 : 0;
}

// No nodes: the panel with "No nodes"; the selection stays in the widget's own state,
// so no scratch block is shared with other kinds under the node's id.
int32_t kiv_adapt_graph_view(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    const kiv_graph_view_result r =
        kiv_graph_view(ctx, id ? id : "", nullptr, 0, nullptr, 0, (const kiv_graph_view_options*)props);
    return r.clicked >= 0 || r.activated >= 0 ? 1 : 0;
}

// The method is the bound int and the URL the bound text; the result stays with the
// widget, so the host reads edits in the bound values and the node reports no event.
int32_t kiv_adapt_request_bar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text url = kiv_doc_bound_text_of(ctx, store, node);
    const int32_t capacity = url.buffer && url.capacity > 0 ? url.capacity : 0;
    kiv_request_bar(ctx, kiv_doc_node_id(node), kiv_doc_bound_int(ctx, store, node), url.buffer, (size_t)capacity,
                    (const kiv_request_bar_options*)props);
    return 0;
}

// No request yet: "No response", the node's "seconds" and 0 bytes.
int32_t kiv_adapt_response_status(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_response_status(ctx, 0, (double)kiv_doc_node_number(node, "seconds"), 0.0);
    return 0;
}

// No endpoints: the filter field over "No endpoints".
int32_t kiv_adapt_api_explorer(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_api_explorer(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_api_explorer_options*)props);
    return 0;
}

// No frames: the title and message over "No frames".
int32_t kiv_adapt_stack_trace(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_stack_trace(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_stack_trace_options*)props);
    return 0;
}

// No bindings and no category names: the filter segments without counts and plain
// caps. A clicked key is the node's event.
int32_t kiv_adapt_keymap(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    return kiv_keymap(ctx, id ? id : "", nullptr, 0, (const kiv_keymap_options*)props).key > 0 ? 1 : 0;
}

// No files: the "All files" row with its muted bar and dashes.
int32_t kiv_adapt_coverage(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    return kiv_coverage(ctx, id ? id : "", nullptr, 0, (const kiv_coverage_options*)props).file >= 0 ? 1 : 0;
}

// No services: an empty column.
int32_t kiv_adapt_uptime(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    return kiv_uptime(ctx, id ? id : "", nullptr, 0, (const kiv_uptime_options*)props).service >= 0 ? 1 : 0;
}

// No flags, the label's options as the environments: the filter, the columns and "No flags".
int32_t kiv_adapt_feature_flags(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* id = kiv_doc_node_id(node);
    int32_t env_count = 0;
    const char* const* envs = kiv_doc_node_options(node, &env_count);
    return kiv_feature_flags(ctx, id ? id : "", nullptr, 0, envs, env_count, (const kiv_feature_flags_options*)props)
                       .flag >= 0
               ? 1
               : 0;
}

// A document has no pairs to give the key-value editor, and an editor with nothing to
// edit would only show its draft row: the node stands in the document and draws nothing.
int32_t kiv_adapt_kv_editor(kiv_ctx*, kiv_doc_node*, kiv_bind_store*, void*) { return 0; }
