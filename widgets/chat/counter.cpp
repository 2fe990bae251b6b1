// Counter and ticker: a number whose digits sit on wheels that spring the short way to
// their new digit, and a band of entries scrolling sideways without end.
#include "internal.h"
#include "widgets/salts.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kCounterSize = 32.0f;
constexpr float kDigitSlot = 1.15f;     // slot height, of the size
constexpr float kWheelFade = 0.6f;      // alpha lost a slot away from the middle
constexpr float kTickerSpeed = 40.0f;   // px a second
constexpr float kTickerHeight = 40.0f;
// Wide enough that the entries are normally not squeezed before their real width is known.
constexpr float kFirstStrip = 6000.0f;  // px of strip before a copy has been measured
constexpr float kFadeWidth = 48.0f;
constexpr int32_t kFadeStrips = 16;
constexpr const char* kTrendUp = KIV_ICON_TRENDING_UP;
constexpr const char* kTrendDown = KIV_ICON_TRENDING_DOWN;

// The counter's text: the value through the caller's format when that shows one
// floating number, else through "%.0f".
const char* counter_text(kiv_ctx* ctx, const char* format, double value) {
    // The caller's format is checked before it is used, because a format expecting another type or
    // count of arguments would read arguments that were not passed. A null format, a rejected one
    // or a failed formatting ends at \"%.0f\".
    const char* text = format && kiv_kit_format_shows_number(format) ? kiv_kit_format_number(ctx, format, value)
                                                                      : nullptr;
    return text ? text : kiv_kit_format_number(ctx, "%.0f", value);
}

// The text with a ',' between the groups of three of its first run of digits: never
// before the run's first digit, never in a sign or a fraction.
const char* group_thousands(kiv_ctx* ctx, const char* text) {
    // Works on the finished text, so it copes with signs, prefixes and units. In \"-1234567.5\"
    // the run is the seven digits after the sign, and the result is \"-1,234,567.5\".
    const int32_t length = kiv_kit_text_length(text);
    int32_t start = 0;
    while (start < length && !kiv_chat_digit(text[start])) start++;
    int32_t end = start;
    while (end < length && kiv_chat_digit(text[end])) end++;
    const int32_t run = end - start;
    // Up to three digits need no comma, and neither does a text without digits. The input pointer
    // itself is returned then, so the result must not be written to or treated as a new copy.
    if (run <= 3) return text;
    // One extra byte for every three digits covers the commas, and one more the final NUL. Six
    // digits reserve two commas and use one.
    char* out = (char*)kiv_arena_alloc(ctx, (uint64_t)length + (uint64_t)run / 3 + 1);
    int32_t n = 0;
    memcpy(out, text, (size_t)start);
    n = start;
    for (int32_t i = start; i < end; i++) {
        const int32_t left = end - i;
        // A comma goes in when the digits still to come, this one included, are a multiple of
        // three. For 1234567 that happens before the 2 and before the 5. The check against start
        // stops a run such as 123456 from beginning with a comma.
        if (i > start && left % 3 == 0) out[n++] = ',';
        out[n++] = text[i];
    }
    memcpy(out + n, text + end, (size_t)(length - end));
    out[n + length - end] = 0;
    return out;
}

// The wheel's target for digit v: the nearest position showing v, at most five steps
// either way, so 9 -> 0 rolls forward by one.
float wheel_target(float position, int32_t v) {
    // Starts from the digit v in the current group of ten, then shifts by ten if that is the long
    // way round. At position 9 with v = 0 the first guess is 0, nine steps back, so the target
    // becomes 10. Positions are thus not confined to 0 to 9 and may go negative; the drawing code
    // reduces them.
    float t = floorf(position / 10.0f) * 10.0f + (float)v;
    if (t - position > 5.0f) t -= 10.0f;
    if (position - t > 5.0f) t += 10.0f;
    return t;
}

void ticker_entry(kiv_ctx* ctx, const kiv_ticker_item& item) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .pad = {.right = 18.0f, .left = 18.0f}});
    const float sm = kiv_text_scaled(ctx, m.text_sm);
    kiv_kit_text(ctx, item.label ? item.label : "",
                 {.font = KIV_FONT_MEDIUM, .size = sm, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.3f});
    if (item.value)
        kiv_kit_text(ctx, item.value,
                     {.font = KIV_FONT_MEDIUM, .size = sm, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                      .line_height = 1.3f, .flags = KIV_ITEM_TABULAR});
    if (item.change != 0.0f) {
        // The arrow shows the direction of the change, while the colour shows whether it is
        // welcome. With invert set, a fall of 2 % points down in the success colour. A change of
        // exactly 0 shows neither arrow nor number.
        const bool good = (item.change > 0.0f) != (item.invert != 0);
        const kiv_color color = kiv_palette_get(ctx, good ? KIV_PAL_SUCCESS : KIV_PAL_DANGER);
        kiv_kit_text(ctx, item.change > 0.0f ? kTrendUp : kTrendDown,
                     {.font = KIV_FONT_ICON, .size = 12.0f, .color = color, .line_height = 1.0f,
                      .align_self = KIV_ALIGN_CENTER});
        const char* change = kiv_kit_format_number(ctx, "%+.1f%%", (double)item.change);
        kiv_kit_text(ctx, change ? change : "",
                     {.font = KIV_FONT_MEDIUM, .size = kiv_text_scaled(ctx, m.text_xs), .color = color,
                      .line_height = 1.3f, .flags = KIV_ITEM_TABULAR});
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

void kiv_counter(kiv_ctx* ctx, const char* label, double value, const kiv_counter_options* options) {
    const kiv_counter_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const char* text = counter_text(ctx, o.format, value);
    if (o.group_thousands) text = group_thousands(ctx, text);
    const int32_t font = o.font != 0 ? o.font : KIV_FONT_DISPLAY;
    const float size = kiv_text_scaled(ctx, o.size > 0.0f && isfinite(o.size) ? o.size : kCounterSize);
    const float slot = kDigitSlot * size;
    // Every wheel is as wide as a \"0\", so the row keeps its width while the digits roll.
    const float digit_width = kiv_text_measure(ctx, font, size, "0", 1, 1);
    const kiv_color color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));

    const int32_t row = kiv_kit_box_open(ctx, id, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER});
    kiv_counter_state* st = kiv_kit_state_of<kiv_counter_state>(ctx, id);
    const int32_t length = kiv_kit_text_length(text);
    int32_t digits = 0;
    // Digits are counted first so that wheels can be numbered from the right. In \"1,234\" the 4
    // gets wheel 0 and the 1 gets wheel 3, so going from 99 to 100 adds a wheel on the left and
    // leaves the others with their places. Decimals count too: in \"1.5\" the 5 has wheel 0.
    for (int32_t i = 0; i < length; i++) digits += kiv_chat_digit(text[i]) ? 1 : 0;
    for (int32_t i = 0; i < length;) {
        if (!kiv_chat_digit(text[i])) {
            // Moves on by a whole UTF-8 character, so a currency sign of several bytes is not cut
            // apart.
            const int32_t n = kiv_utf8_next(text, length, i) - i;
            kiv_kit_text(ctx, text + i, {.font = font, .size = size, .color = color, .line_height = kDigitSlot}, n);
            i += n;
            continue;
        }
        digits--;
        const int32_t v = text[i] - '0';
        // Digits further left than the last wheel share it: only the one that owns it
        // moves it, so it is stepped once a frame.
        kiv_spring* wheel = &st->wheels[digits < KIV_COUNTER_WHEELS - 1 ? digits : KIV_COUNTER_WHEELS - 1];
        if (digits <= KIV_COUNTER_WHEELS - 1) {
            // On the first frame the wheels are placed on their digits without rolling up from
            // zero. A wheel whose numbers are no longer finite is reset the same way, as a spring
            // could not recover from that.
            if (!st->ready || !isfinite(wheel->position) || !isfinite(wheel->velocity))
                *wheel = kiv_spring{(float)v, 0.0f};
            else
                kiv_anim_spring(ctx, wheel, wheel_target(wheel->position, v), 0.55f, 0.05f);
        }
        const int32_t index = kiv_item_push_anon_sized(ctx, kiv_fixed(digit_width), kiv_fixed(slot));
        kiv_counter_digit* d = kiv_frame_record<kiv_counter_digit>(ctx);
        d->position = wheel->position;
        d->size = size;
        d->height = slot;
        d->font = font;
        d->color = color;
        kiv_item_attach_draw(ctx, index, kiv_counter_digit_draw, d, false);
        i++;
    }
    // Set after the loop, so that all wheels of the first frame are placed and not just the first
    // one.
    st->ready = 1;
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, row);
}

void kiv_counter_ltr(kiv_ctx* ctx, const char* label, double value, const kiv_counter_options* options) {
    // The counter pushes its row before anything else, so the item count taken now is the index
    // that row will get. A direction already set on the row is kept.
    const int32_t row = kiv_kit_item_count(ctx);
    kiv_counter(ctx, label, value, options);
    kiv_item* it = kiv_item_at(ctx, row);
    if (it && it->text_direction == KIV_DIRECTION_INHERIT) it->text_direction = KIV_DIRECTION_LTR;
}

void kiv_counter_digit_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_counter_digit* d = (const kiv_counter_digit*)data;
    if (!d || !item || !isfinite(d->position)) return;
    const float top = (d->height - kiv_text_block_height(ctx, d->font, d->size)) / 2.0f;
    kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    // Looks at the digit at the rounded-down position and its two neighbours, and draws those less
    // than one slot away. At 9.25 the 9 sits a quarter slot above the middle with 0.85 of its
    // alpha, and the 0 comes in from three quarters below with 0.55.
    const float f = floorf(d->position);
    for (int32_t i = -1; i <= 1; i++) {
        const float o = f + (float)i - d->position;
        if (!(fabsf(o) < 1.0f)) continue;
        int32_t digit = (int32_t)fmodf(f + (float)i, 10.0f);
        // fmodf keeps the sign of its input, so a wheel that rolled back past zero gives -1, which
        // has to become 9.
        if (digit < 0) digit += 10;
        const char c[2] = {(char)('0' + digit), 0};
        const float w = kiv_text_measure(ctx, d->font, d->size, c, 1, 1);
        kiv_text_draw(ctx, d->font, d->size, item->x + (item->w - w) / 2.0f, item->y + o * d->height + top,
                      kiv_color_scale_alpha(d->color, 1.0f - kWheelFade * fabsf(o)), c, 1, 1);
    }
    kiv_draw_pop_clip(ctx);
}

void kiv_ticker(kiv_ctx* ctx, const char* label, const kiv_ticker_item* items, int32_t count,
                const kiv_ticker_options* options) {
    const kiv_ticker_options o = kiv_kit_options(options);
    const float speed = o.speed > 0.0f && isfinite(o.speed) ? o.speed : kTickerSpeed;
    const float height = o.height > 0.0f && isfinite(o.height) ? o.height : kTickerHeight;
    if (!items) count = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t first_copy = id ^ kiv_salt_counter_first_row;
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    kiv_ticker_state* st = kiv_kit_state_of<kiv_ticker_state>(ctx, id);
    if (kiv_state_rect_valid(ctx, first_copy)) {
        // The loop length is the width the first copy was laid out with earlier. Until one is
        // known the band stands still, and an unusable width leaves the old one in place.
        const float w = kiv_state_rect(ctx, first_copy).w;
        if (w > 0.0f && isfinite(w)) st->loop = w;
    }
    // The band pauses under the pointer so that an entry can be read, and resumes from the same
    // offset.
    if (!in.hovered && st->loop > 0.0f && kiv_kit_animations_on(ctx)) {
        st->offset += speed * kiv_ctx_dt(ctx);
        kiv_ctx_request_frame(ctx);
    }
    // Wraps by the loop even after a long frame, or after the entries got narrower.
    if (!(st->offset >= 0.0f) || !isfinite(st->offset)) st->offset = 0.0f;
    // With a loop of 300, an offset of 310 becomes 10. The copies are identical, so the jump back
    // by one loop cannot be seen.
    if (st->loop > 0.0f && st->offset >= st->loop) st->offset = fmodf(st->offset, st->loop);

    const int32_t band = kiv_kit_box_open(ctx, id, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .width = kiv_grow,
                                                    .height = kiv_fixed(height),
                                                    .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    kiv_ticker_fade* fade = kiv_frame_record<kiv_ticker_fade>(ctx);
    fade->color = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    fade->width = kFadeWidth;
    kiv_item_attach_draw(ctx, band, kiv_ticker_fade_draw, fade, true);
    // Room for three copies plus a little slack: a loop of 300 gives 916 px. The strip is an
    // overlay with its own fixed width, so it may be far wider than the band, which clips it.
    const float strip_width = st->loop > 0.0f ? 3.0f * st->loop + 16.0f : kFirstStrip;
    const int32_t strip = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, strip_width, height);
    kiv_item* it = kiv_kit_box_apply(ctx, strip, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER,
                                                  .width = kiv_fixed(strip_width), .height = kiv_fixed(height)});
    if (it) it->offset_x = -st->offset;
    kiv_item_parent_push(ctx, strip);
    // Only the first copy carries an id, because its width alone is measured; the same id on all
    // three would mix up their rectangles. With the offset below one loop, at least two full
    // copies remain to the right of the band's left edge.
    for (int32_t copy = 0; copy < 3; copy++) kiv_ticker_copy(ctx, copy == 0 ? first_copy : 0, items, count);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, band);
}

// A dot follows each entry, the last one included, so the seam between two copies looks like any
// other gap. Null items give an empty row.
void kiv_ticker_copy(kiv_ctx* ctx, uint32_t id, const kiv_ticker_item* items, int32_t count) {
    kiv_kit_box_open(ctx, id, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER});
    const kiv_color dot = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    for (int32_t i = 0; items && i < count; i++) {
        ticker_entry(ctx, items[i]);
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(4.0f), .height = kiv_fixed(4.0f), .fill = dot, .radius = 2.0f});
    }
    kiv_item_parent_pop(ctx);
}

void kiv_ticker_fade_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_ticker_fade* f = (const kiv_ticker_fade*)data;
    if (!f || !item || !(f->width > 0.0f)) return;
    // The fade is built from 16 strips a side, each 3 px wide at a width of 48. Every strip is
    // drawn half a pixel wider so that no gaps show between them.
    const float step = f->width / (float)kFadeStrips;
    for (int32_t i = 0; i < kFadeStrips; i++) {
        // Sampled at the middle of each strip and squared, so the cover drops quickly from about
        // 0.94 at the edge to about 0.001 at the innermost strip.
        const float keep = 1.0f - ((float)i + 0.5f) / (float)kFadeStrips;
        const kiv_color c = kiv_color_scale_alpha(f->color, keep * keep);
        // The top byte is the alpha; a strip that has rounded down to nothing is not drawn.
        if ((c >> 24) == 0) continue;
        const float x = (float)i * step;
        kiv_draw_rect(ctx, kiv_rect{item->x + x, item->y, step + 0.5f, item->h}, nullptr, c);
        // The mirror image of the strip above, measured from the right edge, with the extra half
        // pixel also reaching inwards.
        kiv_draw_rect(ctx, kiv_rect{item->x + item->w - x - step - 0.5f, item->y, step + 0.5f, item->h}, nullptr, c);
    }
}

} // extern "C"
