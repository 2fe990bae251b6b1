// The layout solver and the render walk on random item trees: sized items, containers
// of every direction with random style, text items that wrap, spacers, overlays and
// floating layers, opened and closed in any order, then one frame end.
#include "fuzz_context.h"
#include "fuzz_input.h"

#include <string.h>

namespace {

kiv_size_spec size_spec(fuzz_input* in) { return kiv_size_spec{(int32_t)(in->u8() % 5), in->number(600.0f)}; }

kiv_box_options box_options(fuzz_input* in) {
    kiv_box_options o;
    memset(&o, 0, sizeof o);
    o.dir = (int32_t)(in->u8() % 5);
    o.width = size_spec(in);
    o.height = size_spec(in);
    o.min_width = in->number(300.0f);
    o.max_width = in->number(900.0f);
    o.min_height = in->number(300.0f);
    o.max_height = in->number(900.0f);
    o.pad = in->number(40.0f);
    o.pad_x = in->number(40.0f);
    o.pad_top = in->number(40.0f);
    o.gap = in->number(60.0f);
    o.columns = (int32_t)(in->u8() % 9) - 1;
    o.min_column_width = in->number(300.0f);
    o.wrap = (uint8_t)(in->u8() & 1);
    o.align = (int32_t)(in->u8() % 9);
    o.justify = (int32_t)(in->u8() % 6);
    o.border = in->number(8.0f);
    o.radius = in->number(30.0f);
    o.scroll_x = (uint8_t)(in->u8() & 1);
    o.scroll_y = (uint8_t)(in->u8() & 1);
    o.clip = (uint8_t)(in->u8() & 1);
    o.opacity = in->number(1.0f);
    o.direction = (int32_t)(in->u8() % 5);
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    int32_t pushed[256];
    int32_t count = 0;
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    while (!in.empty()) {
        int32_t item = -1;
        switch (in.u8() % 12) {
        case 0: item = kiv_item_push_anon_sized(ctx, size_spec(&in), size_spec(&in)); break;
        case 1: item = kiv_item_push(ctx, in.u32()); break;
        case 2:
            // An item of this frame, or now and then any index at all.
            kiv_item_open(ctx, count > 0 && in.u8() < 240 ? pushed[in.u8() % count] : (int32_t)in.u16() - 8);
            break;
        case 3: kiv_item_close(ctx); break;
        case 4:
            if (count > 0) {
                kiv_box_options o = box_options(&in);
                kiv_item_apply_style(ctx, pushed[in.u8() % count], &o);
            }
            break;
        case 5: {
            int32_t font = (int32_t)(in.u8() % 6);
            float text_size = in.number(60.0f);
            int wrap = (int)(in.u8() & 1);
            int32_t length;
            const char* text = in.text(80, &length);
            item = kiv_item_text_wrap(ctx, text, length, font, text_size, 0xFFFFFFFFu, wrap);
            break;
        }
        case 6: item = (in.u8() & 1) ? kiv_item_spacer_flex(ctx) : kiv_item_spacer(ctx, in.number(200.0f)); break;
        case 7: item = kiv_item_separator(ctx); break;
        case 8: {
            kiv_box_options o = box_options(&in);
            kiv_box_begin(ctx, &o);
            break;
        }
        case 9: kiv_container_end(ctx); break;
        case 10:
            item = kiv_item_push_overlay_anon(ctx, in.number(500.0f), in.number(500.0f), in.number(500.0f),
                                              in.number(500.0f));
            break;
        default:
            if (in.u8() & 1) {
                item = kiv_item_push_layer(ctx, in.u32() | 1, (int32_t)in.u16(), in.u32(), (int32_t)(in.u8() % 12),
                                           in.number(40.0f));
            } else {
                kiv_item_layer_end(ctx);
            }
            break;
        }
        if (item >= 0 && count < 256) pushed[count++] = item;
    }
    kiv_ctx_end_frame(ctx);
    return 0;
}
