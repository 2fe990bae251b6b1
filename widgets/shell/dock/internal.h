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
