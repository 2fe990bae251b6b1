// Adapters of the data displays' kinds. A document gives a chart no series, so the
// line and bar charts only reserve their space.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/data/kiv_data.h"
#include "widgets/data/internal.h"

int32_t kiv_adapt_line_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_xy_chart_doc(ctx, kiv_doc_node_id(node), nullptr, (const kiv_chart_options*)props, 0);
    return 0;
}

int32_t kiv_adapt_bar_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_xy_chart_doc(ctx, kiv_doc_node_id(node), nullptr, (const kiv_chart_options*)props, 1);
    return 0;
}

// The donut's slices live in the node's one persistent scratch block (256 bytes: 64
// floats), one float per option of its label, so a document donut shows empty slices
// until the host fills them. The slices past the 64th have no float there: they count
// as 0 from a frame copy, and nothing is read past the block.
int32_t kiv_adapt_donut_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    constexpr int32_t kBlockValues = 64;
    int32_t count = 0;
    const char* const* labels = kiv_doc_node_options(node, &count);
    const char* id = kiv_doc_node_id(node);
    const float* values = (const float*)kiv_doc_scratch(ctx, store, node, 0);
    if (values && count > kBlockValues) {
        float* all = (float*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(float));
        if (all) memcpy(all, values, kBlockValues * sizeof(float));
        values = all;
    }
    kiv_donut_chart(ctx, id, values, labels, count, (const kiv_chart_options*)props);
    return 0;
}

int32_t kiv_adapt_gauge(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_gauge(ctx, kiv_doc_node_text(node), kiv_doc_node_number(node, "value"), kiv_doc_node_number(node, "size"));
    return 0;
}

// A document meter has no parts: it shows the total and the "Free" entry.
int32_t kiv_adapt_pattern_meter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* id = kiv_doc_node_id(node);
    const int32_t shown =
        kiv_pattern_meter(ctx, id, (const kiv_pattern_part*)kiv_bind_scratch(store, id, 0), 0,
                          (const kiv_pattern_meter_options*)props);
    return shown >= 0 ? 1 : 0;
}

// A document gives a sankey its nodes (the option list) but no flows: the nodes stand
// in one column, 2 px high.
int32_t kiv_adapt_sankey(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* names = kiv_doc_node_options(node, &count);
    const char* id = kiv_doc_node_id(node);
    const int32_t clicked = kiv_sankey(ctx, id, names, count, (const kiv_sankey_flow*)kiv_doc_scratch(ctx, store, node, 0), 0,
                                       (const kiv_sankey_options*)props);
    return clicked >= 0 ? 1 : 0;
}

// A document gives a candlestick no candles and no overlay array (its overlay count
// counts nothing): an empty price axis. One event while a candle is hovered.
int32_t kiv_adapt_candlestick(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_candlestick(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_candlestick_options*)props) >= 0 ? 1 : 0;
}

// No rings from a document: the centre text and caption alone.
int32_t kiv_adapt_activity_rings(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* id = kiv_doc_node_id(node);
    const int32_t clicked = kiv_activity_rings(ctx, id, (const kiv_chart_item*)kiv_doc_scratch(ctx, store, node, 0), 0,
                                               (const kiv_activity_rings_options*)props);
    return clicked >= 0 ? 1 : 0;
}

// A document gives these charts no data: the radar shows the web of the label's
// pieces, the funnel nothing, the split bar its empty track. Each asks for the node's
// scratch block, as every chart of a document does, though none reads it.
int32_t kiv_adapt_radar_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* axes = kiv_doc_node_options(node, &count);
    const void* scratch = kiv_doc_scratch(ctx, store, node, 0);
    return kiv_radar_chart(ctx, kiv_doc_node_id(node), (const kiv_chart_series*)scratch, 0, axes, count,
                           (const kiv_radar_chart_options*)props) >= 0 ? 1 : 0;
}

int32_t kiv_adapt_funnel(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const void* scratch = kiv_doc_scratch(ctx, store, node, 0);
    return kiv_funnel(ctx, kiv_doc_node_id(node), (const kiv_chart_item*)scratch, 0,
                      (const kiv_funnel_options*)props) >= 0 ? 1 : 0;
}

int32_t kiv_adapt_split_bar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const void* scratch = kiv_doc_scratch(ctx, store, node, 0);
    return kiv_split_bar(ctx, kiv_doc_node_id(node), (const kiv_chart_item*)scratch, 0,
                         (const kiv_split_bar_options*)props) >= 0 ? 1 : 0;
}

// A document table has no columns (the node's scratch block is its column array, with
// a count of 0), so its cells are plain boxes. Its result only says the table is open:
// reported as an event it would be the last event of every frame.
int32_t kiv_adapt_table_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* id = kiv_doc_node_id(node);
    kiv_table_begin(ctx, id, (const kiv_table_column*)kiv_bind_scratch(store, id, 24), 0,
                    (const kiv_table_options*)props);
    return 0;
}

const void* kiv_doc_table_mark(kiv_ctx* ctx) { return ctx ? kiv_table_current(ctx) : nullptr; }

void kiv_doc_tables_end_to(kiv_ctx* ctx, const void* mark) {
    if (!ctx) return;
    // Only tables opened inside the walk are ended: when the marked one is no longer on
    // the chain (the host ended it from a callback), nothing here is ours to close.
    const kiv_table_frame* f = kiv_table_current(ctx);
    while (f && f != mark) f = f->previous;
    if (f != mark) return;
    while (kiv_table_current(ctx) != mark) kiv_table_end(ctx);
}

// A document grid has no columns and no rows of its own: the header band and "No rows".
// The bound int takes both visible-row outputs, so it reads the end row. The grid
// stays open for the nodes after it; the walk ends it.
int32_t kiv_adapt_data_grid_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t* rows = kiv_doc_bound_int(ctx, store, node);
    kiv_data_grid_begin(ctx, kiv_doc_node_id(node), kiv_doc_scratch(ctx, store, node, 0), 0, rows, rows,
                        (const kiv_grid_options*)props);
    return 0;
}

// Every row of a document grid is row 0: one id, one stripe phase, one selection entry.
int32_t kiv_adapt_data_grid_row(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    return kiv_data_grid_row(ctx, 0) ? 1 : 0;
}

int32_t kiv_adapt_data_grid_cell(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_data_grid_cell(ctx);
    return 0;
}

const void* kiv_doc_grid_mark(kiv_ctx* ctx) { return ctx ? kiv_grid_current(ctx) : nullptr; }

// A tree table open over the grid ends with it, so its rows and menu stop with the grid.
void kiv_doc_grids_end_to(kiv_ctx* ctx, const void* mark) {
    if (!ctx) return;
    const kiv_grid_frame* f = kiv_grid_current(ctx);
    if (!f || f == mark) return;
    if (kiv_tree_table_current_frame(ctx)) kiv_tree_table_end(ctx);
    else kiv_data_grid_end(ctx);
}

// A document holds no nodes: the tree table is its grid's header band over "No rows",
// the scratch block standing in for both arrays. The walk ends it with its grid.
int32_t kiv_adapt_tree_table_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    void* scratch = kiv_doc_scratch(ctx, store, node, 0);
    kiv_tree_table_begin(ctx, kiv_doc_node_id(node), (const kiv_grid_column*)scratch, 0, (kiv_tree_node*)scratch, 0,
                         (const kiv_tree_table_options*)props);
    return 0;
}

int32_t kiv_adapt_tree_table_row(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_tree_table_row(ctx);
    return 0;
}

int32_t kiv_adapt_tree_table_name(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    const char* text = kiv_doc_node_text(node);
    kiv_tree_table_name(ctx, text, text);
    return 0;
}

// The row menu of the tree table whose id is the node's: shown while the table opened
// it, the node it opened on written to the bound int.
int32_t kiv_adapt_tree_table_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    return kiv_tree_table_menu_begin(ctx, kiv_doc_node_id(node), kiv_doc_bound_int(ctx, store, node)) ? 1 : 0;
}

void kiv_adapt_tree_table_menu_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

// The rows and cells of the table the last table_begin node opened; without one they
// do nothing (a cell text still stands where it is).
int32_t kiv_adapt_table_row(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    return kiv_table_row(ctx, kiv_doc_node_checked(node)) ? 1 : 0;
}

int32_t kiv_adapt_table_group_row(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_table_group_row(ctx, kiv_doc_bound_bool(ctx, store, node), (const kiv_table_group_row_options*)props)
               ? 1
               : 0;
}

int32_t kiv_adapt_table_cell(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_table_cell(ctx);
    return 0;
}

int32_t kiv_adapt_table_cell_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_table_cell_text(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_table_reveal_row(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_table_reveal_row(ctx, 0);
    return 0;
}

// The shown text is both the caption and the value.
int32_t kiv_adapt_readout(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* text = kiv_doc_node_text(node);
    kiv_readout(ctx, text, text, (const kiv_readout_options*)props);
    return 0;
}

int32_t kiv_adapt_dot_display(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_dot_display(ctx, kiv_doc_node_text(node), (const kiv_dot_display_options*)props);
    return 0;
}

// A document heatmap is a grid of the node's rows x cols cells over the node's
// scratch block (256 bytes: 64 values). A bigger grid reads no values at all, every
// cell 0, rather than past the block. The widget holds a frame copy of every cell, so
// a grid of more than 256 x 256 cells (a huge or infinite number in the document) is
// shown with at most 256 on each side.
int32_t kiv_adapt_heatmap(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    constexpr int64_t kBlockValues = 64;
    constexpr int32_t kMostPerSide = 256;
    int32_t rows = kiv_doc_node_int(node, "rows"), cols = kiv_doc_node_int(node, "cols");
    if (rows > 0 && cols > 0 && (int64_t)rows * cols > (int64_t)kMostPerSide * kMostPerSide) {
        if (rows > kMostPerSide) rows = kMostPerSide;
        if (cols > kMostPerSide) cols = kMostPerSide;
    }
    const float* values = (const float*)kiv_doc_scratch(ctx, store, node, 0);
    if ((int64_t)rows * cols > kBlockValues) values = nullptr;
    return kiv_heatmap(ctx, kiv_doc_node_id(node), values, rows, cols, (const kiv_heatmap_options*)props) >= 0 ? 1 : 0;
}

// A document calendar has no days: the legend alone, from a start of year 0, month 0,
// day 0 (which the day numbers carry back into the year before).
int32_t kiv_adapt_calendar_heatmap(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_date start = {0, 0, 0};
    const float* values = (const float*)kiv_doc_scratch(ctx, store, node, 0);
    return kiv_calendar_heatmap(ctx, kiv_doc_node_id(node), &start, values, 0,
                                (const kiv_calendar_heatmap_options*)props) >= 0
               ? 1
               : 0;
}

// A document treemap and waffle have no items: an empty box and an empty grid.
int32_t kiv_adapt_treemap(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_chart_item* none = (const kiv_chart_item*)kiv_doc_scratch(ctx, store, node, 0);
    return kiv_treemap(ctx, kiv_doc_node_id(node), none, 0, (const kiv_treemap_options*)props) >= 0 ? 1 : 0;
}

int32_t kiv_adapt_waffle(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_chart_item* none = (const kiv_chart_item*)kiv_doc_scratch(ctx, store, node, 0);
    return kiv_waffle(ctx, kiv_doc_node_id(node), none, 0, (const kiv_waffle_options*)props) >= 0 ? 1 : 0;
}

// The knob edits the float the store keeps for the node over 0..1, under the node's id;
// a change is the node's event.
int32_t kiv_adapt_knob(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_knob(ctx, kiv_doc_node_id(node), kiv_doc_bound_float(ctx, store, node), 0.0f, 0.0f,
                    (const kiv_knob_options*)props)
               ? 1
               : 0;
}

// The fader edits the float the store keeps for the node over 0..1, as the knob does;
// a document fader has neither ticks nor meter levels.
int32_t kiv_adapt_fader(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_fader(ctx, kiv_doc_node_id(node), kiv_doc_bound_float(ctx, store, node), 0.0f, 0.0f,
                     (const kiv_fader_options*)props)
               ? 1
               : 0;
}

// A document event track has no storage of its own: capacity 0 over the node's scratch
// block, so the bound int, its count, reads 0 after the first frame and nothing is added.
int32_t kiv_adapt_event_track(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* times = (double*)kiv_doc_scratch(ctx, store, node, 0);
    kiv_event_track(ctx, kiv_doc_node_id(node), times, kiv_doc_bound_int(ctx, store, node), 0, 0.0, 0.0,
                    (const kiv_event_track_options*)props);
    return 0;
}

// A one-channel meter whose amplitude is the first float of the node's scratch block,
// silent until the host writes one there.
int32_t kiv_adapt_level_meter(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const float* level = (const float*)kiv_doc_scratch(ctx, store, node, 1);
    return kiv_level_meter(ctx, kiv_doc_node_id(node), level, 1, (const kiv_level_meter_options*)props) ? 1 : 0;
}

// A document flame graph has no spans, so it shows "No spans". Its view is a whole
// kiv_flame_view in the node's scratch block (the widget writes the scroll as well as
// the window), and its selection the bound int, which reads -1 after the first frame.
int32_t kiv_adapt_flame_graph(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* view = (kiv_flame_view*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_flame_view));
    kiv_flame_graph(ctx, kiv_doc_node_id(node), nullptr, 0, view,
                    kiv_doc_bound_int(ctx, store, node), (const kiv_flame_graph_options*)props);
    return 0;
}

// A document scatter chart has no series: axes over 0..1 with no points.
int32_t kiv_adapt_scatter_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_scatter_chart(ctx, kiv_doc_node_id(node), nullptr, 0, (const kiv_scatter_chart_options*)props) >= 0 ? 1
                                                                                                                  : 0;
}

// A document bar list has no rows; the scratch block stands in for the item array.
int32_t kiv_adapt_bar_list(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_chart_item* items = (const kiv_chart_item*)kiv_doc_scratch(ctx, store, node, 0);
    return kiv_bar_list(ctx, kiv_doc_node_id(node), items, 0, (const kiv_bar_list_options*)props) >= 0 ? 1 : 0;
}

// The node's "value" is a share of the full scale: the range is 0..0, widened to 0..1.
// A document gives no band array, so band_count has nothing to count.
int32_t kiv_adapt_radial_gauge(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_radial_gauge(ctx, kiv_doc_node_id(node), kiv_doc_node_number(node, "value"), 0.0f, 0.0f,
                     (const kiv_radial_gauge_options*)props);
    return 0;
}

// The tags live in the node's bound text; the store's own buffer has no capacity in
// the frame it is made, so the first frame shows no tags.
int32_t kiv_adapt_tag_input(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    return kiv_tag_input(ctx, kiv_doc_node_id(node), text.buffer, text.capacity, (const kiv_tag_input_options*)props)
               ? 1
               : 0;
}

// A document has no card array: the scratch block stands in with a count of 0, so the
// grid is empty and no change is ever reported.
int32_t kiv_adapt_radio_cards(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_radio_card* cards = (const kiv_radio_card*)kiv_doc_scratch(ctx, store, node, 0);
    return kiv_radio_cards(ctx, kiv_doc_node_id(node), cards, 0, kiv_doc_bound_int(ctx, store, node),
                           (const kiv_radio_cards_options*)props)
               ? 1
               : 0;
}

// A document dot chart has no series and no samples: the dot grid, the axis over the
// options' x range (0..1 unless it increases) and a y range of min..max (0..1 when they
// are equal). The scratch block stands in for the series array.
int32_t kiv_adapt_dot_chart(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_dot_series* none = (const kiv_dot_series*)kiv_doc_scratch(ctx, store, node, 0);
    kiv_dot_chart(ctx, kiv_doc_node_id(node), none, 0, 0, (const kiv_dot_chart_options*)props);
    return 0;
}

// A document histogram has no buckets. Its brush pair is the first two f64 slots of the
// node's scratch block, so a host can set a brush to show; with no buckets the widget
// never moves it.
int32_t kiv_adapt_time_histogram(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    double* slots = (double*)kiv_doc_scratch(ctx, store, node, 24);
    kiv_time_histogram_doc(ctx, kiv_doc_node_id(node), slots ? &slots[0] : nullptr, slots ? &slots[1] : nullptr,
                           (const kiv_time_histogram_options*)props);
    return 0;
}
