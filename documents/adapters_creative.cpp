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

// No image: the viewer zooms and pans an empty 1 x 1 picture, and its view is the
// node's scratch record, so it lasts while the node does. A changed view is the event.
int32_t kiv_adapt_image_viewer(kiv_ctx* ctx, kiv_doc_node* node, kiv_bind_store* store, void* props) {
    auto* view = (kiv_image_view*)kiv_doc_scratch(ctx, store, node, (int32_t)sizeof(kiv_image_view));
    return kiv_image_viewer(ctx, kiv_doc_node_id(node), 0, 0, 0, view, (const kiv_image_viewer_options*)props);
}
