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
// The canvas point under a screen point.
inline kiv_vec2 kiv_canvas_point(const kiv_canvas_frame& c, kiv_vec2 p) {
    return kiv_vec2{(p.x - c.origin[0]) / c.zoom, (p.y - c.origin[1]) / c.zoom};
}
// Shift or Ctrl held: a press adds to the selection.
inline bool kiv_canvas_adding(const kiv_ctx* ctx) { return (kiv_input_mods(ctx) & (KIV_MOD_SHIFT | KIV_MOD_CTRL)) != 0; }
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
// Whether a box's id is selected, asked of the canvas's own selection index (null: none is).
typedef bool (*kiv_canvas_selected_fn)(kiv_ctx* ctx, void* state, uint32_t id);
// The minimap at the canvas rectangle's bottom-right: the boxes (selected ones in the
// selection colour) and the viewport. Fills the map and returns true when drawn; a
// canvas too small for it draws nothing and leaves the map alone. Past a few thousand
// boxes they are drawn as the cells of the map they cover, so what it costs stays
// bounded by its pixels.
bool kiv_canvas_minimap_draw(kiv_ctx* ctx, const kiv_canvas_frame* frame, kiv_rect canvas, const kiv_canvas_box* boxes,
                             int32_t count, kiv_canvas_selected_fn selected, void* state, kiv_color selection_color,
                             kiv_minimap_map* map);
// Moves the view so the canvas point under the screen point of the minimap sits at
// the canvas centre; false, nothing moved, without a valid map.
bool kiv_canvas_minimap_navigate(kiv_canvas_frame* frame, const kiv_minimap_map* map, float x, float y);

// ---- Gestures shared by the canvases -------------------------------------------------------

// Modes both canvases number alike.
enum kiv_canvas_mode : int32_t {
    KIV_CANVAS_IDLE = 0,
    KIV_CANVAS_PANNING = 1,
    KIV_CANVAS_PRESSED = 2,         // a selected node or item pressed
    KIV_CANVAS_DRAGGING = 3,        // the selection being dragged
    KIV_CANVAS_MARQUEE_PRESSED = 4, // the empty canvas pressed
    KIV_CANVAS_MARQUEE = 5,
};

// A canvas state's gesture fields.
struct kiv_canvas_gesture {
    int32_t* mode;
    float* press;   // 2: the pointer at the press
    float* last;    // 2: the pointer of the previous step
    float* move;    // 2: canvas units the selection moves this frame
    float* marquee; // 4: corners x0, y0, x1, y1, canvas units
    kiv_canvas_ids* selection;
    const kiv_canvas_ids* start_selection;
};

// What a gesture step ended or changed.
enum kiv_canvas_step : int32_t {
    KIV_STEP_NONE = 0,
    KIV_STEP_SELECTION = 1, // the marquee refilled the selection
    KIV_STEP_CLICKED = 2,   // a press on a selected node or item ended without a drag
    KIV_STEP_DROPPED = 3,   // a drag of the selection ended
};

// The step of a held button in modes 1 to 5: panning (the canvas id active), dragging
// the selection past 3 px, the marquee over the boxes. A release ends the mode.
int32_t kiv_canvas_gesture_step(kiv_ctx* ctx, kiv_canvas_frame* frame, const kiv_canvas_gesture& g,
                                uint32_t canvas_id, const kiv_canvas_box* boxes, int32_t count);
// The selection rules of a left press on a node or item: plain selects it alone (one
// already selected keeps the selection), Shift or Ctrl adds it, Ctrl removes a
// selected one. Records whether it was selected and a modifier held; true when it is
// selected afterwards.
bool kiv_canvas_press_select(kiv_ctx* ctx, kiv_canvas_ids* selection, uint32_t id, bool selected,
                             uint8_t* was_selected, uint8_t* modifier);
// Moves a canvas item's overlays into drawing order: those in `first` (may be null),
// then the unlayered ones and layer 0, then layer 1, then those pushed from `tail` on.
void kiv_canvas_reorder_overlays(kiv_ctx* ctx, int32_t canvas_item, const kiv_canvas_layers* layers,
                                 const kiv_canvas_layers* first, int32_t tail);
// The 2-pixel focus border a canvas with the keyboard focus draws inside its edge.
void kiv_canvas_focus_border(kiv_ctx* ctx, kiv_rect rect);

// ---- Lists ---------------------------------------------------------------------------------

// Appends an item and its layer byte; returns its position.
int32_t kiv_canvas_layer_push(kiv_ctx* ctx, kiv_canvas_layers* list, int32_t item, uint8_t layer);
void kiv_canvas_id_push(kiv_ctx* ctx, kiv_canvas_ids* list, uint32_t id);
bool kiv_canvas_ids_contain(const kiv_canvas_ids* list, uint32_t id);

// ---- Node editor ------------------------------------------------------------------------

// One pin declared in a frame; x, y is its marker in canvas units.
struct kiv_node_pin_entry {
    uint32_t id;
    uint32_t node;
    int32_t is_output; // 0 input, 1 output
    int32_t type;
    float x, y;
};

// One link declared in a frame.
struct kiv_node_link_entry {
    uint32_t id;
    uint32_t output; // pin ids
    uint32_t input;
};

enum kiv_node_row_kind : int32_t { KIV_NODE_ROW_INPUT = 0, KIV_NODE_ROW_OUTPUT = 1, KIV_NODE_ROW_CONTENT = 2 };

// One drawing row of a node: a pin or a content area, relative to the node (canvas units).
struct kiv_node_pin_row {
    int32_t kind; // kiv_node_row_kind
    uint32_t pin;
    int32_t type;
    int32_t connected;
    const char* label;
    int32_t label_len; // bytes before "##"
    float top, height;
    float hover;
};

// An index from 32-bit ids to their first position in a list and how many entries
// share the id, rebuilt once a frame so every lookup by id is one probe. Open
// addressing over a power-of-two table; a slot with first < 0 is empty. The table only
// grows, so steady frames allocate nothing.
struct kiv_node_index_slot {
    uint32_t key;
    int32_t first;
    int32_t count;
};
struct kiv_node_index {
    kiv_node_index_slot* slots;
    int32_t capacity;
};

// What one frame declared, with its lookups (built once the half is read by id).
struct kiv_node_half {
    kiv_vec<kiv_canvas_box> nodes;
    kiv_vec<kiv_node_pin_entry> pins;
    kiv_vec<kiv_node_link_entry> links;
    kiv_node_index node_at;        // node id -> node position
    kiv_node_index pin_at;         // pin id -> pin position
    kiv_node_index item_at;        // node item id (first 0) or pin item id (first 1)
    kiv_node_index link_at;        // link id -> link position
    kiv_node_index link_by_output; // pin id -> first link leaving it, and how many
    kiv_node_index link_by_input;  // pin id -> first link entering it, and how many
    kiv_vec<int32_t> next_by_input; // per link: the next link entering the same pin, -1 none
    uint8_t indexed;
};

// The persistent block of an editor id (freed by kiv_node_editor_state_free).
struct kiv_node_editor_state {
    kiv_node_half half[2];
    int32_t current; // the half collecting this frame
    kiv_vec<kiv_node_pin_row> pin_rows;
    kiv_canvas_ids selection;
    kiv_canvas_ids start_selection;
    uint32_t selected_link;
    uint8_t link_selected;
    int32_t mode; // kiv_node_mode
    float press[2];
    float last[2];
    uint32_t pressed_node;
    uint8_t press_modifier;
    uint8_t pressed_was_selected;
    float marquee[4]; // x0, y0, x1, y1, canvas units
    uint32_t drag_pin;
    int32_t drag_is_output;
    int32_t drag_type;
    uint32_t drag_node;
    uint32_t picked_link;
    uint32_t pressed_pin;
    uint8_t picking_up;
    uint8_t target_found;
    uint32_t target_pin;
    kiv_canvas_ids created; // (output pin, input pin) pairs
    kiv_canvas_ids deleted_links;
    kiv_canvas_ids deleted_nodes;
    int32_t cursors[3];
    float move[2];
    uint8_t fit_requested;
    uint32_t focus_node;
    uint8_t focus_node_known;
    kiv_spring lift;
    kiv_minimap_map minimap;
    // Membership of the selection, rebuilt when the selection changed.
    kiv_node_index selected_at;
    uint8_t selection_dirty;
};

enum kiv_node_mode : int32_t {
    KIV_NODE_IDLE = 0,
    KIV_NODE_PANNING = 1,
    KIV_NODE_PRESSED = 2,
    KIV_NODE_DRAGGING = 3,
    KIV_NODE_MARQUEE_PRESSED = 4,
    KIV_NODE_MARQUEE = 5,
    KIV_NODE_LINKING = 6,
    KIV_NODE_MINIMAP = 7,
};

struct kiv_node_editor_frame;

// The record a node's draw callback reads (frame arena).
struct kiv_node_draw_rec {
    const kiv_node_editor_frame* frame;
    uint32_t node;
    int32_t first_row;
    int32_t row_count;
    const char* title;
    int32_t title_len; // bytes before "##"
    const char* icon;
    uint8_t selected;
    float hover;
    float lift;
    float focus;
};

// The open editor of this frame (frame arena).
struct kiv_node_editor_frame {
    uint32_t id;
    uint64_t frame;
    kiv_node_editor_state* state;
    kiv_canvas_frame canvas;
    int32_t item;
    uint8_t grid;
    uint8_t minimap;
    uint8_t press_taken;
    uint8_t focus_visible;
    uint8_t disabled;
    int32_t orphan_nodes;
    int32_t orphan_contents;
    // The open node.
    uint8_t node_open;
    uint32_t node_id;
    int32_t node_item;
    int32_t node_first_row;
    int32_t content_counter;
    uint32_t node_item_id;
    float node_x, node_y, node_w;
    float row_cursor;
    float node_screen[2];
    uint8_t node_selected;
    kiv_node_draw_rec* node_rec;
    // The open content area.
    int32_t content_item;
    float content_origin[2];
    kiv_kit_pointer_span pointer_span; // the screen pointer while the content is open
    uint8_t content_open;
    uint32_t content_id;
    float content_h;
    kiv_canvas_layers layers;
    // This frame's lists, copied in by the end for the draw callbacks.
    kiv_node_pin_entry* pins;
    int32_t pin_count;
    kiv_node_link_entry* links;
    int32_t link_count;
    kiv_canvas_box* nodes;
    int32_t node_count;
    kiv_node_pin_row* pin_rows;
    int32_t* link_ends; // per link: output and input pin positions in `pins`, -1 when undeclared
    float lift;
};

// The fixed slot the node calls find the open editor through.
struct kiv_node_editor_slot {
    kiv_node_editor_frame* open;
    // The frame the open record belongs to: a record of an earlier frame lies in a
    // frame arena that has been reset since, so it is judged by this, never read.
    uint64_t open_frame;
    uint32_t last_id;
    uint64_t last_frame;
};

// The open editor of this frame, or null (a record of another frame is dropped).
kiv_node_editor_frame* kiv_node_editor_current(kiv_ctx* ctx);
void kiv_node_editor_state_free(kiv_ctx* ctx, void* block);
// The half of the previous frame, its lookups built.
kiv_node_half* kiv_node_editor_previous(kiv_ctx* ctx, kiv_node_editor_state* st);
// Position of the id in the index's list, or -1; *count receives how many share it.
int32_t kiv_node_index_find(const kiv_node_index* index, uint32_t id, int32_t* count);
bool kiv_node_selected(kiv_ctx* ctx, kiv_node_editor_state* st, uint32_t node);
void kiv_node_selection_changed(kiv_node_editor_state* st);
// Appends the id unless the list holds it already.
void kiv_node_push_once(kiv_ctx* ctx, kiv_canvas_ids* list, uint32_t id);
// The colour of a pin type: muted for untyped, else a chart series colour.
kiv_color kiv_node_type_color(const kiv_ctx* ctx, int32_t type);
// Width of a link at a zoom.
float kiv_link_width(float zoom);
// The row label's length: bytes before "##".
int32_t kiv_node_label_len(const char* label);

// Nodes' and pins' item ids.
uint32_t kiv_node_item_id(uint32_t editor, uint32_t node);
uint32_t kiv_node_pin_item_id(uint32_t editor, uint32_t pin);

// Draw callbacks.
void kiv_node_editor_draw_background(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_node_editor_draw_overlay(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_node_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

// Links: the nearest link of the previous frame within 5 px of the point, or -1.
int32_t kiv_node_link_hit(const kiv_node_editor_frame* frame, const kiv_node_half* previous, float x, float y);
// A press on a pin starts a link drag.
void kiv_node_link_drag_start(kiv_ctx* ctx, kiv_node_editor_frame* f, uint32_t pin, int32_t is_output, int32_t type,
                              uint32_t node);
// The editor's mode step while a link is dragged.
void kiv_node_link_drag_step(kiv_ctx* ctx, kiv_node_editor_frame* f);

// ---- Id index ------------------------------------------------------------------------------

// Empties the index and sizes it for `count` ids (the table only grows).
void kiv_node_index_clear(kiv_ctx* ctx, kiv_node_index* index, int32_t count);
// Records position `at` of the id: the first position is kept, later ones are counted.
void kiv_node_index_add(kiv_node_index* index, uint32_t id, int32_t at);
void kiv_node_index_free(kiv_ctx* ctx, kiv_node_index* index);

// ---- Board ---------------------------------------------------------------------------------

// One connector declared in a frame (24 bytes: a board holds one per connector).
struct kiv_board_link_entry {
    uint32_t id;
    uint32_t from; // caller item ids
    uint32_t to;
    uint8_t path;
    uint8_t dash;
    uint8_t start_cap;
    uint8_t end_cap;
    float width;      // the option: 0 is the default
    kiv_color color;  // resolved
};

// A point event: an item (or -1 for the canvas) and a canvas point.
struct kiv_board_event {
    uint32_t id;
    float x, y;
};

// Caller ids to their first position in one frame's item list, filled as the items
// are declared. Open addressing over 8-byte slots, (position + 1) << 32 | id, 0 empty;
// the table is sized to the ids a frame declares with a third to spare, so a board of
// many notes keeps about 12 bytes a note here.
struct kiv_board_index {
    uint64_t* slots;
    int32_t capacity;
    int32_t count;
};

// What one frame declared. Only the items in view are in `shown`: the pointer and
// the keyboard can only be on those.
struct kiv_board_half {
    kiv_vec<kiv_canvas_box> items;
    kiv_canvas_ids locked;
    kiv_board_index item_at; // caller id -> first item position
    kiv_canvas_ids shown;    // layout ids of the items not culled
};

enum kiv_board_mode : int32_t {
    KIV_BOARD_IDLE = 0,
    KIV_BOARD_PANNING = 1,
    KIV_BOARD_PRESSED = 2,
    KIV_BOARD_DRAGGING = 3,
    KIV_BOARD_MARQUEE_PRESSED = 4,
    KIV_BOARD_MARQUEE = 5,
    KIV_BOARD_RESIZING = 6,
    KIV_BOARD_MINIMAP = 7,
    KIV_BOARD_CONNECTING = 8,
};

// Resize edges.
enum : int32_t { KIV_EDGE_LEFT = 1, KIV_EDGE_RIGHT = 2, KIV_EDGE_TOP = 4, KIV_EDGE_BOTTOM = 8 };

// The persistent block of a board id (freed by kiv_board_state_free).
struct kiv_board_state {
    kiv_board_half half[2];
    int32_t current; // the half collecting this frame
    // The connectors of one frame: the previous frame's until the begin is done with
    // them (hit tests, walks, the menu, connecting), then this frame's.
    kiv_vec<kiv_board_link_entry> links;
    kiv_canvas_ids selection;
    kiv_canvas_ids start_selection;
    uint32_t selected_link;
    uint8_t link_selected;
    int32_t mode; // kiv_board_mode
    float press[2];
    float last[2];
    uint32_t pressed_item;
    uint8_t press_modifier;
    uint8_t pressed_was_selected;
    float marquee[4]; // x0, y0, x1, y1, canvas units
    uint32_t resize_item;
    int32_t resize_edges;
    float resize_start[4]; // x, y, w, h, canvas units
    float resize_result[4];
    float resize_min[2];
    uint8_t resize_auto_height;
    uint8_t resize_result_valid;
    kiv_canvas_ids deleted_items;
    kiv_canvas_ids deleted_links;
    kiv_canvas_ids edited_labels;
    int32_t cursors[3];
    uint8_t delete_requested;
    kiv_canvas_ids pending_deleted_items;
    kiv_canvas_ids pending_deleted_links;
    kiv_canvas_ids connections; // (from item, to item) pairs
    int32_t connection_cursor;
    kiv_vec<kiv_board_event> dropped;
    int32_t dropped_cursor;
    kiv_vec<kiv_board_event> activations;
    int32_t activation_cursor;
    kiv_vec<kiv_board_event> pending_activations;
    kiv_canvas_ids pending_edited_labels;
    uint32_t connect_source;
    int32_t connect_side;
    uint32_t connect_target;
    uint8_t connect_target_found;
    int32_t menu_item; // -1 none
    int32_t menu_link;
    float menu_point[2];
    uint64_t menu_frame;
    uint8_t used;
    float move[2];
    uint8_t fit_requested;
    uint8_t snap_pending;
    uint32_t focus_item;
    uint8_t focus_item_known;
    kiv_spring lift;
    kiv_minimap_map minimap;
    // Membership of the selection, rebuilt when the selection changed.
    kiv_node_index selected_at;
    uint8_t selection_dirty;
};

// A connector in view: its position in the state's list and its items' positions in
// the frame's half.
struct kiv_board_drawn_link {
    int32_t link, from, to;
};

// The open board of this frame (frame arena), kept in the current-board slot.
struct kiv_board_frame {
    uint32_t id;
    kiv_board_state* state;
    kiv_canvas_frame canvas;
    int32_t item;
    uint8_t grid;
    uint8_t minimap;
    uint8_t focus_visible;
    uint8_t disabled;
    uint8_t read_only;
    uint8_t drag_selects;
    uint8_t connect;
    float snap;
    uint8_t press_taken;
    uint8_t ended;
    int32_t id_depth; // of the id stack at the begin, where the board's menu is named
    // The open item.
    uint8_t item_open;
    int32_t open_item;
    uint32_t open_caller_id;
    uint32_t open_item_id;
    float open_rect[4]; // screen
    float open_handle_fade;
    uint8_t open_selected;
    // The open content area or label.
    float content_origin[2];
    kiv_kit_pointer_span pointer_span;
    kiv_canvas_layers layers;
    kiv_canvas_layers labels;
    // What is culled against: the canvas rectangle, or before it is known the display.
    float cull[4];
    kiv_board_half* half; // this frame's items (the state's)
    // This frame's connectors in view, with their items' positions (frame arena), and
    // those declared before both their items, placed at the end.
    kiv_board_drawn_link* drawn;
    int32_t drawn_count, drawn_capacity;
    int32_t* waiting;
    int32_t waiting_count, waiting_capacity;
    float lift;
};

// The current-board slot.
struct kiv_board_slot {
    kiv_board_frame* open;
    // The frame the record belongs to: a record of an earlier frame lies in a reset
    // frame arena, so it is judged by this, never read.
    uint64_t open_frame;
};

// The open board of this frame, or null.
kiv_board_frame* kiv_board_current(kiv_ctx* ctx);
void kiv_board_state_free(kiv_ctx* ctx, void* block);
// The previous frame's half.
kiv_board_half* kiv_board_previous(kiv_board_frame* f);
// The caller item's box among this frame's items declared so far, else among the
// previous frame's; null when neither holds it.
const kiv_canvas_box* kiv_board_find_box(const kiv_board_frame* f, uint32_t item);
// Empties the index, sized for `expected` ids.
void kiv_board_index_reset(kiv_ctx* ctx, kiv_board_index* index, int32_t expected);
// Records the id's position unless it holds the id already.
void kiv_board_index_add(kiv_ctx* ctx, kiv_board_index* index, uint32_t id, int32_t at);
// The id's first position, or -1.
int32_t kiv_board_index_find(const kiv_board_index* index, uint32_t id);
bool kiv_board_selected(kiv_ctx* ctx, kiv_board_state* st, uint32_t item);
void kiv_board_select_only(kiv_ctx* ctx, kiv_board_state* st, uint32_t item);
void kiv_board_selection_changed(kiv_board_state* st);
uint32_t kiv_board_item_id(uint32_t board, uint32_t item);
// The context menu for an item (or -1), a connector (or -1), at a screen point.
void kiv_board_open_menu(kiv_ctx* ctx, kiv_board_frame* f, int32_t item, int32_t link, float x, float y);
// The accent, or the foreground under the neutral accent.
kiv_color kiv_board_mark_color(kiv_ctx* ctx);

// Items: the resize step of mode 6.
void kiv_board_resize_step(kiv_ctx* ctx, kiv_board_frame* f);
void kiv_board_item_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_board_handle_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

// Connectors.
constexpr int32_t kiv_board_route_max = 64;
// The screen rectangle of a box at the frame's zoom and origin.
kiv_rect kiv_board_screen_rect(const kiv_canvas_frame* c, const kiv_canvas_box& b);
// The nearest connector of the previous frame (the state's list, read in the begin)
// within its tolerance of the point, or -1.
int32_t kiv_board_link_hit(const kiv_canvas_frame* canvas, const kiv_board_state* st, const kiv_board_half* previous,
                           float x, float y);
// Files a connector declared this frame for drawing when its items are known and its
// route can reach the canvas; one whose items are not both declared yet waits for the end.
void kiv_board_link_place(kiv_ctx* ctx, kiv_board_frame* f, int32_t link);
// The end's pass over the connectors that waited.
void kiv_board_links_settle(kiv_ctx* ctx, kiv_board_frame* f);
void kiv_board_connect_step(kiv_ctx* ctx, kiv_board_frame* f);
void kiv_board_connect_draw(kiv_ctx* ctx, const kiv_board_frame* f, const kiv_canvas_frame* canvas, kiv_color color);
// What the connectors of one frame may still draw: dashes and dots, and route points.
struct kiv_board_draw_budget {
    int64_t pieces;
    int64_t points;
};
// Draws one connector's routed path (the background's two passes call it). With a
// budget, a dashed or dotted connector whose pieces the budget cannot cover is drawn
// solid, and a curve past the budget's points takes its fewest segments.
void kiv_board_link_draw(kiv_ctx* ctx, const kiv_canvas_frame* canvas, const kiv_board_link_entry& link,
                         const kiv_canvas_box& from, const kiv_canvas_box& to, bool selected, kiv_color selected_color,
                         kiv_rect clip, kiv_board_draw_budget* budget = nullptr);
void kiv_board_draw_background(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_board_draw_overlay(kiv_ctx* ctx, const kiv_item* item, void* data);
