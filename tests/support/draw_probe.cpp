/*
 * Turns indexed draw data back into rectangles and searches them. drawn_quads walks each command's
 * index range, recognises quads by their index pattern and has read_quad recover the shape from
 * the vertices, divided by the scale. The lookups work purely on the resulting list, so their
 * coordinates and tolerances are in those divided units.
 */
#include "support/draw_probe.h"

#include <math.h>

namespace kivtest {

namespace {

// Whether the six indices at i draw the quad of four vertices from their first, as
// the draw list writes every quad.
bool is_quad(const uint32_t* idx) {
    // With a first index of 8, the pattern is 8, 9, 10, 8, 10, 11. All six entries are read, so
    // the caller must know they exist.
    const uint32_t b = idx[0];
    return idx[1] == b + 1 && idx[2] == b + 2 && idx[3] == b && idx[4] == b + 2 && idx[5] == b + 3;
}

DrawnQuad read_quad(const kiv_vertex* v, int32_t command, int32_t first, float scale) {
    DrawnQuad q = {};
    q.mode = (int32_t)lroundf(v[0].mode);
    q.command = command;
    q.first_vertex = first;
    if (q.mode == KIV_VERTEX_MODE_GLYPH || q.mode == KIV_VERTEX_MODE_SOLID) {
        // Vertices 0 and 2 are opposite corners, so their difference gives the size.
        q.x = v[0].pos[0];
        q.y = v[0].pos[1];
        q.w = v[2].pos[0] - v[0].pos[0];
        q.h = v[2].pos[1] - v[0].pos[1];
    } else {
        // Every corner lies at centre + local; the shape is the centre +- half size.
        const float cx = v[0].pos[0] - v[0].local[0], cy = v[0].pos[1] - v[0].local[1];
        // Working from the half size drops the fringe: a corner at 29 with local -21 gives centre
        // 50, and half size 20 then gives x = 30 and w = 40.
        q.x = cx - v[0].half[0];
        q.y = cy - v[0].half[1];
        q.w = 2.0f * v[0].half[0];
        q.h = 2.0f * v[0].half[1];
    }
    q.x /= scale;
    q.y /= scale;
    q.w /= scale;
    q.h /= scale;
    for (int i = 0; i < 4; i++) q.radii[i] = v[0].radii[i] / scale;
    q.param = v[0].param;
    q.color = v[0].color;
    q.border = v[0].border_color;
    return q;
}

bool near(float a, float b, float tolerance) { return fabsf(a - b) <= tolerance; }

} // namespace

std::vector<DrawnQuad> drawn_quads(const kiv_draw_data* dd, float scale) {
    std::vector<DrawnQuad> out;
    for (int32_t c = 0; c < dd->command_count; c++) {
        const kiv_draw_cmd& cmd = dd->commands[c];
        const uint32_t end = cmd.first_index + cmd.index_count;
        for (uint32_t i = cmd.first_index; i + 3 <= end;) {
            // The order matters: the length check comes before is_quad reads six indices, and the
            // vertex check keeps read_quad inside the vertex array.
            if (i + 6 <= end && is_quad(dd->indices + i) && dd->indices[i] + 3 < (uint32_t)dd->vertex_count) {
                out.push_back(read_quad(dd->vertices + dd->indices[i], c, (int32_t)dd->indices[i], scale));
                i += 6;
            } else {
                // Stepping by one triangle keeps later quads in reach: 0, 1, 2 followed by 3, 4,
                // 5, 3, 5, 6 skips three indices and then finds the quad at 3.
                i += 3;
            }
        }
    }
    return out;
}

std::vector<DrawnQuad> find_quads(const std::vector<DrawnQuad>& quads, const QuadQuery& query) {
    std::vector<DrawnQuad> out;
    for (const DrawnQuad& q : quads) {
        if (query.mode >= 0 && q.mode != query.mode) continue;
        if (query.match_color && q.color != query.color) continue;
        if (query.match_rect && !(near(q.x, query.x, query.tolerance) && near(q.y, query.y, query.tolerance) &&
                                  near(q.w, query.w, query.tolerance) && near(q.h, query.h, query.tolerance)))
            continue;
        out.push_back(q);
    }
    return out;
}

std::vector<DrawnQuad> boxes_with_color(const std::vector<DrawnQuad>& quads, kiv_color color) {
    QuadQuery query;
    query.mode = KIV_VERTEX_MODE_BOX;
    query.match_color = true;
    query.color = color;
    return find_quads(quads, query);
}

// The result points into the caller's vector, so it is valid only while that vector lives and is
// not modified.
const DrawnQuad* box_at(const std::vector<DrawnQuad>& quads, float x, float y, float w, float h, float tolerance) {
    for (const DrawnQuad& q : quads)
        if (q.mode == KIV_VERTEX_MODE_BOX && near(q.x, x, tolerance) && near(q.y, y, tolerance) &&
            near(q.w, w, tolerance) && near(q.h, h, tolerance))
            return &q;
    return nullptr;
}

DrawnQuad glyph_bounds(const std::vector<DrawnQuad>& quads, kiv_color color) {
    DrawnQuad u = {};
    u.mode = KIV_VERTEX_MODE_GLYPH;
    u.color = color;
    bool any = false;
    float right = 0, bottom = 0;
    for (const DrawnQuad& q : quads) {
        if (q.mode != KIV_VERTEX_MODE_GLYPH || q.color != color) continue;
        // The first match seeds the bounds. Starting from the zeroed rectangle would stretch the
        // union to the origin: a lone glyph at x = 20 would report x = 0.
        if (!any) {
            u.x = q.x;
            u.y = q.y;
            right = q.x + q.w;
            bottom = q.y + q.h;
            any = true;
            continue;
        }
        u.x = fminf(u.x, q.x);
        u.y = fminf(u.y, q.y);
        right = fmaxf(right, q.x + q.w);
        bottom = fmaxf(bottom, q.y + q.h);
    }
    if (any) {
        u.w = right - u.x;
        u.h = bottom - u.y;
    }
    return u;
}

} // namespace kivtest
