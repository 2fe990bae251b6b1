// The graph view's drawing: edges as 13-sample curves between layers (straight through
// the placeholders of long edges) with arrow heads, dimmed while a node is highlighted
// and its own edges drawn over them; then the cards with their dots, labels and
// details, or "No nodes"; then the focus ring. Only the cards that touch the panel are
// drawn, and an edge segment whose curve cannot reach the panel (a Bezier curve stays
// inside its control points' box) is skipped, so a frame over a large graph costs one
// box test per segment beyond what it shows.
#include "widgets/devtools/internal.h"

#include <math.h>

namespace {

// Paints a recorded frame without changing it: kiv_graph_view_draw takes pan, zoom, texts and
// marks from the frame record, and the layout and edge lists from the state behind it. Both edges
// and cards get their positions through graph_screen_rect. Paint order gives the layering:
// ordinary edges, then highlighted edges, then cards covering the edge ends, all inside a clip
// that is popped before the focus ring.
constexpr int32_t kGraphCurveSamples = 13;
// Stroke widths stay in screen pixels at every zoom, unlike the card measures below, which are
// multiplied by it.
constexpr float kGraphEdgeWidth = 1.25f, kGraphHighlightWidth = 2.0f; // px
constexpr float kGraphDimEdges = 0.45f;  // alpha factor of the other edges while highlighting
constexpr float kGraphCardRadius = 6.0f; // graph units
constexpr float kGraphDotRadius = 3.5f;
constexpr float kGraphDotX = 12.0f, kGraphDotDetailY = 17.0f;
constexpr float kGraphTextX = 22.0f, kGraphTextRightPad = 25.0f;
// Compared with the size after zooming: a 10-px label disappears below zoom 0.4.
constexpr float kGraphMinTextSize = 4.0f; // px: smaller labels are not drawn
constexpr float kGraphCullMargin = 4.0f;  // px beyond the panel a stroke may still reach into it

// Borrowed pointers and the panel rectangle, bundled for one draw call; td is the top-down flag
// that swaps the axes in the helpers.
struct GraphPaint {
    const kiv_graph_view_frame* r;
    const kiv_graph_view_state* st;
    kiv_rect panel;
    bool td;
};

// Accepts any layout index, including the placeholders of long edges. With the panel at x 100, pan
// 24, zoom 0.5 and v.x 50, the result starts at 100 + 24 + 25 = 149.
kiv_rect graph_screen_rect(const GraphPaint& p, int32_t i) {
    const kiv_graph_layout_node& v = p.st->layout[i];
    const float z = p.r->zoom;
    return kiv_rect{p.panel.x + p.r->pan_x + v.x * z, p.panel.y + p.r->pan_y + v.y * z, v.w * z, v.h * z};
}

// Where an edge leaves a node: the middle of the side facing the next layer, so the bottom for
// top-down and the right otherwise. graph_entry is the opposite side.
kiv_vec2 graph_exit(const GraphPaint& p, int32_t i) {
    const kiv_rect s = graph_screen_rect(p, i);
    return p.td ? kiv_vec2{s.x + s.w * 0.5f, s.y + s.h} : kiv_vec2{s.x + s.w, s.y + s.h * 0.5f};
}

kiv_vec2 graph_entry(const GraphPaint& p, int32_t i) {
    const kiv_rect s = graph_screen_rect(p, i);
    return p.td ? kiv_vec2{s.x + s.w * 0.5f, s.y} : kiv_vec2{s.x, s.y + s.h * 0.5f};
}

// Whether nothing within the box of these points (plus a stroke's reach) meets the panel.
bool graph_outside(const GraphPaint& p, const kiv_vec2* points, int32_t count) {
    // Starts from the first point, so count must be at least 1.
    float l = points[0].x, r = l, t = points[0].y, b = t;
    for (int32_t k = 1; k < count; k++) {
        l = points[k].x < l ? points[k].x : l;
        r = points[k].x > r ? points[k].x : r;
        t = points[k].y < t ? points[k].y : t;
        b = points[k].y > b ? points[k].y : b;
    }
    const float m = kGraphCullMargin;
    // One side lying wholly beyond the panel is enough to skip. A box that only overlaps near a
    // corner is kept although its curve may miss; the clip takes care of that.
    return r < p.panel.x - m || l > p.panel.x + p.panel.w + m || b < p.panel.y - m || t > p.panel.y + p.panel.h + m;
}

void graph_curve(kiv_ctx* ctx, const GraphPaint& p, kiv_vec2 p0, kiv_vec2 p3, float width, kiv_color color) {
    // Half the distance between the layers, plus a little so the curve has a bend even when the
    // ends are level. From x 100 to 180 at zoom 1, d = 44 and the control points sit at 144 and
    // 136. The absolute value makes the curve leave forwards and arrive from behind even if the
    // target lies further back.
    const float d = fabsf(p.td ? p3.y - p0.y : p3.x - p0.x) * 0.5f + 4.0f * p.r->zoom;
    const kiv_vec2 p1 = p.td ? kiv_vec2{p0.x, p0.y + d} : kiv_vec2{p0.x + d, p0.y};
    const kiv_vec2 p2 = p.td ? kiv_vec2{p3.x, p3.y - d} : kiv_vec2{p3.x - d, p3.y};
    const kiv_vec2 hull[4] = {p0, p1, p2, p3};
    // The box must include p1 and p2: with only the two ends, a curve bulging into the panel could
    // be dropped.
    if (graph_outside(p, hull, 4)) return;
    kiv_vec2 points[kGraphCurveSamples];
    for (int32_t i = 0; i < kGraphCurveSamples; i++) {
        // Dividing by samples - 1 makes t run from 0 to exactly 1, so the polyline meets both ends
        // and joins the next segment without a gap.
        const float t = (float)i / (float)(kGraphCurveSamples - 1), u = 1.0f - t;
        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, e = t * t * t;
        points[i] = kiv_vec2{a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y};
    }
    kiv_draw_polyline(ctx, points, kGraphCurveSamples, width, color, 0);
}

// Follows edge k from its source through its placeholders to its target. With 2 placeholders the
// loop runs 3 times, drawing 3 curves and 2 straight lines. Each piece is culled on its own, so a
// long edge may be drawn in part.
void graph_edge(kiv_ctx* ctx, const GraphPaint& p, int32_t k, float width, kiv_color color) {
    // The top byte of a colour is its alpha; a fully transparent edge is skipped whole.
    if ((color >> 24) == 0) return;
    const kiv_graph_view_state* st = p.st;
    int32_t a = st->edge_from[k];
    const int32_t last = st->edge_dummies[k];
    for (int32_t j = 0; j <= last; j++) {
        // The final step goes to the real target; the earlier ones take the next placeholder from
        // the shared chain array, where edge k's run begins at edge_first[k].
        const int32_t b = j < last ? st->chain[st->edge_first[k] + j] : st->edge_to[k];
        graph_curve(ctx, p, graph_exit(p, a), graph_entry(p, b), width, color);
        if (j < last) {
            // Curves stop at a placeholder's entry and restart at its exit, so this line bridges
            // its extent.
            const kiv_vec2 line[2] = {graph_entry(p, b), graph_exit(p, b)};
            if (!graph_outside(p, line, 2)) kiv_draw_line(ctx, line[0], line[1], width, color);
        }
        a = b;
    }
    const kiv_vec2 e = graph_entry(p, st->edge_to[k]);
    // Shrinks more slowly than the graph so heads stay visible: 2.4 px at zoom 0.2, and the full 6
    // px from zoom 0.8 up.
    const float s = fminf(p.r->zoom + 0.2f, 1.0f) * 6.0f;
    const kiv_vec2 head[3] = {e, p.td ? kiv_vec2{e.x - 0.6f * s, e.y - s} : kiv_vec2{e.x - s, e.y - 0.6f * s},
                              p.td ? kiv_vec2{e.x + 0.6f * s, e.y - s} : kiv_vec2{e.x - s, e.y + 0.6f * s}};
    if (!graph_outside(p, head, 3)) kiv_draw_triangle(ctx, head[0], head[1], head[2], color);
}

void graph_cards(kiv_ctx* ctx, const GraphPaint& p, bool highlight, kiv_color accent) {
    const kiv_graph_view_frame* r = p.r;
    const kiv_metrics& metrics = kiv_kit_metrics(ctx);
    const float z = r->zoom;
    const float sl = kiv_text_scaled(ctx, metrics.text_sm) * z, sd = kiv_text_scaled(ctx, metrics.text_xs) * z;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE), hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND), border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const float radius = kGraphCardRadius * z;
    const float radii[4] = {radius, radius, radius, radius};
    for (int32_t i = 0; i < p.st->node_count; i++) {
        const kiv_rect s = graph_screen_rect(p, i);
        // Plain rectangle test without the stroke margin; a card that just touches the panel's
        // edge is still drawn.
        if (s.x > p.panel.x + p.panel.w || s.y > p.panel.y + p.panel.h || s.x + s.w < p.panel.x ||
            s.y + s.h < p.panel.y)
            continue;
        // With a highlight on, a card neither focused nor linked to the focus is faded: its fill
        // moves towards the background and its dot loses alpha.
        const bool dim = highlight && r->marks[i] == 0;
        kiv_color fill = i == r->hovered ? hover : surface;
        kiv_color dot = r->tones[i] == 0 ? muted : kiv_theme_tone_color(ctx, r->tones[i]);
        if (dim) {
            fill = kiv_color_mix(fill, background, 0.5f);
            dot = kiv_color_scale_alpha(dot, 0.4f);
        }
        kiv_color edge = border;
        float edge_width = 1.0f;
        // Selection is tested before the neighbour mark, so a selected node keeps its strong
        // border even while another node is hovered and marks it as a neighbour.
        if (i == r->selected) {
            edge = accent;
            edge_width = 2.0f;
        } else if (r->marks[i] == 2) {
            edge = kiv_color_scale_alpha(accent, 0.6f);
        }
        kiv_draw_rect_border(ctx, s, radii, fill, edge, edge_width);
        const bool detail = r->details[i] != nullptr;
        // With a detail the dot sits level with the label line, otherwise at the card's
        // mid-height.
        kiv_draw_circle(ctx, kiv_vec2{s.x + kGraphDotX * z, detail ? s.y + kGraphDotDetailY * z : s.y + s.h * 0.5f},
                        kGraphDotRadius * z, dot);
        // Placed after the card and dot, so a far zoomed-out graph still shows both without text.
        if (sl < kGraphMinTextSize) continue;
        const float block = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, sl);
        // The text starts 22 units in and gives up 25 in all, leaving 3 at the right: a card 160
        // wide at zoom 1 has room for 135.
        const float left = s.x + kGraphTextX * z, max_width = s.w - kGraphTextRightPad * z;
        const float top = detail ? s.y + kGraphDotDetailY * z - block * 0.5f : s.y + (s.h - block) * 0.5f;
        kiv_text_draw_fit_medium(ctx, sl, left, top, max_width, dim ? muted : foreground, r->labels[i], -1);
        // The detail has its own size limit, so it can vanish while the label remains.
        if (detail && sd >= kGraphMinTextSize)
            kiv_text_draw_fit_regular(ctx, sd, left, top + block, max_width, muted, r->details[i], -1, 0);
    }
}

} // namespace

extern "C" {

void kiv_graph_view_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_graph_view_frame* r = (const kiv_graph_view_frame*)data;
    if (!r || !r->state) return;
    const kiv_rect panel = {item->x, item->y, item->w, item->h};
    GraphPaint p{r, r->state, panel, r->state->top_down != 0};
    // Inset by 1 px so the contents do not paint over the panel's border; a panel under 2 px gets
    // an empty clip instead of a negative size.
    kiv_draw_push_clip(ctx, kiv_rect{panel.x + 1.0f, panel.y + 1.0f, kiv_non_negative(panel.w - 2.0f),
                                     kiv_non_negative(panel.h - 2.0f)});
    if (!r->empty && p.st->layout && r->marks) {
        const bool highlight = r->hovered >= 0 || r->selected >= 0;
        const kiv_color accent = kiv_kit_accent_or_foreground(ctx);
        const kiv_color edge = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
        const kiv_color dimmed = highlight ? kiv_color_scale_alpha(edge, kGraphDimEdges) : edge;
        // An edge counts when one end is the focus (1) and the other is marked. An edge between
        // two neighbours (2 and 2) does not, while a self-loop on the focus (1 and 1) does.
        auto incident = [&](int32_t k) {
            const uint8_t a = r->marks[p.st->edge_from[k]], b = r->marks[p.st->edge_to[k]];
            return (a == 1 && b != 0) || (b == 1 && a != 0);
        };
        // Two passes over the same list keep accent edges above all dimmed ones, whatever their
        // order. Without a highlight the first pass draws everything at full strength.
        for (int32_t k = 0; k < p.st->edge_count; k++)
            if (!highlight || !incident(k)) graph_edge(ctx, p, k, kGraphEdgeWidth, dimmed);
        if (highlight)
            for (int32_t k = 0; k < p.st->edge_count; k++)
                if (incident(k)) graph_edge(ctx, p, k, kGraphHighlightWidth, accent);
        graph_cards(ctx, p, highlight, accent);
    }
    if (r->empty) {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
        const char* text = "No nodes";
        const float w = kiv_text_measure_regular(ctx, size, text, -1, 0);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, panel.x + (panel.w - w) * 0.5f, panel.y + panel.h * 0.5f - 8.0f,
                        kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), text, -1, 0);
    }
    kiv_draw_pop_clip(ctx);
    // Drawn after the clip is popped, since the ring follows the panel's own outline, which the
    // inset clip would cut.
    if (r->focus_fade > 0.01f) {
        const float radius = kiv_kit_metrics(ctx).radius_panel;
        const float radii[4] = {radius, radius, radius, radius};
        kiv_draw_focus_ring(ctx, panel, radii, r->focus_fade);
    }
}

} // extern "C"
