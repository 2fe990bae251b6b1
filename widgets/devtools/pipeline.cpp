// The pipeline: stages side by side (stacked when narrow) joined by connectors, each
// headed by the status its jobs add up to, with the jobs as clickable cards below.
// The selection is the caller's integer; the widget keeps no state of its own.
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>
#include <stdio.h>

namespace {

// Compared with the width the pipeline had in the last frame, since this frame's layout is not
// known yet.
constexpr float kPipelineNarrow = 560.0f;       // px below which stages stack
constexpr float kPipelineStageMinWidth = 120.0f; // px, side by side
constexpr float kPipelineHeader = 24.0f;        // px
constexpr float kPipelineCard = 34.0f;          // px
constexpr float kPipelineGlyph = 14.0f;         // px of the connector's glyph
constexpr const char* kPipelineDown = KIV_ICON_CHEVRON_DOWN;  // stacked stages
constexpr const char* kPipelineRight = KIV_ICON_CHEVRON_RIGHT; // stages side by side
// Indexed by the numeric job status, so the order here has to follow the status values, as do the
// kinds in kiv_status_icon.
constexpr const char* kPipelineStatusNames[6] = {"Pending", "Running", "Passed", "Failed", "Skipped", "Canceled"};

// A status outside 0 to 5 gives an empty string, which keeps the lookup inside the array and the
// result usable with %s.
const char* status_name(int32_t status) { return status >= 0 && status < 6 ? kPipelineStatusNames[status] : ""; }

// The allowance counts only once the job has failed; a passed job that was allowed to fail keeps
// its plain icon.
bool job_warns(const kiv_pipeline_job& job) { return job.status == KIV_PIPELINE_FAILED && job.allowed_to_fail; }

kiv_kit_text_look muted_duration(kiv_ctx* ctx) {
    return {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
            .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
            .line_height = 1.3f,
            .flags = KIV_ITEM_TABULAR};
}

// Opens an outer box that carries the line and an inner one for the chevron, and closes both
// before returning, so the caller's parent item is unchanged.
void connector(kiv_ctx* ctx, bool narrow) {
    // Side by side, the numbers line the connector up with the first card: header 24 + gap 6 = 30
    // of top padding, plus card 34 = 64 high. The centre below the padding is 30 + 17 = 47, the
    // middle of that card. Change these together with the header, gap or card height.
    const int32_t index = kiv_kit_box_open(ctx, 0,
                                           {.dir = KIV_STACK,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .pad = {.top = narrow ? 0.0f : 30.0f},
                                            .width = narrow ? kiv_grow : kiv_fixed(28.0f),
                                            .height = kiv_fixed(narrow ? 22.0f : 64.0f)});
    // The draw callback receives only this pointer and runs outside this function, so colour and
    // direction go into a frame record rather than a local variable.
    kiv_pipeline_connector_data* d = kiv_frame_record<kiv_pipeline_connector_data>(ctx);
    d->color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    d->vertical = narrow ? 1 : 0;
    kiv_item_attach_draw(ctx, index, kiv_pipeline_connector_draw, d, false);
    // Filled with the background colour so that the line appears broken around the glyph instead
    // of running through it.
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER,
                      .pad = kiv_pad_all(1.0f),
                      .fill = kiv_palette_get(ctx, KIV_PAL_BACKGROUND),
                      .radius = 8.0f});
    kiv_kit_text(ctx, narrow ? kPipelineDown : kPipelineRight,
                 {.font = KIV_FONT_ICON,
                  .size = kPipelineGlyph,
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.0f});
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

// A negative duration means there is none to show, and the header then ends with the name.
void stage_header(kiv_ctx* ctx, const char* name, int32_t status, bool warn, float duration) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f, .width = kiv_grow, .height = kiv_fixed(kPipelineHeader)});
    kiv_status_icon(ctx, status, warn);
    const int32_t text = kiv_kit_text(ctx, name,
                                      {.font = KIV_FONT_MEDIUM,
                                       .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                       .line_height = 1.3f});
    // The name takes the spare width, which pushes the duration to the right edge.
    kiv_item_at(ctx, text)->width = kiv_grow;
    if (duration >= 0.0f) {
        char shown[32];
        kiv_pipeline_duration_text(duration, shown);
        kiv_kit_text(ctx, shown, muted_duration(ctx));
    }
    kiv_item_parent_pop(ctx);
}

// The tooltip of a hovered card: name, status and, with a duration, its text and
// whether the job may fail.
void card_tooltip(kiv_ctx* ctx, uint32_t id, const kiv_pipeline_job& job, const char* name) {
    const char* text;
    // Not-a-number fails this test as well and is treated like a negative duration: the tooltip
    // then has just name and status.
    if (job.duration >= 0.0f) {
        char shown[32];
        kiv_pipeline_duration_text(job.duration, shown);
        text = kiv_arena_printf(ctx, "%s\n%s \xc2\xb7 %s%s", name, status_name(job.status), shown,
                                job.allowed_to_fail ? " \xc2\xb7 allowed to fail" : "");
    } else {
        text = kiv_arena_printf(ctx, "%s\n%s", name, status_name(job.status));
    }
    // The arena can return null when it has no room; the tooltip is then left out for this frame.
    if (text) kiv_tooltip_id(ctx, id, text);
}

void job_card(kiv_ctx* ctx, uint32_t pipeline_id, int32_t i, const kiv_pipeline_job& job, int32_t* selected,
              kiv_pipeline_result& result) {
    // Built from the index in the caller's array, so a card's identity follows its position:
    // inserting a job in front shifts the identity of those after it. Mixing in the pipeline's id
    // separates the cards of two pipelines.
    const uint32_t id = kiv_id_mix_u32(pipeline_id ^ kiv_salt_pipeline_job_basis, (uint32_t)i);
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    // Handled before is_selected is worked out, so the clicked card gets its accent border in the
    // same frame. Without a selection pointer the click is still reported in the result.
    if (in.clicked) {
        if (selected) *selected = i;
        result.clicked = i;
    }
    if (in.hovered) result.hovered = i;
    const bool is_selected = selected && *selected == i;
    const char* name = job.name ? job.name : "";

    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = 8.0f,
                                            .pad = kiv_pad_xy(10.0f, 0.0f),
                                            .width = kiv_grow,
                                            .height = kiv_fixed(kPipelineCard),
                                            .fill = kiv_palette_get(ctx, in.hovered ? KIV_PAL_HOVER : KIV_PAL_SURFACE),
                                            .border = is_selected ? 1.5f : 1.0f,
                                            .border_color = is_selected ? kiv_kit_accent_or_foreground(ctx)
                                                                        : kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = kiv_kit_metrics(ctx).radius_control,
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    kiv_status_icon(ctx, job.status, job_warns(job));
    // Skipped and canceled jobs get muted names so the ones that ran stand out.
    const bool quiet = job.status == KIV_PIPELINE_SKIPPED || job.status == KIV_PIPELINE_CANCELED;
    const int32_t text = kiv_kit_text(ctx, name,
                                      {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       .color = kiv_palette_get(ctx, quiet ? KIV_PAL_TEXT_MUTED : KIV_PAL_FOREGROUND),
                                       .line_height = 1.3f});
    kiv_item_at(ctx, text)->width = kiv_grow;
    if (job.duration >= 0.0f) {
        char shown[32];
        kiv_pipeline_duration_text(job.duration, shown);
        kiv_kit_text(ctx, shown, muted_duration(ctx));
    }
    kiv_item_parent_pop(ctx);
    // The ring needs the item's index from the open call, because the box is already closed here.
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    // No tooltip while some item is being pressed or dragged.
    if (in.hovered && kiv_kit_active(ctx) == 0) card_tooltip(ctx, id, job, name);
}

} // namespace

// The order of the tests below is the precedence: failed, running, canceled, pending, then passed.
// One allowed failure beside a passed job gives Passed with a warning; beside a running job it
// gives Running and no warning yet.
int32_t kiv_pipeline_stage_status(const kiv_pipeline_job* jobs, int32_t job_count, int32_t stage, bool* warn) {
    bool any = false, failed = false, running = false, canceled = false, pending = false, allowed = false;
    // A null array skips the loop and ends as a stage without jobs.
    for (int32_t i = 0; jobs && i < job_count; i++) {
        const kiv_pipeline_job& j = jobs[i];
        if (j.stage != stage) continue;
        any = true;
        // The conditional picks which flag to set, so an allowed failure does not turn the stage
        // to Failed.
        if (j.status == KIV_PIPELINE_FAILED) (j.allowed_to_fail ? allowed : failed) = true;
        running |= j.status == KIV_PIPELINE_RUNNING;
        canceled |= j.status == KIV_PIPELINE_CANCELED;
        pending |= j.status == KIV_PIPELINE_PENDING;
    }
    *warn = false;
    if (!any) return KIV_PIPELINE_SKIPPED;
    if (failed) return KIV_PIPELINE_FAILED;
    if (running) return KIV_PIPELINE_RUNNING;
    if (canceled) return KIV_PIPELINE_CANCELED;
    if (pending) return KIV_PIPELINE_PENDING;
    *warn = allowed;
    return KIV_PIPELINE_PASSED;
}

// Writes one of three forms, dropping the seconds from an hour up: 59.4 gives 59s, 59.5 rounds to
// 60 and gives 1m 00s, 3725 gives 1h 02m. The buffer must hold 32 bytes.
void kiv_pipeline_duration_text(float seconds, char out[32]) {
    // Rounded half up in 64 bits, the count held to the 32-bit range first: a
    // conversion of not-a-number, an infinity or a huge value would be undefined.
    const double d = (double)seconds + 0.5;
    // Not-a-number fails all three tests below, d == d included, and leaves this zero.
    int64_t s = 0;
    if (d >= 2147483647.0) s = INT32_MAX;
    else if (d <= -2147483648.0) s = INT32_MIN;
    else if (d == d) s = (int64_t)d;
    if (s < 60) snprintf(out, 32, "%llds", (long long)s);
    else if (s < 3600) snprintf(out, 32, "%lldm %02llds", (long long)(s / 60), (long long)(s % 60));
    else snprintf(out, 32, "%lldh %02lldm", (long long)(s / 3600), (long long)(s % 3600 / 60));
}

extern "C" {

// The boxes form a tree: the pipeline holds stages and connectors, a stage holds its header and
// cards. Each open needs its matching parent pop, or later widgets would land inside the wrong
// box.
kiv_pipeline_result kiv_pipeline(kiv_ctx* ctx, const char* label, const char* const* stage_names, int32_t stage_count,
                                 const kiv_pipeline_job* jobs, int32_t job_count, const kiv_pipeline_options* options) {
    // Both fields start at -1, meaning no card was clicked or hovered in this frame.
    kiv_pipeline_result result = {-1, -1};
    const kiv_pipeline_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const int32_t stages = stage_count > 0 ? stage_count : 0;
    // A null array or a negative count becomes zero, so the loops below never touch the array in
    // that case.
    const int32_t count = jobs && job_count > 0 ? job_count : 0;
    bool narrow = false;
    // In the first frame there is no stored rectangle, so the stages start side by side and stack
    // one frame later if needed.
    if (kiv_state_rect_valid(ctx, id)) {
        const float w = kiv_state_rect(ctx, id).w;
        narrow = w > 0.0f && w < kPipelineNarrow;
    }

    kiv_kit_box_open(ctx, id,
                     {.dir = narrow ? KIV_COLUMN : KIV_ROW,
                      .align = narrow ? KIV_ALIGN_STRETCH : KIV_ALIGN_START,
                      .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width});
    // Jobs are scanned again for each stage, so they may come in any order. A job whose stage is
    // outside the range is not drawn.
    for (int32_t j = 0; j < stages; j++) {
        if (j >= 1) connector(ctx, narrow);
        bool warn = false;
        const int32_t status = kiv_pipeline_stage_status(jobs, count, j, &warn);
        // The header shows the longest job, not the sum: 12 s and 40 s give 40s. It stays -1 when
        // no job has a duration, which hides the text.
        float longest = -1.0f;
        for (int32_t i = 0; i < count; i++)
            if (jobs[i].stage == j && jobs[i].duration >= 0.0f) longest = fmaxf(longest, jobs[i].duration);
        kiv_kit_box_open(ctx, 0, {.gap = 6.0f, .width = kiv_grow, .min_width = narrow ? 0.0f : kPipelineStageMinWidth});
        const char* name = stage_names && stage_names[j] ? stage_names[j] : "";
        stage_header(ctx, name, status, warn, longest);
        // Passes the index in the full array, so the selection and the result refer to the
        // caller's jobs, not to a position within the stage.
        for (int32_t i = 0; i < count; i++)
            if (jobs[i].stage == j) job_card(ctx, id, i, jobs[i], o.selected, result);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last_id(ctx, id);
    return result;
}

void kiv_pipeline_connector_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_pipeline_connector_data* d = (const kiv_pipeline_connector_data*)data;
    const kiv_color color = kiv_color_resolve(ctx, d->color);
    // The top byte is the alpha; a fully transparent line needs no drawing.
    if ((color >> 24) == 0) return;
    if (d->vertical) {
        const float x = item->x + item->w * 0.5f;
        kiv_draw_line(ctx, kiv_vec2{x, item->y}, kiv_vec2{x, item->y + item->h}, 1.0f, color);
        return;
    }
    // Centres the line in the part below the top padding, where the chevron also sits: 30 + (64 -
    // 30) / 2 = 47 px down.
    const float y = item->y + item->pad_top + (item->h - item->pad_top) * 0.5f;
    kiv_draw_line(ctx, kiv_vec2{item->x, y}, kiv_vec2{item->x + item->w, y}, 1.0f, color);
}

} // extern "C"
