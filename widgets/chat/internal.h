// Private declarations of the chat, AI and voice widgets, shared by the files of
// widgets/chat/.
#pragma once

#include "kiv_chat.h"
#include "widgets/kit.h"
#include "widgets/navigation/kiv_navigation.h" // kiv_chevron
#include "widgets/textviews/kiv_textviews.h"   // kiv_code_block_ltr

#include <math.h>

// The chat subsystem's block of the frame, under kiv_id_chat_stacks: the innermost
// reasoning block whose body is being built (its frames live in the frame arena, so
// every frame begin empties the stack).
struct kiv_chat_stacks {
    kiv_reasoning_frame* reasoning;
};
kiv_chat_stacks* kiv_chat_stacks_of(kiv_ctx* ctx, bool create);

// Smoothing factor of the disclosure headers' hover (seconds to 99 %, times the speed).
constexpr float kiv_disclosure_hover_k = 0.14f;
// Period (seconds) of the disclosure's open spring.
constexpr float kiv_disclosure_period = 0.32f;

// The hover fade and open spring of a disclosure header, stepped for this frame;
// returns the spring's position clamped to 0..1.
float kiv_disclosure_step(kiv_ctx* ctx, kiv_disclosure_state* state, bool hovered);

// "m:ss" of the whole seconds of a time (arena text); below 0 or not finite reads 0:00.
const char* kiv_voice_clock_text(kiv_ctx* ctx, float seconds);

// The square, pressable item of a round button (the send button, a voice note's play
// button), its content stacked in the middle and drawn at `scale`, opened as the parent.
int32_t kiv_chat_press_box(kiv_ctx* ctx, uint32_t id, float size, float radius, kiv_color fill, float scale);

// The text size of an effect: the caller's, else the body size, times the text scale.
float kiv_effect_size(const kiv_ctx* ctx, float size);
// One text item of an effect in the font role, wrapping unless nowrap; a width mode
// other than fit gives the item its width. Its index.
int32_t kiv_effect_text(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, bool nowrap,
                        kiv_size_spec width);
// A caller's time or fraction as the media widgets read it: anything not finite is 0.
inline float kiv_chat_finite(float v) { return isfinite(v) ? v : 0.0f; }
// An ASCII digit: the number texts of the counter and the number roll.
inline bool kiv_chat_digit(char c) { return c >= '0' && c <= '9'; }

// The fill and ink of a chat bubble: the accent (or primary) for the author's own, a
// muted surface for the others' (the typing indicator's bubble takes theirs).
void kiv_chat_bubble_colors(kiv_ctx* ctx, bool mine, kiv_color* fill, kiv_color* ink);
