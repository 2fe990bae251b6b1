// The seed field: a generation seed shown as an odometer number, a dice button that
// rolls a new 10-digit seed from the old one, and a lock button that holds the seed.
#include "widgets/values/internal.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr float kSeedBoxHeight = 34.0f;
constexpr float kSeedNumberHeight = 20.0f;
constexpr float kSeedDigit = 14.0f;       // px of the number's digits, times the text scale
constexpr float kSeedCellExtra = 0.06f;   // of the digit size, between digit cells
constexpr float kSeedDice = 30.0f;
// Used twice: with the text length for when the whole roll ends, and with a digit's index for when
// that digit settles. The two uses must stay in step, or digits would be cut off before they stop.
constexpr double kSeedRollBase = 0.35;    // seconds a roll takes, plus a little per digit
constexpr double kSeedRollPerDigit = 0.05;
constexpr float kSeedPressed = 0.97f;
constexpr float kSeedPressPeriod = 0.26f;
constexpr float kSeedPressBounce = 0.12f;
constexpr const char* kSeedLocked = KIV_ICON_LOCK;
constexpr const char* kSeedOpen = KIV_ICON_LOCK_OPEN;

// The seed as the number shows it: an unsigned decimal of the 32 bits on every target.
void seed_text(char* out, size_t n, uint32_t seed) { snprintf(out, n, "%" PRIu32, seed); }

double seed_roll_seconds(const char* text) { return kSeedRollBase + kSeedRollPerDigit * (double)strlen(text); }

} // namespace

// Hashes the old seed with the counter, then maps the hash into 1000000000..4294967294, so the
// result has ten digits and fits 32 bits. The bytes are taken by shifts, low byte first, which
// makes the result independent of the machine's byte order.
uint32_t kiv_seed_roll(uint32_t old_seed, int32_t counter) {
    const uint8_t bytes[4] = {(uint8_t)old_seed, (uint8_t)(old_seed >> 8), (uint8_t)(old_seed >> 16),
                              (uint8_t)(old_seed >> 24)};
    const uint32_t h = kiv_id_hash_bytes(bytes, 4, (uint32_t)counter + 24301u);
    if (h == 0) return 1000000001u;
    // Small hashes are shifted up by 1000000000, the largest of them reaching 4294967294. The rest
    // would overflow and fold back instead: 3294967295 becomes 1000000000 and 4294967295 becomes
    // 2000000000.
    return h < 3294967295u ? h + 1000000000u : (uint32_t)((uint64_t)h + 2000000001u - 4294967296u);
}

// Handles the dice first, so the number built afterwards already shows the new seed, then lays out
// the row and hands copies of the state to the two draw callbacks. Returns 3 for a roll, 1 when
// only the lock was toggled, 0 otherwise.
uint8_t kiv_seed_field(kiv_ctx* ctx, const char* label, uint32_t* seed, uint8_t* fixed,
                       const kiv_seed_field_options* options) {
    if (!ctx || !seed) return 0;
    const kiv_seed_field_options o = kiv_kit_options(options);
    const uint32_t s = kiv_id_hash(ctx, label ? label : "seed");
    const uint32_t dice_id = s ^ kiv_salt_seed_field_dice;
    kiv_seed_field_state* st = kiv_kit_state_of<kiv_seed_field_state>(ctx, s);
    // Read once, before the lock button runs, so a toggle changes the caller's flag now but the
    // field's look only on the next call. A null fixed means never held, and no lock button is
    // shown.
    const bool held = fixed && *fixed;
    uint8_t result = 0;

    kiv_interaction in;
    // Only the dice's interaction is disabled while the seed is held; the lock button must stay
    // usable to release it.
    kiv_disabled_push(ctx, held);
    kiv_input_interact(&in, ctx, dice_id);
    kiv_disabled_pop(ctx);
    if (in.clicked && !held) {
        // The old text has to be saved before the seed is overwritten, since the digits roll from
        // it.
        seed_text(st->previous, sizeof st->previous, *seed);
        *seed = kiv_seed_roll(*seed, st->rolls++);
        st->roll_start = kiv_ctx_time(ctx);
        // With animations off the flag stays 0 and the new number appears at once.
        st->rolling = kiv_kit_animations_on(ctx) ? 1 : 0;
        result = 3;
    }
    // Room for the ten digits of the largest 32-bit value and the terminator.
    char current[12];
    seed_text(current, sizeof current, *seed);
    const double elapsed = kiv_ctx_time(ctx) - st->roll_start;
    if (st->rolling) {
        // Ten digits take 0.35 + 10 * 0.05 = 0.85 s, while the last digit settles at 0.80 s, so
        // nothing jumps when the flag drops. Until then each call asks for another frame to keep
        // the roll moving.
        if (elapsed >= seed_roll_seconds(current))
            st->rolling = 0;
        else
            kiv_ctx_request_frame(ctx);
    }
    kiv_kit_fade(ctx, &st->hover_fade, in.hovered && !held);
    kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible);
    // The spring is put at full scale only once; doing it on every call would wipe out the press
    // movement.
    if (!st->press_started) {
        st->press = kiv_spring{1.0f, 0.0f};
        st->press_started = 1;
    }
    kiv_anim_spring(ctx, &st->press, in.held && !held ? kSeedPressed : 1.0f, kSeedPressPeriod, kSeedPressBounce);
    kiv_kit_cursor(ctx, dice_id, held, in.hovered, KIV_CURSOR_HAND);

    const int32_t outer = kiv_tool_frame_begin(ctx, s, label, o.value, o.plain);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color card = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                         kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), dark ? 0.45f : 0.75f);
    const kiv_color well = dark ? kiv_color_mix(card, kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.7f)
                                : kiv_color_mix(card, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.045f);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 2.0f,
                      .pad = {.right = 2.0f, .left = 12.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kSeedBoxHeight),
                      .fill = well,
                      .radius = m.radius_control});
    const int32_t number = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(kSeedNumberHeight)});
    if (kiv_seed_number_data* d = kiv_frame_record<kiv_seed_number_data>(ctx)) {
        // Each copy is sized by its destination, so the record's arrays must not be larger than
        // the sources.
        memcpy(d->previous, st->previous, sizeof d->previous);
        memcpy(d->current, current, sizeof d->current);
        d->elapsed = (float)elapsed;
        d->size = kiv_text_scaled(ctx, kSeedDigit);
        d->rolling = st->rolling;
        d->color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        kiv_item_attach_draw(ctx, number, kiv_seed_number_draw, d, false);
    }
    kiv_item_spacer(ctx, 4.0f);
    const char* mode = held ? (o.fixed_text ? o.fixed_text : "fixed") : (o.random_text ? o.random_text : "random");
    kiv_kit_text(ctx, mode,
                 {.size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.2f});
    kiv_item_spacer(ctx, 4.0f);
    const int32_t dice = kiv_kit_box(ctx, dice_id,
                                     {.width = kiv_fixed(kSeedDice),
                                      .height = kiv_fixed(kSeedDice),
                                      .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), st->hover_fade),
                                      .radius = fmaxf(6.0f, m.radius_panel - 6.0f),
                                      .flags = KIV_ITEM_HIT | kiv_item_clickable,
                                      .opacity = held ? kiv_disabled_opacity : 1.0f});
    if (kiv_item* it = kiv_item_at(ctx, dice)) it->scale = st->press.position;
    if (kiv_seed_dice_data* d = kiv_frame_record<kiv_seed_dice_data>(ctx)) {
        d->color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                 st->hover_fade);
        d->focus_fade = st->focus_fade;
        kiv_item_attach_draw(ctx, dice, kiv_seed_dice_draw, d, false);
    }
    // The tooltip call names no item, so the dice has to be made the last one first. The end of
    // the function makes the whole field last again for the caller.
    kiv_kit_set_last(ctx, dice_id, dice);
    kiv_tooltip(ctx, "New seed");
    if (fixed && kiv_tool_button(ctx, s, held ? kSeedLocked : kSeedOpen, held ? "Use a random seed" : "Keep this seed",
                                 held, false)) {
        *fixed = held ? 0 : 1;
        result |= 1;
    }
    // One pop closes the well opened here, the other two close what the tool frame left open.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, s, outer);
    return result;
}

void kiv_seed_number_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_seed_number_data* d = (const kiv_seed_number_data*)data;
    if (!ctx || !item || !d) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float z = d->size;
    const float cell = kiv_text_measure_mono(ctx, z, "0", 1, 1) + kSeedCellExtra * z;
    const int32_t n = (int32_t)strnlen(d->current, sizeof d->current);
    const int32_t old_n = (int32_t)strnlen(d->previous, sizeof d->previous);
    float x0 = r.x;
    // Right-to-left only moves the number to the right edge, dropping the gap after the last cell;
    // the digits still run left to right.
    if (item->right_to_left) x0 = r.x + r.w - ((float)n * cell - kSeedCellExtra * z);
    const float line = kiv_text_block_height(ctx, KIV_FONT_MONO, z);
    const float mid = r.y + r.h * 0.5f - line * 0.5f;
    const kiv_color color = kiv_color_resolve(ctx, d->color);
    // Rolling digits are drawn partly above and below the box, and the clip hides what sticks out.
    kiv_draw_push_clip(ctx, r);
    for (int32_t k = 0; k < n; k++) {
        const char ch = d->current[k];
        const float cx = x0 + (float)k * cell;
        const auto glyph = [&](char c, float dy) {
            const float gw = kiv_text_measure_mono(ctx, z, &c, 1, 1);
            kiv_text_draw(ctx, KIV_FONT_MONO, z, cx + (cell - gw) * 0.5f, mid + dy, color, &c, 1, 1);
        };
        if (!d->rolling || ch < '0' || ch > '9') {
            glyph(ch, 0.0f);
            continue;
        }
        const int32_t now = ch - '0';
        // Digits are matched from the left; places the old number lacked start at 0.
        const char was = k < old_n ? d->previous[k] : '0';
        const int32_t old = was >= '0' && was <= '9' ? was - '0' : 0;
        // Each place takes 0.05 s longer than the one before, so the number settles from left to
        // right.
        const double t = (double)d->elapsed / (kSeedRollBase + kSeedRollPerDigit * (double)k);
        const double eased = t < 0.0 ? 0.0 : 1.0 - pow(1.0 - fmin(t, 1.0), 3.0);
        // One full turn plus the forward distance, 10 to 19 steps. From 7 to 2: -5 % 10 is -5,
        // plus 10 gives 5, plus 10 gives 15, and 7 + 15 ends on 2.
        const int32_t turns = ((now - old) % 10 + 10) % 10 + 10;
        const double v = turns * eased;
        const double whole = floor(v);
        const float frac = (float)(v - whole);
        // At t = 0.5 the easing gives 0.875, so 15 steps stand at 13.125: from 7 that shows 0,
        // moved up an eighth of the height, with 1 following from below.
        glyph((char)('0' + (old + (int32_t)whole) % 10), -frac * r.h);
        if (frac > 0.001f) glyph((char)('0' + (old + (int32_t)whole + 1) % 10), (1.0f - frac) * r.h);
    }
    kiv_draw_pop_clip(ctx);
}

void kiv_seed_dice_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_seed_dice_data* d = (const kiv_seed_dice_data*)data;
    if (!ctx || !item || !d) return;
    const float cx = item->x + item->w * 0.5f, cy = item->y + item->h * 0.5f;
    const float face[4] = {3.0f, 3.0f, 3.0f, 3.0f};
    kiv_draw_rect_border(ctx, kiv_rect{cx - 6.0f, cy - 6.0f, 12.0f, 12.0f}, face, 0, d->color, 1.5f);
    constexpr float kPips[5][2] = {{-3.0f, -3.0f}, {3.0f, -3.0f}, {0.0f, 0.0f}, {-3.0f, 3.0f}, {3.0f, 3.0f}};
    for (const auto& p : kPips) kiv_draw_circle(ctx, kiv_vec2{cx + p[0], cy + p[1]}, 1.1f, d->color);
    const float ring[4] = {item->radii[0], item->radii[1], item->radii[2], item->radii[3]};
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, ring, d->focus_fade);
}
