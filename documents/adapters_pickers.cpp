// Adapters of the picker kinds. Value-keeping pickers take the node id as their name,
// so the value and the popup survive a change of the shown text.
#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/kit.h"
#include "widgets/pickers/kiv_pickers.h"

// The date lives in the node's scratch block; without a store it is a zeroed record of
// the frame, so the picker shows its placeholder and picks nothing lasting.
int32_t kiv_adapt_date_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* id = kiv_doc_node_id(node);
    kiv_date* date = (kiv_date*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_date));
    return kiv_date_picker(ctx, id, date, (const kiv_date_picker_options*)props) & 0xFF;
}

// The hour is the node's bound int; the minute needs a place of its own, the node's
// scratch block (a frame value without a store).
int32_t kiv_adapt_time_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* id = kiv_doc_node_id(node);
    int32_t* hour = kiv_doc_bound_int(ctx, store, node);
    int32_t* minute = (int32_t*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(int32_t));
    return kiv_time_picker(ctx, id, hour, minute, (const kiv_time_picker_options*)props) & 0xFF;
}

// A document gives no remaining time: the tiles show zeros.
int32_t kiv_adapt_countdown(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const int32_t first = kiv_kit_item_count(ctx);
    kiv_countdown(ctx, kiv_doc_node_id(node), 0.0, (const kiv_countdown_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return 0;
}

// The cron text is the node's bound text; the picker's result record is not an event.
int32_t kiv_adapt_schedule_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    const uint64_t capacity = text.capacity > 0 ? (uint64_t)text.capacity : 0;
    kiv_schedule_picker(ctx, kiv_doc_node_id(node), text.buffer, capacity, (const kiv_schedule_options*)props);
    return 0;
}
