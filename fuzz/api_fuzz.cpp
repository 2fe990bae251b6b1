// Random sequences of public calls on a fresh context: display size and scale, frames
// begun and ended in any order, input events, ids, widgets, containers, items, text
// and drawing, themes. Every sequence must leave the context usable and destroyable.
#include "data/builtin_fonts.h"
#include "fuzz_context.h"
#include "fuzz_input.h"
#include "text/internal.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// One built-in font, unpacked once and registered into each context without a copy.
const std::vector<uint8_t>& regular_font() {
    // The static is filled on the first call and lives until the process exits, so the bytes stay
    // valid for each context that registers them, and later inputs skip the unpacking.
    static const std::vector<uint8_t> bytes = [] {
        const kiv_builtin_font& f = kiv_builtin_fonts[KIV_FONT_REGULAR];
        // The vector gets its full unpacked size first, because the inflate call writes into
        // existing storage.
        std::vector<uint8_t> b(f.unpacked_size);
        kiv_inflate(f.data, f.stored_size, b.data(), b.size());
        return b;
    }();
    return bytes;
}

// Copies exactly the bytes read, so a NUL among them stays in the string, but callers that pass
// c_str() show only the part before it.
std::string text_of(fuzz_input* in, uint32_t max) {
    int32_t length;
    const char* p = in->text(max, &length);
    return std::string(p, (size_t)length);
}

} // namespace

// The input is a small program: one byte picks a call, and the bytes after it become its
// arguments. A new context for each input keeps open frames, pushed ids and themes from leaking
// into the next one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_create(0);
    const std::vector<uint8_t>& font = regular_font();
    kiv_font_add_memory(ctx, font.data(), (int64_t)font.size(), 0, 0);
    fuzz_input in = {data, size};
    std::vector<std::string> texts; // labels must outlive the frame that shows them
    // Stays -1 until case 17 has pushed an item, so case 18 can also open an index that was never
    // handed out, or one from an earlier frame.
    int32_t last_item = -1;
    while (!in.empty()) {
        // Cases 0 to 18 are named and default takes the remainder 19: a byte of 39 gives 39 % 20 =
        // 19, a tooltip.
        switch (in.u8() % 20) {
        case 0: kiv_ctx_set_display(ctx, in.number(4000.0f), in.number(4000.0f), in.number(4.0f)); break;
        case 1: kiv_ctx_begin_frame(ctx, in.number(0.2f)); break;
        case 2: kiv_ctx_end_frame(ctx); break;
        case 3: kiv_ctx_end_frame_if_open(ctx); break;
        case 4: kiv_input_mouse_move(ctx, in.number(2000.0f), in.number(2000.0f)); break;
        // Buttons run from -1 to 4, so values below the first index are tried too.
        case 5: kiv_input_mouse_button(ctx, (int32_t)(in.u8() % 6) - 1, (int)(in.u8() & 1)); break;
        case 6: kiv_input_wheel(ctx, in.number(50.0f), in.number(50.0f)); break;
        // Keys run from -2 to 77, and the last argument covers all combinations of four bits.
        case 7: kiv_input_key(ctx, (int32_t)(in.u8() % 80) - 2, (int)(in.u8() & 1), (int32_t)(in.u8() % 16)); break;
        case 8: kiv_input_text(ctx, text_of(&in, 16).c_str()); break;
        case 9:
            texts.push_back(text_of(&in, 24));
            kiv_button(ctx, texts.back().c_str(), nullptr);
            break;
        case 10: {
            kiv_box_options o;
            // Clears the fields not set below, so the same input always gives the same options.
            memset(&o, 0, sizeof o);
            o.dir = (int32_t)(in.u8() % 4);
            o.gap = in.number(30.0f);
            o.pad = in.number(30.0f);
            o.min_column_width = in.number(200.0f);
            kiv_box_begin(ctx, &o);
            break;
        }
        case 11: kiv_container_end(ctx); break;
        case 12:
            texts.push_back(text_of(&in, 40));
            kiv_label(ctx, texts.back().c_str());
            break;
        case 13:
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, in.number(80.0f), in.number(900.0f), in.number(900.0f), 0xFFFFFFFFu,
                            text_of(&in, 30).c_str(), -1, 0);
            break;
        case 14:
            // Braces evaluate from left to right, so the four numbers are taken from the input in
            // member order.
            kiv_draw_rect(ctx, kiv_rect{in.number(900.0f), in.number(900.0f), in.number(900.0f), in.number(900.0f)},
                          nullptr, 0xFF808080u);
            break;
        case 15:
            if (in.u8() & 1) kiv_id_push(ctx, text_of(&in, 8).c_str());
            else kiv_id_pop(ctx);
            break;
        case 16:
            // Pushes and pops are drawn independently, so a pop may come with nothing pushed.
            if (in.u8() & 1) kiv_theme_set_dark(ctx, (int32_t)(in.u8() % 3));
            else kiv_theme_set_accent(ctx, (int32_t)(in.u8() % 10) - 1);
            break;
        case 17: last_item = kiv_item_push_anon_sized(ctx, kiv_size_spec{(int32_t)(in.u8() % 4), in.number(500.0f)},
                                                      kiv_size_spec{(int32_t)(in.u8() % 4), in.number(500.0f)});
            break;
        case 18:
            if (in.u8() & 1) kiv_item_open(ctx, last_item);
            else kiv_item_close(ctx);
            break;
        default:
            texts.push_back(text_of(&in, 24));
            kiv_tooltip(ctx, texts.back().c_str());
            break;
        }
    }
    // The input may run out in the middle of a frame, so it is ended here before the draw data is
    // read.
    kiv_ctx_end_frame_if_open(ctx);
    kiv_draw_data_get(ctx);
    // Destroyed before returning, while the font bytes and the strings in texts still exist.
    kiv_ctx_destroy(ctx);
    return 0;
}
