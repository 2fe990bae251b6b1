// Every widget that takes a tone draws it in the theme's tone colour. The tone slots
// (info, teal, green, amber, red, rose, violet) lie beyond what kiv_palette_get answers,
// so a widget that read one through it drew nothing, or a fully transparent fill, where
// the tone should show. One table: each widget drawn with every tone it takes, in the
// light and the dark theme, must put the tone's colour (at some alpha above 0) into
// the draw data.
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/chat/kiv_chat.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/data/kiv_data.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/overlays/kiv_overlays.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/shell/kiv_shell.h"
#include "widgets/textviews/kiv_textviews.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named inside, so the unity batches can put these helpers beside other tests'.
namespace {
namespace tone_colours {

using kivtest::Ui;

// One widget of the table: the values it is drawn with (tones, or tone slots for a
// widget that picks its own), one frame of its calls, the colour whose red, green and
// blue must be drawn (null: the tone's own colour), and what the pointer does first to
// bring the tone out (null: nothing).
using Frame = std::function<void(float dt)>;
struct ToneCase {
    const char* name;
    std::vector<int32_t> values;
    void (*build)(kiv_ctx* ctx, int32_t value);
    kiv_color (*expect)(kiv_ctx* ctx, int32_t value);
    void (*drive)(Ui& ui, const Frame& frame) = nullptr;
    bool fresh = false; // a new context for each value
};

const std::vector<int32_t> kAllTones = {KIV_TONE_INFO,   KIV_TONE_SUCCESS, KIV_TONE_WARNING, KIV_TONE_DANGER,
                                        KIV_TONE_VIOLET, KIV_TONE_TEAL,    KIV_TONE_ROSE,    KIV_TONE_ACCENT};
// A toast shows an icon for these four and nothing toned for the others.
const std::vector<int32_t> kIconTones = {KIV_TONE_INFO, KIV_TONE_SUCCESS, KIV_TONE_WARNING, KIV_TONE_DANGER};

kiv_color tone_of(kiv_ctx* ctx, int32_t tone) { return kiv_theme_tone_color(ctx, tone); }
kiv_color slot_of(kiv_ctx* ctx, int32_t slot) { return kiv_theme_palette(ctx)[slot]; }
bool dark(kiv_ctx* ctx) { return kiv_theme_dark(ctx) == 1; }

const kiv_date kDay = {2024, 3, 12};

// ---- Basic widgets ----

void build_alert(kiv_ctx* ctx, int32_t tone) {
    kiv_alert_options o{};
    o.tone = tone;
    o.description = "Details";
    kiv_alert(ctx, "Heads up", &o);
}
void build_badge(kiv_ctx* ctx, int32_t tone) {
    kiv_badge_options o{};
    o.tone = tone;
    o.solid = 1;
    kiv_badge(ctx, "New", &o);
}
void build_soft_badge(kiv_ctx* ctx, int32_t tone) {
    kiv_badge_options o{};
    o.tone = tone;
    o.dot = 1;
    kiv_badge(ctx, "New", &o);
}
void build_banner(kiv_ctx* ctx, int32_t tone) {
    kiv_banner_options o{};
    o.tone = tone;
    bool visible = true;
    kiv_banner(ctx, "Maintenance tonight", &visible, &o);
}
// The banner's fill: the surface tinted toward the tone, less for the neutral accent.
kiv_color expect_banner_fill(kiv_ctx* ctx, int32_t tone) {
    const bool neutral_accent = tone == KIV_TONE_ACCENT && kiv_theme_accent(ctx) == 0;
    const float tint = neutral_accent ? (dark(ctx) ? 0.1f : 0.045f) : (dark(ctx) ? 0.16f : 0.09f);
    return kiv_color_mix(slot_of(ctx, KIV_PAL_SURFACE), tone_of(ctx, tone), tint);
}
void build_progress(kiv_ctx* ctx, int32_t tone) {
    kiv_progress_options o{};
    o.tone = tone;
    kiv_progress(ctx, 0.6f, &o);
}
void build_timeline_item(kiv_ctx* ctx, int32_t tone) {
    kiv_timeline_item_options o{};
    o.tone = tone;
    o.time = "09:00";
    kiv_timeline_item(ctx, "Deployed", &o);
}
void build_expandable_card(kiv_ctx* ctx, int32_t tone) {
    kiv_expandable_card_options o{};
    o.badge = "Beta";
    o.badge_tone = tone;
    bool open = false;
    if (kiv_expandable_card_begin(ctx, "Settings", &open, &o)) kiv_expandable_card_end(ctx);
}
// The card's badge is a soft badge: its fill mixes the surface toward the tone.
kiv_color expect_soft_fill(kiv_ctx* ctx, int32_t tone) {
    return kiv_color_mix(slot_of(ctx, KIV_PAL_SURFACE), tone_of(ctx, tone), dark(ctx) ? 0.18f : 0.12f);
}
void build_swipe(kiv_ctx* ctx, int32_t tone) {
    const kiv_swipe_action left[1] = {{nullptr, "Archive", tone}};
    kiv_swipe_item_begin(ctx, "mail", left, 1, nullptr, 0);
    kiv_text(ctx, "Quarterly figures are in", nullptr);
    kiv_swipe_item_end(ctx);
}
// The actions lie under the row until a sideways wheel opens it.
void open_swipe(Ui& ui, const Frame& frame) {
    const kiv_vec2 m = kivtest::centre_of(ui.ctx(), kiv_id_hash(ui.ctx(), "mail"));
    ui.move(m.x, m.y);
    frame(1.0f / 60.0f);
    kiv_input_wheel(ui.ctx(), 3.0f, 0.0f);
    frame(1.0f / 60.0f);
    frame(0.2f);
    for (int i = 0; i < 30; i++) frame(1.0f / 60.0f);
}

// ---- Overlays, shell and chat ----

// The toast is queued in the first frame; the context draws it at every frame's end.
void build_toast(kiv_ctx* ctx, int32_t tone) {
    if (kiv_ctx_frame_number(ctx) > 1) return;
    kiv_toast_options o{};
    o.tone = tone;
    o.duration = 60.0f;
    kiv_toast_push(ctx, "Saved", &o);
}
void build_status_item(kiv_ctx* ctx, int32_t tone) {
    kiv_status_bar_begin(ctx, "status", nullptr);
    kiv_status_item_options o{};
    o.tone = tone;
    o.icon = KIV_ICON_CIRCLE_X;
    kiv_status_bar_item(ctx, "2 errors", &o);
    kiv_status_bar_end(ctx);
}
// A tool button's tone colours its content; the accent tone is the foreground under the
// neutral accent.
kiv_color expect_tool_content(kiv_ctx* ctx, int32_t tone) {
    if (tone == KIV_TONE_ACCENT && kiv_theme_accent(ctx) == 0) return slot_of(ctx, KIV_PAL_FOREGROUND);
    return tone_of(ctx, tone);
}
void build_toolbar_item(kiv_ctx* ctx, int32_t tone) {
    kiv_toolbar_begin(ctx, "tools", nullptr);
    kiv_toolbar_item item{};
    item.tone = tone;
    item.tooltip = "Record";
    kiv_toolbar_button(ctx, KIV_ICON_PLAY, &item);
    kiv_toolbar_end(ctx);
}
void build_presence(kiv_ctx* ctx, int32_t tone) {
    kiv_presence_user users[1] = {};
    users[0].name = "Ada Lovelace";
    users[0].tone = tone;
    users[0].active = 1;
    kiv_presence_pill(ctx, "room", users, 1, nullptr);
}

// ---- Pickers and planning ----

void build_month_calendar(kiv_ctx* ctx, int32_t tone) {
    const kiv_calendar_event events[1] = {{"Review", kDay, kDay, 10.0f, 0, tone}};
    kiv_date view = {2024, 3, 1};
    kiv_month_calendar_options o{};
    o.today = kDay;
    kiv_month_calendar(ctx, "month", &view, events, 1, &o);
}
void build_week_calendar(kiv_ctx* ctx, int32_t tone) {
    kiv_week_event events[1] = {{"Standup", nullptr, 1, 9.0f, 10.0f, tone}};
    kiv_week_calendar(ctx, "week", &kDay, events, 1, nullptr);
}
void build_gantt(kiv_ctx* ctx, int32_t tone) {
    kiv_gantt_task tasks[2] = {{"Design", nullptr, 1, 5, 0.4f, tone, -1, 0, 0},
                               {"Launch", nullptr, 7, 8, 0.0f, tone, 0, 1, 0}};
    kiv_gantt(ctx, "plan", tasks, 2, &kDay, 14, nullptr);
}

// ---- Data ----

void build_readout(kiv_ctx* ctx, int32_t tone) {
    kiv_readout_options o{};
    o.tone = tone;
    o.unit = "ms";
    kiv_readout(ctx, "Latency", "42", &o);
}
void build_time_histogram(kiv_ctx* ctx, int32_t tone) {
    static const float values[6] = {3, 5, 2, 8, 4, 6};
    const kiv_time_histogram_series series[1] = {{"errors", values, tone}};
    double from = 0, to = 0;
    kiv_time_histogram(ctx, "hits", 1710230400.0, 3600.0, 6, series, 1, &from, &to, nullptr);
}
void build_radial_gauge(kiv_ctx* ctx, int32_t tone) {
    const kiv_gauge_band bands[2] = {{50.0f, KIV_TONE_NEUTRAL, nullptr}, {100.0f, tone, nullptr}};
    kiv_radial_gauge_options o{};
    o.bands = bands;
    o.band_count = 2;
    kiv_radial_gauge(ctx, "cpu", 78.0f, 0.0f, 100.0f, &o);
}

// ---- Creative ----

void build_ratio_slider(kiv_ctx* ctx, int32_t tone) {
    kiv_ratio_slider_options o{};
    o.tone = tone;
    float value = 0.4f;
    kiv_ratio_slider(ctx, "Style", "Content", &value, &o);
}
void build_result_card(kiv_ctx* ctx, int32_t tone) {
    kiv_result_card_options o{};
    o.badge = "Done";
    o.badge_tone = tone;
    o.width = kiv_fixed(200.0f);
    kiv_result_card(ctx, "result", 0, "Sunset", &o);
}
// The badge's dot is the tone at a fixed lightness, readable on its dark pill.
kiv_color expect_result_badge(kiv_ctx* ctx, int32_t tone) {
    return kiv_color_set_lightness(tone_of(ctx, tone), 0.78f, 1.0f);
}
void build_status_tag(kiv_ctx* ctx, int32_t tone) {
    kiv_status_tag_options o{};
    o.tone = tone;
    kiv_status_tag(ctx, "Queued", KIV_STATUS_PENDING, &o);
}
void build_selection_bar(kiv_ctx* ctx, int32_t tone) {
    kiv_text(ctx, "Anchor", nullptr);
    const kiv_action_item actions[1] = {{nullptr, "Remove", tone}};
    kiv_selection_bar(ctx, "selection", 3, actions, 1, nullptr);
}

// ---- Canvases ----

void build_board(kiv_ctx* ctx, int32_t tone) {
    static kiv_canvas_view view;
    view = kiv_canvas_view{0.0f, 0.0f, 1.0f};
    if (!kiv_board_begin(ctx, "board", &view, nullptr)) return;
    kiv_board_rect a = {40, 40, 160, 0}, b = {320, 40, 160, 0};
    kiv_board_item_options item{};
    item.tone = tone;
    if (kiv_board_item_begin(ctx, 1, &a, &item)) kiv_board_item_end(ctx);
    if (kiv_board_item_begin(ctx, 2, &b, nullptr)) kiv_board_item_end(ctx);
    kiv_board_link_options link{};
    link.tone = tone;
    kiv_board_link(ctx, 10, 1, 2, &link);
    kiv_board_end(ctx);
}
// A toned board item's border mixes the border role toward the tone.
kiv_color expect_board_border(kiv_ctx* ctx, int32_t tone) {
    return kiv_color_mix(slot_of(ctx, KIV_PAL_BORDER), tone_of(ctx, tone), dark(ctx) ? 0.55f : 0.45f);
}

// ---- Text views and developer tools ----

void build_format_bar(kiv_ctx* ctx, int32_t tone) {
    kiv_format_state s{};
    s.color = tone;
    kiv_format_bar(ctx, "fb", &s, nullptr);
}
void build_graph_view(kiv_ctx* ctx, int32_t tone) {
    const kiv_graph_node nodes[2] = {{"app", nullptr, tone}, {"libc", nullptr, tone}};
    const kiv_graph_edge edges[1] = {{0, 1}};
    kiv_graph_view_options o{};
    o.height = 240.0f;
    kiv_graph_view(ctx, "deps", nodes, 2, edges, 1, &o);
}
void build_trace_view(kiv_ctx* ctx, int32_t tone) {
    static kiv_trace_track_info tracks[1] = {{"api", 0}};
    const kiv_trace_span spans[2] = {{"request", 0.0, 0.08, 0, 0, 0}, {"query", 0.02, 0.05, 0, 1, 0}};
    const kiv_trace_marker markers[1] = {{"first byte", 0.03, tone}};
    const kiv_trace_link links[1] = {{0, 1, tone, 0.0f, 0}};
    static kiv_trace_viewport view;
    view = kiv_trace_viewport{0, 0.1, 0, 0, 0};
    int32_t selected = -1;
    kiv_trace_view_options o{};
    o.height = 160.0f;
    o.markers = markers;
    o.marker_count = 1;
    o.links = links;
    o.link_count = 1;
    kiv_trace_view(ctx, "trace", tracks, 1, spans, 2, &view, &selected, &o);
}
void build_hex_view(kiv_ctx* ctx, int32_t tone) {
    static const uint8_t bytes[48] = {0x7f, 'E', 'L', 'F', 2, 1, 1};
    const kiv_hex_range ranges[1] = {{0, 4, tone, "magic"}};
    kiv_hex_selection selection{};
    kiv_hex_view_options o{};
    o.height = 160.0f;
    o.ranges = ranges;
    o.range_count = 1;
    kiv_hex_view(ctx, "hex", bytes, sizeof bytes, &selection, &o);
}
// Blame takes no tone: under the neutral accent its age bars are the info tone.
void build_blame(kiv_ctx* ctx, int32_t) {
    static const char* const lines[2] = {"int main(void) {", "}"};
    static const int32_t owners[2] = {0, 0};
    static const kiv_blame_commit commits[1] = {{"3f7a6b5c4d3e", "Ada Lovelace", "Start", 1700000000}};
    kiv_blame_options o{};
    o.height = 120.0f;
    o.now = 1700000000 + 86400;
    kiv_blame(ctx, "file", lines, 2, owners, commits, 1, &o);
}
// The property vector's component letters: x red, y green, z info, w violet.
void build_prop_vec(kiv_ctx* ctx, int32_t) {
    float values[4] = {1, 2, 3, 4};
    kiv_prop_vec(ctx, "Position", values, 4, nullptr);
}

const ToneCase kToneCases[] = {
    {"alert", kAllTones, build_alert, nullptr},
    {"solid badge", kAllTones, build_badge, nullptr},
    {"soft badge with a dot", kAllTones, build_soft_badge, nullptr},
    {"banner", kAllTones, build_banner, expect_banner_fill},
    {"progress", kAllTones, build_progress, nullptr},
    {"timeline item", kAllTones, build_timeline_item, nullptr},
    {"expandable card badge", kAllTones, build_expandable_card, expect_soft_fill},
    {"swipe action", kAllTones, build_swipe, nullptr, open_swipe, true},
    {"toast icon", kIconTones, build_toast, nullptr, nullptr, true},
    {"status bar item", kAllTones, build_status_item, nullptr},
    {"toolbar button", kAllTones, build_toolbar_item, expect_tool_content},
    {"presence pill", kAllTones, build_presence, nullptr},
    {"month calendar event", kAllTones, build_month_calendar, nullptr},
    {"week calendar event", kAllTones, build_week_calendar, nullptr},
    {"gantt task", kAllTones, build_gantt, nullptr},
    {"readout", kAllTones, build_readout, nullptr},
    {"time histogram series", kAllTones, build_time_histogram, nullptr},
    {"radial gauge band", kAllTones, build_radial_gauge, nullptr},
    {"ratio slider", kAllTones, build_ratio_slider, nullptr},
    {"result card badge", kAllTones, build_result_card, expect_result_badge},
    {"status tag", kAllTones, build_status_tag, nullptr},
    {"selection bar action", kAllTones, build_selection_bar, nullptr},
    {"board item", kAllTones, build_board, expect_board_border},
    {"format bar colour", kAllTones, build_format_bar, nullptr},
    {"graph view node", kAllTones, build_graph_view, nullptr},
    {"trace view marker and link", kAllTones, build_trace_view, nullptr},
    {"hex view range", kAllTones, build_hex_view, nullptr},
    {"blame age bars", {KIV_TONE_INFO}, build_blame, nullptr},
    {"property vector letters", {KIV_PAL_TONE_RED, KIV_PAL_TONE_GREEN, KIV_PAL_TONE_INFO, KIV_PAL_TONE_VIOLET},
     build_prop_vec, slot_of},
};

// Whether some vertex of the frame carries the colour's red, green and blue (within one
// step) at an alpha above 0, as its fill or as its border.
bool drawn(const kiv_draw_data* dd, kiv_color want) {
    auto same = [want](kiv_color c) {
        if (kiv_color_a(c) == 0) return false;
        auto near = [](uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= 1; };
        return near(kiv_color_r(c), kiv_color_r(want)) && near(kiv_color_g(c), kiv_color_g(want)) &&
               near(kiv_color_b(c), kiv_color_b(want));
    };
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        if (same(v.color) || ((int)v.mode == 1 && v.param > 0.0f && same(v.border_color))) return true;
    }
    return false;
}

// A context in the theme with the neutral accent and animations off.
void theme_context(kiv_ctx* ctx, int32_t theme) {
    kiv_ctx_set_display(ctx, 1100.0f, 800.0f, 1.0f);
    kiv_theme_init(ctx, theme, 0);
    kiv_anim_set_off(ctx, 1);
}

TEST(ToneColours, EveryWidgetDrawsEveryToneItTakesInLightAndDark) {
    for (const ToneCase& c : kToneCases) {
        for (int32_t theme = 0; theme < 2; theme++) {
            // One context for the tones of a widget, a new one for each tone of a widget
            // that the pointer drives or that queues what it shows.
            std::unique_ptr<Ui> shared;
            for (int32_t value : c.values) {
                SCOPED_TRACE(std::string(c.name) + (theme ? ", dark" : ", light") + ", tone " + std::to_string(value));
                std::unique_ptr<Ui> own;
                if (c.fresh || !shared) {
                    (c.fresh ? own : shared) = std::make_unique<Ui>();
                    theme_context((c.fresh ? own : shared)->ctx(), theme);
                }
                Ui& ui = c.fresh ? *own : *shared;
                kiv_ctx* ctx = ui.ctx();
                const kiv_draw_data* dd = nullptr;
                const Frame frame = [&](float dt) { dd = ui.frame([&] { c.build(ctx, value); }, dt); };
                for (int f = 0; f < 3; f++) frame(1.0f / 60.0f);
                if (c.drive) c.drive(ui, frame);
                const kiv_color want = c.expect ? c.expect(ctx, value) : tone_of(ctx, value);
                ASSERT_NE(kiv_color_a(want), 0) << "the theme has no colour for it";
                EXPECT_TRUE(drawn(dd, want)) << "nothing is drawn in the tone's colour";
            }
        }
    }
}

} // namespace tone_colours
} // namespace
