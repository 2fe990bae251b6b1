// Conversation entries beside the chat bubbles: the typing indicator (an avatar and a
// bubble of bouncing dots) and the threaded comment, whose replies hang from their
// parents by curved lines drawn behind them.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kTypingAvatar = 28.0f;
constexpr float kTypingCorner = 18.0f, kTypingTail = 6.0f; // the tail corner is the bottom-left
// The box just holds the dots: the last centre is at 5 + 2 * 9 = 23, so its edge is at 26 of 28
// px. At the top of a bounce a dot reaches 6 - 3 - 3 = 0, the box's upper edge.
constexpr float kTypingDotsW = 28.0f, kTypingDotsH = 12.0f;
constexpr float kTypingDotRadius = 3.0f;
constexpr float kTypingDotStep = 9.0f;    // between dot centres
constexpr float kTypingDotFirst = 5.0f;   // the first centre from the left
constexpr float kTypingDotBounce = 3.0f;  // px of lift at the top of a bounce
// One bounce takes 2 pi / 7, about 0.9 s.
constexpr float kTypingDotRate = 7.0f;    // radians a second
// At 7 radians a second, each dot follows the one before by 0.1 s.
constexpr float kTypingDotLag = 0.7f;     // radians each dot behind the one before

constexpr float kCommentReplyIndent = 44.0f; // per depth
constexpr float kCommentTopAvatar = 34.0f, kCommentReplyAvatar = 28.0f;
constexpr float kCommentPadY = 6.0f;
constexpr int32_t kCommentThreadLevels = 8; // the record holds depths 0..7
constexpr float kCommentThreadLine = 1.5f;
constexpr float kCommentElbowRadius = 8.0f;
constexpr float kCommentStubGap = 6.0f;       // the stub ends this far before the avatar
constexpr float kCommentUnderParent = 6.0f;   // the line starts this far under the parent's avatar
constexpr float kCommentActionsShift = 11.0f; // the ghost buttons' padding, pulled back to the text's edge
constexpr char kCommentLikeGlyph[] = KIV_ICON_HEART;
constexpr char kCommentReplyGlyph[] = KIV_ICON_MESSAGE_SQUARE;

// The common look of this file's texts, with the size scaled and the colour looked up. Wrapping
// and alignment are left for the caller to set on the result.
kiv_kit_text_look comment_text(kiv_ctx* ctx, int32_t font, float size, int32_t slot, float line_height) {
    return {.font = font, .size = kiv_text_scaled(ctx, size), .color = kiv_palette_get(ctx, slot),
            .line_height = line_height};
}

void push_comment_header(kiv_ctx* ctx, const char* author, const kiv_comment_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f});
    kiv_kit_text(ctx, author, comment_text(ctx, KIV_FONT_MEDIUM, m.text_sm, KIV_PAL_FOREGROUND, 1.4f));
    // Badge and time are each optional and left out when null.
    if (o.badge) {
        kiv_badge_options b;
        memset(&b, 0, sizeof b);
        b.tone = KIV_TONE_NEUTRAL;
        b.size = KIV_SIZE_SM;
        kiv_badge(ctx, o.badge, &b);
    }
    // The edited mark hangs on the time, so an edited comment without a time shows no mark. The
    // escaped bytes are a middle dot in UTF-8.
    if (o.time)
        kiv_kit_text(ctx, o.edited ? kiv_arena_printf(ctx, "%s \xc2\xb7 edited", o.time) : o.time,
                     comment_text(ctx, KIV_FONT_REGULAR, m.text_xs, KIV_PAL_TEXT_MUTED, 1.4f));
    kiv_item_parent_pop(ctx);
}

// A ghost action of the comment in its colour; whether it was clicked.
bool comment_action(kiv_ctx* ctx, const char* label, const char* glyph, kiv_color color) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_GHOST;
    b.size = KIV_SIZE_SM;
    b.icon = glyph;
    b.color = color;
    return kiv_button(ctx, label, &b) != 0;
}

// Returns what was clicked as bits, 1 for the like and 2 for the reply. The like also changes the
// caller's values through the pointers in the options; the reply only reports.
uint32_t push_comment_actions(kiv_ctx* ctx, const kiv_comment_options& o) {
    const int32_t row = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 2.0f, .pad = {.top = 2.0f}});
    kiv_item_at(ctx, row)->offset_x = -kCommentActionsShift;
    // Without a liked pointer the heart is never lit.
    const bool lit = o.liked && *o.liked;
    const kiv_color like_color =
        lit ? kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_DANGER)
            : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    // The count is shown only when above zero. Label and colour are chosen before the click is
    // handled, so a new like shows on the next build.
    const char* like = o.likes && *o.likes > 0 ? kiv_arena_printf(ctx, "%d%s", (int)*o.likes, kiv_subid_comment_like)
                                               : kiv_subid_comment_like;
    uint32_t bits = 0;
    if (comment_action(ctx, like, kCommentLikeGlyph, like_color)) {
        // Without a liked pointer there is no state to flip. The count then stays untouched too,
        // and the caller learns of the click from the bit alone.
        if (o.liked) {
            // Read before the flip, as it decides which way the count goes: an unliked comment
            // with 4 likes becomes liked with 5, and a second click brings it back to 4.
            const bool was = *o.liked != 0;
            *o.liked ^= 1u;
            if (o.likes) *o.likes += was ? -1 : 1;
        }
        bits |= 1u;
    }
    if (comment_action(ctx, "Reply", kCommentReplyGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY))) bits |= 2u;
    kiv_item_parent_pop(ctx);
    return bits;
}

} // namespace

extern "C" {

// Builds a row of avatar, bubble and, for a named writer, a caption. The dots are painted by a
// callback on an empty box of fixed size.
void kiv_typing_indicator(kiv_ctx* ctx, const char* name) {
    // An empty name (a document node without a label) has nothing to show either.
    if (name && !name[0]) name = nullptr;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_END, .gap = 8.0f, .pad = {.top = 8.0f}});
    kiv_avatar_options a;
    memset(&a, 0, sizeof a);
    a.size = kTypingAvatar;
    kiv_avatar(ctx, name ? name : "?", &a);

    kiv_color fill, ink;
    kiv_chat_bubble_colors(ctx, false, &fill, &ink);
    const int32_t bubble = kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_xy(14.0f, 13.0f), .fill = fill});
    float* radii = kiv_item_at(ctx, bubble)->radii;
    radii[0] = radii[1] = radii[2] = kTypingCorner;
    radii[3] = kTypingTail;
    // This box has no children and is not left open, so the pop below closes the bubble.
    const int32_t dots = kiv_kit_box(ctx, 0, {.width = kiv_fixed(kTypingDotsW), .height = kiv_fixed(kTypingDotsH)});
    kiv_typing_dots* d = kiv_frame_record<kiv_typing_dots>(ctx);
    const bool moving = kiv_kit_animations_on(ctx);
    // With animations off the time stays 0 and the dots hold one pose, lifted by about 1.5, 0.5
    // and 0 px.
    d->time = moving ? kiv_ctx_time(ctx) : 0.0;
    d->color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    kiv_item_attach_draw(ctx, dots, kiv_typing_dots_draw, d, false);
    kiv_item_parent_pop(ctx);

    if (name) {
        kiv_kit_text_look caption = comment_text(ctx, KIV_FONT_REGULAR, kiv_kit_metrics(ctx).text_xs, KIV_PAL_TEXT_MUTED, 1.3f);
        caption.align_self = KIV_ALIGN_CENTER;
        kiv_kit_text(ctx, kiv_arena_printf(ctx, "%s is typing", name), caption);
    }
    kiv_item_parent_pop(ctx);
    // The dots move with the clock and not with input, so each frame has to ask for the next.
    // Without animations no frame is requested and the window can rest.
    if (moving) kiv_ctx_request_frame(ctx);
}

void kiv_typing_dots_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_typing_dots* d = (const kiv_typing_dots*)data;
    const kiv_color color = kiv_color_resolved(ctx, d->color);
    for (int32_t i = 0; i < 3; i++) {
        // Turns the sine's -1 to 1 into 0 to 1. That one value lifts the dot and raises its
        // opacity from 0.45 to 1, so a dot is brightest at the top.
        const float b = 0.5f + 0.5f * (float)sin(kTypingDotRate * d->time - kTypingDotLag * (double)i);
        const kiv_color c = kiv_color_scale_alpha(color, 0.45f + 0.55f * b);
        if (kiv_color_a(c) == 0) continue;
        kiv_draw_circle(ctx, kiv_vec2{item->x + kTypingDotFirst + kTypingDotStep * (float)i, item->y + item->h * 0.5f - kTypingDotBounce * b},
                        kTypingDotRadius, c);
    }
}

// Builds the row, attaches the thread lines and returns the bits of push_comment_actions. Replies
// are separate calls with a larger depth, made after their parent's, because the lines take the
// parent's position from what was drawn before.
uint32_t kiv_comment(kiv_ctx* ctx, const char* label, const char* author, const char* body,
                     const kiv_comment_options* options) {
    const kiv_comment_options o = kiv_kit_options(options);
    // A depth of zero or below is a top-level comment.
    const bool reply = o.depth > 0;
    const float indent = reply ? kCommentReplyIndent * (float)o.depth : 0.0f;
    const float avatar = reply ? kCommentReplyAvatar : kCommentTopAvatar;

    // The buttons inside have the same labels in each comment, so the comment's label has to tell
    // them apart. It must be unique among its neighbours.
    kiv_id_push(ctx, label);
    const int32_t row = kiv_kit_box_open(ctx, 0,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_START,
                                          .gap = 12.0f,
                                          .pad = {.top = kCommentPadY, .bottom = kCommentPadY, .left = indent},
                                          .width = kiv_grow});
    kiv_comment_thread_data* t = kiv_frame_record<kiv_comment_thread_data>(ctx);
    t->color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    t->depth = reply ? o.depth : 0;
    t->indent = indent;
    t->avatar = avatar;
    // The indent one level up: 88 for depth 3, 0 for depth 1. The clamp keeps a top-level comment
    // from getting -44.
    t->parent_indent = kiv_non_negative(indent - kCommentReplyIndent);
    // Only depth 0 has the large avatar, so the parent has it for depth 1 and the small one from
    // depth 2 on.
    t->parent_avatar = t->depth < 2 ? kCommentTopAvatar : kCommentReplyAvatar;
    // One record under a fixed id, shared by the comments: each leaves its avatar's position there
    // for its replies.
    t->threads = kiv_kit_state_of<kiv_comment_threads>(ctx, kiv_id_comment_threads);
    kiv_item_attach_draw(ctx, row, kiv_comment_threads_draw, t, false);

    kiv_avatar_options a;
    memset(&a, 0, sizeof a);
    a.size = avatar;
    // The count before the call is the index of the avatar's first item, which is aligned to the
    // top afterwards so that it stays beside the author's name on a long comment.
    const int32_t face = kiv_kit_item_count(ctx);
    kiv_avatar(ctx, author, &a);
    kiv_item_at(ctx, face)->align_self = KIV_ALIGN_START;

    kiv_kit_box_open(ctx, 0, {.gap = 4.0f, .width = kiv_grow});
    push_comment_header(ctx, author, o);
    kiv_kit_text_look text = comment_text(ctx, KIV_FONT_REGULAR, kiv_kit_metrics(ctx).text_body, KIV_PAL_FOREGROUND, 1.5f);
    text.wrap = 1;
    kiv_kit_text(ctx, body, text);
    const uint32_t bits = push_comment_actions(ctx, o);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    return bits;
}

// Runs for each comment's row and depends on parents being drawn before their replies. A reply
// draws a line down from its parent's avatar, a quarter circle and a stub toward its own avatar.
void kiv_comment_threads_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_comment_thread_data* t = (const kiv_comment_thread_data*)data;
    // Deeper comments get no line and leave no position; going on would index past the record's
    // end.
    if (t->depth >= kCommentThreadLevels) return;
    // The avatar's top edge, as the row starts with this padding.
    const float y0 = item->y + kCommentPadY;
    float* level = t->threads->level;
    if (t->depth >= 1) {
        const kiv_color color = kiv_color_resolved(ctx, t->color);
        const float half = kCommentThreadLine * 0.5f;
        const float radii[4] = {half, half, half, half};
        // The arc begins one radius above the avatar's centre, so that it ends level with it: for
        // a 28 px avatar at y0 + 14 - 8 = y0 + 6.
        const float elbow = y0 + t->avatar * 0.5f - kCommentElbowRadius;
        // Never below the elbow, which keeps the line's height from going negative when the
        // recorded position lies too low.
        const float top = fminf(level[t->depth - 1] + kCommentUnderParent, elbow);
        // Centred under the parent's avatar: at depth 1 the left edge is 0 + 17 - 0.75 = 16.25 px
        // from the row's side.
        const float lx = item->x + t->parent_indent + t->parent_avatar * 0.5f - half;
        const float bend = lx + kCommentElbowRadius + half; // where the elbow meets the stub
        kiv_draw_rect(ctx, kiv_rect{lx, top, kCommentThreadLine, elbow - top}, radii, color);
        // With y pointing down, the angles from pi / 2 to pi run from the circle's lowest point to
        // its leftmost, joining the stub to the vertical line.
        kiv_draw_arc(ctx, kiv_vec2{bend, elbow}, kCommentElbowRadius, kiv_pi * 0.5f, kiv_pi, kCommentThreadLine, color);
        const float stub_end = item->x + t->indent - kCommentStubGap;
        // At depth 1 the stub runs from 25 to 44 - 6 = 38 px. The test leaves it out when
        // constants are changed so that no room remains.
        if (stub_end > bend)
            kiv_draw_rect(ctx, kiv_rect{bend, elbow + kCommentElbowRadius - half, stub_end - bend, kCommentThreadLine}, radii, color);
    }
    // The bottom of this avatar, where the lines of its replies start. The next comment of the
    // same depth overwrites it, so replies always hang from the latest comment one level up.
    level[t->depth] = y0 + t->avatar;
}

} // extern "C"
