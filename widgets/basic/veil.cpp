// The veil: a container whose content waits under a dithered, slowly shimmering cover
// until the user reveals it. While the cover is closed the content is inert; the cover
// takes the pointer above the content, and its shimmer steps 12 times a second by
// asking for wake-ups rather than continuous frames.
#include "widgets/basic/internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kVeilReveal = 0.28f;       // seconds from covered to revealed
constexpr double kVeilShimmerSteps = 12.0; // cover changes a second
constexpr double kVeilPhaseWrap = 600.0;   // seconds, keeps the phase small
constexpr float kVeilShimmerCell = 16.0f;  // logical pixels a shimmer cell spans at most
constexpr int32_t kVeilShimmerMax = 64;    // cells per side at most
constexpr uint8_t kVeilAlignFollow = 7;    // cross-axis: follow the parent, never stretched
// The state map's slot for the open veil, valid only in the frame that set it.
constexpr uint32_t kVeilCurrentSlot = 0x7e11ba5eu;

struct veil_state {
    float reveal; // 0 covered .. 1 revealed
    uint8_t initialised;
};

// One open veil, in the frame arena.
struct veil_node {
    veil_node* enclosing;
    uint32_t id;
    uint8_t disabled_pushed;
};

// The two sine terms together stay within -2 to 2, and 0.18 * 0.25 scales them to at most 0.09, so
// the level stays between 0.33 and 0.51 whatever the position or time.
float veil_shimmer_level(float u, float v, float t) {
    return 0.42f + 0.18f * 0.25f * (sinf(0.21f * u + 0.9f * t) * sinf(0.27f * v - 0.7f * t) +
                                   sinf(0.11f * (u + v) + 0.5f * t));
}

// Covers the rectangle with a grid of n by m cells. A width of 100 gives ceil(6.25) = 7 columns;
// above 1024 the cap of 64 holds and the cells widen instead, which bounds the memory and the
// triangles. An empty side still gets one cell, so the divisions below are never by zero.
void veil_draw_shimmer(kiv_ctx* ctx, const kiv_dither_style& style, kiv_rect r, float t) {
    const int32_t n = kiv_clampi((int32_t)ceilf(r.w / kVeilShimmerCell), 1, kVeilShimmerMax);
    const int32_t m = kiv_clampi((int32_t)ceilf(r.h / kVeilShimmerCell), 1, kVeilShimmerMax);
    // A row of n cells has n + 1 corners; the neighbouring cells share them.
    const int32_t columns = n + 1;
    kiv_dither_vertex* v = (kiv_dither_vertex*)kiv_arena_alloc(ctx, sizeof(kiv_dither_vertex) * (uint64_t)columns *
                                                                        (uint64_t)(m + 1));
    int32_t* idx = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * 6u * (uint64_t)n * (uint64_t)m);
    // Without room for the mesh the shimmer is skipped and the plain cover drawn before it
    // remains.
    if (!v || !idx) return;
    for (int32_t i = 0; i <= m; i++) {
        for (int32_t j = 0; j <= n; j++) {
            kiv_dither_vertex& p = v[i * columns + j];
            p.x = r.x + (float)j * r.w / (float)n;
            p.y = r.y + (float)i * r.h / (float)m;
            // The level is taken from the offset within the rectangle, so the pattern travels with
            // the veil when it moves.
            p.level = veil_shimmer_level((p.x - r.x) / 2.0f, (p.y - r.y) / 2.0f, t);
        }
    }
    int32_t k = 0;
    for (int32_t i = 0; i < m; i++) {
        for (int32_t j = 0; j < n; j++) {
            // Corners run from top left clockwise, and the two triangles share the diagonal from a
            // to c. With n = 2 there are 3 columns, so the first cell is 0, 1, 4, 3 and yields 0,
            // 1, 4 and 0, 4, 3.
            const int32_t a = i * columns + j, b = a + 1, c = a + columns + 1, d = a + columns;
            const int32_t tri[6] = {a, b, c, a, c, d};
            for (int32_t q = 0; q < 6; q++) idx[k++] = tri[q];
        }
    }
    kiv_draw_dither_mesh(ctx, &style, v, columns * (m + 1), idx, k);
}

void veil_draw_text(kiv_ctx* ctx, const kiv_veil_frame& f, kiv_rect r) {
    const kiv_metrics& mt = kiv_kit_metrics(ctx);
    const float ls = kiv_text_scaled(ctx, mt.text_body), hs = kiv_text_scaled(ctx, mt.text_sm);
    // A missing line takes no height, so the other one is centred alone.
    const float L = f.label ? kiv_text_block_height(ctx, KIV_FONT_MEDIUM, ls) : 0.0f;
    const float H = f.hint ? kiv_text_block_height(ctx, KIV_FONT_REGULAR, hs) : 0.0f;
    // Text that would not fit with 8 pixels to spare is left out whole rather than cut; the
    // negated test also rejects a height that is not a number.
    if (!(r.h >= L + H + 8.0f) || (!f.label && !f.hint)) return;
    const float cx = r.x + r.w * 0.5f;
    const float top = r.y + r.h * 0.5f - (L + H) * 0.5f;
    // The factor falls from 1 to 0 as the reveal rises, so the text goes away together with the
    // cover.
    kiv_draw_push_transform(ctx, 1.0f, cx, r.y + r.h * 0.5f, 1.0f - f.reveal, 0.0f, 0.0f);
    kiv_draw_push_clip(ctx, r);
    if (f.label) {
        const float w = kiv_text_measure(ctx, KIV_FONT_MEDIUM, ls, f.label, -1, 0);
        kiv_text_draw(ctx, KIV_FONT_MEDIUM, ls, cx - w * 0.5f, top, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), f.label,
                      (int32_t)strlen(f.label), 0);
    }
    if (f.hint) {
        const float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, hs, f.hint, -1, 0);
        kiv_text_draw(ctx, KIV_FONT_REGULAR, hs, cx - w * 0.5f, top + L, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      f.hint, (int32_t)strlen(f.hint), 0);
    }
    kiv_draw_pop_clip(ctx);
    kiv_draw_pop_transform(ctx);
}

} // namespace

const void* kiv_veil_current(kiv_ctx* ctx) { return kiv_kit_scope_top<veil_node>(ctx, kVeilCurrentSlot); }

// Steps one veil outward from a pointer that kiv_veil_current returned; a null veil gives null, so
// a walk can simply run until it ends.
const void* kiv_veil_enclosing(const void* veil) { return veil ? ((const veil_node*)veil)->enclosing : nullptr; }

extern "C" {

// Returns 1 in the frame a click flips the caller's flag, else 0. With a null flag the veil stays
// covered and clicks change nothing. It leaves an item parent, a scope entry and perhaps a
// disabled level behind, which kiv_veil_end takes back.
int kiv_veil_begin(kiv_ctx* ctx, const char* label, bool* revealed, const kiv_veil_options* options) {
    const kiv_veil_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);

    bool created = false;
    veil_state* st = kiv_kit_state_of<veil_state>(ctx, id, &created);
    // The first frame starts at the caller's value, so a veil that appears already revealed does
    // not play the animation.
    if (created || !st->initialised) {
        st->reveal = (revealed && *revealed) ? 1.0f : 0.0f;
        st->initialised = 1;
    }

    int changed = 0;
    bool target_revealed = false;
    if (revealed) {
        // Any click opens a covered veil. An open one closes on a click only with the toggle
        // option or when the click came from the keyboard, since pointer clicks are then meant for
        // the content.
        if (!*revealed) {
            if (in.clicked) {
                *revealed = true;
                changed = 1;
            }
        } else if (in.clicked && (o.toggle || in.key_activated)) {
            *revealed = false;
            changed = 1;
        }
        target_revealed = *revealed;
    }

    // The reveal moves at a steady rate; with animations off it jumps.
    const float target = target_revealed ? 1.0f : 0.0f;
    const float speed = ctx->theme.live.anim_speed;
    if (!(speed > 0.0f)) {
        st->reveal = target;
    } else if (st->reveal != target) {
        // At a speed of 1 or less the whole way takes 0.28 seconds, at 2 it takes 0.56. A frame of
        // 0.014 seconds at speed 1 moves the reveal by 0.05.
        const float step = ctx->anim_dt / (kVeilReveal * fmaxf(1.0f, speed));
        // The clamp lands exactly on the target, so the comparison below ends the frame requests.
        st->reveal = target > st->reveal ? fminf(target, st->reveal + step) : fmaxf(target, st->reveal - step);
        if (st->reveal != target) kiv_ctx_request_frame(ctx);
    }
    kiv_kit_cursor(ctx, id, false, !target_revealed && in.hovered, KIV_CURSOR_HAND);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    if (o.width.mode != 0) it->width = o.width;
    it->align_self = kVeilAlignFollow;
    kiv_veil_frame* f = kiv_frame_record<kiv_veil_frame>(ctx);
    // Fields set only under a condition, such as the phase and the active flag, rely on this zero.
    memset(f, 0, sizeof *f);
    if (!disabled) {
        it->flags |= KIV_ITEM_HIT;
        // The cover keeps taking the pointer until the reveal is complete, and takes it again as
        // soon as closing starts.
        f->active = (!target_revealed || st->reveal < 1.0f) ? 1 : 0;
    }
    f->id = (int32_t)id;
    f->reveal = st->reveal;
    f->radius = o.radius;
    f->focus = in.focus_visible ? 1.0f : 0.0f;
    f->color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED));
    f->shimmer_color = kiv_color_mix(f->color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.18f);
    // The draw callback runs after this call has returned, so it gets its own copies of the texts.
    f->label = o.label ? kiv_arena_strdup(ctx, o.label) : nullptr;
    f->hint = o.hint ? kiv_arena_strdup(ctx, o.hint) : nullptr;
    if (st->reveal < 1.0f && speed > 0.0f) {
        // Stepped rather than continuous, so a covered veil costs 12 frames a second.
        const double now = kiv_ctx_time(ctx);
        // Time is rounded down to a step, so extra frames in between show the same pattern. At
        // 2.03 seconds k is 24, the phase 2.0, and the wake is due in 25 / 12 - 2.03, about 0.053
        // seconds.
        const double k = floor(kVeilShimmerSteps * now);
        f->phase = (float)fmod(k / kVeilShimmerSteps, kVeilPhaseWrap);
        kiv_ctx_request_wake(ctx, (float)fmax(0.0, (k + 1.0) / kVeilShimmerSteps - now));
    }
    kiv_item_attach_draw(ctx, index, kiv_veil_draw, f, true);
    kiv_item_parent_push(ctx, index);

    veil_node* node = kiv_frame_record<veil_node>(ctx);
    node->enclosing = kiv_kit_scope_top<veil_node>(ctx, kVeilCurrentSlot);
    node->id = id;
    node->disabled_pushed = 0;
    // The content is disabled only when fully covered with no reveal under way. It comes alive in
    // the frame the reveal begins, and while closing it stays enabled until the reveal reaches 0.
    if (!target_revealed && st->reveal <= 0.0f) {
        kiv_disabled_push(ctx, 1);
        node->disabled_pushed = 1;
    }
    kiv_kit_scope_set(ctx, kVeilCurrentSlot, node);
    return changed;
}

// Undoes what begin pushed, in reverse order; without an open veil it does nothing.
void kiv_veil_end(kiv_ctx* ctx) {
    veil_node* node = kiv_kit_scope_top<veil_node>(ctx, kVeilCurrentSlot);
    if (!node) return;
    // The node remembers whether begin pushed a disabled level, so the pops balance even though
    // the reveal differs from frame to frame.
    if (node->disabled_pushed) kiv_disabled_pop(ctx);
    const int32_t index = kiv_item_parent_top(ctx);
    kiv_item_parent_pop(ctx);
    // The enclosing veil becomes current again, which lets veils nest.
    kiv_kit_scope_set(ctx, kVeilCurrentSlot, node->enclosing);
    kiv_kit_set_last(ctx, node->id, index);
}

void kiv_veil_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_veil_frame* f = (const kiv_veil_frame*)data;
    if (!f) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float radii[4] = {f->radius, f->radius, f->radius, f->radius};
    if (f->reveal < 1.0f && r.w > 0.0f && r.h > 0.0f) {
        // Drawn after the content, so the cover's hit rectangle lies above the content's.
        if (f->active) kiv_kit_wheel_hit(ctx, item, KIV_ITEM_HIT);
        kiv_dither_style style = kiv_dither_clipped(f->color, 0.0f, kiv_vec2{r.x, r.y}, r, radii);
        // The base cover and the shimmer share this threshold, so both dissolve in step with the
        // reveal.
        style.threshold = f->reveal;
        const kiv_dither_vertex quad[4] = {
            {r.x, r.y, 1.0f}, {r.x + r.w, r.y, 1.0f}, {r.x + r.w, r.y + r.h, 1.0f}, {r.x, r.y + r.h, 1.0f}};
        kiv_draw_dither_quad(ctx, &style, quad);
        style.color = f->shimmer_color;
        veil_draw_shimmer(ctx, style, r, f->phase);
        veil_draw_text(ctx, *f, r);
    }
    // Outside the test above, so a fully revealed veil still shows its keyboard focus.
    kiv_draw_focus_ring(ctx, r, radii, f->focus);
}

} // extern "C"
