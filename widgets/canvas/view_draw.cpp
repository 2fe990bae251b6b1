// What the canvases draw of their shared services: the dot grid, the marquee and the
// minimap, and the wheel region their draw callbacks register.
#include "core/draw_internal.h"
#include "core/input_internal.h"
#include "widgets/canvas/internal.h"

#include <math.h>

namespace {

constexpr float kGridStep = 24.0f;    // canvas units between dots
constexpr float kGridMinStep = 14.0f; // logical pixels: closer dots double their step
constexpr float kDotRadius = 0.55f;
constexpr float kGridAlphaDark = 0.32f;
constexpr float kGridAlphaLight = 0.42f;

constexpr float kMarqueeBorderAlpha = 0.55f;
constexpr float kMarqueeNeutralFill = 0.04f;
constexpr float kMarqueeRadius = 2.0f;

// The minimap: its full size, the canvas width that gives it, its inset from the
// canvas corner, and the margin around the mapped content.
constexpr float kMapWidth = 168.0f;
constexpr float kMapHeight = 108.0f;
constexpr float kMapWidthShare = 0.28f;
constexpr float kMapInset = 12.0f;
constexpr float kMapMargin = 8.0f;
constexpr float kMapBoxMin = 2.0f;
// Past this many boxes the map is drawn as cells of kMapCell pixels (the full map has
// 84 x 54 of them), so a canvas of 100,000 boxes costs no more than one of 5,000.
constexpr int32_t kMapBoxesDrawn = 2048;
constexpr float kMapCell = 2.0f;
constexpr float kMapBoxRadius = 1.5f;
constexpr float kMapSelectedAlpha = 0.7f;
constexpr float kMapBoxBorderMix = 0.35f;
constexpr float kMapViewFill = 0.025f;
constexpr float kMapViewBorder = 0.3f;

kiv_color palette(const kiv_ctx* ctx, int32_t slot) { return kiv_palette_get(ctx, slot); }

void uniform(float radii[4], float r) { radii[0] = radii[1] = radii[2] = radii[3] = r; }

} // namespace

float kiv_canvas_grid_spacing(float zoom) {
    float s = kGridStep * zoom;
    while (s < kGridMinStep) s *= 2.0f;
    return s;
}

void kiv_canvas_grid_draw(kiv_ctx* ctx, const kiv_canvas_frame* frame, kiv_rect rect) {
    if (!(frame->zoom > 0.0f)) return;
    // Dots only where the clip shows them: a canvas a document sizes at 1e9 px would
    // otherwise loop over 1e15 of them.
    rect = kiv_kit_clip_visible(ctx, rect);
    if (!(rect.w > 0.0f) || !(rect.h > 0.0f)) return;
    float s = kiv_canvas_grid_spacing(frame->zoom);
    float alpha = kiv_theme_dark(ctx) ? kGridAlphaDark : kGridAlphaLight;
    kiv_color color = kiv_color_fade(palette(ctx, KIV_PAL_BORDER_STRONG), alpha);
    // The first dot column and row at or after the rectangle's edge. The lattice is
    // worked out in double: a pan far out must not cost the float precision that
    // keeps the first dot beside the edge (and the loops short).
    double ox = frame->origin[0], oy = frame->origin[1], step = s;
    double x0 = ox + ceil((rect.x - ox) / step) * step, y0 = oy + ceil((rect.y - oy) / step) * step;
    for (int64_t j = 0;; j++) {
        double y = y0 + (double)j * step;
        if (!(y < (double)rect.y + rect.h)) break;
        for (int64_t i = 0;; i++) {
            double x = x0 + (double)i * step;
            if (!(x < (double)rect.x + rect.w)) break;
            // Dots outside the clip are culled by the draw list.
            kiv_draw_circle(ctx, kiv_vec2{(float)x, (float)y}, kDotRadius, color);
        }
    }
}

void kiv_canvas_hit_region(kiv_ctx* ctx, uint32_t id, kiv_rect rect) { kiv_input_wheel_region(ctx, id, rect, rect); }

void kiv_canvas_marquee_draw(kiv_ctx* ctx, float zoom, float origin_x, float origin_y, float x0, float y0, float x1,
                             float y1, kiv_color color) {
    kiv_rect r = {fminf(x0, x1) * zoom + origin_x, fminf(y0, y1) * zoom + origin_y, fabsf(x1 - x0) * zoom,
                  fabsf(y1 - y0) * zoom};
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    kiv_color border = kiv_color_fade(kiv_color_resolve(ctx, color), kMarqueeBorderAlpha);
    kiv_color fill = kiv_theme_accent(ctx) != 0 ? palette(ctx, KIV_PAL_ACCENT_SUBTLE)
                                                : kiv_color_fade(palette(ctx, KIV_PAL_FOREGROUND), kMarqueeNeutralFill);
    float radii[4];
    uniform(radii, kMarqueeRadius);
    kiv_draw_rect_border(ctx, r, radii, fill, border, 1.0f);
}

bool kiv_canvas_minimap_draw(kiv_ctx* ctx, const kiv_canvas_frame* frame, kiv_rect canvas, const kiv_canvas_box* boxes,
                             int32_t count, kiv_canvas_selected_fn is_selected, void* state,
                             kiv_color selection_color, kiv_minimap_map* map) {
    float d = fminf(fmaxf(kMapWidthShare * canvas.w / kMapWidth, 0.5f), 1.0f);
    kiv_rect m = {0, 0, kMapWidth * d, kMapHeight * d};
    m.x = canvas.x + canvas.w - kMapInset - m.w;
    m.y = canvas.y + canvas.h - kMapInset - m.h;
    if (!(m.x > canvas.x + kMapInset) || !(m.y > canvas.y + kMapInset)) return false;

    // The content: every box and the part of the canvas in view.
    float z = frame->zoom;
    kiv_rect view = {(canvas.x - frame->origin[0]) / z, (canvas.y - frame->origin[1]) / z, canvas.w / z, canvas.h / z};
    float left = view.x, top = view.y, right = view.x + view.w, bottom = view.y + view.h;
    for (int32_t i = 0; boxes && i < count; i++) {
        left = fminf(left, boxes[i].x);
        top = fminf(top, boxes[i].y);
        right = fmaxf(right, boxes[i].x + boxes[i].w);
        bottom = fmaxf(bottom, boxes[i].y + boxes[i].h);
    }
    float cw = right - left, ch = bottom - top;
    float inner_w = m.w - 2.0f * kMapMargin, inner_h = m.h - 2.0f * kMapMargin;
    float scale = fminf(inner_w / fmaxf(1.0f, cw), inner_h / fmaxf(1.0f, ch));
    map->offset_x = (inner_w - cw * scale) * 0.5f + m.x + kMapMargin;
    map->offset_y = (inner_h - ch * scale) * 0.5f + m.y + kMapMargin;
    map->scale = scale;
    map->content_x = left;
    map->content_y = top;
    map->valid = 1;
    map->x = m.x;
    map->y = m.y;
    map->w = m.w;
    map->h = m.h;
    auto mapped = [&](float x, float y, float w, float h) {
        return kiv_rect{map->offset_x + (x - left) * scale, map->offset_y + (y - top) * scale, w * scale, h * scale};
    };

    float radii[4];
    uniform(radii, fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f));
    kiv_draw_rect_border(ctx, m, radii, palette(ctx, KIV_PAL_SURFACE), palette(ctx, KIV_PAL_BORDER), 1.0f);
    kiv_draw_push_clip(ctx, kiv_rect{m.x + 1.0f, m.y + 1.0f, m.w - 2.0f, m.h - 2.0f});
    kiv_color selected = kiv_color_fade(kiv_color_resolve(ctx, selection_color), kMapSelectedAlpha);
    kiv_color plain = kiv_color_mix(palette(ctx, KIV_PAL_BORDER), palette(ctx, KIV_PAL_BORDER_STRONG), kMapBoxBorderMix);
    auto chosen = [&](uint32_t id) { return is_selected && is_selected(ctx, state, id); };
    auto box_on_map = [&](const kiv_canvas_box& b) {
        kiv_rect r = mapped(b.x, b.y, b.w, b.h);
        r.w = fmaxf(r.w, kMapBoxMin);
        r.h = fmaxf(r.h, kMapBoxMin);
        return r;
    };
    if (count <= kMapBoxesDrawn) {
        uniform(radii, kMapBoxRadius);
        for (int32_t i = 0; boxes && i < count; i++) {
            const kiv_canvas_box& b = boxes[i];
            kiv_draw_rect(ctx, box_on_map(b), radii, chosen(b.id) ? selected : plain);
        }
    } else {
        // Many boxes: the cells of the map each one covers are counted (a corner mark
        // per box, summed over the grid after), selected boxes apart; a cell any box
        // covers is drawn, in the selection colour when a selected one covers it, and
        // each row's runs of like cells as one rectangle.
        const int32_t cols = (int32_t)ceilf(m.w / kMapCell), rows = (int32_t)ceilf(m.h / kMapCell);
        const int64_t stride = cols + 1, size = stride * (rows + 1);
        int32_t* cover[2] = {(int32_t*)kiv_arena_alloc(ctx, (uint64_t)size * sizeof(int32_t)),
                             (int32_t*)kiv_arena_alloc(ctx, (uint64_t)size * sizeof(int32_t))};
        auto cell = [](float v, int32_t last) { return (int32_t)fminf((float)last, fmaxf(0.0f, floorf(v / kMapCell))); };
        for (int32_t i = 0; i < count; i++) {
            const kiv_rect r = box_on_map(boxes[i]);
            int32_t* c = cover[chosen(boxes[i].id) ? 1 : 0];
            const int32_t x0 = cell(r.x - m.x, cols - 1), x1 = cell(r.x + r.w - m.x, cols - 1) + 1;
            const int32_t y0 = cell(r.y - m.y, rows - 1), y1 = cell(r.y + r.h - m.y, rows - 1) + 1;
            c[y0 * stride + x0]++;
            c[y0 * stride + x1]--;
            c[y1 * stride + x0]--;
            c[y1 * stride + x1]++;
        }
        uint8_t* cells = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)cols * (uint64_t)rows);
        for (int32_t k = 0; k < 2; k++) {
            int32_t* c = cover[k];
            for (int64_t y = 0; y < rows; y++)
                for (int64_t x = 0; x < cols; x++) {
                    int64_t at = y * stride + x;
                    if (x > 0) c[at] += c[at - 1];
                    if (y > 0) c[at] += c[at - stride];
                    if (x > 0 && y > 0) c[at] -= c[at - stride - 1];
                    if (c[at] > 0) cells[y * cols + x] = (uint8_t)(k + 1);
                }
        }
        uniform(radii, 0.0f);
        for (int32_t y = 0; y < rows; y++)
            for (int32_t x = 0; x < cols;) {
                const uint8_t c = cells[(int64_t)y * cols + x];
                int32_t end = x + 1;
                while (end < cols && cells[(int64_t)y * cols + end] == c) end++;
                if (c)
                    kiv_draw_rect(ctx, kiv_rect{m.x + (float)x * kMapCell, m.y + (float)y * kMapCell,
                                                (float)(end - x) * kMapCell, kMapCell},
                                  radii, c == 2 ? selected : plain);
                x = end;
            }
    }
    kiv_color foreground = palette(ctx, KIV_PAL_FOREGROUND);
    uniform(radii, 2.0f);
    kiv_draw_rect_border(ctx, mapped(view.x, view.y, view.w, view.h), radii, kiv_color_fade(foreground, kMapViewFill),
                         kiv_color_fade(foreground, kMapViewBorder), 1.0f);
    kiv_draw_pop_clip(ctx);
    return true;
}

void kiv_canvas_focus_border(kiv_ctx* ctx, kiv_rect r) {
    float radii[4];
    uniform(radii, kiv_kit_metrics(ctx).radius_panel - 1.0f);
    kiv_draw_rect_border(ctx, kiv_rect{r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f}, radii, 0,
                         kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), 2.0f);
}
