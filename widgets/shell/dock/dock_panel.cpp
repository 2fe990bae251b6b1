// Dock panels and the tab bars of the leaves: a panel's begin decides whether its
// content is emitted now (only the selected tab of a visible leaf shows), keeps its
// slot's title and open state, and places a new panel; a leaf's tab bar is a document
// tab strip over the box the shown panel's content goes into.
#include "internal.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr uint32_t kDockPanelBasis = 0x81153924u; // FNV-1a basis of panel boxes, XOR the scope

// Bytes of the text that fit in `size` - 1, never splitting a UTF-8 sequence.
int32_t dock_cut(const char* text, int32_t length, int32_t size) {
    if (length < size) return length;
    int32_t n = size - 1;
    while (n > 0 && ((uint8_t)text[n] & 0xC0) == 0x80) n--;
    return n;
}

void dock_copy_cut(char* out, int32_t size, const char* text) {
    const int32_t n = text ? dock_cut(text, kiv_kit_text_length(text), size) : 0;
    if (n > 0) memcpy(out, text, (size_t)n);
    out[n] = '\0';
}

// Open, closed or reopened by the host's flag, a close request and a layout's mark.
// False when the panel stays closed this frame; *placed tells whether a reopened panel
// without a leaf went through placement.
bool dock_panel_open_state(kiv_ctx* ctx, kiv_dock_frame* f, int32_t panel, bool* open, bool* placed) {
    kiv_dock_state* s = f->state;
    kiv_dock_panel& p = s->panels[panel];
    if (p.pending_open != 0xFF) {
        if (open) *open = p.pending_open != 0;
        p.pending_open = 0xFF;
    }
    if (p.close_requested) {
        p.close_requested = 0;
        if (open) {
            *open = false;
            p.registered = 1;
            p.open = 0;
            return false;
        }
    }
    bool reopening = false;
    if (!p.registered) {
        p.registered = 1;
        p.open = open ? (*open ? 1 : 0) : 1;
    } else if (p.open) {
        p.open = open ? (*open ? 1 : 0) : 1;
    } else {
        reopening = !open || *open;
    }
    if (reopening) {
        p.open = 1;
        // Back where it was, as the selected tab.
        if (kiv_dock_node_is(s, p.node, KIV_DOCK_NODE_LEAF)) {
            s->nodes[p.node].active = panel;
        } else {
            kiv_dock_panel_place(ctx, f, panel, true);
            *placed = true;
        }
    }
    return p.open != 0;
}

int32_t dock_first_leaf(const kiv_dock_state* s) {
    int32_t node = s->root;
    for (int32_t step = 0; kiv_dock_node_is(s, node, KIV_DOCK_NODE_SPLIT) && step < KIV_DOCK_MAX_NODES; step++)
        node = s->nodes[node].first;
    return kiv_dock_node_is(s, node, KIV_DOCK_NODE_LEAF) ? node : -1;
}

// A reorder reported by the strip, onto the order of every panel of the leaf (closed
// and undeclared ones keep their places among them).
void dock_apply_move(kiv_dock_state* s, int32_t leaf, const int32_t* tabs, int32_t count, int32_t from, int32_t to) {
    int32_t before = -1;
    if (to < from) {
        before = tabs[to];
    } else if (to + 1 < count) {
        before = tabs[to + 1];
    } else {
        int32_t all[KIV_DOCK_MAX_PANELS];
        const int32_t n = kiv_dock_leaf_panels(s, leaf, -1, all);
        for (int32_t i = 0; i + 1 < n; i++)
            if (all[i] == tabs[to]) before = all[i + 1];
    }
    kiv_dock_panel_attach(s, tabs[from], leaf, before);
}

} // namespace

void kiv_dock_panel_place(kiv_ctx* ctx, kiv_dock_frame* f, int32_t panel, bool reopening) {
    kiv_dock_state* s = f->state;
    kiv_dock_panel& p = s->panels[panel];
    bool any_visible = false;
    for (uint8_t v : f->visible) any_visible = any_visible || v;
    kiv_ctx_request_frame(ctx);
    // The tree gets its first layout before a new panel picks a leaf by size.
    if (!any_visible && !p.placed && s->root >= 0) {
        p.placed = 1;
        return;
    }
    int32_t leaf = -1;
    float best = -1.0f;
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES; i++) {
        if (!f->visible[i] || s->nodes[i].kind != KIV_DOCK_NODE_LEAF) continue;
        const float area = f->node_rect[i][2] * f->node_rect[i][3];
        if (area > best) {
            best = area;
            leaf = i;
        }
    }
    if (leaf < 0) leaf = dock_first_leaf(s);
    if (leaf < 0 && s->root < 0) {
        leaf = kiv_dock_node_create(s, KIV_DOCK_NODE_LEAF);
        if (leaf >= 0) s->root = leaf;
    }
    if (leaf < 0) return;
    kiv_dock_panel_attach(s, panel, leaf, -1);
    if (reopening || s->nodes[leaf].active < 0) s->nodes[leaf].active = panel;
    p.placed = 1;
}

void kiv_dock_panel_close_content(kiv_ctx* ctx, kiv_dock_frame* f) {
    if (!f->panel_open) return;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the panel box
    kiv_item_parent_pop(ctx); // the leaf's content box
    f->panel_open = 0;
}

extern "C" {

int kiv_dock_panel_begin(kiv_ctx* ctx, const char* name, bool* open, const kiv_dock_panel_options* options) {
    if (!ctx) return 0;
    kiv_dock_frame* f = kiv_dock_current(ctx);
    if (!f || !name || f->panel_open) return 0;
    kiv_kit_set_last_id(ctx, 0);
    const char* marked = strstr(name, "###");
    const char* key = marked ? marked + 3 : name;
    const int32_t length = dock_cut(key, kiv_kit_text_length(key), KIV_DOCK_NAME_SIZE);
    if (length == 0) return 0;

    kiv_dock_state* s = f->state;
    int32_t panel = kiv_dock_panel_find(s, key, length);
    if (panel >= 0 && s->panels[panel].registered && s->panels[panel].last_frame == f->frame) return 0;
    if (panel < 0) panel = kiv_dock_panel_create(s, key, length);
    if (panel < 0) return 0;
    kiv_dock_panel& p = s->panels[panel];
    const kiv_dock_panel_options o = kiv_kit_options(options);
    dock_copy_cut(p.title, KIV_DOCK_TITLE_SIZE, name);
    dock_copy_cut(p.icon, KIV_DOCK_ICON_SIZE, o.icon);
    p.closable = open ? 1 : 0;
    p.dirty = o.dirty ? 1 : 0;
    p.last_frame = f->frame;

    bool placed = false;
    if (!dock_panel_open_state(ctx, f, panel, open, &placed)) return 0;
    if (!kiv_dock_node_valid(p.node)) {
        if (!placed) kiv_dock_panel_place(ctx, f, panel, false);
        return 0;
    }
    // Not laid out yet, or laid out from a tree a layout load has since replaced.
    if (!f->has_tab[panel] || s->generation != f->generation) {
        kiv_ctx_request_frame(ctx);
        return 0;
    }
    kiv_kit_set_last_id(ctx, (uint32_t)f->tab_id[panel]);
    const int32_t leaf = p.node;
    if (!kiv_dock_node_valid(leaf) || f->content_item[leaf] < 0 || f->shown_panel[leaf] != panel) return 0;

    kiv_item_parent_push(ctx, f->content_item[leaf]);
    const uint32_t id = kiv_id_mix((uint32_t)f->scope ^ kDockPanelBasis, key, length);
    const int32_t box = kiv_kit_box_open(ctx, id, {.align_self = KIV_ALIGN_STRETCH, .height = {KIV_SIZE_PERCENT, 100.0f}});
    // A basis of one pixel: the content never widens the leaf.
    kiv_item_at(ctx, box)->fit_width = 1.0f;
    kiv_id_push(ctx, name);
    f->panel_open = 1;
    return 1;
}

void kiv_dock_panel_end(kiv_ctx* ctx) {
    if (!ctx) return;
    if (kiv_dock_frame* f = kiv_dock_current(ctx)) kiv_dock_panel_close_content(ctx, f);
}

void kiv_dock_node_tab_bar(kiv_ctx* ctx, kiv_dock_frame* frame, int32_t leaf) {
    if (!ctx || !frame || !frame->state || !kiv_dock_node_is(frame->state, leaf, KIV_DOCK_NODE_LEAF)) return;
    kiv_dock_state* s = frame->state;
    kiv_dock_node& node = s->nodes[leaf];
    int32_t tabs[KIV_DOCK_MAX_PANELS];
    int32_t count = kiv_dock_node_tabs(s, leaf, tabs);
    int32_t selected = 0;
    if (count > 0) {
        for (int32_t i = 0; i < count; i++)
            if (tabs[i] == node.active) selected = i;
        if (tabs[selected] != node.active) node.active = tabs[0];
    }

    const uint32_t id = kiv_dock_node_id(frame, leaf);
    kiv_kit_box_open(ctx, id,
                     {.align_self = KIV_ALIGN_STRETCH,
                      .width = kiv_grow,
                      .height = kiv_grow,
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    kiv_kit_box_open(ctx, id ^ kiv_dock_salt_strip, {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow});
    char label[16];
    snprintf(label, sizeof label, "t%u", node.serial);
    bool closable = false;
    const kiv_doc_tab* records = kiv_dock_tab_records(ctx, s, tabs, count, &closable);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t tab = kiv_dock_tab_id(ctx, label, s->panels[tabs[i]].title);
        frame->has_tab[tabs[i]] = 1;
        frame->tab_id[tabs[i]] = (int32_t)tab;
        if (tabs[i] == s->refocus_panel) {
            kiv_kit_focus_take(ctx, tab);
            s->refocus_panel = -1;
        }
    }
    kiv_doc_tabs_options options = {};
    options.shortcuts = frame->shortcuts && s->focused_node == leaf && s->drag.mode != KIV_DOCK_DRAG_MOVING;
    options.no_close = closable ? 0 : 1;
    // The leaf a drag leaves this frame: its strip sees the button up and ends its gesture.
    const bool drag_node = leaf == frame->drag_node;
    const uint8_t button = drag_node ? kiv_kit_button0_report(ctx, 0) : 0;
    const kiv_doc_tabs_result result = kiv_doc_tabs(ctx, label, records, count, &selected, &options);
    if (drag_node) kiv_kit_button0_report(ctx, button);
    kiv_item_parent_pop(ctx); // the strip

    if (!drag_node && count > 0) {
        if (result.close >= 0 && result.close < count && s->panels[tabs[result.close]].closable)
            s->panels[tabs[result.close]].close_requested = 1;
        const int32_t from = result.move_from, to = result.move_to;
        if (from >= 0 && from < count && to >= 0 && to < count && from != to) {
            dock_apply_move(s, leaf, tabs, count, from, to);
            count = kiv_dock_node_tabs(s, leaf, tabs);
        }
        if (selected >= 0 && selected < count) node.active = tabs[selected];
    }
    frame->shown_panel[leaf] = kiv_dock_panel_used(s, node.active) ? node.active : -1;
    frame->content_item[leaf] = kiv_kit_box(ctx, id ^ kiv_dock_salt_content,
                                            {.align_self = KIV_ALIGN_STRETCH,
                                             .width = kiv_grow,
                                             .height = kiv_grow,
                                             .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE)});
    kiv_item_parent_pop(ctx); // the node box
}

} // extern "C"
