// Adapters of the kinds that show state rather than edit it: alerts and banners,
// badges, avatars, metrics and empty states, progress, meters, rings and spinners,
// timeline items, the checklist, the confirm popover and the skeleton group. Progress,
// the ring and the spinner take their numbers from the node's numeric properties,
// which read as 0 when absent.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/kit.h"

int32_t kiv_adapt_alert(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_alert(ctx, kiv_doc_node_text(node), (const kiv_alert_options*)props) & 0xFF;
}

int32_t kiv_adapt_banner(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_with_flag(kiv_doc_bound_bool(ctx, store, node), [&](bool* visible) {
        return kiv_banner(ctx, kiv_doc_node_text(node), visible, (const kiv_banner_options*)props);
    });
}

int32_t kiv_adapt_badge(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_badge(ctx, kiv_doc_node_text(node), (const kiv_badge_options*)props);
    return 0;
}

int32_t kiv_adapt_avatar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_avatar(ctx, kiv_doc_node_text(node), (const kiv_avatar_options*)props);
    return 0;
}

// A document cannot give sparkline values, so spark_count draws no sparkline.
int32_t kiv_adapt_metric(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* text = kiv_doc_node_text(node);
    kiv_metric(ctx, text, text, (const kiv_metric_options*)props);
    return 0;
}

int32_t kiv_adapt_empty_state(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_empty_state(ctx, kiv_doc_node_text(node), (const kiv_empty_state_options*)props) ? 1 : 0;
}

int32_t kiv_adapt_expandable_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_expandable_text(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node),
                               (const kiv_expandable_text_options*)props) &
           0xFF;
}

int32_t kiv_adapt_progress(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_progress(ctx, kiv_doc_node_number(node, "value"), (const kiv_progress_options*)props);
    return 0;
}

int32_t kiv_adapt_meter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    const char* text = kiv_doc_node_text(node);
    kiv_meter(ctx, text, 0.0f, 0.0f, text);
    return 0;
}

int32_t kiv_adapt_progress_ring(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_progress_ring(ctx, kiv_doc_node_text(node), kiv_doc_node_number(node, "value"),
                      kiv_doc_node_number(node, "size"));
    return 0;
}

// The score 0..4 is the report.
int32_t kiv_adapt_password_strength(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    return kiv_password_strength(ctx, kiv_doc_node_text(node));
}

// A size of 0 (absent) leaves the spinner its default.
int32_t kiv_adapt_spinner(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_spinner(ctx, kiv_doc_node_number(node, "size"), (const kiv_spinner_options*)props);
    return 0;
}

// State 0: nothing to show, the room kept.
int32_t kiv_adapt_status_spinner(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_status_spinner(ctx, kiv_doc_node_id(node), 0, (const kiv_status_spinner_options*)props) & 0xFF;
}

int32_t kiv_adapt_timeline_item(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_timeline_item(ctx, kiv_doc_node_text(node), (const kiv_timeline_item_options*)props);
    return 0;
}

// Without items the checklist reports -1 every frame; passed on, -1 would fire the
// node each frame, so a clicked index reports 1 and none 0.
int32_t kiv_adapt_checklist(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_checklist_item* items = (kiv_checklist_item*)kiv_doc_scratch(ctx, store, node, 32);
    return kiv_checklist(ctx, kiv_doc_node_id(node), items, 0, (const kiv_checklist_options*)props) >= 0 ? 1 : 0;
}

// Opened like any popover named by the node id (popover_open, popover_toggle).
int32_t kiv_adapt_confirm_popover(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_confirm_popover(ctx, kiv_doc_node_id(node), (const kiv_confirm_popover_options*)props) ? 1 : 0;
}

// A leaf whose group stays open for the nodes that follow it.
int32_t kiv_adapt_skeleton_group_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_skeleton_group_begin(ctx, (const kiv_skeleton_group_options*)props);
    return 0;
}
