// The layout solver and the render walk on random item trees (layout_tree.h), built
// on a context shared by every input, then one frame end.
#include "fuzz_context.h"
#include "layout_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    layout_tree::frame_items items;
    items.count = 0;
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    while (!in.empty()) layout_tree::push_step(ctx, layout_tree::read_step(&in, items.count > 0), &items);
    kiv_ctx_end_frame(ctx);
    return 0;
}
