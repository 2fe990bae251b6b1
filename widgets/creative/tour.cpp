// The guided tour: the window dimmed but for a spotlight that glides from one step's
// target to the next, input blocked outside the hole, and a card beside the target with
// the step's texts, progress dots and Back / Next / Done.
#include "widgets/basic/kiv_buttons.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// Each call to kiv_tour builds one frame of the tour and returns what the user chose. The current
// step's target rectangle becomes the goal of four springs kept in per-id state, and their
// positions form the hole, which feeds both the draw record for kiv_tour_spotlight_draw and the
// input blockers around it. The card follows on its own layer; its buttons are asked first and the
// keys only if none fired. The caller's step index changes at the very end, so everything in a
// frame belongs to the step it began with. An index of -1 means the tour is over.
constexpr float kTourDefaultWidth = 300.0f; // px
constexpr float kTourDefaultPadding = 6.0f; // px between the target and the hole's edge
constexpr float kTourRadius = 10.0f;
constexpr float kTourGlidePeriod = 0.42f; // s
constexpr float kTourGlideBounce = 0.16f;
constexpr float kTourShowPeriod = 0.28f; // s
constexpr float kTourRefade = 0.6f;      // the card's show value on a new step, at most
// Longer tours drop the dots and rely on the count text alone, so the footer row keeps room for
// its buttons.
constexpr int32_t kTourMostDots = 12;
constexpr const char* kTourCloseGlyph = KIV_ICON_X;

// Clearing the velocity matters as much as setting the position: otherwise the next glide would
// start with leftover motion.
void tour_snap(kiv_spring* s, float to) {
    s->position = to;
    s->velocity = 0.0f;
}

// One blocker over part of the window: it takes the pointer so nothing under it reacts.
void tour_blocker(kiv_ctx* ctx, uint32_t tour_id, int32_t index, float x, float y, float w, float h) {
    // Written as a negated comparison so that NaN is rejected too. Bands with no area, as when the
    // hole touches a window edge, add no item.
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    // Adding the index before the xor gives the blockers of one tour different ids, and the same
    // ids again on the next frame.
    const uint32_t id = (kiv_salt_tour_blocker + (uint32_t)index) ^ tour_id;
    const int32_t item = kiv_item_push_overlay(ctx, id, x, y, w, h);
    if (kiv_item* it = kiv_item_at(ctx, item)) it->flags |= KIV_ITEM_HIT;
    kiv_interaction in;
    // The interaction result is dropped; the call is made for its effect on the context under this
    // id.
    kiv_input_interact_nofocus(&in, ctx, id);
}

// The "%d of %d" header through the caller's format when it holds exactly two integers.
const char* tour_count_text(kiv_ctx* ctx, const char* format, int32_t step, int32_t count) {
    const int64_t values[2] = {step, count};
    // A null format, or one the formatter turns down by returning null, falls through to the
    // built-in English text.
    const char* text = format ? kiv_kit_format_ints(ctx, format, values, 2) : nullptr;
    return text ? text : kiv_arena_printf(ctx, "%d of %d", (int)step, (int)count);
}

// The card's contents; the result of its buttons (later ones win), 0 for none.
uint32_t tour_card_contents(kiv_ctx* ctx, const kiv_tour_options& o, const kiv_tour_step& step, int32_t current,
                            int32_t count) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    uint32_t result = KIV_TOUR_NONE;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .width = kiv_grow});
    // The index counts from 0 but the reader sees it from 1: index 2 of 5 reads "3 of 5".
    kiv_kit_text(ctx, tour_count_text(ctx, o.count_format, current + 1, count),
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.4f,
                  .flags = KIV_ITEM_TABULAR});
    // The growing text takes the free width of the row, which pushes the close button to the right
    // edge.
    if (kiv_item* text = kiv_item_at(ctx, kiv_kit_last_index(ctx))) text->width = kiv_grow;
    kiv_button_options close = {};
    close.variant = KIV_BUTTON_GHOST;
    close.size = KIV_SIZE_SM;
    close.tooltip = kiv_subid_tour_close;
    close.width = kiv_fixed(24.0f);
    if (kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, kiv_subid_tour_close), kTourCloseGlyph, &close))
        result = KIV_TOUR_CLOSED;
    // The button's item is squared off after it is built, since the options above set only its
    // width.
    if (kiv_item* b = kiv_item_at(ctx, kiv_kit_last_index(ctx))) b->width = b->height = kiv_fixed(24.0f);
    kiv_item_parent_pop(ctx);
    if (step.title && step.title[0])
        kiv_kit_text(ctx, step.title,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_body + 1.0f),
                      .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                      .line_height = 1.35f,
                      .wrap = 1});
    if (step.body && step.body[0])
        kiv_kit_text(ctx, step.body,
                     {.size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.5f,
                      .wrap = 1});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f, .pad = {.top = 6.0f}, .width = kiv_grow});
    // The current step's dot is a 14 px pill among 6 px dots, so progress does not depend on
    // colour alone.
    if (count <= kTourMostDots)
        for (int32_t i = 0; i < count; i++)
            kiv_kit_box(ctx, 0,
                        {.width = kiv_fixed(i == current ? 14.0f : 6.0f),
                         .height = kiv_fixed(6.0f),
                         .fill = kiv_palette_get(ctx, i == current ? KIV_PAL_FOREGROUND : KIV_PAL_BORDER_STRONG),
                         .radius = 3.0f});
    // Takes the space left over, keeping the buttons at the right even when no dots were added.
    kiv_item_spacer_flex(ctx);
    kiv_button_options ghost = {};
    ghost.variant = KIV_BUTTON_GHOST;
    ghost.size = KIV_SIZE_SM;
    // The index is tested first, so on the first step the Back button is not built at all, rather
    // than shown disabled.
    if (current > 0 && kiv_button(ctx, o.back_label ? o.back_label : "Back", &ghost)) result = KIV_TOUR_BACK;
    kiv_button_options primary = {};
    primary.variant = KIV_BUTTON_PRIMARY;
    primary.size = KIV_SIZE_SM;
    // One flag picks both the label and the result, so the two cannot disagree. With 5 steps,
    // index 4 gives "Done" and KIV_TOUR_DONE, index 3 gives "Next" and KIV_TOUR_NEXT.
    const bool last = current == count - 1;
    const char* forward = last ? (o.done_label ? o.done_label : "Done") : (o.next_label ? o.next_label : "Next");
    if (kiv_button(ctx, forward, &primary)) result = last ? KIV_TOUR_DONE : KIV_TOUR_NEXT;
    kiv_item_parent_pop(ctx);
    return result;
}

} // namespace

extern "C" {

// Call it every frame while the tour may run. With no steps, no index pointer or a negative index
// it returns KIV_TOUR_NONE before touching any state or adding items, so a finished tour can go on
// being called.
uint32_t kiv_tour(kiv_ctx* ctx, const char* label, const kiv_tour_step* steps, int32_t count, int32_t* current,
                  const kiv_tour_options* options) {
    if (!steps || !current || count <= 0 || *current < 0) return KIV_TOUR_NONE;
    // An index past the end is pulled back and written to the caller: 5 with 3 steps becomes 2.
    // This must come before steps is indexed.
    if (*current >= count) *current = count - 1;
    const kiv_tour_options o = kiv_kit_options(options);
    if (!label) label = "tour";
    const uint32_t id = kiv_id_hash(ctx, label);
    // Zero or a negative padding selects the default, so a hole flush with its target cannot be
    // asked for.
    const float p = o.padding > 0.0f ? o.padding : kTourDefaultPadding;
    const kiv_tour_step& step = steps[*current];

    // 1. Where the spotlight goes: the target's last rectangle grown by the padding.
    kiv_rect aim = {-p, -p, 2.0f * p, 2.0f * p};
    bool has_target = false;
    if (step.target) {
        const kiv_rect r = kiv_state_rect(ctx, step.target);
        // A target whose rectangle is empty counts as no target: the whole window is dimmed and
        // blocked and the card is centred.
        if (r.w > 0.0f && r.h > 0.0f) {
            // With padding 6, a target at (100, 50) sized 80 x 20 gives a hole at (94, 44) sized
            // 92 x 32.
            aim = {r.x - p, r.y - p, r.w + 2.0f * p, r.h + 2.0f * p};
            has_target = true;
        }
    }

    // 2. The springs: snapped at the start, gliding to a new step, tracking otherwise.
    kiv_tour_state* st = kiv_kit_state_of<kiv_tour_state>(ctx, id);
    kiv_spring* springs[4] = {&st->x, &st->y, &st->w, &st->h};
    const float targets[4] = {aim.x, aim.y, aim.w, aim.h};
    // On the first frame there is nothing to glide from. Both step markers are set to the current
    // step, so neither the glide nor the refade below is triggered, and the card fades in from
    // zero.
    if (!st->initialised) {
        for (int i = 0; i < 4; i++) tour_snap(springs[i], targets[i]);
        st->shown_step = st->faded_step = *current;
        st->show = {};
        st->moving = 0;
        st->initialised = 1;
    }
    // A step change during a glide keeps the springs' velocities, so the spotlight bends toward
    // the new target without stopping.
    if (*current != st->shown_step) {
        st->shown_step = *current;
        st->moving = 1;
    }
    float speed = 0.0f;
    if (st->moving) {
        float distance = 0.0f;
        for (int i = 0; i < 4; i++) {
            kiv_anim_spring(ctx, springs[i], targets[i], kTourGlidePeriod, kTourGlideBounce);
            distance += fabsf(springs[i]->position - targets[i]);
            speed += fabsf(springs[i]->velocity);
        }
        // Both sums must be small: the spring can overshoot, so a small distance alone could be a
        // fast pass through the target. The snap then removes the last fraction of a pixel.
        if (distance < 0.5f && speed < 0.5f) {
            for (int i = 0; i < 4; i++) tour_snap(springs[i], targets[i]);
            st->moving = 0;
            speed = 0.0f;
        }
    } else {
        // Between glides the hole is pinned to the target, so it follows scrolling or layout
        // changes without spring lag.
        for (int i = 0; i < 4; i++) tour_snap(springs[i], targets[i]);
    }
    // A new step fades its card in again, from at most 0.6; done before the show value
    // is read so the card never shows the new step at full strength for a frame.
    if (*current != st->faded_step) {
        st->faded_step = *current;
        // The backdrop and ring use the same show value, so they dip along with the card. A value
        // already below 0.6 is left as it is.
        if (st->show.position > kTourRefade) st->show.position = kTourRefade;
    }
    // 3. The show value.
    const float v = kiv_clamp01(kiv_anim_spring_unit(ctx, &st->show, kTourShowPeriod, 0.0f));
    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_rect hole = {st->x.position, st->y.position, st->w.position, st->h.position};

    // 4-5. The backdrop and its blockers.
    const kiv_vec2 window = kiv_ctx_display_size(ctx);
    const int32_t backdrop = kiv_item_push_layer(ctx, id, 1900, 0, KIV_ATTACH_WINDOW, 0.0f);
    // The callback gets plain values copied into this record, so it needs neither the springs nor
    // the options.
    kiv_tour_spotlight* spot = kiv_frame_record<kiv_tour_spotlight>(ctx);
    spot->x = hole.x;
    spot->y = hole.y;
    spot->w = hole.w;
    spot->h = hole.h;
    spot->radius = kTourRadius;
    spot->show = v;
    spot->has_target = has_target ? 1 : 0;
    spot->scrim = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SCRIM), v);
    spot->ring = kiv_rgb_hex(0xFFFFFFu, 255);
    spot->ring_alpha = (dark ? 200.0f : 235.0f) * v;
    kiv_item_attach_draw(ctx, backdrop, kiv_tour_spotlight_draw, spot, false);
    // Around an open hole, four bands cover the rest. For an 800 x 600 window and a hole at (100,
    // 200) sized 50 x 40 they are 800 x 200 above, 800 x 360 below, 100 x 40 left and 650 x 40
    // right. They use the spring positions, so the open area moves with the visible hole.
    if (!has_target || o.block_target) {
        tour_blocker(ctx, id, 0, 0.0f, 0.0f, window.x, window.y);
    } else {
        tour_blocker(ctx, id, 0, 0.0f, 0.0f, window.x, hole.y);
        tour_blocker(ctx, id, 1, 0.0f, hole.y + hole.h, window.x, window.y - hole.y - hole.h);
        tour_blocker(ctx, id, 2, 0.0f, hole.y, hole.x, hole.h);
        tour_blocker(ctx, id, 3, hole.x + hole.w, hole.y, window.x - hole.x - hole.w, hole.h);
    }
    kiv_item_layer_end(ctx);

    // 6-7. The card.
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    // The padding is added to the distance because the card attaches to the target itself, not to
    // the larger hole around it.
    const int32_t card = has_target ? kiv_item_push_layer(ctx, id ^ kiv_salt_tour_card, 1901, step.target,
                                                          (int32_t)step.placement, 10.0f + p)
                                    : kiv_item_push_layer(ctx, id ^ kiv_salt_tour_card, 1901, 0, KIV_ATTACH_CENTERED, 0.0f);
    // A window narrower than the card shrinks it: at 280 px wide the card gets 256 instead of 300.
    const float width = fminf(o.width > 0.0f ? o.width : kTourDefaultWidth, window.x - 24.0f);
    kiv_kit_box_apply(ctx, card,
                      {.dir = KIV_COLUMN,
                       .gap = 8.0f,
                       .pad = {.top = 16.0f, .right = 18.0f, .bottom = 16.0f, .left = 18.0f},
                       .width = kiv_fixed(width),
                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                       .border = 1.0f,
                       .border_color = dark ? kiv_palette_get(ctx, KIV_PAL_BORDER) : kiv_rgb_hex(0x000000u, 15),
                       .radius = m.radius_panel,
                       .opacity = v});
    if (kiv_item* it = kiv_item_at(ctx, card)) {
        it->elevation = 3;
        // The card settles upward as it fades in, from 6 px low at first and from 2.4 px after a
        // refade to 0.6.
        it->offset_y = (1.0f - v) * 6.0f;
    }
    // The card's ids are hashed inside the tour's label, which keeps its "Back" and "Next" apart
    // from buttons of the same name elsewhere.
    kiv_id_push(ctx, label);
    uint32_t result = tour_card_contents(ctx, o, step, *current, count);
    kiv_id_pop(ctx);
    kiv_item_layer_end(ctx);

    // 8. Keys, when no button fired and no text field holds the keyboard.
    if (result == KIV_TOUR_NONE && !kiv_input_text_wanted(ctx)) {
        const bool last = *current == count - 1;
        // Escape is tried first. Enter advances only while no focus ring is shown, since otherwise
        // it belongs to the focused control. Left does nothing on the first step, matching the
        // absent Back button.
        if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0)
            result = KIV_TOUR_CLOSED;
        else if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) ||
                 (kiv_input_key_pressed(ctx, KIV_KEY_ENTER) && !kiv_kit_focus_ring_shown(ctx)))
            result = last ? KIV_TOUR_DONE : KIV_TOUR_NEXT;
        else if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) && *current > 0)
            result = KIV_TOUR_BACK;
    }

    // 9. The result moves the caller's step.
    if (result == KIV_TOUR_NEXT) {
        (*current)++;
    } else if (result == KIV_TOUR_BACK) {
        (*current)--;
    } else if (result == KIV_TOUR_DONE || result == KIV_TOUR_CLOSED) {
        *current = -1;
        // Makes a restarted tour snap to its first target and fade in from zero instead of gliding
        // from where this one ended.
        st->initialised = 0;
    }
    // Frames are requested only while something still moves; speed is 0 once the glide has ended.
    if (v < 0.999f || speed > 0.01f) kiv_ctx_request_frame(ctx);
    kiv_kit_set_last(ctx, id, card);
    return result;
}

// Paints the scrim as pieces around the hole, then the ring. The scrim can be translucent, so the
// pieces must meet without overlapping, or the overlap would look darker.
void kiv_tour_spotlight_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_tour_spotlight* d = (const kiv_tour_spotlight*)data;
    const kiv_rect l = {item->x, item->y, item->w, item->h};
    if (!d->has_target) {
        kiv_draw_rect(ctx, l, nullptr, d->scrim);
        return;
    }
    // The hole's edges on device pixels, so the bands meet it without a seam.
    const float s = kiv_ctx_scale(ctx) > 0.0f ? kiv_ctx_scale(ctx) : 1.0f;
    // Both edges are rounded rather than the width, so each band shares its exact edge with the
    // hole. At scale 1.5, x = 10.5 becomes 15.75, rounds to 16 and returns as 10.67.
    const float x0 = roundf(d->x * s) / s, y0 = roundf(d->y * s) / s;
    const float x1 = roundf((d->x + d->w) * s) / s, y1 = roundf((d->y + d->h) * s) / s;
    const float hw = fmaxf(0.0f, x1 - x0), hh = fmaxf(0.0f, y1 - y0);
    auto band = [&](float x, float y, float w, float h) {
        if (w > 0.0f && h > 0.0f) kiv_draw_rect(ctx, {x, y, w, h}, nullptr, d->scrim);
    };
    band(l.x, l.y, l.w, y0 - l.y);
    band(l.x, y1, l.w, l.y + l.h - y1);
    band(l.x, y0, x0 - l.x, hh);
    band(x1, y0, l.x + l.w - x1, hh);
    // At most half the hole's shorter side, so opposite corners cannot overlap: a 30 x 12 hole
    // gets radius 6, not 10.
    const float r = fminf(d->radius, fminf(hw * 0.5f, hh * 0.5f));
    if (r > 0.5f) {
        // Each corner of the hole: the square corner and 9 points along its quarter circle.
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (int c = 0; c < 4; c++) {
            kiv_mesh_vertex v[10];
            int32_t indices[24];
            // The signs point from each corner into the hole, so one formula places all four
            // circle centres.
            const float cx = corners[c][0] + signs[c][0] * r, cy = corners[c][1] + signs[c][1] * r;
            v[0] = {corners[c][0], corners[c][1], d->scrim};
            for (int i = 0; i < 9; i++) {
                // Sweeps from 0 to 90 degrees. At the top left, i = 0 lands on (x0, y0 + r) and i
                // = 8 on (x0 + r, y0), where the curve meets the straight edges.
                const float a = (float)i / 8.0f * kiv_pi * 0.5f;
                v[1 + i] = {cx - signs[c][0] * r * cosf(a), cy - signs[c][1] * r * sinf(a), d->scrim};
            }
            // Eight triangles fan out from the square corner: (0, 1, 2), (0, 2, 3) up to (0, 8,
            // 9). Together they fill the area between corner and curve.
            for (int i = 0; i < 8; i++) {
                indices[3 * i] = 0;
                indices[3 * i + 1] = 1 + i;
                indices[3 * i + 2] = 2 + i;
            }
            kiv_draw_mesh(ctx, v, 10, indices, 24);
        }
    }
    // The ring's rectangle is 1.5 px larger on each side, so its radius grows equally to stay
    // concentric with the hole's corners.
    const float ring_radii[4] = {r + 1.5f, r + 1.5f, r + 1.5f, r + 1.5f};
    // The alpha goes into the top byte, rounded by adding 0.5: 235 at half show is 117.5 and
    // becomes 118.
    const kiv_color ring = (d->ring & 0x00FFFFFFu) | ((uint32_t)(d->ring_alpha + 0.5f) << 24);
    if (d->ring_alpha >= 0.5f)
        kiv_draw_rect_stroke(ctx, {x0 - 1.5f, y0 - 1.5f, hw + 3.0f, hh + 3.0f}, ring_radii, 0, ring, 1.5f);
}

} // extern "C"
