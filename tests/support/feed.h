// Host input fed at a chosen rate: the same sequence of events one a frame, two, three
// or all before the first frame, so a test can check that the outcome does not depend
// on how many events arrive between two frames.
#pragma once

#include "kiv.h"

#include <stdint.h>
#include <string>
#include <vector>

namespace kivtest {

// One event as a host hands it to the public input calls.
struct HostEvent {
    enum Kind { Move, Button, Key, Text, Wheel, Leave, DispatchKey, DispatchText };
    Kind kind = Move;
    float x = 0, y = 0; // pointer position, or wheel deltas
    int32_t code = 0;   // button or key
    int down = 0;
    int32_t mods = 0;
    std::string text;
};

inline HostEvent host_event(HostEvent::Kind kind, float x = 0, float y = 0) {
    HostEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}
inline HostEvent move_to(float x, float y) { return host_event(HostEvent::Move, x, y); }
inline HostEvent move_to(kiv_vec2 p) { return move_to(p.x, p.y); }
inline HostEvent button(int down, int32_t b = 0) {
    HostEvent e = host_event(HostEvent::Button);
    e.code = b;
    e.down = down;
    return e;
}
inline HostEvent key_event(int32_t key, int down, int32_t mods = 0, HostEvent::Kind kind = HostEvent::Key) {
    HostEvent e = host_event(kind);
    e.code = key;
    e.down = down;
    e.mods = mods;
    return e;
}
// A modifier change: the modifiers held from now on.
inline HostEvent mods_held(int32_t mods) { return key_event(0, mods != 0, mods); }
inline HostEvent typed(const char* text, HostEvent::Kind kind = HostEvent::Text) {
    HostEvent e = host_event(kind);
    e.text = text;
    return e;
}
inline HostEvent wheel(float dx, float dy) { return host_event(HostEvent::Wheel, dx, dy); }
inline HostEvent pointer_leave() { return host_event(HostEvent::Leave); }
// The same through kiv_input_dispatch, with no shortcut handler.
inline HostEvent dispatched_key(int32_t key, int down, int32_t mods = 0) {
    return key_event(key, down, mods, HostEvent::DispatchKey);
}
inline HostEvent dispatched_text(const char* text) { return typed(text, HostEvent::DispatchText); }

// A press and a release where the pointer is.
inline void append_click(std::vector<HostEvent>& out) {
    out.push_back(button(1));
    out.push_back(button(0));
}
// A move there, a press and a release.
inline void append_click_at(std::vector<HostEvent>& out, kiv_vec2 p) {
    out.push_back(move_to(p));
    append_click(out);
}
// A key's press and release, with the modifiers held.
inline void append_key(std::vector<HostEvent>& out, int32_t key, int32_t mods = 0) {
    out.push_back(key_event(key, 1, mods));
    out.push_back(key_event(key, 0, mods));
}

inline void send(kiv_ctx* ctx, const HostEvent& e) {
    kiv_input_event ev = {};
    switch (e.kind) {
    case HostEvent::Move: kiv_input_mouse_move(ctx, e.x, e.y); break;
    case HostEvent::Button: kiv_input_mouse_button(ctx, e.code, e.down); break;
    case HostEvent::Key: kiv_input_key(ctx, e.code, e.down, e.mods); break;
    case HostEvent::Text: kiv_input_text(ctx, e.text.c_str()); break;
    case HostEvent::Wheel: kiv_input_wheel(ctx, e.x, e.y); break;
    case HostEvent::Leave: kiv_input_mouse_leave(ctx); break;
    case HostEvent::DispatchKey:
        ev.type = KIV_INPUT_KEY;
        ev.key = e.code;
        ev.down = (uint8_t)e.down;
        ev.mods = e.mods;
        kiv_input_dispatch(ctx, &ev, nullptr, nullptr);
        break;
    case HostEvent::DispatchText:
        ev.type = KIV_INPUT_TEXT;
        ev.text = e.text.c_str();
        kiv_input_dispatch(ctx, &ev, nullptr, nullptr);
        break;
    }
}

// The rates a sequence is fed at: events per frame, 0 for all before the first frame.
constexpr int kFeedRates[] = {1, 2, 3, 0};

inline std::string rate_name(int per_frame) {
    return per_frame == 0 ? std::string("all in one frame") : std::to_string(per_frame) + " a frame";
}

// Sends the events `per_frame` at a time (0: all at once), running `frame` after each
// group, then enough frames for everything that had to wait to come through.
template <typename Frame>
void feed(kiv_ctx* ctx, const std::vector<HostEvent>& events, int per_frame, Frame frame) {
    const size_t step = per_frame > 0 ? (size_t)per_frame : events.size();
    for (size_t i = 0; i < events.size(); i += step) {
        for (size_t j = i; j < i + step && j < events.size(); j++) send(ctx, events[j]);
        frame();
    }
    for (size_t i = 0; i < events.size() + 4; i++) frame();
}

} // namespace kivtest
