// Private declarations of the dock: the state's set-up, slot creation and lookups that
// the layout text, the dockspace, its panels and drag and drop share.
#pragma once

#include "widgets/shell/kiv_shell.h"
#include "widgets/kit.h"

// Zeroes the record and sets it up as a new dockspace: no tree, every panel slot free.
void kiv_dock_state_init(kiv_dock_state* state);
// The first free node slot set to `kind` with the next serial; -1 when the table is full.
int32_t kiv_dock_node_create(kiv_dock_state* state, uint8_t kind);
// The first free panel slot set up for the key (cut to 63 bytes); -1 when the table is full.
int32_t kiv_dock_panel_create(kiv_dock_state* state, const char* key, int32_t length);
// The used slot carrying the key, else -1.
int32_t kiv_dock_panel_find(const kiv_dock_state* state, const char* key, int32_t length);
// A panel slot back to free.
void kiv_dock_panel_release(kiv_dock_state* state, int32_t panel);
// The used slots of a leaf by order (equal orders in slot order), into
// out[KIV_DOCK_MAX_PANELS], leaving out `skip` (-1: none); their count.
int32_t kiv_dock_leaf_panels(const kiv_dock_state* state, int32_t leaf, int32_t skip, int32_t* out);
// Whether a node index names a node of the table.
inline bool kiv_dock_node_valid(int32_t node) { return node >= 0 && node < KIV_DOCK_MAX_NODES; }
inline bool kiv_dock_panel_valid(int32_t panel) { return panel >= 0 && panel < KIV_DOCK_MAX_PANELS; }

// ---- The dockspace of the frame being built --------------------------------------------

// Salts of a leaf's boxes, from its node id.
constexpr uint32_t kiv_dock_salt_strip = 0x5717u;
constexpr uint32_t kiv_dock_salt_content = 0xb0d1u;

// The innermost open dockspace of this frame, or null (a record of an earlier frame is
// gone with that frame's arena).
kiv_dock_frame* kiv_dock_current(kiv_ctx* ctx);
// The id of a node's boxes and split, from its serial, so it survives tree changes.
uint32_t kiv_dock_node_id(const kiv_dock_frame* frame, int32_t node);
// The id the tab strip labelled `strip` gives a tab titled `title`, in the current scope.
uint32_t kiv_dock_tab_id(kiv_ctx* ctx, const char* strip, const char* title);
// The tab records of the panels, in the frame arena; *closable tells whether any of
// them may be closed.
kiv_doc_tab* kiv_dock_tab_records(kiv_ctx* ctx, const kiv_dock_state* state, const int32_t* panels, int32_t count,
                                  bool* closable);
// Visible flags of the whole tree, again.
void kiv_dock_visible_refresh(kiv_dock_frame* frame);
// Whether the panel index names a used slot and the node index a node of that kind.
inline bool kiv_dock_panel_used(const kiv_dock_state* s, int32_t panel) {
    return kiv_dock_panel_valid(panel) && s->panels[panel].used;
}
inline bool kiv_dock_node_is(const kiv_dock_state* s, int32_t node, uint8_t kind) {
    return kiv_dock_node_valid(node) && s->nodes[node].kind == kind;
}
// Whether (x, y) lies in the rectangle (x, y, w, h), right and bottom edges left out.
inline bool kiv_dock_rect_holds(const float* r, float x, float y) {
    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3];
}

// Automatic placement of a panel that has no leaf.
void kiv_dock_panel_place(kiv_ctx* ctx, kiv_dock_frame* frame, int32_t panel, bool reopening);
// Closes the content of the panel open now, as kiv_dock_panel_end does.
void kiv_dock_panel_close_content(kiv_ctx* ctx, kiv_dock_frame* frame);

// ---- Drag and drop ----------------------------------------------------------------------

// Arms a drag when this frame's press lands on one of a visible leaf's tabs.
void kiv_dock_drag_arm(kiv_ctx* ctx, kiv_dock_frame* frame, int32_t leaf, const int32_t* tabs, int32_t count);
// One step of the drag machine: targets, animation and the drop.
void kiv_dock_drag_step(kiv_ctx* ctx, kiv_dock_frame* frame);
// The ghost of the dragged tab under the pointer.
void kiv_dock_drag_ghost(kiv_ctx* ctx, kiv_dock_frame* frame);
