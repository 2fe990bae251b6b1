// Reads a frame's draw data back as the shapes that were drawn: every quad the draw
// list built (a box, a shadow, an image or a glyph) with its rectangle, corner radii
// and colours, so a test can find what a draw callback drew by colour and place
// instead of by vertex offsets.
#pragma once

#include "kiv.h"

#include <stdint.h>

#include <vector>

namespace kivtest {

// One quad of the draw data. Rectangles are in logical pixels (device pixels divided
// by the scale the probe was given).
struct DrawnQuad {
    int32_t mode;       // kiv_vertex_mode
    float x, y, w, h;   // the shape: for boxes and shadows without the fringe, for glyphs the quad
    float radii[4];     // top-left, top-right, bottom-right, bottom-left
    float param;        // border width, blur sigma or dither threshold (device pixels)
    kiv_color color;    // of the top-left corner
    kiv_color border;
    int32_t command;    // index of the command that draws it
    int32_t first_vertex;
};

// The quads in drawing order; triangles of meshes are left out.
std::vector<DrawnQuad> drawn_quads(const kiv_draw_data* dd, float scale = 1.0f);

// What a lookup asks for; a field left at its default matches anything.
struct QuadQuery {
    int32_t mode = -1;
    bool match_color = false;
    kiv_color color = 0;
    bool match_rect = false;
    float x = 0, y = 0, w = 0, h = 0;
    float tolerance = 0.01f; // logical pixels, for each edge of the rectangle
};

std::vector<DrawnQuad> find_quads(const std::vector<DrawnQuad>& quads, const QuadQuery& query);
// Boxes (mode 1) of a colour, in drawing order.
std::vector<DrawnQuad> boxes_with_color(const std::vector<DrawnQuad>& quads, kiv_color color);
// The box (mode 1) at this rectangle, or null when none is; the first one drawn.
const DrawnQuad* box_at(const std::vector<DrawnQuad>& quads, float x, float y, float w, float h,
                        float tolerance = 0.01f);
// The union of the glyph quads (mode 0) of a colour; w = h = 0 when there are none.
DrawnQuad glyph_bounds(const std::vector<DrawnQuad>& quads, kiv_color color);

} // namespace kivtest
