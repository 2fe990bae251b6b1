// Adapters of the common leaf kinds: text styles, the small layout pieces, key caps
// and links, the time, a tooltip for the widget before it, an image slot and the
// file-drag hover input. None has a property block except text and image.

#include "internal.h"
#include "documents/generated/kind_adapters.h"
#include "text/internal.h"
#include "widgets/data/kiv_data.h"
#include "widgets/kit.h"

namespace {

// A caption of a menu: a padded box with one unwrapped line of muted small text.
void push_caption(kiv_ctx* ctx, const char* text, float pad_top) {
    const int32_t index = kiv_item_push_anon(ctx);
    kiv_item* box = kiv_item_at(ctx, index);
    box->pad_top = pad_top;
    box->pad_bottom = 4.0f;
    box->pad_left = 10.0f;
    kiv_item_parent_push(ctx, index);
    const int32_t line = kiv_item_text(ctx, text, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item_at(ctx, line)->line_height = 1.3f;
    kiv_item_parent_pop(ctx);
}

} // namespace

int32_t kiv_adapt_label(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_label(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_heading(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    // Truncated toward zero; the heading reads anything below 1 as 1 and above 4 as 4,
    // and a NaN or a huge level must not reach the integer conversion.
    const float level = kiv_doc_node_number(node, "level");
    kiv_heading(ctx, kiv_doc_node_text(node), level >= 5.0f ? 5 : level >= 1.0f ? (int32_t)level : 0);
    return 0;
}

int32_t kiv_adapt_code(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_code(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_muted(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_muted(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_secondary(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_secondary(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_menu_label(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    push_caption(ctx, kiv_doc_node_text(node), 8.0f);
    return 0;
}

int32_t kiv_adapt_nav_section(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_section_heading(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_separator(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_item_separator(ctx);
    return 0;
}

int32_t kiv_adapt_spacer(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_item_spacer_flex(ctx);
    return 0;
}

int32_t kiv_adapt_kbd(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_kbd(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_link(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    return kiv_link(ctx, kiv_doc_node_text(node)) ? 1 : 0;
}

int32_t kiv_adapt_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    kiv_text(ctx, kiv_doc_node_text(node), (const kiv_text_options*)props);
    return 0;
}

// The whole seconds, reported only in the frame they change: an event is a change, and
// one in every frame would hide the click of a node before it as the last event. The
// second last reported lives in the state map under the node, as the frame's clamped
// step cannot tell where the clock stood a frame ago.
int32_t kiv_adapt_time(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    const double seconds = ctx->time;
    const int32_t now = seconds < (double)INT32_MAX ? (int32_t)seconds : INT32_MAX;
    constexpr uint32_t kTimeNodeScope = 0x71fe5ec0u; // the id scope of time nodes' blocks
    const uint64_t at = (uint64_t)(uintptr_t)node;
    const int32_t keys[2] = {(int32_t)(uint32_t)at, (int32_t)(uint32_t)(at >> 32)};
    int32_t* shown = (int32_t*)kiv_state_get(ctx, kiv_id_hash_ints(kTimeNodeScope, keys, 2), sizeof(int32_t));
    // The block starts zeroed, and second 0 is no event either.
    if (now == *shown) return 0;
    *shown = now;
    return now;
}

int32_t kiv_adapt_tooltip(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_tooltip(ctx, kiv_doc_node_text(node));
    return 0;
}

int32_t kiv_adapt_image(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    // A document names no texture: the image holds its place.
    kiv_image(ctx, 0, (const kiv_image_options*)props);
    return 0;
}

int32_t kiv_adapt_input_file_hover(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_input_drag_over(ctx, kiv_doc_node_checked(node), 0.0f, 0.0f);
    return 0;
}

int32_t kiv_adapt_menu_separator(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    kiv_menu_separator(ctx);
    return 0;
}

// The popup kinds act on the popup their node id names in the current scope, so a
// document opens, closes or flips the popup a widget with that label builds.
int32_t kiv_adapt_popover_open(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_popup_open(ctx, kiv_doc_node_id(node));
    return 0;
}

int32_t kiv_adapt_popover_close(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_popup_close(ctx, kiv_doc_node_id(node));
    return 0;
}

int32_t kiv_adapt_popover_toggle(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_popup_toggle(ctx, kiv_doc_node_id(node));
    return 0;
}

int32_t kiv_adapt_emoji(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_emoji(ctx, kiv_doc_node_text(node), kiv_doc_node_number(node, "size"));
    return 0;
}

// Reloads in every frame that emits it: a missing or short file keeps the current font.
// The context gets its emoji record even when the file is missing.
int32_t kiv_adapt_emoji_font_load_file(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_emoji_state(ctx);
    if (!kiv_emoji_font_open(ctx, kiv_doc_node_text(node))) return 0;
    if (ctx->frames_to_draw < 2) ctx->frames_to_draw = 2;
    return 1;
}

int32_t kiv_adapt_emoji_font_load_system(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    return kiv_emoji_font_load_system(ctx) & 0xFF;
}

int32_t kiv_adapt_signature_clear(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_signature_pad_clear(ctx, kiv_doc_node_id(node));
    return 0;
}

int32_t kiv_adapt_theme_toggle(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    return kiv_theme_toggle(ctx) & 0xFF;
}

// Every emission queues a toast; its sequence number is the event, so the context's
// first toast (number 0) counts as none.
int32_t kiv_adapt_toast(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_toast_push(ctx, kiv_doc_node_text(node), (const kiv_toast_options*)props);
}

// The first toast ever queued in the context; a read clears the click.
int32_t kiv_adapt_toast_action_clicked(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void*) {
    return kiv_toast_action_clicked(ctx, 0) & 0xFF;
}

// The open grid's next cell with the text; outside a grid the text alone, one unwrapped line.
int32_t kiv_adapt_data_grid_cell_text(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void*) {
    kiv_data_grid_cell_text(ctx, kiv_doc_node_text(node));
    return 0;
}
