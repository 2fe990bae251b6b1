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

// The options come from the label; the chosen index is the node's bound int.
int32_t kiv_adapt_select(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* options = kiv_doc_node_options(node, &count);
    return kiv_select(ctx, kiv_doc_node_id(node), (const char**)options, count, kiv_doc_bound_int(ctx, store, node),
                      (const kiv_select_options*)props) &
           0xFF;
}

// One flag per option: the first is the node's bound bool (a host byte bound to it
// reads and is written as that flag), the others live at their own places in the
// node's scratch block. The widget reads them as one array in the frame; a flag is
// written back only when it changed, as the block may be another kind's record under
// the same id.
int32_t kiv_adapt_multi_select(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* options = kiv_doc_node_options(node, &count);
    uint8_t* first = kiv_doc_bound_bool(ctx, store, node);
    uint8_t* kept = (uint8_t*)kiv_doc_scratch(ctx, store, node, count > 0 ? count : 1);
    if (!kept || count <= 0) count = 0;
    uint8_t* flags = count > 0 ? (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)count) : nullptr;
    for (int32_t i = 0; i < count; i++) flags[i] = i == 0 ? *first : kept[i];
    const int result =
        kiv_multi_select(ctx, kiv_doc_node_id(node), options, count, flags, (const kiv_multi_select_options*)props);
    for (int32_t i = 0; i < count; i++) {
        uint8_t* to = i == 0 ? first : kept + i;
        if (flags[i] != *to) *to = flags[i];
    }
    return result & 0xFF;
}

// The option list is the trail; what the bar reports is a record, not an event.
int32_t kiv_adapt_path_bar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    int32_t count = 0;
    const char* const* segments = kiv_doc_node_options(node, &count);
    kiv_path_bar(ctx, kiv_doc_node_id(node), segments, count, (const kiv_path_bar_options*)props);
    return 0;
}

int32_t kiv_adapt_date_range_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_date_range* range = (kiv_date_range*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_date_range));
    return kiv_date_range_picker(ctx, kiv_doc_node_id(node), range, (const kiv_date_range_picker_options*)props) &
           0xFF;
}

// Scratch blocks of the calendars: the shown month, and the event and task arrays,
// which a document passes empty.
constexpr int32_t kDocMonthViewBlock = 12, kDocMonthEventsBlock = 48;
constexpr int32_t kDocWeekEventsBlock = 32, kDocGanttTasksBlock = 48;
constexpr int32_t kDocQueryNodesBlock = 80, kDocQueryFieldsBlock = 32;

// The calendar settles its shown month every frame (year 0 becomes this month, years
// are kept in range), but the node's block may be shared with another kind's record
// under the same id: the month is written back only when the user moved it.
int32_t kiv_adapt_month_calendar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_date* kept = (kiv_date*)kiv_doc_scratch(ctx, store, node, kDocMonthViewBlock);
    kiv_date view = kept ? *kept : kiv_date{0, 0, 0};
    const kiv_calendar_event* events =
        (const kiv_calendar_event*)kiv_doc_scratch(ctx, store, node, kDocMonthEventsBlock);
    const kiv_month_calendar_result r =
        kiv_month_calendar(ctx, kiv_doc_node_id(node), &view, events, 0, (const kiv_month_calendar_options*)props);
    if (kept && r.month_changed) *kept = view;
    return 0;
}

// The current week; a clicked event's index counts as one event, none as none.
int32_t kiv_adapt_week_calendar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const int32_t first = kiv_kit_item_count(ctx);
    const kiv_date this_week = {0, 0, 0};
    kiv_week_event* events = (kiv_week_event*)kiv_doc_scratch(ctx, store, node, kDocWeekEventsBlock);
    const int32_t clicked =
        kiv_week_calendar(ctx, kiv_doc_node_id(node), &this_week, events, 0, (const kiv_week_calendar_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return clicked >= 0 ? 1 : 0;
}

// No start and no days: the chart shows its task list header over an empty timeline.
int32_t kiv_adapt_gantt(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const int32_t first = kiv_kit_item_count(ctx);
    const kiv_date start = {0, 0, 0};
    kiv_gantt_task* tasks = (kiv_gantt_task*)kiv_doc_scratch(ctx, store, node, kDocGanttTasksBlock);
    const int32_t clicked =
        kiv_gantt(ctx, kiv_doc_node_id(node), tasks, 0, &start, 0, (const kiv_gantt_options*)props);
    kiv_doc_keep_ltr(ctx, first);
    return clicked >= 0 ? 1 : 0;
}

// A document holds no fields to query: the node keeps its values and shows nothing.
int32_t kiv_adapt_query_builder(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    kiv_doc_bound_int(ctx, store, node);
    kiv_doc_scratch(ctx, store, node, kDocQueryNodesBlock);
    kiv_doc_scratch(ctx, store, node, kDocQueryFieldsBlock);
    return 0;
}

// Dialogs and sheets open while the node's bound bool is set; their close button and
// Esc clear it.
int32_t kiv_adapt_dialog_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_flag_begin(ctx, node, store, props, kiv_dialog_begin);
}

void kiv_adapt_dialog_end(kiv_ctx* ctx) { kiv_dialog_end(ctx); }

int32_t kiv_adapt_dialog_footer_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_dialog_footer_begin(ctx);
    return 1;
}

void kiv_adapt_dialog_footer_end(kiv_ctx* ctx) { kiv_dialog_footer_end(ctx); }

int32_t kiv_adapt_sheet_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_flag_begin(ctx, node, store, props, kiv_sheet_begin);
}

void kiv_adapt_sheet_end(kiv_ctx* ctx) { kiv_sheet_end(ctx); }
