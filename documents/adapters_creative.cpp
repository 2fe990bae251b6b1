// Adapters of the creative editors' kinds.
#include "documents/generated/kind_adapters.h"
#include "internal.h"
#include "widgets/creative/kiv_creative.h"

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

// The image tools keep their float records in a scratch block of a size of their own:
// a node of another kind under the same id shares the common small block, and must
// never read a view's numbers as its own pointers.
constexpr int32_t kImageToolScratch = 36;

// No image: the viewer zooms and pans an empty 1 x 1 picture, and its view is the
// node's scratch record, so it lasts while the node does. A changed view is the event.
int32_t kiv_adapt_image_viewer(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* view = (kiv_image_view*)kiv_doc_scratch(ctx, store, node, kImageToolScratch);
    return kiv_image_viewer(ctx, kiv_doc_node_id(node), 0, 0, 0, view, (const kiv_image_viewer_options*)props);
}

// No image: the cropper shows its empty box with the crop over a 1 x 1 picture; the
// rectangle is the node's scratch record. A changed rectangle is the event.
int32_t kiv_adapt_cropper(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* crop = (kiv_crop_rect*)kiv_doc_scratch(ctx, store, node, kImageToolScratch);
    return kiv_cropper(ctx, kiv_doc_node_id(node), 0, 0, 0, crop, (const kiv_cropper_options*)props);
}

// The bar attaches to the widget before it and zooms the node's scratch view (a
// document cannot reach another node's view); its result bits are the event.
int32_t kiv_adapt_canvas_controls(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* view = (kiv_canvas_view*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_canvas_view));
    return (int32_t)(kiv_canvas_controls(ctx, kiv_doc_node_id(node), view,
                                         (const kiv_canvas_controls_options*)props) &
                     0xFF);
}
