// Data display: line and bar charts with annotations, donuts, gauges, pattern meters,
// scatter and bubble charts, radial gauges, a live bar list, a dot chart of a day's load and
// a time histogram with a brush, heatmaps, a treemap, waffles,
// a radar chart, a funnel, split bars, a budget sankey, activity rings, sparklines, price
// charts of candles (daily, and 200,000 minutes zoomed out into buckets), a
// grouped table, a table sorted from its header, a 10,000-row data grid, a file tree
// sorted and rearranged by drag and drop, readouts, dot displays, button groups, a tag
// input, radio cards and a code input.
#include "gallery.h"
#include "widgets/data/kiv_data.h"

#include <algorithm>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Builds a page of charts, tables, trees and input widgets over made-up data, one section function
// after another. Small series are computed again on every call, while larger sets are made once
// and kept in function statics, together with whatever the user can change. Widgets answer through
// return values or through pointers to those statics, and the section then usually turns the
// answer into the caption under its card. The two models have an order of their own: the grid is
// sorted, folded, drawn and then read back for its selection, and the tree takes in loaded
// children before drawing and applies moves after the table has ended.
constexpr int32_t kMonths = 12;
const char* const kMonthNames[kMonths] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct chart_data {
    float visits[kMonths], signups[kMonths], churn[kMonths], profit[kMonths];
};

// Uses formulas of the month number instead of a random source, so every call returns the same
// figures and the charts stay still between frames.
chart_data make_data() {
    chart_data d;
    for (int i = 0; i < kMonths; i++) {
        d.visits[i] = 62.0f + 18.0f * sinf((float)i * 0.6f) + 2.0f * (float)i;
        // The remainder adds an uneven jitter of 0, 2, 4, 1, 3 that repeats every five months; the
        // first month comes to 30 + 10 + 0 = 40.
        d.signups[i] = 30.0f + 10.0f * cosf((float)i * 0.5f) + (float)((i * 7) % 5);
        d.churn[i] = 8.0f + (float)((i * 5) % 7);
        // Swings between about -10 and 18, so some months fall below zero for the signed bar
        // chart: May is near -6.6.
        d.profit[i] = 14.0f * sinf((float)i * 0.9f + 0.4f) + 4.0f;
    }
    return d;
}

// In the calls below, kind 0 is used for the line and area charts and kind 1 for the bars.
void chart_card(kiv_ctx* ctx, const char* title, const char* id, const kiv_chart_series* series, int32_t count,
                const kiv_chart_options& o, uint8_t kind) {
    open_card(ctx, title, grow());
    kiv_xy_chart(ctx, id, series, count, &o, kind);
    kiv_item_close(ctx);
}

void charts(kiv_ctx* ctx) {
    // The series below hold pointers into this local, so it has to live until the last chart call
    // of the function.
    const chart_data d = make_data();
    const kiv_chart_series traffic[] = {{"Visits", d.visits, kMonths, 0}, {"Signups", d.signups, kMonths, 0}};
    const kiv_chart_series layers[] = {
        {"Visits", d.visits, kMonths, 0}, {"Signups", d.signups, kMonths, 0}, {"Churn", d.churn, kMonths, 0}};
    const kiv_chart_series profit[] = {{"Profit", d.profit, kMonths, 0}};
    static const kiv_chart_annotation marks[] = {
        {KIV_ANNOTATION_MARKER, 3.0, 0.0, "v2.0", "release", 1, 0},
        {KIV_ANNOTATION_MARKER, 8.0, 0.0, "outage", nullptr, 0, KIV_COLOR_TOKEN(KIV_PAL_DANGER)},
        {KIV_ANNOTATION_LINE, 0.0, 70.0, "target", nullptr, 0, 0},
        {KIV_ANNOTATION_POINT, 6.0, 0.0, "peak", nullptr, 1, 0},
    };
    // The shared marks are constant, but the peak has to sit on the data, so a copy gets its
    // height from the seventh month's visits, about 66.
    kiv_chart_annotation annotated[4];
    for (int i = 0; i < 4; i++) annotated[i] = marks[i];
    annotated[3].y = d.visits[6];

    // Holds the settings common to all charts here. Each chart copies it and changes the copy, so
    // no setting leaks into the next one.
    kiv_chart_options o{};
    o.labels = kMonthNames;
    o.label_count = kMonths;
    o.height = 180.0f;

    open_cards(ctx);
    kiv_chart_options line = o;
    line.annotations = annotated;
    line.annotation_count = 4;
    chart_card(ctx, "Line with annotations", "line", traffic, 2, line, 0);
    kiv_chart_options area = o;
    area.area = 1;
    area.smooth = 1;
    // Passes the same array with a count of 1, so only the visits are drawn.
    chart_card(ctx, "Smoothed area", "area", traffic, 1, area, 0);
    kiv_item_close(ctx);

    open_cards(ctx);
    // Stacked layers sit on the totals: a fixed range from 0 keeps the lowest in view.
    kiv_chart_options stacked = o;
    stacked.stacked = 1;
    stacked.min = 0;
    // High enough for the sum of the layers: visits stay below 102, signups below 44 and churn at
    // 14 or less, 160 together.
    stacked.max = 200;
    chart_card(ctx, "Stacked lines", "stacked", layers, 3, stacked, 0);
    kiv_chart_options dither = o;
    dither.dither = 1;
    dither.smooth = 1;
    chart_card(ctx, "Dithered fills", "dither", traffic, 2, dither, 0);
    kiv_item_close(ctx);

    open_cards(ctx);
    kiv_chart_options bars = o;
    // Points at the third mark, the target line, and takes just that one. Reordering the marks
    // would put a different one on the bars.
    bars.annotations = marks + 2;
    bars.annotation_count = 1;
    chart_card(ctx, "Grouped bars", "bars", traffic, 2, bars, 1);
    kiv_chart_options stack = o;
    stack.stacked = 1;
    chart_card(ctx, "Stacked bars", "stack", layers, 3, stack, 1);
    kiv_chart_options signed_bars = o;
    signed_bars.format = "%.0f%%";
    chart_card(ctx, "Bars below zero", "profit", profit, 1, signed_bars, 1);
    kiv_item_close(ctx);
}

void sparklines(kiv_ctx* ctx) {
    float series[3][32];
    for (int i = 0; i < 32; i++) {
        series[0][i] = sinf((float)i * 0.35f) + 0.02f * (float)i;
        // A jitter of 0 to 10 on a line that falls by 0.2 a step.
        series[1][i] = (float)((i * 37) % 11) - 0.2f * (float)i;
        // A bell with its peak of 1 at sample 16; ten samples to either side it is down to about
        // 0.08.
        series[2][i] = expf(-(float)((i - 16) * (i - 16)) / 40.0f);
    }
    open_card(ctx, "Sparklines", grow());
    const char* names[3] = {"Requests", "Errors", "Latency"};
    for (int k = 0; k < 3; k++) {
        open_row(ctx, 12);
        kiv_box_options label{};
        // A fixed width for the names makes the three lines start at the same x whatever the text.
        label.width = fixed(90);
        open_box(ctx, 0, label);
        text(ctx, names[k], 14);
        kiv_item_close(ctx);
        kiv_sparkline(ctx, series[k], 32, kiv_size_spec{KIV_SIZE_FIXED, 220}, 36, slot(kSeries + k));
        kiv_item_close(ctx);
    }
    caption(ctx, "Each line is scaled to its own range and ends in a dot.");
    kiv_item_close(ctx);
}

void proportions(kiv_ctx* ctx) {
    static const float spend[] = {1240, 860, 420, 310, 180};
    static const char* const categories[] = {"Rent", "Groceries", "Travel", "Fun", "Other"};
    static const float share[] = {54, 31, 15};
    open_cards(ctx);
    open_card(ctx, "Donut with legend", grow());
    kiv_chart_options money{};
    money.format = "$%.0f";
    money.height = 160;
    kiv_donut_chart(ctx, "spend", spend, categories, 5, &money);
    kiv_item_close(ctx);
    open_card(ctx, "Donut alone", fixed(240));
    kiv_chart_options percent{};
    percent.format = "%.0f%%";
    percent.height = 160;
    percent.no_legend = 1;
    kiv_donut_chart(ctx, "share", share, categories, 3, &percent);
    kiv_item_close(ctx);
    open_card(ctx, "Gauges", grow());
    open_row(ctx, 16);
    kiv_gauge(ctx, "CPU", 0.42f, 120);
    kiv_gauge(ctx, "Memory", 0.81f, 120);
    kiv_gauge(ctx, "Disk", 0.94f, 120);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);

    // The parts add up to 230 against a total of 256, so 26 are not accounted for by any part.
    static const kiv_pattern_part disk[] = {
        {"System", 42, 0, 0}, {"Applications", 96, 0, 0}, {"Photos", 60, 0, 0}, {"Mail", 20, 0, 0}, {"Other", 12, 0, 0}};
    static const kiv_pattern_part budget[] = {{"Salaries", 5.2f, 0, 0}, {"Cloud", 1.9f, 0, 0}, {"Office", 0.8f, 0, 0}};
    open_card(ctx, "Pattern meters", grow());
    kiv_pattern_meter_options capacity{};
    capacity.total = 256;
    capacity.unit = "GB";
    capacity.label = "Macintosh HD";
    kiv_pattern_meter(ctx, "disk", disk, 5, &capacity);
    // Sets no total, unlike the disk meter; only the parts themselves are given.
    kiv_pattern_meter_options spent{};
    spent.label = "Budget spent";
    spent.unit = "M";
    spent.format = "%.1f";
    spent.grayscale = 1;
    kiv_pattern_meter(ctx, "budget", budget, 3, &spent);
    caption(ctx, "Point at a segment or a legend entry, or focus a bar and use the arrow keys.");
    kiv_item_close(ctx);
}

// A month's budget as flows from income through the budget to spending and savings,
// and three goals as activity rings with a legend and a centre text.
void flows_and_rings(kiv_ctx* ctx) {
    // The flows refer to these by position, so inserting a name in the middle means renumbering
    // them.
    static const char* const nodes[] = {"Salary", "Freelance", "Budget", "Housing", "Living", "Savings",
                                        "Rent", "Utilities", "Groceries", "Transport", "Fun"};
    // Each entry is source, target and amount. The amounts balance at every inner node: the budget
    // takes in 4200 + 900 = 5100 and passes on 1850 + 2150 + 1100, the same sum.
    static const kiv_sankey_flow flows[] = {
        {0, 2, 4200}, {1, 2, 900},  {2, 3, 1850}, {2, 4, 2150}, {2, 5, 1100}, {3, 6, 1600},
        {3, 7, 250},  {4, 8, 820},  {4, 9, 430},  {4, 10, 900},
    };
    // Shares of a goal, where 1 is the goal met; the second one goes past it.
    static const kiv_chart_item goals[] = {{"Move", 0.82f, 0}, {"Exercise", 1.3f, 0}, {"Stand", 0.45f, 0}};
    open_cards(ctx);
    open_card(ctx, "Monthly budget", grow());
    kiv_sankey_options budget{};
    budget.format = "$%.0f";
    budget.height = 280;
    const int32_t clicked = kiv_sankey(ctx, "budget flows", nodes, 11, flows, 10, &budget);
    // Static, so the message about the last click stays until another click replaces it.
    static char picked[96] = "Point at a ribbon or a node; click one.";
    // One number reports both kinds of click: 0 to 10 is a node and 11 upwards is a flow. 13 is
    // flow 2, Budget to Housing. Flows must be tested first, because they would pass the node test
    // as well.
    if (clicked >= 11)
        snprintf(picked, sizeof picked, "Clicked the flow %s \xE2\x86\x92 %s.", nodes[flows[clicked - 11].from],
                 nodes[flows[clicked - 11].to]);
    else if (clicked >= 0)
        snprintf(picked, sizeof picked, "Clicked %s.", nodes[clicked]);
    caption(ctx, picked);
    kiv_item_close(ctx);
    open_card(ctx, "Activity rings", fixed(380));
    kiv_activity_rings_options rings{};
    rings.legend = 1;
    // Written out by hand to agree with the first goal's 0.82, so the two have to be changed
    // together.
    rings.center = "82%";
    rings.caption = "of goal";
    kiv_activity_rings(ctx, "goals", goals, 3, &rings);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// A two-series radar, a five-stage funnel and split bars, one drawn as the chat's
// context meter draws its bar.
void shares(kiv_ctx* ctx) {
    // The two value arrays below follow this order, six entries each.
    static const char* const skills[] = {"Speed", "Range", "Comfort", "Safety", "Price", "Space"};
    static const float city[] = {62, 38, 70, 84, 76, 45};
    static const float tourer[] = {81, 92, 66, 78, 41, 88};
    const kiv_chart_series cars[] = {{"City car", city, 6, 0}, {"Tourer", tourer, 6, 0}};
    open_cards(ctx);
    open_card(ctx, "Radar chart", grow());
    kiv_radar_chart_options radar{};
    radar.size = 220;
    kiv_radar_chart(ctx, "cars", cars, 2, skills, 6, &radar);
    caption(ctx, "Point near an axis: its spoke lights up and the nearest series shows its value.");
    kiv_item_close(ctx);
    static const kiv_chart_item stages[] = {
        {"Visited", 12840, 0}, {"Signed up", 4210, 0}, {"Activated", 2630, 0}, {"Subscribed", 940, 0}, {"Renewed", 610, 0}};
    open_card(ctx, "Funnel", grow());
    kiv_funnel(ctx, "signups", stages, 5, nullptr);
    kiv_item_close(ctx);
    kiv_item_close(ctx);

    // The last part gets a muted colour of its own so that it reads as unused space; the others
    // leave the colour at 0.
    static const kiv_chart_item context[] = {{"System", 3200, 0},
                                             {"Conversation", 41800, 0},
                                             {"Files", 22400, 0},
                                             {"Tools", 9100, 0},
                                             {"Free", 51500, KIV_COLOR_TOKEN(KIV_PAL_SURFACE_MUTED)}};
    static const kiv_chart_item storage[] = {{"Photos", 182, 0}, {"Apps", 96, 0}, {"Mail", 0, 0}, {"System", 41, 0}};
    open_card(ctx, "Split bars", grow());
    kiv_split_bar_options meter{};
    meter.height = 8;
    meter.no_legend = 1;
    kiv_split_bar(ctx, "ctx-bar", context, 5, &meter);
    kiv_split_bar_options disk{};
    disk.format = "%.0f GB";
    kiv_split_bar(ctx, "storage", storage, 4, &disk);
    caption(ctx, "The thin bar is the context meter's; point at a segment or an entry for its share.");
    kiv_item_close(ctx);
}

// A year of contributions, a week of latency by hour, a disk's treemap whose click
// selects a tile, and two waffles of shares.
void cell_charts(kiv_ctx* ctx) {
    // One row of 24 hours after another, so weekday d at hour h is entry d * 24 + h.
    static float days[365], latency[7 * 24];
    static bool filled = false;
    if (!filled) {
        // The remainder test leaves scattered days at zero. The rest get 0 to 8, so a day that
        // passes the test can still be empty.
        for (int i = 0; i < 365; i++) days[i] = (i * 37 + i / 9) % 11 > 4 ? (float)((i * 13) % 9) : 0.0f;
        // Only i % 24 goes into the wave, so each weekday has the same shape, from about 15 at
        // night to 105 near hour 11. The second remainder adds up to 12 to tell the days apart.
        for (int i = 0; i < 7 * 24; i++)
            latency[i] = 60.0f + 45.0f * sinf((float)(i % 24) * 0.26f - 1.2f) + (float)((i * 17) % 13);
        filled = true;
    }
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const hours[] = {"0h",  "1h",  "2h",  "3h",  "4h",  "5h",  "6h",  "7h",  "8h",  "9h",  "10h", "11h",
                                        "12h", "13h", "14h", "15h", "16h", "17h", "18h", "19h", "20h", "21h", "22h", "23h"};
    open_card(ctx, "A year of contributions", grow());
    const kiv_date start = {2025, 1, 1};
    kiv_calendar_heatmap_options year{};
    year.unit = "contributions";
    kiv_calendar_heatmap(ctx, "contributions", &start, days, 365, &year);
    kiv_item_close(ctx);
    open_card(ctx, "Latency by weekday and hour", grow());
    kiv_heatmap_options heat{};
    heat.row_labels = weekdays;
    heat.column_labels = hours;
    heat.format = "%.0f ms";
    kiv_heatmap(ctx, "latency", latency, 7, 24, &heat);
    kiv_item_close(ctx);

    static const kiv_chart_item disk[] = {{"Photos", 420, 0}, {"Video", 260, 0}, {"Mail", 96, 0}, {"Music", 60, 0},
                                          {"Code", 31, 0},    {"Docs", 12, 0},   {"Other", 5, 0}};
    // -1 means no tile. The treemap gets the address, and being static the choice outlives the
    // frame.
    static int32_t selected = -1;
    open_card(ctx, "Treemap", grow());
    kiv_treemap_options tree{};
    tree.height = 260;
    tree.format = "%.0f GB";
    tree.selected = &selected;
    kiv_treemap(ctx, "disk usage", disk, 7, &tree);
    caption(ctx, "Click a tile to select it; click it again to let it go.");
    kiv_item_close(ctx);

    static const kiv_chart_item budget[] = {{"Rent", 1200, 0}, {"Food", 640, 0}, {"Travel", 300, 0}, {"Savings", 460, 0}};
    // Three equal votes give shares of 33.3 percent each, which do not round to a sum of 100.
    static const kiv_chart_item votes[] = {{"Yes", 1, 0}, {"No", 1, 0}, {"Undecided", 1, 0}};
    open_cards(ctx);
    open_card(ctx, "Waffle", grow());
    kiv_waffle_options w{};
    w.format = "$%.0f";
    kiv_waffle(ctx, "monthly budget", budget, 4, &w);
    kiv_item_close(ctx);
    open_card(ctx, "Waffle of thirds", grow());
    kiv_waffle_options small{};
    small.cell = 12;
    kiv_waffle(ctx, "votes", votes, 3, &small);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// A striped, selectable table of two groups; a click selects a row.
void files_table(kiv_ctx* ctx) {
    // Each row below must add its cells in this order, and the 3 passed to begin is the length of
    // this array.
    static const kiv_table_column columns[] = {
        {"Name", {KIV_SIZE_GROW, 1}, KIV_TEXT_START, 0, 0},
        {"Size", {KIV_SIZE_FIXED, 110}, KIV_TEXT_RIGHT, 0, 0},
        {"Kind", {KIV_SIZE_FIXED, 120}, KIV_TEXT_START, 0, 0},
    };
    struct group {
        const char* title;
        const char* names[4];
        int32_t sizes[4];
        const char* kind;
    };
    static const group groups[] = {
        {"Documents", {"Report.pdf", "Notes.txt", "Budget.xlsx", "Letter.docx"}, {2048, 12, 96, 40}, "Document"},
        {"Images", {"Beach.jpg", "Logo.svg", "Scan.png", "Icon.ico"}, {3120, 8, 1540, 4}, "Image"},
    };
    // One fold flag per group, handed by address to the group row; both start open.
    static uint8_t open[2] = {1, 1};
    // A file number as computed below, so 1 is Notes.txt.
    static int32_t selected = 1;
    open_card(ctx, "Table with groups", grow());
    kiv_table_options o{};
    o.striped = 1;
    o.selectable = 1;
    kiv_table_begin(ctx, "files", columns, 3, &o);
    for (int g = 0; g < 2; g++) {
        kiv_table_group_row(ctx, &open[g], nullptr);
        kiv_table_cell_text(ctx, groups[g].title);
        // Tested after the group row has had its chance to change the flag. A folded group still
        // shows its heading and skips only its files.
        if (!open[g]) continue;
        // Selected by file, not by place: folding a group moves the rows after it.
        for (int i = 0; i < 4; i++) {
            // Logo.svg, second in the second group, is 1 * 4 + 1 = 5 whether or not the first
            // group is folded. The 4 is the length of the name and size arrays.
            const int32_t file = g * 4 + i;
            // The row is told whether it is selected before it reports a click, so the highlight
            // moves on the next frame.
            if (kiv_table_row(ctx, selected == file)) selected = file;
            kiv_table_cell_text(ctx, groups[g].names[i]);
            kiv_table_cell_textf(ctx, "%d KB", (int)groups[g].sizes[i]);
            kiv_table_cell_text(ctx, groups[g].kind);
        }
    }
    kiv_table_end(ctx);
    caption(ctx, "Click a group to fold it; Left and Right fold a focused group.");
    kiv_item_close(ctx);
}

// A table sorted by a click on a sortable column's header; the rows follow the sort.
void sorted_table(kiv_ctx* ctx) {
    static const kiv_table_column columns[] = {
        {"Name", {KIV_SIZE_GROW, 2}, KIV_TEXT_START, 1, 0},
        {"Size", {KIV_SIZE_FIXED, 110}, KIV_TEXT_END, 1, 1},
        {"Modified", {KIV_SIZE_FIXED, 150}, KIV_TEXT_START, 1, 1},
        {"Kind", {KIV_SIZE_FIXED, 110}, KIV_TEXT_START, 0, 0},
    };
    struct file {
        const char* name;
        int32_t size; // KB
        const char* modified; // ISO dates sort as text
        const char* kind;
    };
    static const file files[] = {
        {"Report.pdf", 2048, "2024-03-05", "Document"}, {"Beach.jpg", 3120, "2023-08-19", "Image"},
        {"Notes.txt", 12, "2024-05-30", "Text"},        {"Logo.svg", 8, "2022-11-02", "Image"},
        {"Budget.xlsx", 96, "2024-01-14", "Sheet"},
    };
    // Taken from the table itself, so added files are picked up by the sort and the loop alike.
    constexpr int32_t count = (int32_t)(sizeof files / sizeof files[0]);
    // Starts on the name column, ascending. The table gets the address and can change it, and as
    // the rows are ordered before that, they follow on the next frame.
    static kiv_table_sort sort = {0, 0};
    // Positions are sorted instead of the files, which leaves the constant table as it is.
    int32_t order[count];
    for (int32_t i = 0; i < count; i++) order[i] = i;
    // Descending swaps the two operands instead of negating the answer. A negated "less than"
    // would call equal files less than each other both ways round, which std::sort does not allow.
    std::sort(order, order + count, [](int32_t a, int32_t b) {
        const file& x = files[sort.descending ? b : a];
        const file& y = files[sort.descending ? a : b];
        if (sort.column == 1) return x.size < y.size;
        if (sort.column == 2) return strcmp(x.modified, y.modified) < 0;
        // Reached for column 0. The Kind column would end up here too, but it is not marked
        // sortable.
        return strcmp(x.name, y.name) < 0;
    });
    open_card(ctx, "Sortable table", grow());
    kiv_table_options o{};
    o.sort = &sort;
    kiv_table_begin(ctx, "sorted", columns, 4, &o);
    for (int32_t i = 0; i < count; i++) {
        const file& f = files[order[i]];
        kiv_table_row(ctx, 0);
        kiv_table_cell_text(ctx, f.name);
        kiv_table_cell_textf(ctx, "%d KB", (int)f.size);
        kiv_table_cell_text(ctx, f.modified);
        kiv_table_cell_text(ctx, f.kind);
    }
    kiv_table_end(ctx);
    char line[96];
    snprintf(line, sizeof line, "Sorted by %s, %s", columns[sort.column].title,
             sort.descending ? "descending" : "ascending");
    caption(ctx, line);
    kiv_item_close(ctx);
}

// A data grid of 10,000 rows: 1,000 folders of nine files each, as tree cells that
// fold; sorting by name or size orders the folders and the files inside each; the
// owner column is edited in place (double click, or Enter on the current row).
constexpr int32_t kGridFolders = 1000, kGridFiles = 9, kGridRows = kGridFolders * (1 + kGridFiles);
// Includes the terminating zero, so an owner has at most 31 bytes. The same size is given to the
// edit cell in data_grid.
constexpr int32_t kOwnerBytes = 32;

// Rows have a fixed number: folder f is row f * 10 and its files are the nine rows after it, so
// row / 10 gives the folder and row % 10 == 0 tells that it is one. Sorting and folding leave
// these numbers alone and only rebuild the two index lists. Each frame needs sort_rows when the
// sort has changed, then fold, then the grid, then keep_selection.
struct grid_model {
    char names[kGridRows][24];
    int32_t sizes[kGridRows]; // KB; a folder's is the sum of its files'
    char owners[kGridRows][kOwnerBytes];
    uint8_t open[kGridFolders];
    uint8_t chosen[kGridRows];   // by model row, so a selection follows its rows
    uint8_t selected[kGridRows]; // by shown row, the grid's bytes for this frame
    int32_t order[kGridRows];    // model rows, folders followed by their files, sorted
    int32_t shown[kGridRows];    // the order without the files of folded folders
    int32_t shown_count = 0;
    // The second one records what the order was last built for. Its column of -1 matches no
    // request, so the first frame always sorts and fills the order before fold reads it.
    kiv_grid_sort sort = {0, 0}, sorted = {-1, 0};

    grid_model() {
        static const char* const people[] = {"ana", "bo", "chen", "dev", "eli", "fay"};
        for (int32_t f = 0; f < kGridFolders; f++) {
            const int32_t row = f * (1 + kGridFiles);
            // 7919 and 1000 have no common factor, so the thousand folders get a thousand
            // different numbers out of order: 0, 919, 838 and so on.
            snprintf(names[row], sizeof names[row], "Folder %04d", (int)((f * 7919) % kGridFolders));
            sizes[row] = 0;
            snprintf(owners[row], kOwnerBytes, "%s", people[f % 6]);
            for (int32_t i = 1; i <= kGridFiles; i++) {
                // Within a folder the nine numbers differ, but the same names return in other
                // folders, which is why data_grid adds the row number to its labels.
                snprintf(names[row + i], sizeof names[row + i], "file-%d.txt", (int)((i * 5 + f) % 97));
                // Gives 1 to 4000; the first file of folder 0 is 978.
                sizes[row + i] = (f * 131 + i * 977) % 4000 + 1;
                // The folder's row was set to zero before the loop, so it ends up as the sum of
                // its nine files.
                sizes[row] += sizes[row + i];
                snprintf(owners[row + i], kOwnerBytes, "%s", people[(f + i) % 6]);
            }
            open[f] = f < 3 ? 1 : 0;
        }
        memset(chosen, 0, sizeof chosen);
    }
    // The single ordering rule for folders and for files. Equal sizes fall back to the name, and
    // names compare as text, so file-10 comes before file-5.
    bool before(int32_t a, int32_t b) const {
        const bool by_size = sort.column == 1;
        // Swapping the rows turns both the size and the name comparison round. The final tie rule
        // uses the unswapped a and b, so rows with equal keys stand in model order in either
        // direction.
        const int32_t x = sort.descending ? b : a, y = sort.descending ? a : b;
        if (by_size && sizes[x] != sizes[y]) return sizes[x] < sizes[y];
        const int c = strcmp(names[x], names[y]);
        return c != 0 ? c < 0 : a < b; // ties keep the model's order on every C runtime
    }
    // Sorts the folders first and then each folder's nine files in place behind it, so a file
    // never leaves its folder.
    void sort_rows() {
        int32_t folders[kGridFolders];
        for (int32_t f = 0; f < kGridFolders; f++) folders[f] = f * (1 + kGridFiles);
        std::sort(folders, folders + kGridFolders, [&](int32_t a, int32_t b) { return before(a, b); });
        int32_t n = 0;
        for (int32_t row : folders) {
            order[n++] = row;
            // Marks where this folder's files begin, before n moves past them; the sort below
            // works on just these nine places.
            int32_t* files = order + n;
            for (int32_t i = 1; i <= kGridFiles; i++) order[n++] = row + i;
            std::sort(files, files + kGridFiles, [&](int32_t a, int32_t b) { return before(a, b); });
        }
        // Stops data_grid from sorting again until a header changes the request.
        sorted = sort;
    }
    // Rebuilds the list of visible rows from the sorted order on every frame, because a tree cell
    // can change a fold flag at any time.
    void fold() {
        shown_count = 0;
        for (int32_t n = 0; n < kGridRows; n++) {
            const int32_t row = order[n];
            const int32_t folder = row / (1 + kGridFiles);
            // Folder rows always stay. With the first three folders open, as at the start, that
            // makes 1000 + 27 = 1027 rows.
            if (row % (1 + kGridFiles) == 0 || open[folder]) shown[shown_count++] = row;
        }
        // Translates the lasting selection into positions for this frame, so a selected file stays
        // selected when a sort or a fold moves it.
        for (int32_t r = 0; r < shown_count; r++) selected[r] = chosen[shown[r]];
    }
    // The way back from positions to rows. It must run while shown is still the list this frame's
    // grid was drawn from. Rows inside folded folders are not visited and so keep their selection.
    void keep_selection() {
        for (int32_t r = 0; r < shown_count; r++) chosen[shown[r]] = selected[r];
    }
};

void data_grid(kiv_ctx* ctx) {
    // About 700 KB, so it is allocated once instead of standing on the stack, and it is kept for
    // as long as the program runs.
    static grid_model* m = new grid_model();
    static const kiv_grid_column columns[] = {
        {"Name", 260, KIV_TEXT_START, 1, 0, 0, 0},
        {"Size", 120, KIV_TEXT_RIGHT, 1, 0, 0, 1},
        {"Owner", 160, KIV_TEXT_START, 0, 0, 1, 0},
        {"Kind", 120, KIV_TEXT_START, 0, 1, 2, 0},
    };
    static int32_t current = -1;
    // Compares the request with the last sort, so ten thousand rows are sorted only after a change
    // of column or direction.
    if (m->sorted.column != m->sort.column || m->sorted.descending != m->sort.descending) m->sort_rows();
    m->fold();

    open_card(ctx, "Data grid", grow());
    kiv_grid_options o{};
    o.height = fixed(420);
    o.striped = 1;
    o.selected = m->selected;
    o.sort = &m->sort;
    o.current = &current;
    int32_t first = 0, end = 0;
    // Reports the range of rows to build. Only those from first up to but not including end are
    // filled in, so the cost of a frame does not grow with the whole list.
    kiv_data_grid_begin_cols(ctx, "files", columns, 4, m->shown_count, &first, &end, &o);
    for (int32_t r = first; r < end; r++) {
        // From here on r is the place in the grid and row the number in the model; names, sizes
        // and fold flags all go by the latter.
        const int32_t row = m->shown[r];
        const bool folder = row % (1 + kGridFiles) == 0;
        kiv_data_grid_row(ctx, r);
        kiv_data_grid_cell(ctx);
        char label[40];
        // The row number makes the labels of equally named files differ: row 2 becomes
        // "file-10.txt##2".
        snprintf(label, sizeof label, "%s##%d", m->names[row], (int)row);
        // Files have nothing to fold and pass null. fold() has already run, so a folder opened
        // here shows its files on the next frame.
        uint8_t* open = folder ? &m->open[row / (1 + kGridFiles)] : nullptr;
        kiv_data_grid_tree_cell(ctx, label, folder ? 0 : 1, folder, open, folder ? KIV_ICON_FOLDER : nullptr);
        char size[24];
        snprintf(size, sizeof size, "%d KB", (int)m->sizes[row]);
        kiv_data_grid_cell_text(ctx, size);
        // Gets the model's own buffer, so an edit needs no copying back.
        kiv_data_grid_cell_edit(ctx, m->owners[row], kOwnerBytes);
        kiv_data_grid_cell_text(ctx, folder ? "Folder" : "Text");
    }
    kiv_data_grid_end(ctx);
    m->keep_selection();
    int32_t count = 0;
    // Adds up the bytes, which counts rows as long as each is 0 or 1. It goes over all rows, so
    // selected files in folded folders are included.
    for (int32_t r = 0; r < kGridRows; r++) count += m->chosen[r];
    char line[128];
    snprintf(line, sizeof line, "%d rows shown of %d, %d selected. Double-click an owner to edit it.",
             (int)m->shown_count, (int)kGridRows, (int)count);
    caption(ctx, line);
    kiv_item_close(ctx);
}

// A file tree whose folders load their children a moment after they are opened, with
// nodes dragged between folders and a context menu on the rows.
struct tree_model {
    // A fixed limit for nodes, names and folder flags alike. Nodes are never removed, so an index
    // names the same node for good.
    static constexpr int32_t kCapacity = 400;
    kiv_tree_node nodes[kCapacity];
    char names[kCapacity][32];
    uint8_t folder[kCapacity];
    int32_t count = 0;
    int32_t current = -1;
    // Folders that were opened and wait for their children, as node indices.
    int32_t waiting[64];
    int32_t waiting_count = 0;
    // One time for the whole queue, set again by each new request, so opening a second folder also
    // delays the first.
    double asked_at = 0.0;
    char status[96] = "Open a folder; drag files between folders; right-click a row.";

    // add() already needs the head of the top level, which is declared further down. That works
    // because default member values are set before the constructor body runs.
    tree_model() {
        const char* top[] = {"Documents", "Pictures", "Projects", "Music"};
        for (const char* name : top) add(-1, name, true);
        add(-1, "notes.txt", false);
        add(-1, "todo.md", false);
    }
    // Follows the sibling links to the end of a chain. An empty chain, given as -1, comes back as
    // -1.
    int32_t last_of(int32_t first) const {
        int32_t n = first;
        while (n >= 0 && nodes[n].next_sibling >= 0) n = nodes[n].next_sibling;
        return n;
    }
    // Appends a node at the end of its parent's children and returns its index, or -1 when the
    // arrays are full. A folder starts marked as lazy, that is with children still to be loaded.
    int32_t add(int32_t parent, const char* name, bool is_folder) {
        if (count == kCapacity) return -1;
        const int32_t n = count++;
        nodes[n] = {parent, -1, -1, is_folder ? (uint32_t)KIV_TREE_LAZY : 0u};
        snprintf(names[n], sizeof names[n], "%s", name);
        folder[n] = is_folder ? 1 : 0;
        link_inside(n, parent);
        return n;
    }
    // The chain head of a parent's children (-1: the top level, which starts at node 0).
    int32_t* head_of(int32_t parent) { return parent >= 0 ? &nodes[parent].first_child : &top; }
    // Expects the node's own sibling link to be -1, as add() leaves it, since it becomes the end
    // of the chain. Working on the head by address lets an empty folder and an empty top level
    // take the same path.
    void link_inside(int32_t n, int32_t parent) {
        nodes[n].parent = parent;
        int32_t* head = head_of(parent);
        if (*head < 0) *head = n;
        else nodes[last_of(*head)].next_sibling = n;
    }
    void deliver(kiv_ctx* ctx) {
        // Waits until 0.8 seconds have passed since the latest request, then serves all waiting
        // folders at once.
        if (waiting_count == 0 || kiv_ctx_time(ctx) - asked_at < 0.8) return;
        for (int32_t i = 0; i < waiting_count; i++) {
            const int32_t f = waiting[i];
            char name[32];
            // Cuts the parent's name to 12 characters so nested names stay short: "Documents
            // archive" gets a child called "Documents ar archive".
            snprintf(name, sizeof name, "%.12s archive", names[f]);
            add(f, name, true);
            for (int32_t k = 1; k <= 3; k++) {
                snprintf(name, sizeof name, "%.12s %d.txt", names[f], (int)k);
                add(f, name, false);
            }
            // Both flags go, so the folder no longer counts as loading or as still to be loaded.
            nodes[f].flags &= ~(uint32_t)(KIV_TREE_LOADING | KIV_TREE_LAZY);
        }
        waiting_count = 0;
    }
    void drop(const kiv_tree_table_result& r) {
        // The move can change which node comes first at the top level, so the returned head has to
        // replace the old one.
        top = kiv_tree_move(nodes, count, top, r.dropped, r.dropped_count, r.drop_target, (uint32_t)r.drop_place);
        // Opens the target so that nodes dropped into a closed folder do not vanish from sight.
        if (r.drop_place == KIV_TREE_DROP_INSIDE) nodes[r.drop_target].flags |= KIV_TREE_EXPANDED;
        snprintf(status, sizeof status, "Moved %d item%s %s %s.", (int)r.dropped_count, r.dropped_count == 1 ? "" : "s",
                 r.drop_place == KIV_TREE_DROP_INSIDE ? "into" : (r.drop_place == KIV_TREE_DROP_BEFORE ? "before" : "after"),
                 names[r.drop_target]);
    }
    // Folders first, then by name.
    static int32_t by_name(void* user, int32_t a, int32_t b) {
        const tree_model* m = (const tree_model*)user;
        // Decides before the names do, so a folder precedes a file whatever the two are called.
        if (m->folder[a] != m->folder[b]) return m->folder[a] ? -1 : 1;
        return strcmp(m->names[a], m->names[b]);
    }
    // Sorting relinks the chains, so the head of the top level is taken from the result, as in
    // drop().
    void sort() {
        top = kiv_tree_sort(nodes, count, top, by_name, this);
        snprintf(status, sizeof status, "Sorted every folder: folders first, then by name.");
    }
    // First node of the top level, or -1 while there is none. The table starts from it as its
    // root.
    int32_t top = -1;
};

// The user pointer is the tree model set as o.user; the names are looked up by the same index as
// the nodes.
const char* tree_label(void* user, int32_t n) { return ((tree_model*)user)->names[n]; }

void file_tree(kiv_ctx* ctx) {
    static tree_model* m = new tree_model();
    static const kiv_grid_column columns[] = {
        {"Name", 320, KIV_TEXT_START, 0, 0, 0, 0},
        {"Kind", 120, KIV_TEXT_START, 0, 0, 1, 0},
    };
    // Comes before the table so that children that have just arrived are part of this frame's
    // rows.
    m->deliver(ctx);
    open_card(ctx, "Tree table", grow());
    if (kiv_button(ctx, "Sort by name", nullptr)) m->sort();
    kiv_tree_table_options o{};
    o.height = fixed(360);
    // Read after the sort button, which may have changed the head; filled in earlier it could
    // start the table in the middle of the chain.
    o.root = m->top;
    o.current = &m->current;
    o.guides = 1;
    o.draggable = 1;
    o.label_fn = tree_label;
    o.user = m;
    kiv_tree_table_begin(ctx, "file tree", columns, 2, m->nodes, m->count, &o);
    // Each call moves on to the next row and returns its node; a negative number ends the table.
    for (int32_t n; (n = kiv_tree_table_row(ctx)) >= 0;) {
        const bool is_folder = m->folder[n] != 0;
        kiv_tree_table_name(ctx, m->names[n], is_folder ? KIV_ICON_FOLDER : nullptr);
        kiv_data_grid_cell_text(ctx, is_folder ? "Folder" : "Text");
    }
    int32_t menu_node = -1;
    if (kiv_tree_table_menu_begin(ctx, "file tree", &menu_node)) {
        // The menu item stands first in the condition so that it is built even when there is no
        // node under the menu. The other way round it would disappear.
        if (kiv_menu_item(ctx, "New file here", nullptr) && menu_node >= 0) {
            // A click on a file adds beside it, in the file's own folder; that can be -1, the top
            // level.
            const int32_t parent = m->folder[menu_node] ? menu_node : m->nodes[menu_node].parent;
            // Opens the folder only when the node fitted in and there is a folder to open; the top
            // level has no flags to set.
            if (m->add(parent, "untitled.txt", false) >= 0 && parent >= 0) m->nodes[parent].flags |= KIV_TREE_EXPANDED;
        }
        if (kiv_menu_item(ctx, "Copy name", nullptr) && menu_node >= 0)
            snprintf(m->status, sizeof m->status, "Copied \"%s\".", m->names[menu_node]);
        kiv_popup_end(ctx);
    }
    const kiv_tree_table_result r = kiv_tree_table_end(ctx);
    // The queue holds 64 folders, and requests beyond that are not taken up.
    for (int32_t i = 0; i < r.load_count && m->waiting_count < 64; i++) {
        m->waiting[m->waiting_count++] = r.loads[i];
        m->asked_at = kiv_ctx_time(ctx);
    }
    // Moves wait until the table has ended, because they relink the nodes the row loop was walking
    // through.
    if (r.dropped_count > 0) m->drop(r);
    if (r.activated >= 0) snprintf(m->status, sizeof m->status, "Opened \"%s\".", m->names[r.activated]);
    caption(ctx, m->status);
    kiv_item_close(ctx);
}

void instruments(kiv_ctx* ctx) {
    open_cards(ctx);
    open_card(ctx, "Readouts", grow());
    open_row(ctx, 28);
    kiv_readout_options temp{};
    // The literal is split on purpose: C is a hexadecimal digit, so without the break it would be
    // read as part of the escape before it.
    temp.unit = "\xC2\xB0" "C";
    temp.detail = "Outside, north wall";
    kiv_readout(ctx, "TEMPERATURE", "21.4", &temp);
    kiv_readout_options load{};
    load.unit = "%";
    load.size = KIV_SIZE_LG;
    load.accent = 1;
    kiv_readout(ctx, "CPU", "73", &load);
    kiv_readout_options rate{};
    rate.unit = "req/s";
    rate.size = KIV_SIZE_SM;
    rate.tone = KIV_TONE_DANGER;
    rate.align = KIV_TEXT_END;
    kiv_readout(ctx, "ERRORS", "12", &rate);
    kiv_item_close(ctx);
    kiv_item_close(ctx);

    open_card(ctx, "Dot displays", grow());
    kiv_dot_display(ctx, "25\xC2\xB0" "C", nullptr);
    kiv_dot_display_options accent{};
    accent.accent = 1;
    accent.pitch = 3;
    kiv_dot_display(ctx, "PLATFORM 9 \xC2\xB7 ON TIME", &accent);
    kiv_dot_display_options ticker{};
    ticker.marquee = 1;
    ticker.pitch = 3;
    ticker.width = fixed(240);
    ticker.color = slot(KIV_PAL_SUCCESS);
    kiv_dot_display(ctx, "NEXT TRAIN TO THE HARBOUR IN 4 MIN", &ticker);
    caption(ctx, "The last one scrolls through; without animations it shrinks to fit.");
    kiv_item_close(ctx);

    open_card(ctx, "Knobs", grow());
    open_row(ctx, 16);
    // Static, since the knobs write into these and the values must last from frame to frame.
    static float gain = 0.6f, pan = -0.2f, cutoff = 1200.0f, locked = 40.0f;
    kiv_knob_options plain{};
    plain.format = "%.2f";
    kiv_knob(ctx, "Gain", &gain, 0, 1, &plain);
    kiv_knob_options bipolar{};
    bipolar.bipolar = 1;
    bipolar.format = "%.2f";
    kiv_knob(ctx, "Pan", &pan, -1, 1, &bipolar);
    kiv_knob_options log{};
    // 20 to 20,000 covers three powers of ten; on a logarithmic scale each of them takes a third
    // of the turn, where a linear one would give the lowest two about a twentieth.
    log.log_scale = 1;
    log.unit = "Hz";
    log.reset = 1000;
    log.size = 56;
    kiv_knob(ctx, "Cutoff", &cutoff, 20, 20000, &log);
    kiv_knob_options off{};
    off.disabled = 1;
    off.step = 5;
    off.unit = "%";
    kiv_knob(ctx, "Locked", &locked, 0, 100, &off);
    kiv_item_close(ctx);
    caption(ctx, "Drag up or down (Shift for fine steps); double-click to reset.");
    kiv_item_close(ctx);

    open_card(ctx, "Level meters", grow());
    open_row(ctx, 24);
    const float stereo[2] = {0.5f, 0.3f};
    kiv_level_meter_options scaled{};
    scaled.scale = 1;
    scaled.length = 140;
    kiv_level_meter(ctx, "Stereo", stereo, 2, &scaled);
    const float bus[4] = {0.7f, 0.1f, 0.4f, 0.2f};
    kiv_level_meter_options segmented{};
    segmented.segmented = 1;
    segmented.length = 140;
    segmented.thickness = 5;
    kiv_level_meter(ctx, "Bus", bus, 4, &segmented);
    // Full scale in the first frame and on each hit: the lamp stays lit until clicked,
    // the bar falls back and the peak holds before it follows.
    static bool started = false;
    const bool hit = kiv_button(ctx, "Hit", nullptr);
    // The test reads as (not started or hit), so the very first frame gives full scale without a
    // press and later frames give a quarter.
    const float kick = !started || hit ? 1.0f : 0.25f;
    started = true;
    kiv_level_meter_options clip{};
    clip.length = 140;
    clip.thickness = 8;
    kiv_level_meter(ctx, "Kick", &kick, 1, &clip);
    kiv_item_close(ctx);
    const float room = 0.18f;
    kiv_level_meter_options wide{};
    wide.horizontal = 1;
    wide.scale = 1;
    wide.length = 260;
    kiv_level_meter(ctx, "Room", &room, 1, &wide);
    caption(ctx, "Click a lit lamp to reset it.");
    kiv_item_close(ctx);

    open_card(ctx, "Faders", grow());
    open_row(ctx, 20);
    static float volume = -12.0f, send = 0.4f, locked_fader = 0.7f, balance = 0.5f;
    // In the fader's own units, inside its range of -60 to 6; the count of 6 is passed separately.
    static const float db_ticks[] = {-60, -24, -12, -6, 0, 6};
    const float program[2] = {0.3f, 0.22f};
    kiv_fader_options channel{};
    channel.unit = "dB";
    channel.ticks = db_ticks;
    channel.tick_count = 6;
    // Two levels, matching the channel count on the next line. The array is a local, so it has to
    // outlast the fader call.
    channel.meter_levels = program;
    channel.meter_channels = 2;
    channel.length = 170;
    kiv_fader(ctx, "Volume", &volume, -60, 6, &channel);
    kiv_fader_options plain_fader{};
    plain_fader.format = "%.2f";
    plain_fader.length = 170;
    plain_fader.reset = 0.5f;
    kiv_fader(ctx, "Send", &send, 0, 1, &plain_fader);
    kiv_fader_options off_fader{};
    off_fader.disabled = 1;
    off_fader.length = 170;
    off_fader.format = "%.2f";
    kiv_fader(ctx, "Off", &locked_fader, 0, 1, &off_fader);
    static const float quarters[] = {0, 0.25f, 0.5f, 0.75f, 1};
    const float mono = 0.25f;
    kiv_fader_options across{};
    across.horizontal = 1;
    across.length = 240;
    across.format = "%.2f";
    across.ticks = quarters;
    across.tick_count = 5;
    across.meter_levels = &mono;
    across.meter_channels = 1;
    kiv_fader(ctx, "Balance", &balance, 0, 1, &across);
    kiv_item_close(ctx);
    caption(ctx, "Drag the thumb or press beside it to jump (Shift for fine steps); double-click to reset.");
    kiv_item_close(ctx);

    open_card(ctx, "Event track", grow());
    // Seven of the sixteen places are used, in hours between the 6 and 20 given to the track. cue
    // 4 is the fifth one, 13.25 or a quarter past one.
    static double cues[16] = {6.5, 8.25, 9, 12.5, 13.25, 17, 18.75};
    static int32_t cue_count = 7, cue = 4;
    static char cue_status[96] = "Click the track to add a cue; double-click one to remove it.";
    kiv_event_track_options hours{};
    hours.units = KIV_AXIS_HOURS;
    // A quarter of an hour; the starting cues already lie on that grid.
    hours.snap = 0.25;
    hours.selected = &cue;
    const kiv_event_track_result r = kiv_event_track(ctx, "Cues", cues, &cue_count, 16, 6, 20, &hours);
    // The index counts from zero, so one is added for the text. cue_count is read after the call
    // that may have changed it.
    if (r.added >= 0) snprintf(cue_status, sizeof cue_status, "Added cue %d of %d.", (int)r.added + 1, (int)cue_count);
    if (r.removed >= 0) snprintf(cue_status, sizeof cue_status, "Removed a cue; %d left.", (int)cue_count);
    caption(ctx, cue_status);
    kiv_item_close(ctx);

    open_card(ctx, "Button groups", fixed(260));
    kiv_button_group_begin(ctx);
    kiv_button(ctx, "Day", nullptr);
    kiv_button(ctx, "Week", nullptr);
    kiv_button(ctx, "Month", nullptr);
    kiv_button_group_end(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// A made-up profile: each call spends most of its time in a few callees, and the
// deepest rows end in bursts of calls too short to see one by one.
struct profile_data {
    // The filling code stops at 4000 entries, short of this size.
    kiv_flame_span spans[4096];
    int32_t count = 0;
    kiv_flame_view view{};
    int32_t selected = -1;
};

// Adds a span for the call itself and then recurses into its callees, so a parent always stands
// before its children. At depth 7 it adds a burst one level deeper instead and goes no further.
void profile_calls(profile_data* p, int32_t depth, double start, double end, uint32_t seed) {
    static const char* const names[] = {"frame", "layout", "measure_text", "shape_run", "draw_list",
                                        "solve", "hit_test", "upload", "rasterise", "cache_lookup"};
    if (p->count >= 4000 || depth > 9) return;
    // Seed and depth choose the name: the root, with seed 7 at depth 0, is "upload".
    p->spans[p->count++] = kiv_flame_span{names[(seed + (uint32_t)depth) % 10], start, end, depth, 0};
    if (depth == 7) {
        // A burst of tiny calls.
        const double step = (end - start) / 40.0;
        // Each of the forty slots is filled for 60 percent, which leaves a gap between neighbours.
        // The count is checked here too, because the loop adds spans without recursing.
        for (int i = 0; i < 40 && p->count < 4000; i++)
            p->spans[p->count++] = kiv_flame_span{"alloc", start + i * step, start + i * step + step * 0.6, depth + 1, 0};
        return;
    }
    // One to three callees; the root's seed of 7 gives two.
    const int32_t calls = 1 + (int32_t)(seed % 3);
    double t = start + (end - start) * 0.04;
    for (int32_t k = 0; k < calls; k++) {
        // The callees share 70 percent of the parent, each scaled by 0.6 to 1.0, so with the gaps
        // they always end inside it. For the root's first callee: 0.120 * 0.35 * 0.8 = 0.0336.
        const double len = (end - start) * (0.7 / calls) * (0.6 + 0.4 * (double)((seed >> (k * 3)) % 5) / 4.0);
        // Unsigned arithmetic wraps by definition, so the growing seed is well defined and the
        // same profile comes out each time. Adding k gives siblings different seeds.
        profile_calls(p, depth + 1, t, t + len, seed * 1103515245u + 12345u + (uint32_t)k);
        t += len + (end - start) * 0.02;
    }
}

void flame_graph(kiv_ctx* ctx) {
    static profile_data* profile = nullptr;
    if (!profile) {
        // Static storage, so the pointer taken here stays valid after the block ends.
        static profile_data data;
        profile = &data;
        profile_calls(profile, 0, 0.0, 0.120, 7u);
        // Runs once, after the last span has been added and before the graph first sees them.
        kiv_flame_sort(profile->spans, profile->count);
        // Opened zoomed in on the middle and scrolled down a row.
        profile->view = kiv_flame_view{0.030, 0.075, 20.0f};
    }
    open_card(ctx, "Flame graph", grow());
    kiv_flame_graph_options o{};
    o.height = 220;
    kiv_flame_graph(ctx, "profile", profile->spans, profile->count, &profile->view, &profile->selected, &o);
    caption(ctx, "Ctrl+wheel zooms, drag pans, double click zooms to a call; arrows walk the calls, Escape zooms out.");
    kiv_item_close(ctx);
}

// A random walk of prices: each candle opens at the last close.
void price_walk(kiv_candle* out, int32_t n, float start, float step, uint32_t seed) {
    float close = start;
    for (int32_t i = 0; i < n; i++) {
        // A linear congruential step in wrapping unsigned arithmetic, so a given seed always
        // produces the same prices.
        seed = seed * 1664525u + 1013904223u;
        // The remainder is 0 to 2000, mapped to -1 to 1 and then scaled: 1500 gives half a step
        // upwards.
        const float move = ((float)((seed >> 9) % 2001u) / 1000.0f - 1.0f) * step;
        const float open = close;
        // Keeps the price at 1 or above, however long the walk goes down.
        close = fmaxf(1.0f, open + move);
        // How far the wicks pass the body: from 0.2 to about 0.82 of a step, and never zero, so
        // high and low always lie outside open and close. The low's own floor of 0.5 stays under
        // the floor of the close.
        const float reach = step * (0.2f + (float)((seed >> 3) % 100u) / 160.0f);
        out[i] = kiv_candle{open, fmaxf(open, close) + reach, fmaxf(0.5f, fminf(open, close) - reach), close,
                            1.2e6f + (float)(seed % 2600000u) * (1.0f + fabsf(move) / step)};
    }
}

// The mean of the last `span` closes, NaN until there are that many.
void moving_average(const kiv_candle* candles, int32_t n, int32_t span, float* out) {
    // A running total spares adding up the whole window for every candle. It is a double so that
    // the many additions and subtractions leave little rounding error.
    double sum = 0.0;
    for (int32_t i = 0; i < n; i++) {
        sum += candles[i].close;
        // Drops the candle that has just left the window: with a span of 20, candle 20 comes in
        // and candle 0 goes out.
        if (i >= span) sum -= candles[i - span].close;
        // The first mean for a span of 20 appears at index 19, when exactly twenty closes are in
        // the sum.
        out[i] = i + 1 >= span ? (float)(sum / span) : NAN;
    }
}

// A year and a half of daily prices with volume and two moving averages, and 200,000
// minutes opened zoomed out, where the candles merge into one-pixel buckets.
void price_charts(kiv_ctx* ctx) {
    constexpr int32_t kDays = 540, kMinutes = 200000;
    // Static because 200,000 candles do not belong on a stack and because they are filled only
    // once.
    static kiv_candle days[kDays], minutes[kMinutes];
    static float fast[kDays], slow[kDays];
    static char dates[kDays][8];
    static const char* labels[kDays];
    // The first label is null until the loop below has run, so it doubles as the flag that
    // everything has been made.
    if (!labels[0]) {
        price_walk(days, kDays, 120.0f, 2.2f, 11u);
        price_walk(minutes, kMinutes, 80.0f, 0.18f, 5u);
        moving_average(days, kDays, 20, fast);
        moving_average(days, kDays, 50, slow);
        static const int32_t month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // Walks a calendar with 28 days in February: entry 0 is "Jan 1", entry 31 "Feb 1", and
        // entry 365 is "Jan 1" again.
        int32_t month = 0, day = 1;
        for (int32_t i = 0; i < kDays; i++) {
            // The longest label has six characters, so it fits the eight bytes with its
            // terminator.
            snprintf(dates[i], sizeof dates[i], "%s %d", kMonthNames[month], day);
            labels[i] = dates[i];
            if (++day > month_days[month]) day = 1, month = (month + 1) % 12;
        }
    }
    open_cards(ctx);
    open_card(ctx, "Daily prices", grow());
    // Both averages are as long as the candles, with NaN at the front, so an index means the same
    // day in each.
    const kiv_chart_series averages[] = {{"MA 20", fast, kDays, 0}, {"MA 50", slow, kDays, 0}};
    kiv_candlestick_options daily{};
    daily.height = 320;
    daily.labels = labels;
    daily.overlays = averages;
    daily.overlay_count = 2;
    const int32_t day = kiv_candlestick(ctx, "daily prices", days, kDays, &daily);
    static char shown[96] = "Wheel zooms, drag or Shift+wheel pans; focus it for the arrow keys, = - and 0.";
    // A negative result leaves the text alone, so the last reported day stays in the caption.
    if (day >= 0) snprintf(shown, sizeof shown, "%s: closed at %.2f.", labels[day], (double)days[day].close);
    caption(ctx, shown);
    kiv_item_close(ctx);
    open_card(ctx, "200,000 minutes, zoomed out", grow());
    // Opened showing every minute, so each pixel column is one bucket of them.
    const uint32_t id = kiv_id_hash(ctx, "minute prices");
    // Fetches the chart's own state before the chart runs, under the id of its label combined with
    // a fixed constant. Label, constant and type all have to agree with what the widget uses, or
    // this would prepare a state that nobody reads.
    auto* view = (kiv_candlestick_view*)kiv_state_get(ctx, id ^ 0xCA4D2u, sizeof(kiv_candlestick_view));
    // Only the first frame sets the view; doing it each time would undo the user's zooming and
    // panning.
    if (!view->initialised) {
        *view = kiv_candlestick_view{};
        view->start = 0.0;
        view->span = kMinutes;
        view->last_count = kMinutes;
        view->cursor = kMinutes - 1;
        view->initialised = view->had_width = view->follow = 1;
    }
    kiv_candlestick_options minute{};
    minute.height = 320;
    minute.ohlc = 1;
    kiv_candlestick(ctx, "minute prices", minutes, kMinutes, &minute);
    caption(ctx, "Zoom in until the buckets part into OHLC bars.");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// A bubble chart of spend against return, sized by team; two clouds of points.
void scatter_charts(kiv_ctx* ctx) {
    static const kiv_scatter_point campaigns[] = {{12, 18}, {25, 31}, {38, 29}, {44, 52}, {61, 48}, {72, 70}, {86, 64}};
    // Bubble sizes, one for each campaign in the same order.
    static const float team[] = {3, 8, 5, 12, 7, 16, 9};
    static kiv_scatter_point east[60], west[60];
    for (int i = 0; i < 60; i++) {
        const float t = (float)i;
        // One cloud rises with t and the other falls, each scattered by sine and cosine terms of
        // unrelated speed, so the points look random but stay put from frame to frame.
        east[i] = {20.0f + 1.1f * t + 6.0f * sinf(t * 1.7f), 30.0f + 0.8f * t + 9.0f * cosf(t * 2.3f)};
        west[i] = {35.0f + 0.9f * t + 7.0f * cosf(t * 1.3f), 70.0f - 0.6f * t + 8.0f * sinf(t * 2.9f)};
    }
    open_cards(ctx);
    open_card(ctx, "Bubble chart", grow());
    const kiv_scatter_series bubbles[] = {{"Campaigns", campaigns, team, 7, 0}};
    kiv_scatter_chart_options o{};
    o.height = 260;
    o.x_label = "Spend (k$)";
    o.y_label = "Return (k$)";
    kiv_scatter_chart(ctx, "campaigns", bubbles, 1, &o);
    kiv_item_close(ctx);
    open_card(ctx, "Two series", grow());
    // Null in place of sizes: these series have points only.
    const kiv_scatter_series clouds[] = {{"East", east, nullptr, 60, 0}, {"West", west, nullptr, 60, 0}};
    kiv_scatter_chart_options two{};
    two.height = 260;
    two.x_label = "Latency (ms)";
    kiv_scatter_chart(ctx, "regions", clouds, 2, &two);
    caption(ctx, "Point near a dot for its card; a click reports its index.");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// A day of requests in two stacked series as a dot chart with a deploy marker and a
// target line; two days of errors and warnings an hour a bucket, with a brush.
void time_charts(kiv_ctx* ctx) {
    // 24 hours hold 96 quarters; the extra sample is the closing midnight, so the last one lands
    // on 24.
    constexpr int32_t kSamples = 97; // a quarter of an hour each, midnight to midnight
    static float api[kSamples], web[kSamples];
    static float errors[48], warnings[48];
    static double brush[2] = {0.0, 0.0};
    static bool made = false;
    // 2026-03-04 00:00 UTC; the labels follow the local time zone.
    constexpr double kStart = 1772582400.0;
    if (!made) {
        made = true;
        for (int i = 0; i < kSamples; i++) {
            const float h = (float)i * 0.25f;
            // A bell around 14:00 that is 1 at its peak and about 0.14 six hours away, which puts
            // the first series near 72 at its highest.
            const float day = expf(-(h - 14.0f) * (h - 14.0f) / 18.0f);
            api[i] = 12.0f + 60.0f * day + 6.0f * sinf((float)i * 1.3f) * sinf((float)i * 0.4f);
            web[i] = 8.0f + 34.0f * expf(-(h - 10.0f) * (h - 10.0f) / 12.0f) + 3.0f * cosf((float)i * 0.9f);
        }
        for (int i = 0; i < 48; i++) {
            // The hour of the day, so both days rise and fall alike; the remainders below make
            // their buckets differ a little.
            const float h = (float)(i % 24);
            errors[i] = (float)((i * 7) % 5) + 14.0f * expf(-(h - 15.0f) * (h - 15.0f) / 6.0f);
            warnings[i] = 6.0f + 10.0f * expf(-(h - 11.0f) * (h - 11.0f) / 10.0f) + (float)((i * 3) % 4);
        }
        // Starts with hours 30 to 36 brushed, the second day from 6:00 to 12:00 UTC. Set inside
        // the first-time block, so the user's own brush is not overwritten later.
        brush[0] = kStart + 30 * 3600.0;
        brush[1] = kStart + 36 * 3600.0;
    }
    open_cards(ctx);
    open_card(ctx, "Dot chart", grow());
    static const kiv_chart_annotation marks[] = {
        {KIV_ANNOTATION_MARKER, 9.5, 0, "deploy", "v2.4", 1, 0},
        {KIV_ANNOTATION_LINE, 0, 90, "SLO", nullptr, 0, 0},
    };
    const kiv_dot_series load[] = {{api, nullptr, 1}, {web, nullptr, 0}};
    kiv_dot_chart_options o{};
    o.height = 200;
    // The range spreads the 97 samples a quarter of an hour apart, which puts sample 38 at 9.5,
    // right on the deploy marker.
    o.x_min = 0;
    o.x_max = 24;
    o.x_units = KIV_AXIS_HOURS;
    o.unit = "req/s";
    o.annotations = marks;
    o.annotation_count = 2;
    const kiv_dot_chart_result r = kiv_dot_chart(ctx, "requests", load, 2, kSamples, &o);
    // Serves both captions in turn. Its name hides the text() helper for the rest of this
    // function, so that helper cannot be called below.
    char text[96];
    if (r.index >= 0)
        snprintf(text, sizeof text, "Sample %d at %.2f h: %.0f req/s. Arrows step, Shift by ten, Escape hides.",
                 (int)r.index, r.x, (double)r.total);
    else
        snprintf(text, sizeof text, "Point at the chart, or focus it and press Enter, for a readout.");
    caption(ctx, text);
    kiv_item_close(ctx);

    open_card(ctx, "Time histogram", grow());
    const kiv_time_histogram_series logs[] = {{"Errors", errors, KIV_TONE_DANGER}, {"Warnings", warnings, KIV_TONE_WARNING}};
    // Takes the brush ends by address, and the caption reads them afterwards, so it describes the
    // brush as the widget left it.
    kiv_time_histogram(ctx, "log levels", kStart, 3600.0, 48, logs, 2, &brush[0], &brush[1], nullptr);
    // Equal ends mean no brush. The difference is in seconds: 21,600 is shown as 6 hours.
    if (brush[1] > brush[0])
        snprintf(text, sizeof text, "Brushed %.0f hours. Drag to select buckets, click to clear.",
                 (brush[1] - brush[0]) / 3600.0);
    else
        snprintf(text, sizeof text, "Drag across the plot to brush a range of hours.");
    caption(ctx, text);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// Radial gauges: segments lit in band tones, an arc with a target, and a ring.
void radial_gauges(kiv_ctx* ctx) {
    // Each band is given by its upper end, so the second runs from 60 to 85.
    static const kiv_gauge_band load[] = {{60, KIV_TONE_SUCCESS, "Normal"}, {85, KIV_TONE_WARNING, "High"},
                                          {100, KIV_TONE_DANGER, "Critical"}};
    const double now = kiv_ctx_time(ctx);
    // Moves between 40 and 88 about every nine seconds, which takes it through all three bands.
    const float cpu = 64.0f + 24.0f * (float)sin(now * 0.7);
    // Asks to be woken in half a second instead of for the next frame, so the value advances in
    // small steps without keeping the page drawing all the time.
    kiv_ctx_request_wake(ctx, 0.5f);
    open_card(ctx, "Radial gauges", grow());
    open_row(ctx, 24);
    kiv_radial_gauge_options segments{};
    segments.label = "CPU";
    segments.unit = "%";
    segments.format = "%.0f";
    segments.bands = load;
    segments.band_count = 3;
    segments.size = 180;
    segments.detail = "8 cores";
    kiv_radial_gauge(ctx, "cpu", cpu, 0, 100, &segments);
    kiv_radial_gauge_options arc{};
    arc.label = "Throughput";
    arc.unit = "MB/s";
    arc.format = "%.0f";
    arc.style = KIV_GAUGE_ARC;
    arc.bands = load;
    arc.band_count = 3;
    arc.target = 80;
    arc.show_target = 1;
    arc.size = 180;
    // Runs from 36 to about 79 on a scale that ends at 120, so it comes close to the target of 80
    // without reaching it.
    kiv_radial_gauge(ctx, "throughput", 0.9f * cpu, 0, 120, &arc);
    kiv_radial_gauge_options ring{};
    ring.label = "Storage";
    ring.unit = "%";
    ring.format = "%.0f";
    ring.style = KIV_GAUGE_RING;
    ring.size = 140;
    ring.detail = "412 of 512 GB";
    // Worked out by hand from the detail text: 412 / 512 is 80.5 percent.
    kiv_radial_gauge(ctx, "storage", 80.5f, 0, 100, &ring);
    kiv_item_close(ctx);
    caption(ctx, "The CPU value wanders: its segments light in the tone of their band.");
    kiv_item_close(ctx);
}

// A bar list whose values drift, so its rows re-sort every two seconds.
void bar_list(kiv_ctx* ctx) {
    static const char* const pages[] = {"/pricing", "/docs/getting-started", "/blog/release-notes", "/signup", "/changelog",
                                        "/careers"};
    const double now = kiv_ctx_time(ctx);
    // The values depend on the time only through this whole number, so they hold still for two
    // seconds and then change together.
    const int step = (int)(now / 2.0);
    kiv_chart_item items[6];
    for (int i = 0; i < 6; i++)
        items[i] = {pages[i], 400.0f + 900.0f * (0.5f + 0.5f * sinf((float)step * 0.9f + (float)i * 1.7f)), 0};
    // Waking twice a second is enough to notice a new step within half a second of its start.
    kiv_ctx_request_wake(ctx, 0.5f);
    open_card(ctx, "Bar list", grow());
    kiv_bar_list_options o{};
    // One fewer than there are items, so the lowest of the six drops out and can return as the
    // values drift.
    o.max_rows = 5;
    o.format = "%.0f";
    const int32_t clicked = kiv_bar_list(ctx, "pages", items, 6, &o);
    static int32_t last_clicked = -1;
    // Kept as an index into pages, so the caption still names the same page after the rows have
    // changed places.
    if (clicked >= 0) last_clicked = clicked;
    char text[96];
    snprintf(text, sizeof text, "Top five of six pages, re-sorted every two seconds. Clicked: %s",
             last_clicked >= 0 ? pages[last_clicked] : "none");
    caption(ctx, text);
    kiv_item_close(ctx);
}

// The form widgets that sit beside the data displays: tags, choice cards and a code.
void form_widgets(kiv_ctx* ctx) {
    // All tags share one text buffer, separated by commas. Its full size is passed along as the
    // room for edits.
    static char tags[256] = "design, research, urgent";
    static int32_t plan = 1;
    // Six characters and the terminator need seven bytes.
    static char code[8] = "";
    static char status[64] = "Type the six characters of the code.";
    open_cards(ctx);
    open_card(ctx, "Tag input", grow());
    kiv_tag_input_options t{};
    t.label = "Labels";
    t.max_tags = 8;
    kiv_tag_input(ctx, "labels", tags, (int32_t)sizeof tags, &t);
    caption(ctx, "A comma or Enter adds a tag; Backspace in the empty field removes the last.");
    kiv_item_close(ctx);

    open_card(ctx, "Radio cards", grow());
    static const kiv_radio_card plans[] = {
        {"Hobby", "For side projects and learning", KIV_ICON_USER, nullptr},
        {"Team", "Shared workspaces and reviews", KIV_ICON_USERS, "Popular"},
        {"Enterprise", "Single sign-on and audit logs", KIV_ICON_BUILDING, "New"},
    };
    kiv_radio_cards(ctx, "plan", plans, 3, &plan, nullptr);
    kiv_item_close(ctx);

    open_card(ctx, "Code input", fixed(420));
    // The message is written only when the input reports a submission and is static, so it stays
    // until the next one.
    if (kiv_code_input(ctx, "verification code", code, 6)) snprintf(status, sizeof status, "Submitted %s.", code);
    caption(ctx, status);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

} // namespace

void page_data(kiv_ctx* ctx, Gallery*) {
    charts(ctx);
    proportions(ctx);
    cell_charts(ctx);
    scatter_charts(ctx);
    time_charts(ctx);
    // The next two sections open cards but no row of their own, so the row is opened and closed
    // around them here.
    open_cards(ctx);
    radial_gauges(ctx);
    bar_list(ctx);
    kiv_item_close(ctx);
    shares(ctx);
    flows_and_rings(ctx);
    sparklines(ctx);
    files_table(ctx);
    sorted_table(ctx);
    data_grid(ctx);
    file_tree(ctx);
    flame_graph(ctx);
    price_charts(ctx);
    instruments(ctx);
    form_widgets(ctx);
}
