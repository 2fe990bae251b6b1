// The onboarding checklist: a card with a title, a progress line and a ring over one
// row per step. Each row has a round check button toggling the caller's done flag and
// the step's label; the current step (the first not done) is highlighted and open,
// showing its description and action. Rows open and close on a spring and fade their
// check marks in, so checking a step hands the highlight on to the next one smoothly.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr const char* kChecklistTitle = "Get started";
constexpr const char* kChecklistActionIcon = KIV_ICON_ARROW_RIGHT;
constexpr float kChecklistOpenPeriod = 0.32f;               // seconds
constexpr float kChecklistRing = 46.0f;                      // px
constexpr float kChecklistCheck = 22.0f;                     // px, the check button's side

// What a step keeps, under its id.
struct kiv_checklist_row_state {
    kiv_spring open; // 1 expanded, 0 collapsed
    float done;      // fade of the check mark, 0..1
    float hover;     // of the check button, 0..1
    uint8_t initialised;
};

kiv_color checklist_slot(const kiv_ctx* ctx, int32_t n) { return kiv_palette_get(ctx, n); }

void checklist_header(kiv_ctx* ctx, const char* label, int32_t done, int32_t count, const kiv_checklist_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 14.0f,
                      .pad = {.top = 10.0f, .right = 12.0f, .bottom = 12.0f, .left = 12.0f}});
    kiv_kit_box_open(ctx, 0, {.gap = 3.0f, .width = kiv_grow});
    kiv_kit_text(ctx, o.title ? o.title : kChecklistTitle,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_body + 1.0f),
                  .color = checklist_slot(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.35f,
                  .wrap = 1});
    const char* line = o.description ? o.description : kiv_arena_printf(ctx, "%d of %d complete", (int)done, (int)count);
    kiv_kit_text(ctx, line,
                 {.size = kiv_text_scaled(ctx, m.text_sm),
                  .color = checklist_slot(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.4f,
                  .wrap = 1});
    kiv_item_parent_pop(ctx); // the column
    const float value = count > 0 ? (float)done / (float)count : 0.0f;
    kiv_progress_ring(ctx, kiv_arena_printf(ctx, kiv_subid_checklist_ring, label ? label : ""), value, kChecklistRing);
    kiv_item_parent_pop(ctx); // the header
}

// The check button of a step: its interaction, fades and item. Whether it was clicked.
bool checklist_check(kiv_ctx* ctx, uint32_t check_id, const kiv_interaction& in, const kiv_checklist_row_state& st) {
    const bool dark = kiv_theme_dark(ctx) == 1;
    kiv_checklist_check_frame* f = kiv_frame_record<kiv_checklist_check_frame>(ctx);
    f->done = st.done;
    f->hover = st.hover;
    f->fill = checklist_slot(ctx, KIV_PAL_SUCCESS);
    f->ring = checklist_slot(ctx, KIV_PAL_BORDER_STRONG);
    f->check = dark ? kiv_rgb_hex(0x081A10) : kiv_rgb_hex(0xFFFFFF);
    const int32_t index = kiv_kit_box(ctx, check_id,
                                      {.width = kiv_fixed(kChecklistCheck),
                                       .height = kiv_fixed(kChecklistCheck),
                                       .radius = kChecklistCheck * 0.5f,
                                       .flags = KIV_ITEM_HIT});
    kiv_item_attach_draw(ctx, index, kiv_checklist_check_draw, f, false);
    // The ring goes on an overlay of the button's size, so the check stays drawn
    // under it while the keyboard focus is on the button.
    if (in.focus_visible) {
        kiv_item_parent_push(ctx, index);
        const int32_t ring = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, kChecklistCheck, kChecklistCheck);
        kiv_kit_set_radii(kiv_item_at(ctx, ring), kChecklistCheck * 0.5f);
        kiv_item_focus_ring(ctx, ring, 1.0f);
        kiv_item_parent_pop(ctx);
    }
    kiv_kit_cursor(ctx, check_id, false, in.hovered, KIV_CURSOR_HAND);
    return in.clicked;
}

// The open body of a step: its description and action, sliding with the open amount.
// Whether the action was clicked (only the current step's can be).
bool checklist_body(kiv_ctx* ctx, uint32_t body_id, int32_t index, const kiv_checklist_item& step, bool current,
                    float h) {
    float measured = 0.0f;
    kiv_item* body = kiv_kit_reveal_begin(ctx, body_id, &measured, h, h);
    body->gap = 10.0f;
    body->pad_bottom = 2.0f;
    if (step.description)
        kiv_kit_text(ctx, step.description,
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = checklist_slot(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.45f,
                      .wrap = 1});
    bool clicked = false;
    if (step.action) {
        kiv_id_push_int(ctx, index);
        kiv_disabled_push(ctx, current ? 0 : 1);
        kiv_button_options b{};
        b.variant = KIV_BUTTON_PRIMARY;
        b.size = KIV_SIZE_SM;
        b.icon_right = kChecklistActionIcon;
        clicked = kiv_button(ctx, step.action, &b);
        kiv_disabled_pop(ctx);
        kiv_id_pop(ctx);
    }
    kiv_item_parent_pop(ctx); // the body
    kiv_item_parent_pop(ctx); // the wrapper
    return clicked;
}

} // namespace

extern "C" {

int32_t kiv_checklist(kiv_ctx* ctx, const char* label, kiv_checklist_item* items, int32_t count,
                      const kiv_checklist_options* options) {
    const kiv_checklist_options o = kiv_kit_options(options);
    if (!items || count < 0) count = 0;

    const uint32_t id = kiv_id_hash(ctx, label);
    int32_t done = 0, current = -1;
    for (int32_t i = 0; i < count; i++) {
        if (items[i].done)
            done++;
        else if (current < 0)
            current = i;
    }

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t card = kiv_kit_box_open(ctx, id,
                                          {.pad = kiv_pad_all(8.0f),
                                           .width = kiv_grow,
                                           .fill = checklist_slot(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = checklist_slot(ctx, KIV_PAL_BORDER),
                                           .radius = m.radius_panel});
    checklist_header(ctx, label, done, count, o);

    int32_t result = -1;
    for (int32_t i = 0; i < count; i++) {
        kiv_checklist_item& step = items[i];
        const bool is_current = i == current;
        const uint32_t step_id = kiv_sub_id(id, i);
        const uint32_t check_id = step_id ^ kiv_salt_checklist_check;

        kiv_checklist_row_state* st = kiv_kit_state_of<kiv_checklist_row_state>(ctx, step_id);
        if (!st->initialised) {
            st->open = kiv_spring{is_current ? 1.0f : 0.0f, 0.0f};
            st->done = step.done ? 1.0f : 0.0f;
            st->initialised = 1;
        }
        kiv_anim_spring(ctx, &st->open, is_current ? 1.0f : 0.0f, kChecklistOpenPeriod, 0.0f);
        kiv_anim_smooth(ctx, &st->done, step.done ? 1.0f : 0.0f, kiv_smooth_select);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, check_id);
        kiv_kit_fade(ctx, &st->hover, in.hovered);
        if (in.clicked) step.done = step.done ? 0 : 1;
        const float h = kiv_clamp01(st->open.position);

        kiv_kit_box_open(
            ctx, step_id,
            {.dir = KIV_ROW,
             .align = KIV_ALIGN_START,
             .gap = 12.0f,
             .pad = {.top = 10.0f, .right = 12.0f, .bottom = 10.0f, .left = 12.0f},
             .fill = kiv_color_scale_alpha(checklist_slot(ctx, KIV_PAL_SURFACE_MUTED), h),
             .radius = fmaxf(0.0f, m.radius_control - 2.0f)});
        checklist_check(ctx, check_id, in, *st);

        kiv_kit_box_open(ctx, 0, {.gap = 4.0f, .width = kiv_grow});
        kiv_kit_text(ctx, step.label,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_body),
                      .color = kiv_color_mix(checklist_slot(ctx, KIV_PAL_FOREGROUND),
                                             checklist_slot(ctx, KIV_PAL_TEXT_MUTED), st->done),
                      .line_height = 1.45f,
                      .wrap = 1});
        if (h > 0.001f && (step.description || step.action) &&
            checklist_body(ctx, step_id ^ kiv_salt_checklist_body, i, step, is_current, h))
            result = i;
        kiv_item_parent_pop(ctx); // the text column
        kiv_item_parent_pop(ctx); // the row
    }

    kiv_item_parent_pop(ctx); // the card
    kiv_kit_set_last(ctx, id, card);
    return result;
}

void kiv_checklist_check_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_checklist_check_frame* f = (const kiv_checklist_check_frame*)data;
    if (!f) return;
    const float r = item->w * 0.5f;
    const kiv_vec2 centre = {item->x + r, item->y + r};
    if (f->done < 0.999f)
        kiv_draw_circle_stroke(ctx, centre, r - 1.0f, 1.5f, kiv_color_mix(f->ring, f->fill, 0.5f * f->hover));
    const float d = f->done;
    if (d > 0.001f) {
        kiv_draw_circle(ctx, centre, (0.45f * d + 0.55f) * r, kiv_color_scale_alpha(f->fill, d));
        const float inset = 0.27f * item->w;
        kiv_draw_checkmark(ctx, kiv_rect{item->x + inset, item->y + inset, item->w - 2.0f * inset, item->h - 2.0f * inset},
                           d, 1.7f, f->check);
    }
}

} // extern "C"
