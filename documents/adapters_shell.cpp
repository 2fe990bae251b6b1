// Adapters of the application-shell kinds: the window bars and their items, the launcher
// dock, spotlight card, tab bar and control tile, the file browser and picker. A bar's or dock's begin makes it the open
// one of the context, so its items and its end act on it.
#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "widgets/shell/kiv_shell.h"

int32_t kiv_adapt_toolbar_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_toolbar_begin(ctx, kiv_doc_node_id(node), (const kiv_toolbar_options*)props);
    return 1;
}

void kiv_adapt_toolbar_end(kiv_ctx* ctx) { kiv_toolbar_end(ctx); }

int32_t kiv_adapt_toolbar_group_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_toolbar_group_begin(ctx);
    return 1;
}

void kiv_adapt_toolbar_group_end(kiv_ctx* ctx) { kiv_toolbar_group_end(ctx); }

int32_t kiv_adapt_toolbar_button(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_toolbar_button(ctx, kiv_doc_node_text(node), (const kiv_toolbar_item*)props) & 0xFF;
}

int32_t kiv_adapt_toolbar_primary(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_toolbar_primary(ctx, kiv_doc_node_text(node), (const kiv_toolbar_item*)props) & 0xFF;
}

int32_t kiv_adapt_toolbar_cycle(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_choice(ctx, node, store, props, kiv_toolbar_cycle);
}

int32_t kiv_adapt_toolbar_radio(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_choice(ctx, node, store, props, kiv_toolbar_radio);
}

int32_t kiv_adapt_toolbar_separator(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_toolbar_separator(ctx);
    return 0;
}

int32_t kiv_adapt_toolbar_spacer(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_toolbar_spacer(ctx);
    return 0;
}

int32_t kiv_adapt_flyout_mark(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_toolbar_flyout_mark(ctx);
    return 0;
}

int32_t kiv_adapt_title_bar_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_title_bar_begin(ctx, kiv_doc_node_id(node), (const kiv_title_bar_options*)props);
    return 1;
}

void kiv_adapt_title_bar_end(kiv_ctx* ctx) { kiv_title_bar_end(ctx); }

int32_t kiv_adapt_menu_bar_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_menu_bar_begin(ctx, kiv_doc_node_id(node), (const kiv_menu_bar_options*)props);
    return 1;
}

void kiv_adapt_menu_bar_end(kiv_ctx* ctx) { kiv_menu_bar_end(ctx); }

// A closed menu builds nothing: its items and its end are skipped.
int32_t kiv_adapt_menu_bar_menu_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_menu_bar_menu_begin(ctx, kiv_doc_node_text(node), (const kiv_menu_bar_menu_options*)props) ? 1 : 0;
}

void kiv_adapt_menu_bar_menu_end(kiv_ctx* ctx) { kiv_menu_bar_menu_end(ctx); }

int32_t kiv_adapt_status_bar_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_status_bar_begin(ctx, kiv_doc_node_id(node), (const kiv_status_bar_options*)props);
    return 1;
}

void kiv_adapt_status_bar_end(kiv_ctx* ctx) { kiv_status_bar_end(ctx); }

int32_t kiv_adapt_status_bar_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_status_bar_text(ctx, kiv_doc_node_text(node), (const kiv_status_item_options*)props);
    return 0;
}

int32_t kiv_adapt_status_bar_item(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_status_bar_item(ctx, kiv_doc_node_text(node), (const kiv_status_item_options*)props) & 0xFF;
}

int32_t kiv_adapt_status_bar_progress(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_status_bar_progress(ctx, kiv_doc_node_number(node, "value"), (const kiv_status_progress_options*)props);
    return 0;
}

int32_t kiv_adapt_status_bar_spacer(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_status_bar_spacer(ctx);
    return 0;
}

// An empty strip: a document passes no tabs, only the active index it binds.
int32_t kiv_adapt_doc_tabs(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_doc_tabs(ctx, kiv_doc_node_id(node), nullptr, 0, kiv_doc_bound_int(ctx, store, node),
                 (const kiv_doc_tabs_options*)props);
    return 0;
}

// Loads its text into the dockspace its id names, in every frame that emits it.
int32_t kiv_adapt_dock_load(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    return kiv_dock_load_layout_by_name(ctx, kiv_doc_node_id(node), kiv_doc_node_text(node)) & 0xFF;
}

// A document has no end node for a dockspace: it stays open, and the current-dock slot
// turns stale at the next frame.
int32_t kiv_adapt_dockspace_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_dockspace_begin(ctx, kiv_doc_node_id(node), (const kiv_dockspace_options*)props);
    return 0;
}

// The open flag is the node's bound bool, false when new: the panel stays closed until
// the binding or a layout text opens it. A panel holds its node's children and closes
// after them, so the next panel node can open: every panel is a tab of the dockspace,
// and only a leaf's shown panel builds its content. Whether the content shows is the
// panel's business, not an event: a shown panel would otherwise report in every frame.
int32_t kiv_adapt_dock_panel_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_doc_with_flag(kiv_doc_bound_bool(ctx, store, node), [&](bool* open) {
        return kiv_dock_panel_begin(ctx, kiv_doc_node_text(node), open, (const kiv_dock_panel_options*)props);
    });
}

void kiv_adapt_dock_panel_end(kiv_ctx* ctx) { kiv_dock_panel_end(ctx); }

// The launcher dock: its tiles show the node's text as their glyph and tooltip.
int32_t kiv_adapt_dock_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_launcher_dock_begin(ctx, kiv_doc_node_id(node), (const kiv_launcher_dock_options*)props);
    return 1;
}

void kiv_adapt_dock_end(kiv_ctx* ctx) { kiv_launcher_dock_end(ctx); }

int32_t kiv_adapt_dock_item(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    const char* text = kiv_doc_node_text(node);
    return kiv_launcher_dock_item(ctx, text, text, (const kiv_launcher_item_options*)props) & 0xFF;
}

int32_t kiv_adapt_dock_separator(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_launcher_dock_separator(ctx);
    return 0;
}

int32_t kiv_adapt_spotlight_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_spotlight_begin(ctx, kiv_doc_node_id(node), (const kiv_spotlight_options*)props);
    return 1;
}

void kiv_adapt_spotlight_end(kiv_ctx* ctx) { kiv_spotlight_end(ctx); }

// An empty bar: a document passes no tabs, only the selected index it binds.
int32_t kiv_adapt_tab_bar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_tab_bar(ctx, kiv_doc_node_id(node), nullptr, 0, kiv_doc_bound_int(ctx, store, node),
                       (const kiv_tab_bar_options*)props) &
           0xFF;
}

// The shown text is the label, and so the id: tiles without one share their value.
int32_t kiv_adapt_control_tile(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return kiv_control_tile(ctx, kiv_doc_node_text(node), kiv_doc_bound_bool(ctx, store, node),
                            (const kiv_control_tile_options*)props) &
           0xFF;
}

// The stack's card count is the node's "count"; its throw result reports no event.
int32_t kiv_adapt_card_stack_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_card_stack_begin(ctx, kiv_doc_node_id(node), kiv_doc_node_int(node, "count"),
                         (const kiv_card_stack_options*)props);
    return 1;
}

void kiv_adapt_card_stack_end(kiv_ctx* ctx) { kiv_card_stack_end(ctx); }

// A card without "depth" is the top one.
int32_t kiv_adapt_card_stack_item_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_card_stack_item_begin(ctx, kiv_doc_node_int(node, "depth"));
    return 1;
}

void kiv_adapt_card_stack_item_end(kiv_ctx* ctx) { kiv_card_stack_item_end(ctx); }

int32_t kiv_adapt_kanban_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_kanban_begin(ctx, kiv_doc_node_id(node));
    return 1;
}

void kiv_adapt_kanban_end(kiv_ctx* ctx) { kiv_kanban_end(ctx, nullptr); }

// A document's column stays open for the nodes after it, up to the next column or the
// board's end.
int32_t kiv_adapt_kanban_column_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_kanban_column_begin(ctx, kiv_doc_node_text(node), 0, (const kiv_kanban_column_options*)props) & 0xFF;
}

// Every card of a document has the card id 0.
int32_t kiv_adapt_kanban_card_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_kanban_card_begin(ctx, 0);
    return 1;
}

void kiv_adapt_kanban_card_end(kiv_ctx* ctx) { kiv_kanban_card_end(ctx); }

// A document gives no slide count: the bound index is held at 0.
int32_t kiv_adapt_carousel_begin(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_carousel_begin(ctx, kiv_doc_node_id(node), 0, kiv_doc_bound_int(ctx, store, node),
                       (const kiv_carousel_options*)props);
    return 1;
}

void kiv_adapt_carousel_end(kiv_ctx* ctx) { kiv_carousel_end(ctx); }

int32_t kiv_adapt_carousel_slide_begin(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_carousel_slide_begin(ctx);
    return 1;
}

void kiv_adapt_carousel_slide_end(kiv_ctx* ctx) { kiv_carousel_slide_end(ctx); }

// The browser shows and navigates the folder in the node's bound text; the places
// list is not a property. Its result record is no event.
int32_t kiv_adapt_file_browser(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    kiv_file_browser(ctx, kiv_doc_node_id(node), text.buffer, text.capacity, (const kiv_file_browser_options*)props);
    return 0;
}

// The dialog shows while the node's bound bool is set (a copy, written back only when
// the picker changed it) and leaves the chosen path in the node's bound text.
int32_t kiv_adapt_file_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    // The text first: making its slot may move the store's slots, the bool's among them;
    // the text's own buffer lies apart from them.
    const kiv_doc_bound_text text = kiv_doc_bound_text_of(ctx, store, node);
    uint8_t* bound = kiv_doc_bound_bool(ctx, store, node);
    uint8_t open = bound && *bound ? 1 : 0;
    const uint8_t result = kiv_file_picker(ctx, kiv_doc_node_id(node), bound ? &open : nullptr, text.buffer,
                                           text.capacity, (const kiv_file_picker_options*)props);
    if (bound && open != (*bound != 0)) *bound = open;
    return result;
}
