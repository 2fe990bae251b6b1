// Layout items: what the frame cycle asks of them.
#include "internal.h"

void kiv_layout_begin_frame(kiv_ctx* ctx) {
    ctx->layout.item_count = 0;
    ctx->layout.parent_depth = 0;
    ctx->layout.last_item = -1;
    ctx->layout.last_item_id = 0;
}

void kiv_layout_free(kiv_ctx* ctx) {
    kiv_mem_free(ctx, ctx->layout.items);
    ctx->layout.items = nullptr;
}
