// Tooltips: widgets post a line of help text for themselves (kiv_tooltip) or for a
// part they hit-test themselves (kiv_tooltip_id) once the pointer has rested on it;
// the frame end builds one floating card for the text posted last, fading and
// sliding it between owners. Text after "  ·  " is drawn as key caps.
#include "core/upcalls_internal.h"
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr double kWidgetDelay = 0.55; // seconds of rest before a widget's tooltip shows
constexpr double kPartDelay = 0.7;    // the same for a part of a widget
constexpr double kGrace = 0.4;        // seconds after a card was shown in which the next shows at once
constexpr double kTooltipWakeMargin = 0.01;  // seconds added to a wake-up request

constexpr int32_t kCardZ = 2147483632; // above the toasts and every popup
constexpr float kCardGap = 6.0f;       // pixels between the card and its owner
constexpr float kCardMaxWidth = 280.0f;
constexpr int32_t kCardElevation = KIV_ELEVATION_RAISED;
constexpr char kKeysSeparator[] = "  \xC2\xB7  "; // two spaces, U+00B7, two spaces

// The block is made by the first post: until then there is no card to build and no
// timer to clear, and a context without tooltips keeps no entry for them.
kiv_tooltip_state* tooltip_state(kiv_ctx* ctx, bool create) {
    return kiv_kit_state_find<kiv_tooltip_state>(ctx, kiv_id_tooltip_state, create);
}

// Runs the rest timer of the id under the pointer; posts the text once the pointer
// has rested for the delay, else asks to be woken when it will have.
void offer(kiv_ctx* ctx, uint32_t owner, const char* text, double delay, uint8_t sub_item) {
    kiv_tooltip_state* st = tooltip_state(ctx, true);
    if (st->hover_owner != owner) {
        st->hover_owner = owner;
        st->hover_start = ctx->time;
    }
    if (st->last_shown > 0.0 && ctx->time - st->last_shown < kGrace) delay = 0.0;
    const double rested = ctx->time - st->hover_start;
    if (rested >= delay) {
        kiv_copy_whole_chars(st->text, sizeof st->text, text);
        st->owner = owner;
        st->pending = 1;
        st->from_sub_item = sub_item;
        return;
    }
    kiv_ctx_request_wake(ctx, (float)(delay - rested + kTooltipWakeMargin));
}

// An opaque grey of OKLCH lightness L.
kiv_color grey(float L) { return kiv_color_oklch(L, 0.0f, 0.0f); }

float centre_x(kiv_rect r) { return r.x + r.w * 0.5f; }

// The keys after the separator, one cap per word; empty words make no cap.
void push_key_caps(kiv_ctx* ctx, const char* keys, kiv_color text_color) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 3.0f});
    for (const char* word = keys; *word;) {
        const char* end = strchr(word, ' ');
        if (!end) end = word + strlen(word);
        if (end > word) {
            kiv_kit_box_open(ctx, 0,
                             {.dir = KIV_ROW,
                              .justify = KIV_JUSTIFY_CENTER,
                              .pad = kiv_pad_xy(5.0f, 1.0f),
                              .min_width = 18.0f,
                              .fill = kiv_color_scale_alpha(text_color, 0.14f),
                              .radius = 4.0f});
            const int32_t t = kiv_item_text_font(ctx, word, (int32_t)(end - word), KIV_FONT_MEDIUM,
                                                 kiv_text_scaled(ctx, m.text_xs),
                                                 kiv_color_scale_alpha(text_color, 0.75f));
            kiv_item_at(ctx, t)->line_height = 1.4f;
            kiv_item_parent_pop(ctx);
        }
        word = *end ? end + 1 : end;
    }
    kiv_item_parent_pop(ctx);
}

void tooltip_push_card(kiv_ctx* ctx, const kiv_tooltip_state* st) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_color text_color = grey(dark ? 0.18f : 0.98f);
    const float text_size = kiv_text_scaled(ctx, m.text_sm);
    const char* separator = strstr(st->text, kKeysSeparator);

    kiv_box_options card;
    memset(&card, 0, sizeof card);
    card.bg = grey(dark ? 0.93f : 0.2f);
    card.radius = fmaxf(6.0f, m.radius_panel - 6.0f);
    card.pad_top = card.pad_bottom = 5.0f;
    card.pad_left = separator ? 8.0f : 9.0f;
    card.pad_right = separator ? 5.0f : 9.0f;
    card.max_width = kCardMaxWidth;
    card.elevation = kCardElevation;
    const int32_t layer = kiv_item_push_layer(ctx, kiv_id_tooltip_layer, kCardZ, st->owner, KIV_PLACE_TOP, kCardGap);
    kiv_item_apply_style(ctx, layer, &card);
    kiv_item* it = kiv_item_at(ctx, layer);
    const float a = fminf(st->visibility.position, 1.0f);
    it->opacity = a;
    it->scale = 0.96f + 0.04f * a;
    it->offset_x = st->slide_x.position;
    it->offset_y = st->slide_y.position + 3.0f * (1.0f - a);

    if (!separator) {
        const int32_t t = kiv_item_text_wrap(ctx, st->text, -1, KIV_FONT_MEDIUM, text_size, text_color, 1);
        kiv_item_at(ctx, t)->line_height = 1.35f;
    } else {
        it->dir = KIV_ROW;
        it->align = KIV_ALIGN_CENTER;
        it->gap = 8.0f;
        const int32_t t = kiv_item_text_font(ctx, st->text, (int32_t)(separator - st->text), KIV_FONT_MEDIUM,
                                             text_size, text_color);
        kiv_item_at(ctx, t)->line_height = 1.35f;
        push_key_caps(ctx, separator + strlen(kKeysSeparator), text_color);
    }
    kiv_item_layer_end(ctx);
}

} // namespace

void kiv_tooltip_render(kiv_ctx* ctx) {
    kiv_tooltip_state* st = tooltip_state(ctx, false);
    if (!st) return;
    if (st->pending && (st->from_sub_item || st->owner == ctx->hot_id)) {
        kiv_anim_spring(ctx, &st->visibility, 1.0f, 0.2f, 0.0f);
        st->last_shown = ctx->time;
        st->pending = 0;
    } else {
        kiv_anim_spring(ctx, &st->visibility, 0.0f, 0.12f, 0.0f);
        st->pending = 0;
        st->from_sub_item = 0;
    }
    if (st->visibility.position <= 0.01f || st->owner == 0) {
        st->shown = 0;
        st->slide_x = st->slide_y = kiv_spring{0.0f, 0.0f};
        return;
    }
    if (st->owner != st->shown) {
        // The new card starts where the old one stood and glides over.
        if (st->shown != 0 && st->visibility.position > 0.3f && kiv_state_rect_valid(ctx, st->shown) &&
            kiv_state_rect_valid(ctx, st->owner)) {
            const kiv_rect from = kiv_state_rect(ctx, st->shown), to = kiv_state_rect(ctx, st->owner);
            st->slide_x.position += centre_x(from) - centre_x(to);
            st->slide_y.position += from.y - to.y;
        }
        st->shown = st->owner;
    }
    kiv_anim_spring(ctx, &st->slide_x, 0.0f, 0.32f, 0.08f);
    kiv_anim_spring(ctx, &st->slide_y, 0.0f, 0.32f, 0.08f);
    tooltip_push_card(ctx, st);
}

extern "C" {

void kiv_tooltip(kiv_ctx* ctx, const char* text) {
    const uint32_t owner = ctx->layout.last_item_id;
    if (owner == 0 || !text) return;
    if (owner != ctx->hot_id || ctx->active_id != 0 || kiv_input_button_down(ctx, 0)) {
        // Leaving, pressing or holding a button restarts the delay next time.
        kiv_tooltip_state* st = tooltip_state(ctx, false);
        if (st && st->hover_owner == owner) st->hover_owner = 0;
        return;
    }
    tooltip_state(ctx, true)->widget_frame = ctx->frame;
    offer(ctx, owner, text, kWidgetDelay, 0);
}

void kiv_tooltip_id(kiv_ctx* ctx, uint32_t id, const char* text) {
    if (id == 0 || !text) return;
    // The widget's own tooltip wins over its parts': posted this frame, or waiting
    // for its delay (this frame or, when the part comes first, the last one).
    if (const kiv_tooltip_state* st = tooltip_state(ctx, false)) {
        if (st->pending && !st->from_sub_item) return;
        if (st->widget_frame != 0 && st->widget_frame + 1 >= ctx->frame) return;
    }
    if (ctx->active_id != 0 || ctx->hot_layer != ctx->layer_id) return;
    offer(ctx, id, text, kPartDelay, 1);
}

} // extern "C"
