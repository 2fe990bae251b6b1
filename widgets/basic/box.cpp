// Box, row and column: the general container. One style record describes it; the
// container is pushed as the parent of what follows and closed with a parent pop.
// Boxes open no id scope: the widgets inside hash their labels in the enclosing one.
#include "widgets/kit.h"

namespace {

uint32_t begin_with_dir(kiv_ctx* ctx, const kiv_box_options* options, int32_t dir) {
    kiv_box_options o = kiv_kit_options(options);
    o.dir = dir;
    // Null options still get the all-zero style, which draws nothing.
    return kiv_box_begin(ctx, &o);
}

} // namespace

extern "C" {

uint32_t kiv_box_begin(kiv_ctx* ctx, const kiv_box_options* o) {
    if (!o) {
        kiv_item_parent_push(ctx, kiv_item_push(ctx, 0));
        return 0;
    }
    uint32_t id = o->id ? kiv_id_hash(ctx, o->id) : 0;
    // A scrolling container keeps its offset under its id, so an anonymous one takes
    // an id from its place.
    if (o->scroll_x || o->scroll_y) {
        if (id == 0) id = kiv_id_anon_container(ctx);
        kiv_scroll_box_begin(ctx, id, o, o->scroll_x);
        return id;
    }
    int32_t index = kiv_item_push(ctx, id);
    kiv_item_apply_style(ctx, index, o);
    kiv_item_parent_push(ctx, index);
    return id;
}

uint32_t kiv_row_begin(kiv_ctx* ctx, const kiv_box_options* options) {
    return begin_with_dir(ctx, options, KIV_ROW);
}

uint32_t kiv_column_begin(kiv_ctx* ctx, const kiv_box_options* options) {
    return begin_with_dir(ctx, options, KIV_COLUMN);
}

} // extern "C"
