// The agent plan (a card listing the steps with their status icons, joined by a line
// that turns the progress colour down to the last step reached) and the agent status
// pill. The line is one callback on the step column: it reads where the rows sat last
// frame, so the column needs no second layout pass.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kPlanEaseK = 0.4f;     // seconds to 99 % of the progress bar, times the speed
// Follows from the layout below: 9 px of row padding on top plus half of the 20 px icon holder
// gives 19. Change it together with either of those.
constexpr float kPlanIconCentre = 19.0f; // from a row's top to its icon's centre, px
// Half of the 20 px icon holder, as the rows have no side padding.
constexpr float kPlanIconInset = 10.0f;  // from a row's side to its icon's centre, px
constexpr float kPlanLineWidth = 1.5f;
constexpr float kPlanBarWidth = 64.0f;
constexpr float kPlanBarHeight = 4.0f;
constexpr float kStatusIconSize = 14.0f; // px of a caller's icon glyph
constexpr float kStatusLoaderSize = 18.0f;

// Kept per plan id between frames, so the bar goes on from where it stood when the number of
// finished steps changes.
struct kiv_agent_plan_state {
    float shown; // the progress fraction the bar shows, eased toward finished / count
};

// A skipped step counts as finished, so a plan with skipped steps can still fill its bar. A failed
// one does not.
bool step_finished(int32_t status) { return status == KIV_TASK_DONE || status == KIV_TASK_SKIPPED; }

// Pending and failed steps are not reached, so neither moves the end of the coloured line.
bool step_reached(int32_t status) { return status == KIV_TASK_RUNNING || step_finished(status); }

// The shimmering label of running (and, in the status pill, pending) work.
void shimmer_label(kiv_ctx* ctx, const char* text, int32_t font, bool nowrap) {
    kiv_text_effect_options e{};
    e.font = font;
    e.size = kiv_kit_metrics(ctx).text_sm;
    e.color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    e.nowrap = nowrap ? 1 : 0;
    kiv_shimmer_text(ctx, text, &e);
}

// Opens and closes its own row. The count in words is the exact one while the bar gets the eased
// fraction, so the two can disagree for a moment after a step finishes.
void push_header(kiv_ctx* ctx, const char* title, int32_t finished, int32_t count, float shown) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 10.0f, .pad = {.bottom = 8.0f},
                              .width = kiv_grow});
    const int32_t t = kiv_kit_text(ctx, title ? title : "Plan",
                                   {.font = KIV_FONT_MEDIUM,
                                    .size = kiv_text_scaled(ctx, m.text_sm),
                                    .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                    .line_height = 1.3f});
    // The title takes the free width, which pushes the count and the bar to the far end of the
    // row.
    kiv_item_set_width(kiv_item_at(ctx, t), kiv_grow, 0.0f);
    // Tabular digits keep the text from shifting as the count goes up.
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "%d of %d", finished, count),
                 {.size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.3f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_progress_options bar{};
    bar.height = kPlanBarHeight;
    bar.width = kiv_fixed(kPlanBarWidth);
    kiv_progress(ctx, shown, &bar);
    kiv_item_parent_pop(ctx);
}

// The title styled by the step's status, then the detail line.
void push_step_text(kiv_ctx* ctx, const kiv_plan_step& step) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .pad = {.top = 1.0f}, .width = kiv_grow});
    const char* title = step.title ? step.title : "";
    // A running title goes through the shimmer effect, the other statuses through plain text.
    if (step.status == KIV_TASK_RUNNING) {
        shimmer_label(ctx, title, KIV_FONT_MEDIUM, false);
        // shimmer_label returns no index, so the newest item is taken to be its label and given
        // the line height the other titles have. Nothing may be pushed between the two calls, or
        // that item would be changed instead.
        kiv_item_at(ctx, kiv_kit_item_count(ctx) - 1)->line_height = 1.4f;
    } else {
        // Pending and skipped titles step back in the secondary colour; done and failed ones keep
        // the foreground. Done is further set apart by the regular weight, and failed by the
        // danger colour of its detail line.
        const bool quiet = step.status == KIV_TASK_PENDING || step.status == KIV_TASK_SKIPPED;
        kiv_kit_text(ctx, title,
                     {.font = step.status == KIV_TASK_DONE ? KIV_FONT_REGULAR : KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, quiet ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_FOREGROUND),
                      .line_height = 1.4f,
                      .wrap = 1});
    }
    // Only a null detail is left out; an empty string still goes to the text call.
    if (step.detail)
        kiv_kit_text(ctx, step.detail,
                     {.size = kiv_text_scaled(ctx, m.text_xs),
                      .color = kiv_palette_get(ctx, step.status == KIV_TASK_FAILED ? KIV_PAL_DANGER
                                                                                    : KIV_PAL_TEXT_MUTED),
                      .line_height = 1.4f,
                      .wrap = 1});
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

// Builds the card from the top down: header, step column with its line, one row per step. Returns
// the index of the step clicked this frame, or -1. The rows are laid out as usual, and the line
// record is filled along the way from the positions they had last frame.
int32_t kiv_agent_plan(kiv_ctx* ctx, const char* label, const kiv_plan_step* steps, int32_t count,
                       const kiv_agent_plan_options* options) {
    const kiv_agent_plan_options o = kiv_kit_options(options);
    const char* name = label ? label : "";
    // Eased state, card and rows all take their identity from this id, so plans built in the same
    // id scope need different labels. A null label counts as an empty one.
    const uint32_t id = kiv_id_hash(ctx, name);
    // Without an array there is nothing to read, whatever the count says.
    if (!steps || count < 0) count = 0;
    int32_t finished = 0;
    // For example done, skipped, running, pending and failed give 2 finished of 5, a fraction of
    // 0.4.
    for (int32_t i = 0; i < count; i++) finished += step_finished(steps[i].status) ? 1 : 0;
    // An empty plan shows an empty bar instead of dividing by zero.
    const float fraction = count > 0 ? (float)finished / (float)count : 0.0f;
    kiv_agent_plan_state* st = kiv_kit_state_of<kiv_agent_plan_state>(ctx, id);
    // Has to run before push_header, which draws the eased value and not the target.
    kiv_anim_smooth(ctx, &st->shown, fraction, kPlanEaseK);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    // The index is kept because the card is named as the last widget only at the end, after its
    // children have been added.
    const int32_t card = kiv_kit_box_open(ctx, id,
                                          {.gap = 2.0f,
                                           .pad = {.top = 14.0f, .right = 16.0f, .bottom = 10.0f, .left = 16.0f},
                                           .width = kiv_grow,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = m.radius_panel});
    push_header(ctx, o.title, finished, count, st->shown);

    const int32_t column = kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
    // The draw callback runs after this function has filled the record, so it cannot be a local
    // variable. It is attached by pointer here, and the loop below goes on writing to it.
    kiv_agent_plan_line* line = kiv_frame_record<kiv_agent_plan_line>(ctx);
    *line = kiv_agent_plan_line{};
    // A theme without an accent falls back to the success colour.
    line->progress_color = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_SUCCESS);
    line->line_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    kiv_item_attach_draw(ctx, column, kiv_agent_plan_line_draw, line, false);
    // Whatever the rows' children hash falls under this plan's name. The row ids themselves are
    // mixed from the plan's id and do not depend on the push.
    kiv_id_push(ctx, name);

    int32_t clicked = -1;
    // The same colour as the card's fill, see the icon holder below.
    const kiv_color holder = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    for (int32_t i = 0; i < count; i++) {
        // A row is known by its position, not its title: inserting a step at the front makes each
        // later step take over the id, and with it the remembered rectangle, of the row that stood
        // there before.
        const uint32_t row = kiv_id_mix_u32(id ^ kiv_salt_agent_plan_row_basis, (uint32_t)i);
        kiv_interaction in;
        // Asked with the same id the row's box is opened with below. The two must stay equal, or
        // the clicks and the remembered rectangle would belong to different items.
        kiv_input_interact_nofocus(&in, ctx, row);
        if (in.clicked) clicked = i;

        // The icon's centre where the row sat last frame; before that, where a row at
        // the column's origin would put it.
        float cy = kPlanIconCentre, lx = kPlanIconInset, rx = -kPlanIconInset;
        // Without a remembered rectangle each row keeps the defaults, so on a first frame top and
        // bottom are both 19 and the draw callback leaves the line out until real positions exist.
        if (kiv_state_rect_valid(ctx, row)) {
            const kiv_rect r = kiv_state_rect(ctx, row);
            cy = r.y + kPlanIconCentre;
            // Both sides are recorded, since the reading direction is looked up only when the line
            // is drawn.
            lx = r.x + kPlanIconInset;
            rx = r.x + r.w - kPlanIconInset;
        }
        // The line runs from the first icon's centre to the last one's. With a single step both
        // are the same point and there is no line.
        if (i == 0) line->top = cy;
        if (i == count - 1) line->bottom = cy;
        // Each reached step overwrites the one before, so the last reached step decides, even when
        // an earlier one is pending or failed.
        if (step_reached(steps[i].status)) line->progress_y = cy;
        // Overwritten on each pass as well; the rows share one column and one width, so the last
        // row's sides stand for them.
        line->left_x = lx;
        line->right_x = rx;

        // The column has no gap, so these paddings alone space the steps. The top one is part of
        // kPlanIconCentre.
        kiv_kit_box_open(ctx, row,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_START,
                          .gap = 12.0f,
                          .pad = {.top = 9.0f, .bottom = 9.0f},
                          .width = kiv_grow,
                          .radius = 10.0f,
                          .flags = KIV_ITEM_HIT});
        // A 20 px disc in the card's colour. It covers the line where it passes behind the icon,
        // so the line seems to stop at each step.
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_STACK,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(20.0f),
                          .height = kiv_fixed(20.0f),
                          .fill = holder,
                          .radius = 10.0f});
        kiv_task_icon(ctx, steps[i].status, 18.0f);
        kiv_item_parent_pop(ctx);
        push_step_text(ctx, steps[i]);
        kiv_item_parent_pop(ctx);
    }

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the step column
    kiv_item_parent_pop(ctx); // the card
    // Comes after the pops so that a widget built next refers to the whole card and not to one of
    // its parts.
    kiv_kit_set_last(ctx, id, card);
    return clicked;
}

// Draws the line in up to two pieces, the progress colour down to the last reached step and the
// border colour from there on.
void kiv_agent_plan_line_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_agent_plan_line* l = (const kiv_agent_plan_line*)data;
    // Leaves for an empty plan, a single step and a first frame, where bottom is not below top.
    // Written as a negation, the test also leaves when either value is not a number.
    if (!l || !item || !(l->bottom > l->top)) return;
    // The recorded x is the icon's centre; half the width is taken off to get the rectangle's left
    // edge.
    const float x = (item->right_to_left ? l->right_x : l->left_x) - kPlanLineWidth * 0.5f;
    const float r = kPlanLineWidth * 0.5f;
    const float radii[4] = {r, r, r, r};
    float start = l->top;
    // With top 100, bottom 200 and progress_y 140, the coloured piece covers 100 to 140 and the
    // plain one 140 to 200. When progress_y lies above top, the whole line is plain.
    if (l->progress_y >= l->top) {
        const float end = fminf(l->bottom, l->progress_y);
        // When only the first step is reached the end equals the top, and no empty rectangle is
        // drawn.
        if (l->top < end) kiv_draw_rect(ctx, kiv_rect{x, l->top, kPlanLineWidth, end - l->top}, radii, l->progress_color);
        start = end;
    }
    // When the last step is reached the coloured piece has used up the line and nothing is left
    // here.
    if (start < l->bottom)
        kiv_draw_rect(ctx, kiv_rect{x, start, kPlanLineWidth, l->bottom - start}, radii, l->line_color);
}

// Lays out a pill of a leading mark, the label and, for a positive time, the elapsed time. Null
// text is shown as an empty label.
void kiv_agent_status(kiv_ctx* ctx, const char* text, const kiv_agent_status_options* options) {
    const kiv_agent_status_options o = kiv_kit_options(options);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const char* shown = text ? text : "";
    // In a dark theme the surface is moved 6 % toward the foreground so that the pill stands out
    // from it.
    const kiv_color fill = kiv_theme_dark(ctx) ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                                               kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.06f)
                                               : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 8.0f,
                      .pad = {.top = 6.0f, .right = 14.0f, .bottom = 6.0f, .left = 10.0f},
                      .fill = fill,
                      .border = 1.0f,
                      .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE),
                      .radius = 16.0f});
    // Running work shows the dots loader even when the caller has set an icon.
    if (o.status == KIV_TASK_RUNNING) {
        kiv_loader_options loader{};
        loader.style = KIV_LOADER_DOTS;
        loader.size = kStatusLoaderSize;
        loader.color = kiv_kit_accent_or_foreground(ctx);
        kiv_loader(ctx, &loader);
        shimmer_label(ctx, shown, KIV_FONT_REGULAR, true);
    } else {
        // A null or empty icon falls back to the icon of the status.
        if (o.icon && o.icon[0])
            kiv_kit_text(ctx, o.icon,
                         {.font = KIV_FONT_ICON,
                          .size = kStatusIconSize,
                          .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                          .line_height = 1.0f,
                          .align_self = KIV_ALIGN_CENTER});
        else
            kiv_task_icon(ctx, o.status, 15.0f);
        // Pending work shimmers like running work but keeps a still icon in place of the loader.
        if (o.status == KIV_TASK_PENDING)
            shimmer_label(ctx, shown, KIV_FONT_REGULAR, true);
        else
            kiv_kit_text(ctx, shown,
                         {.size = kiv_text_scaled(ctx, m.text_sm),
                          .color = kiv_palette_get(ctx, o.status == KIV_TASK_FAILED ? KIV_PAL_DANGER
                                                                                    : KIV_PAL_TEXT_SECONDARY),
                          .line_height = 1.3f});
    }
    // Whole seconds; a time past what an i32 holds shows as the largest one.
    if (o.seconds > 0.0f) {
        // 2147483520 is 2^31 - 128, the largest float below 2^31. Converting a float an int32_t
        // cannot hold is undefined, so the test has to come before the cast. A time that is not a
        // number has already failed the test above.
        const int32_t s = o.seconds < 2147483520.0f ? (int32_t)o.seconds : 2147483520;
        // The fraction is cut off and minutes do not roll over into hours: 0.4 gives "0s", 75.9
        // gives "1m 15s" and 3605 gives "60m 05s".
        const char* time = s < 60 ? kiv_arena_printf(ctx, "%ds", s) : kiv_arena_printf(ctx, "%dm %02ds", s / 60, s % 60);
        kiv_kit_text(ctx, time,
                     {.size = kiv_text_scaled(ctx, m.text_xs),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.3f,
                      .flags = KIV_ITEM_TABULAR});
    }
    kiv_item_parent_pop(ctx);
}

} // extern "C"
