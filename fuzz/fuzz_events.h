// User input read from a fuzzer's bytes, for the targets that drive an editing widget
// between frames: keys with any modifiers, typed text that need not be valid UTF-8,
// the pointer anywhere (NaN and infinities now and then), the left button and the wheel.
#pragma once

#include "fuzz_input.h"
#include "kiv.h"

#include <string>

// Frames one input may run. A frame of a large widget under the sanitizers costs
// milliseconds, and an input of a few kilobytes read as events asks for hundreds of
// them: the trace view ran about 40 inputs a second that way. What one more frame of
// the same input finds, another input finds sooner; the bytes after the last frame are
// left unread.
constexpr int32_t fuzz_frames_per_input = 8;

enum fuzz_event_kind { fuzz_key, fuzz_text, fuzz_move, fuzz_button, fuzz_wheel };

struct fuzz_events {
    float width, height;    // the span pointer positions are drawn from
    uint32_t text_max;      // bytes of one piece of typed text at the most
    std::string typed;      // keeps typed text terminated between reads

    void feed(kiv_ctx* ctx, fuzz_input& in, fuzz_event_kind kind) {
        switch (kind) {
        case fuzz_key: {
            const int32_t key = (int32_t)(in.u8() % 80);
            const int32_t mods = (int32_t)(in.u8() % 16);
            kiv_input_key(ctx, key, 1, mods);
            kiv_input_key(ctx, key, 0, mods);
            break;
        }
        case fuzz_text: {
            int32_t n;
            const char* p = in.text(text_max, &n);
            typed.assign(p, (size_t)n);
            kiv_input_text(ctx, typed.c_str());
            break;
        }
        case fuzz_move: kiv_input_mouse_move(ctx, in.number(width), in.number(height)); break;
        case fuzz_button: kiv_input_mouse_button(ctx, 0, (int)(in.u8() & 1)); break;
        case fuzz_wheel: kiv_input_wheel(ctx, in.number(4.0f), in.number(4.0f)); break;
        }
    }
};
