// The tool call: a bordered card whose header names the tool, its detail, its time and
// its status; with an input or output payload the header is a disclosure over a body
// of read-only code blocks (the reasoning block's animated body).
#include "internal.h"

#include <math.h>

namespace {

constexpr float kFailedBorderAlpha = 0.45f; // of the danger colour
constexpr float kDarkCardTint = 0.03f;      // the dark card's surface toward the foreground
constexpr const char kDefaultIcon[] = KIV_ICON_TERMINAL;

// The elapsed time: one decimal below ten seconds, whole seconds from ten on.
const char* time_text(kiv_ctx* ctx, float seconds) {
    // The format is picked from the unrounded value: 3.27 gives "3.3s", 9.97 still takes the
    // one-decimal form and gives "10.0s", and 12.6 gives "13s".
    return kiv_arena_printf(ctx, seconds < 10.0f ? "%.1fs" : "%.0fs", (double)seconds);
}

// Opens and closes its own fixed box, so the header row is the parent again on return and the name
// starts at the same x whatever the glyph's width. A null icon falls back to the terminal glyph.
void push_icon_box(kiv_ctx* ctx, const char* icon) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(16.0f),
                      .height = kiv_fixed(24.0f)});
    const int32_t glyph = kiv_item_text_wrap(ctx, icon ? icon : kDefaultIcon, -1, KIV_FONT_ICON, 14.0f,
                                             kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
    kiv_item* g = kiv_item_at(ctx, glyph);
    g->line_height = 1.0f;
    g->align_self = KIV_ALIGN_CENTER;
    g->text_align = KIV_TEXT_CENTER;
    kiv_item_parent_pop(ctx);
}

// A one-line text item of the header.
kiv_item* header_text(kiv_ctx* ctx, const char* text, int32_t font, float size, int32_t slot) {
    // The item comes back as a pointer so that the caller can set its width or flags at once,
    // before it pushes the next item.
    const int32_t index = kiv_item_text_wrap(ctx, text, -1, font, size, kiv_palette_get(ctx, slot), 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->line_height = 1.3f;
    return it;
}

void tool_push_header(kiv_ctx* ctx, uint32_t id, const char* name, const kiv_tool_call_options& o, bool expandable,
                 const kiv_interaction& in, float p) {
    // The row, not the card around it, carries the call's id: it is the id kiv_tool_call reads its
    // interaction from, so clicks in the open body do not count as clicks on the header. Without a
    // payload the row takes no hit flags.
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = 10.0f,
                                            .pad = kiv_pad_xy(12.0f, 9.0f),
                                            .width = kiv_grow,
                                            .flags = expandable ? KIV_ITEM_HIT | kiv_item_clickable : 0u});
    if (expandable) kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    push_icon_box(ctx, o.icon);
    header_text(ctx, name, KIV_FONT_MONO, kiv_text_scaled(ctx, m.text_sm - 0.5f), KIV_PAL_FOREGROUND);
    // Either branch pushes one growing item, which takes up the free width and keeps the time,
    // status icon and chevron at the right end.
    if (o.detail)
        header_text(ctx, o.detail, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_sm), KIV_PAL_TEXT_MUTED)->width = kiv_grow;
    else
        kiv_item_spacer_flex(ctx);
    // Zero or negative seconds mean no time to show, and a pending call shows none even when
    // seconds is set.
    if (o.seconds > 0.0f && o.status != KIV_TASK_PENDING)
        header_text(ctx, time_text(ctx, o.seconds), KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_xs),
                    KIV_PAL_TEXT_MUTED)
            ->flags |= KIV_ITEM_TABULAR;
    kiv_task_icon(ctx, o.status, 16.0f);
    // Follows the disclosure's progress: p = 0 gives no turn, p = 0.5 a quarter turn and p = 1
    // half a turn.
    if (expandable) kiv_chevron(ctx, p * kiv_pi, 14.0f, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
}

// Whether a payload reads as JSON: its first byte past tabs, line feeds and spaces
// opens an object or an array.
bool looks_like_json(const char* text) {
    // Null and blank texts give false, since the loop stops at the terminator. Nothing past the
    // first byte is parsed, so a lone '{' is enough; the answer only picks the code block's lang.
    if (!text) return false;
    while (*text == '\t' || *text == '\n' || *text == ' ') text++;
    return *text == '{' || *text == '[';
}

} // namespace

extern "C" {

void kiv_tool_call(kiv_ctx* ctx, const char* label, const char* name, const kiv_tool_call_options* options) {
    kiv_tool_call_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_disclosure_state* st = kiv_kit_state_of<kiv_disclosure_state>(ctx, id);
    // The test is on the pointers, so an empty but non-null payload still makes the card
    // expandable.
    const bool expandable = o.input || o.output;

    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, expandable ? KIV_INTERACT_FOCUSABLE : 0);
    if (!st->initialised) {
        st->spring = kiv_spring{0.0f, 0.0f};
        st->initialised = 1;
    }
    // The toggle comes before the step and before anything is pushed, so the chevron and the body
    // both follow a click in the same frame.
    if (in.clicked && expandable) st->open = st->open ? 0 : 1;
    // Must run before the card is opened, because the card's border mixes by st->hover. Hover is
    // masked for a card without payloads.
    const float p = kiv_disclosure_step(ctx, st, in.hovered && expandable);

    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    // The card is opened with id 0, leaving the id to the header row. A failed status takes
    // precedence over hover in the border colour.
    const int32_t card = kiv_kit_box_open(
        ctx, 0,
        {.width = kiv_grow,
         .fill = kiv_theme_dark(ctx) ? kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kDarkCardTint)
                                     : surface,
         .border = 1.0f,
         .border_color = o.status == KIV_TASK_FAILED
                             ? kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_DANGER), kFailedBorderAlpha)
                             : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER),
                                             kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), st->hover),
         .radius = kiv_kit_metrics(ctx).radius_control - 4.0f,
         .flags = KIV_ITEM_CLIP});
    tool_push_header(ctx, id, name, o, expandable, in, p);

    const bool open = st->open != 0;
    // The body can still be present with open at 0, while it folds shut. The same open value has
    // to reach this call and the kiv_disabled_pop test below, or the disabled scopes go out of
    // balance.
    if (expandable && kiv_disclosure_body_begin(ctx, id, st, open, 12.0f)) {
        kiv_item* column = kiv_item_at(ctx, kiv_item_parent_top(ctx));
        column->pad_top = 2.0f;
        column->pad_right = column->pad_bottom = column->pad_left = 12.0f;
        column->gap = 8.0f;
        // The payload blocks have the fixed names "in" and "out"; the label scope keeps them apart
        // from those of other tool calls.
        kiv_id_push(ctx, label);
        if (o.input) kiv_tool_call_payload(ctx, "Input", o.input, "in");
        // Only the caption changes on failure; the block's name stays "out".
        if (o.output) kiv_tool_call_payload(ctx, o.status == KIV_TASK_FAILED ? "Error" : "Output", o.output, "out");
        kiv_id_pop(ctx);
        if (!open) kiv_disabled_pop(ctx);
        // These two pops close the levels the body left open, the column and the box around it;
        // the card is closed by the pop after the branch, which runs with or without a body.
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, card);
}

void kiv_tool_call_payload(kiv_ctx* ctx, const char* caption, const char* text, const char* name) {
    const int32_t index = kiv_item_text_wrap(ctx, caption, -1, KIV_FONT_MEDIUM,
                                             kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                                             kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item_at(ctx, index)->line_height = 1.3f;
    kiv_code_block_options o;
    // Options not set below stay zero.
    memset(&o, 0, sizeof o);
    o.lang = looks_like_json(text) ? "json" : nullptr;
    o.max_height = 180.0f;
    o.size = 12.0f;
    o.no_header = 1;
    kiv_code_block_ltr(ctx, name, text, &o);
}

} // extern "C"
