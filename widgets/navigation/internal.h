// Private declarations of the navigation widgets: the per-frame stacks of the
// accordion, the tree rows and the virtual lists, and the contents anchors' ids.
#pragma once

#include "kiv_navigation.h"

#include <stdint.h>


// One open virtual list: what its end needs to add the spacer below its rows.
struct kiv_virtual_list_entry {
    int32_t count;    // rows in the list
    float row_height; // px
    int32_t first;    // the first row built
};

// The per-frame stacks of the accordion, the tree rows and the virtual lists, a
// frame-scoped slot under kiv_id_navigation_stacks; made by the first section, row or
// list of a frame and emptied by every frame begin.
struct kiv_navigation_stacks {
    // One byte per open section, 1 when it was built closing and pushed a disabled
    // level. A section deeper than the bytes always pushes a level (disabled only when
    // closing), so every end pops one and the levels stay balanced at any depth.
    uint8_t accordion[32];
    int32_t accordion_depth;
    int32_t tree_depth;      // open tree rows around the current point
    uint8_t tree_clicked;    // the last tree row built was activated this frame
    // The virtual lists open now. A list deeper than the entries counts in
    // virtual_list_overflow; its rows container then reaches down to the list's end,
    // so it needs no entry for the spacer below.
    kiv_virtual_list_entry virtual_lists[8];
    int32_t virtual_list_depth;
    int32_t virtual_list_overflow;
};
kiv_navigation_stacks* kiv_navigation_stacks_of(kiv_ctx* ctx, bool create);
// The id of a contents anchor's name: FNV-1a from 0x816c5d62, finalised.
uint32_t kiv_toc_anchor_id(const char* name);
