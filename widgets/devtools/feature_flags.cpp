// The feature-flag console: a filter field, then a bordered list of flags, each with a
// switch per environment and, while on, its rollout share behind a small popover. Too
// narrow for every environment's column (by last frame's width), it shows one at a time.
#include "widgets/devtools/internal.h"

#include <string.h>

namespace {

// The header titles, the wide cells and the compact threshold all use this width, which is what
// keeps each title above its switches.
constexpr float kFlagsCellWidth = 128.0f;   // px of an environment's column
constexpr float kFlagsCompactBelow = 560.0f; // px
constexpr float kFlagsNameColumn = 260.0f;   // px the name column needs beside the cells
constexpr float kFlagsPopoverWidth = 240.0f;
// Percentages offered as buttons in the popover. The loop that draws them counts to 5 itself, so a
// change of length has to be made there too.
constexpr int32_t kFlagsPresets[5] = {1, 5, 25, 50, 100};
constexpr char kFlagsFilterIcon[] = KIV_ICON_SEARCH;

const char* flags_or_empty(const char* s) { return s ? s : ""; }

// The share a cell shows: the rollout, or 100 outside 1..99.
int32_t shown_share(int32_t rollout) { return rollout <= 0 || rollout >= 100 ? 100 : rollout; }

// Draws the filter field, which edits st->filter in place, and the environment picker when
// `segments` is set. It runs before the rows, so both the filter text and st->env are already
// current when the rows of the same frame read them. With `segments` set, env_count must be at
// least 1, or the clamp below has no valid range.
void push_top_row(kiv_ctx* ctx, kiv_feature_flags_state* st, const char* const* envs, int32_t env_count,
                  bool segments) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    kiv_input_options field{};
    field.placeholder = "Filter flags";
    field.clearable = 1;
    field.size = KIV_SIZE_SM;
    field.width = kiv_grow;
    kiv_text_field(ctx, kiv_id_hash(ctx, "filter"), st->filter, (int32_t)sizeof st->filter, &field, 0, 0,
                   kFlagsFilterIcon);
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->min_width = 140.0f;
    if (segments) {
        // The names are copied into an arena array so that a null entry reaches the picker as an
        // empty string.
        const char** names = (const char**)kiv_arena_alloc(ctx, sizeof(const char*) * (uint64_t)env_count);
        for (int32_t e = 0; e < env_count; e++) names[e] = flags_or_empty(envs[e]);
        kiv_segmented(ctx, "env", names, nullptr, env_count, &st->env, 0, KIV_SIZE_SM, 0);
        // push_flag_row passes this index on to every compact cell, so it must lie in 0 ..
        // env_count - 1 before the list is drawn.
        st->env = kiv_clampi(st->env, 0, env_count - 1);
    }
    kiv_item_parent_pop(ctx);
}

// Uses the same 12 px gap, 12 px side padding and cell width as push_flag_row, with a growing
// first column in both. Change one and the other has to follow, or titles and switches drift
// apart.
void push_header(kiv_ctx* ctx, const char* const* envs, int32_t env_count) {
    const float xs = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 12.0f,
                      .pad = kiv_pad_xy(12.0f, 7.0f),
                      .width = kiv_grow,
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    const int32_t flag = kiv_kit_text(ctx, "Flag", {.font = KIV_FONT_MEDIUM, .size = xs, .color = muted});
    kiv_item_set_width(kiv_item_at(ctx, flag), kiv_grow, 0.0f);
    for (int32_t e = 0; e < env_count; e++) {
        const int32_t t = kiv_kit_text(ctx, flags_or_empty(envs[e]),
                                       {.font = KIV_FONT_MEDIUM, .size = xs, .color = muted, .flags = KIV_ITEM_CLIP});
        kiv_item_set_width(kiv_item_at(ctx, t), kiv_fixed(kFlagsCellWidth), 0.0f);
    }
    kiv_item_parent_pop(ctx);
}

void push_flag_row(kiv_ctx* ctx, kiv_feature_flags_state* st, kiv_feature_flag* flag, int32_t i, int32_t env_count,
                   bool compact, kiv_feature_flags_result* result) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    // The id comes from the flag's index in the caller's array, not from its place among the shown
    // rows, so typing in the filter does not change the ids of the rows that remain.
    kiv_id_push_int(ctx, i);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 12.0f, .pad = kiv_pad_xy(12.0f, 8.0f), .width = kiv_grow});
    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});
    const int32_t name = kiv_kit_text(ctx, flags_or_empty(flag->name),
                                      {.font = KIV_FONT_MONO,
                                       .size = kiv_text_scaled(ctx, m.text_sm),
                                       .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                       .flags = KIV_ITEM_CLIP});
    kiv_item_set_width(kiv_item_at(ctx, name), kiv_grow, 0.0f);
    if (flag->description && flag->description[0]) {
        const int32_t d = kiv_kit_text(ctx, flag->description,
                                       {.size = kiv_text_scaled(ctx, m.text_xs),
                                        .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                        .wrap = 1});
        kiv_item_set_width(kiv_item_at(ctx, d), kiv_grow, 0.0f);
    }
    kiv_item_parent_pop(ctx);
    if (compact) {
        // With no environments st->env is still 0, and without this test a narrow list would draw
        // a cell for an environment the caller never named.
        if (env_count > 0) kiv_feature_flag_cell(ctx, st, flag, i, st->env, result, 1);
    } else {
        for (int32_t e = 0; e < env_count; e++) kiv_feature_flag_cell(ctx, st, flag, i, e, result, 0);
    }
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
}

// Edits the rollout of one flag in one environment, by slider or preset, and writes straight into
// the caller's flag. `share` is the value the cell worked out before this call, while st->share is
// the slider's own float, kept in the widget's state between frames.
void push_share_popover(kiv_ctx* ctx, kiv_feature_flags_state* st, kiv_feature_flag* flag, int32_t i, int32_t e,
                        int32_t share, kiv_feature_flags_result* result) {
    kiv_popover_options po{};
    po.placement = KIV_PLACE_BOTTOM;
    po.width = kFlagsPopoverWidth;
    // A closed popover has opened no boxes, so this leaves before any of the pops and the
    // kiv_popup_end below, which must run only after a successful begin.
    if (!kiv_popover_begin(ctx, "share", &po)) return;
    kiv_kit_box_open(ctx, 0, {.gap = 10.0f, .width = kiv_grow});
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "%s users", flags_or_empty(flag->name)),
                 {.font = KIV_FONT_MEDIUM, .size = 13.0f, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND)});
    kiv_slider_options so{};
    so.step = 1.0f;
    so.show_value = 1;
    so.format = "%.0f%%";
    if (kiv_slider(ctx, "##share", &st->share, 1.0f, 100.0f, &so)) {
        // Adding a half before the cast rounds to the nearest whole percent, as the range is
        // positive: 37.6 becomes 38.1 and is stored as 38.
        flag->rollout[e] = (int32_t)(st->share + 0.5f);
        *result = {i, e};
    }
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 6.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    for (int32_t p = 0; p < 5; p++) {
        kiv_id_push_int(ctx, p);
        kiv_button_options bo{};
        bo.variant = KIV_BUTTON_OUTLINE;
        bo.size = KIV_SIZE_SM;
        // Compares with the shown share, so a stored rollout of 0, which shows as 100, marks the
        // 100% preset.
        bo.selected = kFlagsPresets[p] == share ? 1 : 0;
        if (kiv_button(ctx, kiv_arena_printf(ctx, "%d%%", kFlagsPresets[p]), &bo)) {
            flag->rollout[e] = kFlagsPresets[p];
            // Moves the slider along with the preset; it reads st->share, not the rollout, and
            // would otherwise stay at its old position.
            st->share = (float)kFlagsPresets[p];
            *result = {i, e};
        }
        kiv_id_pop(ctx);
    }
    kiv_item_parent_pop(ctx); // the presets
    kiv_item_parent_pop(ctx); // the column
    kiv_popup_end(ctx);
}

} // namespace

// Two limits apply and the larger one decides. Two environments need 2 * 128 + 260 = 516 px, so
// the fixed 560 rules; three need 644, so a 600 px list is compact. Before a first measurement the
// answer is false and the wide form is drawn.
bool kiv_feature_flags_compact(bool measured, float width, int32_t env_count) {
    if (!measured) return false;
    return width < kFlagsCompactBelow || width < (float)env_count * kFlagsCellWidth + kFlagsNameColumn;
}

// Tries the filter at every offset of the name, then of the description, and skips a null text. An
// empty filter matches every flag.
bool kiv_feature_flag_matches(const kiv_feature_flag& flag, const char* filter) {
    const uint32_t n = (uint32_t)strlen(filter);
    if (n == 0) return true;
    const char* texts[2] = {flag.name, flag.description};
    for (const char* text : texts) {
        if (!text) continue;
        const uint32_t length = (uint32_t)strlen(text);
        // Written as a sum because the lengths are unsigned: length - n would wrap for a filter
        // longer than the text. With length 5 and n 3, the offsets tried are 0, 1 and 2.
        for (uint32_t at = 0; at + n <= length; at++)
            if (kiv_log_matches_at(text + at, filter, n)) return true;
    }
    return false;
}

extern "C" {

// One switch with its share button and popover. Changes go directly into flag->enabled and
// flag->rollout, and `result` only records where; a later change in the same frame overwrites an
// earlier one. The check on env guards the index into both arrays.
void kiv_feature_flag_cell(kiv_ctx* ctx, kiv_feature_flags_state* state, kiv_feature_flag* flag, int32_t flag_index,
                           int32_t env, kiv_feature_flags_result* result, int compact) {
    if (!state || !flag || !result || env < 0 || env >= KIV_FEATURE_FLAG_ENVS) return;
    // Keeps the switch, button and popover ids of the environments in a row apart, since each cell
    // uses the same strings for them.
    kiv_id_push_int(ctx, env);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .width = compact ? kiv_size_spec{} : kiv_fixed(kFlagsCellWidth),
                      // A narrow row takes its room from the name, never from the switch and share.
                      .flags = KIV_ITEM_NO_SHRINK});
    int disabled = 0;
    const kiv_interaction in =
        kiv_toggle_core(ctx, kiv_id_hash(ctx, "##on"), 1, flag->enabled[env] != 0, "##on", nullptr, &disabled);
    if (in.clicked && !disabled) {
        flag->enabled[env] = flag->enabled[env] ? 0 : 1;
        *result = {flag_index, env};
    }
    // Read after the toggle, so a flag just switched on shows its share in the same frame.
    // Switching off leaves the rollout as it was, and it comes back when the flag is switched on
    // again.
    if (flag->enabled[env]) {
        const int32_t share = shown_share(flag->rollout[env]);
        kiv_button_options bo{};
        bo.variant = KIV_BUTTON_GHOST;
        bo.size = KIV_SIZE_SM;
        bo.tooltip = "Share of users";
        if (share >= 1 && share <= 99) bo.color = kiv_palette_get(ctx, KIV_PAL_WARNING);
        // "###" keeps the button's id while its text follows the slider, so the open
        // popover stays anchored to it.
        if (kiv_button(ctx, kiv_arena_printf(ctx, "%d%%###share_button", share), &bo)) {
            // One float serves every cell's slider, so it is loaded with this cell's share each
            // time the button is pressed, before the popover opens. The "share" id must match the
            // one in push_share_popover, under the same pushed ids.
            state->share = (float)share;
            kiv_popup_set_open(ctx, kiv_id_hash(ctx, "share"), 1);
        }
        push_share_popover(ctx, state, flag, flag_index, env, share, result);
    }
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
}

// Bounds the inputs, fetches the state kept under the label's id, chooses wide or compact, then
// draws the top row and the matching flags. The result holds the flag and environment changed in
// this frame, or -1 in both when nothing changed.
kiv_feature_flags_result kiv_feature_flags(kiv_ctx* ctx, const char* label, kiv_feature_flag* flags,
                                           int32_t flag_count, const char* const* envs, int32_t env_count,
                                           const kiv_feature_flags_options* options) {
    const kiv_feature_flags_options o = kiv_kit_options(options);
    kiv_feature_flags_result result = {-1, -1};
    if (!flags || flag_count < 0) flag_count = 0;
    if (!envs || env_count < 0) env_count = 0;
    if (env_count > KIV_FEATURE_FLAG_ENVS) env_count = KIV_FEATURE_FLAG_ENVS;
    const char* name = label ? label : "";
    const uint32_t id = kiv_id_hash(ctx, name);
    kiv_feature_flags_state* st = kiv_kit_state_of<kiv_feature_flags_state>(ctx, id ^ kiv_salt_feature_flags_state);
    if (!st->initialised) st->initialised = 1;
    // The filter is measured with strlen for every flag, so the buffer must end in a zero whatever
    // was written to it.
    st->filter[sizeof st->filter - 1] = 0;
    // Covers a list of environments that has become shorter since the last frame; with none at all
    // the index rests at 0.
    if (st->env < 0 || st->env >= env_count) st->env = 0;

    const bool measured = kiv_state_rect_valid(ctx, id) != 0;
    const bool compact = kiv_feature_flags_compact(measured, kiv_state_rect(ctx, id).w, env_count);

    kiv_id_push(ctx, name);
    // The root box takes the same id whose rectangle was read above, which is how the next frame
    // finds this one's width.
    const int32_t root = kiv_kit_box_open(ctx, id, {.gap = 8.0f, .width = o.width.mode == 0 ? kiv_grow : o.width});
    // The picker appears only when there is a choice to make; a single environment in compact form
    // is simply index 0.
    push_top_row(ctx, st, envs, env_count, compact && env_count > 1);
    kiv_kit_box_open(ctx, 0,
                     {.width = kiv_grow,
                      .height = o.height > 0.0f ? kiv_fixed(o.height) : kiv_size_spec{},
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                      .border = 1.0f,
                      .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                      .radius = kiv_kit_metrics(ctx).radius_control,
                      .flags = KIV_ITEM_CLIP});
    if (!compact && env_count > 0) push_header(ctx, envs, env_count);
    // The scroll box exists only with a set height, and the first pop after the rows tests the
    // same condition. The two must agree, or the boxes close out of step.
    if (o.height > 0.0f) {
        kiv_scroll_options so{};
        so.id = "rows";
        so.width = kiv_grow;
        so.height = kiv_grow;
        kiv_scroll_begin(ctx, &so);
    }
    int32_t shown = 0;
    const kiv_color line = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    for (int32_t i = 0; i < flag_count; i++) {
        if (!kiv_feature_flag_matches(flags[i], st->filter)) continue;
        // Counts shown rows rather than indices, so a divider stands between neighbours and never
        // above the first match, even when the filter hides flag 0.
        if (shown++ > 0) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = line});
        push_flag_row(ctx, st, &flags[i], i, env_count, compact, &result);
    }
    if (shown == 0) {
        kiv_kit_box_open(ctx, 0, {.pad = {.top = 14.0f, .bottom = 14.0f, .left = 12.0f}, .width = kiv_grow});
        kiv_kit_text(ctx, flag_count == 0 ? "No flags" : "No flags match",
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
        kiv_item_parent_pop(ctx);
    }
    if (o.height > 0.0f) kiv_item_parent_pop(ctx); // the scroll box
    kiv_item_parent_pop(ctx);                      // the list box
    kiv_item_parent_pop(ctx);                      // the root
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, id, root);
    return result;
}

} // extern "C"
