// Adapters of the creative editors' kinds.
#include "documents/generated/kind_adapters.h"
#include "internal.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/kit.h"

#include <math.h>

// A document carries no keys: the editor shows its empty plot and axes, and with no
// room to add into, a double click stores nothing that the next frame would drop. The
// selected key is the node's bound int, read through a copy: with no keys the editor
// would write it back as none, and the document's value is left as it is bound.
int32_t kiv_adapt_curve_editor(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_curve_key* keys = (kiv_curve_key*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_curve_key));
    kiv_curve_editor_options o = kiv_kit_options((const kiv_curve_editor_options*)props);
    const int32_t* bound = kiv_doc_bound_int(ctx, store, node);
    int32_t selected = bound ? *bound : -1;
    o.selected = &selected;
    int32_t count = 0;
    kiv_curve_editor(ctx, kiv_doc_node_id(node), keys, &count, 0, &o);
    return 0;
}

// No tracks come from a document: the editor shows its ruler, "No tracks" and the
// playhead, and the keyboard moves the time. The playhead is the node's bound float,
// read through a copy: the slot may hold another kind's bits under the same id, which
// the editor would replace by the range start when they read as no number, so only a
// time the user moved is written back.
int32_t kiv_adapt_timeline_editor(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    float* bound = kiv_doc_bound_float(ctx, store, node);
    float time = *bound;
    const bool readable = isfinite(time);
    const kiv_timeline_edit_result r =
        kiv_timeline_editor(ctx, kiv_doc_node_id(node), nullptr, 0, &time, (const kiv_timeline_editor_options*)props);
    if (r.time_changed && readable) *bound = time;
    return 0;
}

// A document has no stops to give: the editor opens empty, with nothing to add into.
// The selected stop is the node's bound int, read through a copy: without stops the
// editor would write it back as none, and the document's value stays as it is bound.
int32_t kiv_adapt_gradient_editor(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* stops = (kiv_gradient_stop*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_gradient_stop));
    kiv_gradient_editor_options o = kiv_kit_options((const kiv_gradient_editor_options*)props);
    const int32_t* bound = kiv_doc_bound_int(ctx, store, node);
    int32_t selected = bound ? *bound : 0;
    o.selected = &selected;
    int32_t count = 0;
    kiv_gradient_editor(ctx, kiv_doc_node_id(node), stops, &count, 0, &o);
    return 0;
}

// No ratio array comes from a document (the block's pointer is never set), so the
// picker offers its six built-in ratios whatever the count says; the chosen index is
// the node's bound int, written back only when the user chose another chip.
int32_t kiv_adapt_aspect_picker(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t* bound = kiv_doc_bound_int(ctx, store, node);
    int32_t index = bound ? *bound : 0;
    const int changed = kiv_aspect_picker(ctx, kiv_doc_node_text(node), &index, (const kiv_aspect_picker_options*)props);
    if (changed && bound) *bound = index;
    return changed & 0xFF;
}

// A document gives the slider no range: 0 and 0 read as 0..1. The value is the node's
// bound float (a host float bound through kiv_bind_color moves with it).
int32_t kiv_adapt_gradient_slider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    return (int32_t)(kiv_gradient_slider(ctx, kiv_doc_node_text(node), kiv_doc_bound_float(ctx, store, node), 0.0f,
                                         0.0f, (const kiv_gradient_slider_options*)props) &
                     0xFF);
}

// Start 0 and end 0 read as 0..1. The bound int is handed over as a copy and written
// back only when the user moved the slider: the slider would otherwise clamp a value
// the document holds for another purpose.
int32_t kiv_adapt_step_slider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t* bound = kiv_doc_bound_int(ctx, store, node);
    int32_t value = bound ? *bound : 0;
    const uint32_t result =
        kiv_step_slider(ctx, kiv_doc_node_text(node), &value, 0, 0, (const kiv_step_slider_options*)props);
    if ((result & 1u) && bound) *bound = value;
    return (int32_t)(result & 0xFF);
}

// The node's options are the chips; its shown text labels the frame and the action.
int32_t kiv_adapt_option_action(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    int32_t count = 0;
    const char* const* chips = kiv_doc_node_options(node, &count);
    const char* text = kiv_doc_node_text(node);
    return (int32_t)(kiv_option_action(ctx, text, chips, count, kiv_doc_bound_int(ctx, store, node), text,
                                       (const kiv_option_action_options*)props) &
                     0xFF);
}

// The shown text names both parts; the split is the node's bound float, written only
// when the user moves it.
int32_t kiv_adapt_ratio_slider(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    const char* text = kiv_doc_node_text(node);
    return kiv_ratio_slider(ctx, text, text, kiv_doc_bound_float(ctx, store, node),
                            (const kiv_ratio_slider_options*)props) &
        0xFF;
}

// A document has no colours to give: the strip gets an empty scratch array with count
// 0 and shows nothing; the bound bool stands for its lock flags.
int32_t kiv_adapt_palette_strip(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* colors = (kiv_color*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_color));
    return (int32_t)(kiv_palette_strip(ctx, kiv_doc_node_text(node), colors, kiv_doc_bound_bool(ctx, store, node), 0,
                                       (const kiv_palette_strip_options*)props) &
                     0xFF);
}

// The seed lives in a scratch block of a size no other kind asks for, so a node of
// another kind under the same id never reads it as its own record; the bound bool
// holds the seed fixed.
constexpr int32_t kSeedScratch = 44;

int32_t kiv_adapt_seed_field(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* seed = (uint32_t*)kiv_doc_scratch(ctx, store, node, kSeedScratch);
    return kiv_seed_field(ctx, kiv_doc_node_text(node), seed, kiv_doc_bound_bool(ctx, store, node),
                          (const kiv_seed_field_options*)props);
}

// The image tools keep their float records in scratch blocks of sizes of their own: a
// node of another kind under the same id shares the common small block, and must never
// read a view's numbers as its own pointers. The viewer and the canvas controls share
// one canvas view, so controls under the viewer's id zoom it; the viewer's centre and the
// cropper's rectangle have blocks of their own.
constexpr int32_t kCanvasViewBlock = 36, kViewerCentreBlock = 37, kCropBlock = 38;

// No image: the viewer zooms and pans an empty 1 x 1 picture. Its zoom (0 fits) is the
// shared canvas view's and its centre the node's own, both read into the viewer's own
// record and written back after it, so they last while the node does; the view's pan
// stays the controls'. A changed view is the event.
int32_t kiv_adapt_image_viewer(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* shared = (kiv_canvas_view*)kiv_doc_scratch(ctx, store, node, kCanvasViewBlock);
    auto* centre = (float*)kiv_doc_scratch(ctx, store, node, kViewerCentreBlock);
    kiv_image_view view = {shared ? shared->zoom : 0.0f, centre ? centre[0] : 0.0f, centre ? centre[1] : 0.0f};
    const int32_t result =
        kiv_image_viewer(ctx, kiv_doc_node_id(node), 0, 0, 0, &view, (const kiv_image_viewer_options*)props);
    if (shared) shared->zoom = view.zoom;
    if (centre) {
        centre[0] = view.center_x;
        centre[1] = view.center_y;
    }
    return result & 0xFF;
}

// No image: the cropper shows its empty box with the crop over a 1 x 1 picture; the
// rectangle is the node's scratch record. A changed rectangle is the event.
int32_t kiv_adapt_cropper(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* crop = (kiv_crop_rect*)kiv_doc_scratch(ctx, store, node, kCropBlock);
    return kiv_cropper(ctx, kiv_doc_node_id(node), 0, 0, 0, crop, (const kiv_cropper_options*)props);
}

// The bar attaches to the widget before it and zooms the node's canvas view, the one a
// viewer under the same id shows (a document cannot reach another node's view). Its
// widget is named "<id>#controls", so its state never meets the viewer's under the id;
// its result bits are the event.
int32_t kiv_adapt_canvas_controls(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* view = (kiv_canvas_view*)kiv_doc_scratch(ctx, store, node, kCanvasViewBlock);
    const char* name = kiv_arena_printf(ctx, "%s#controls", kiv_doc_node_id(node));
    return (int32_t)(kiv_canvas_controls(ctx, name ? name : "#controls", view,
                                         (const kiv_canvas_controls_options*)props) &
                     0xFF);
}

// A document hands the card no image: it shows its placeholder under the scrim.
int32_t kiv_adapt_result_card(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_result_card(ctx, kiv_doc_node_id(node), 0, kiv_doc_node_text(node), (const kiv_result_card_options*)props) &
           0xFF;
}

// No selection flags nor actions come from a document, so the bar stays hidden. Its
// -1 means nothing happened: it reports no event (read as one, every hidden bar would
// be the frame's last event). An action's index, 0 included, or the clearing (-2) is
// one event, never a count of the index's size nor a negative one.
int32_t kiv_adapt_selection_bar(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    kiv_action_item* actions = (kiv_action_item*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_action_item));
    const int32_t result =
        kiv_selection_bar(ctx, kiv_doc_node_id(node), 0, actions, 0, (const kiv_selection_bar_options*)props);
    return result == -1 ? 0 : 1;
}

int32_t kiv_adapt_selection_ring(kiv_ctx* ctx, kiv_doc_node*, kiv_bind_store*, void* props) {
    kiv_selection_ring(ctx, 0, (const kiv_selection_ring_options*)props);
    return 0;
}

int32_t kiv_adapt_status_tag(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store*, void* props) {
    return kiv_status_tag(ctx, kiv_doc_node_text(node), KIV_STATUS_PENDING, (const kiv_status_tag_options*)props) & 0xFF;
}

// A document has no steps to give a tour: the node keeps its step and its block for a
// host that runs the tour under the same id, and shows nothing.
int32_t kiv_adapt_tour(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void*) {
    kiv_doc_bound_int(ctx, store, node);
    kiv_doc_scratch(ctx, store, node, 32);
    return 0;
}
