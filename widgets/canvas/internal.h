// Private declarations of the node editor and the board: the canvas services both
// build on (the frame's view, zoom limits, wheel and keys, fit, grid, input region,
// marquee, minimap) and the lists they keep.
#pragma once

#include "kiv_canvas.h"
#include "widgets/kit.h"

// ---- Records -------------------------------------------------------------------------

// The canvas part of a canvas's per-frame record (frame arena).
struct kiv_canvas_frame {
    kiv_canvas_view* view; // the caller's
    float zoom;            // this frame's, clamped into the limits
    float min_zoom;
    float max_zoom;
    float rect[4];   // x, y, w, h of the canvas item in the previous frame; zeros at first
    float origin[2]; // screen position of canvas point (0, 0): rect position + pan
    uint8_t rect_known;
};

// A node or item as the services see it, in canvas units.
struct kiv_canvas_box {
    uint32_t id;
    float x, y, w, h;
};

// Where the last minimap drawn put the canvas: minimap point (mx, my) shows canvas
// point ((mx - offset_x) / scale + content_x, (my - offset_y) / scale + content_y).
struct kiv_minimap_map {
    float offset_x, offset_y; // screen
    float scale;              // minimap pixels per canvas unit
    float content_x, content_y;
    uint8_t valid;
    float x, y, w, h; // the minimap rectangle, screen
};

// The layering list: layout items and their layer byte, for one frame (frame arena).
struct kiv_canvas_layers {
    int32_t* items;
    uint8_t* layers;
    int32_t count;
    int32_t capacity;
};

// The id list: selections and the like, kept across frames (allocator hooks; free
// with kiv_vec_free).
using kiv_canvas_ids = kiv_vec<uint32_t>;

// ---- The view --------------------------------------------------------------------------

enum kiv_canvas_kind : int32_t { KIV_CANVAS_NODE_EDITOR = 0, KIV_CANVAS_BOARD = 1 };

// The zoom limits of a canvas kind from its options (0 or less: the kind's default).
void kiv_canvas_zoom_limits(int32_t kind, float min_option, float max_option, float* min_zoom, float* max_zoom);
// A zoom held inside the frame's limits: below the minimum the minimum, else at most
// the maximum.
float kiv_canvas_clamp_zoom(const kiv_canvas_frame* frame, float zoom);
// Opens the frame over the caller's view: the view's zoom (1 when not positive)
// clamped and written back, the canvas id's rectangle of the previous frame, the origin.
void kiv_canvas_frame_begin(kiv_ctx* ctx, kiv_canvas_frame* frame, kiv_canvas_view* view, uint32_t canvas_id,
                            float min_zoom, float max_zoom);
// Sets the zoom (clamped) keeping the canvas point under the screen point in place.
void kiv_canvas_zoom_about(kiv_canvas_frame* frame, float zoom, float x, float y);
// The view's pan moves to the given one, and the origin with it.
void kiv_canvas_set_pan(kiv_canvas_frame* frame, float pan_x, float pan_y);
// The wheel when the region owns it and the rectangle is known: a vertical notch
// zooms by 1.12 about the pointer, a sideways one pans by 40 logical pixels. Both
// amounts are consumed when either acted.
void kiv_canvas_wheel(kiv_ctx* ctx, kiv_canvas_frame* frame, uint32_t region_id);
// The view keys of a canvas that has the keyboard: "=" and "-" zoom by 1.25 and "0"
// to 1 about the canvas centre; each press is consumed. Returns true when "F"
// without Ctrl asked for a zoom to fit (also consumed).
bool kiv_canvas_view_keys(kiv_ctx* ctx, kiv_canvas_frame* frame);
// Zoom and pan that show every box: centred, 40 px of margin, never above zoom 1.
// Nothing for count <= 0.
void kiv_canvas_fit(kiv_canvas_frame* frame, const kiv_canvas_box* boxes, int32_t count);

// ---- Grid, input region, marquee, minimap ------------------------------------------------

// Dot spacing of the grid at a zoom: 24 canvas units, doubled until at least 14 px.
float kiv_canvas_grid_spacing(float zoom);
// The dot grid inside the rectangle, on the frame's lattice.
void kiv_canvas_grid_draw(kiv_ctx* ctx, const kiv_canvas_frame* frame, kiv_rect rect);
// Registers the canvas's wheel region for this frame (from its draw callback, with
// the final rectangle): the wheel goes to the id while the pointer is over it.
void kiv_canvas_hit_region(kiv_ctx* ctx, uint32_t id, kiv_rect rect);
// Refills the selection: the start selection, then every box the marquee (canvas
// units, corners in any order) overlaps strictly, each id once.
void kiv_canvas_marquee_select(kiv_ctx* ctx, kiv_canvas_ids* selection, const kiv_canvas_ids* start,
                               const kiv_canvas_box* boxes, int32_t count, float x0, float y0, float x1, float y1);
// The marquee between two canvas corners, drawn on screen.
void kiv_canvas_marquee_draw(kiv_ctx* ctx, float zoom, float origin_x, float origin_y, float x0, float y0, float x1,
                             float y1, kiv_color color);
// The minimap at the canvas rectangle's bottom-right: the boxes (selected ones in the
// selection colour) and the viewport. Fills the map and returns true when drawn; a
// canvas too small for it draws nothing and leaves the map alone.
bool kiv_canvas_minimap_draw(kiv_ctx* ctx, const kiv_canvas_frame* frame, kiv_rect canvas, const kiv_canvas_box* boxes,
                             int32_t count, const kiv_canvas_ids* selection, kiv_color selection_color,
                             kiv_minimap_map* map);
// Moves the view so the canvas point under the screen point of the minimap sits at
// the canvas centre; false, nothing moved, without a valid map.
bool kiv_canvas_minimap_navigate(kiv_canvas_frame* frame, const kiv_minimap_map* map, float x, float y);

// ---- Lists ---------------------------------------------------------------------------------

// Appends an item and its layer byte; returns its position.
int32_t kiv_canvas_layer_push(kiv_ctx* ctx, kiv_canvas_layers* list, int32_t item, uint8_t layer);
void kiv_canvas_id_push(kiv_ctx* ctx, kiv_canvas_ids* list, uint32_t id);
bool kiv_canvas_ids_contain(const kiv_canvas_ids* list, uint32_t id);
