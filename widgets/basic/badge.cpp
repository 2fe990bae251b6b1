// Badges, avatars and avatar groups: small display widgets rebuilt every frame without
// state. A badge is a tinted pill; an avatar shows an image or initials on a colour
// derived from the name; a group overlaps avatars on rings and counts the rest.
#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>

namespace {

// ---- Badge ----------------------------------------------------------------------------

constexpr float kBadgeGap = 5.0f;
constexpr float kBadgeDot = 6.0f;
constexpr float kBadgeIcon = 12.0f;
constexpr float kBadgeLineHeight = 1.2f;
// Colours are packed with alpha in the top byte, then blue, green and red: 0xFF161414 has blue
// 0x16 = 22.
constexpr kiv_color kSolidContentDark = 0xFF161414u; // R 20, G 20, B 22
constexpr kiv_color kSolidContentLight = 0xFFFFFFFFu;
// The least contrast ratio between the text and the fill of a tinted badge. Solid and neutral
// badges do not go through this check.
constexpr float kSoftContrast = 4.5f;

// The pad is horizontal only. The height is fixed, and the content is centred in it.
struct badge_size {
    float height, radius, pad;
};

// Sizes other than small and large get the middle row.
badge_size badge_size_of(int32_t size) {
    switch (size) {
    case KIV_SIZE_SM: return {20.0f, 5.0f, 7.0f};
    case KIV_SIZE_LG: return {26.0f, 6.0f, 8.0f};
    default: return {22.0f, 6.0f, 8.0f};
    }
}

struct badge_colors {
    kiv_color fill, content, dot;
};

// Picks one of four looks: a solid tone, a solid neutral that swaps foreground and background, a
// soft tint of the tone, and a soft neutral grey.
badge_colors badge_colors_of(const kiv_ctx* ctx, const kiv_badge_options& o) {
    const bool dark = kiv_theme_dark(ctx) == 1;
    const bool neutral = o.tone == KIV_TONE_NEUTRAL;
    const kiv_color t = kiv_theme_tone_color(ctx, o.tone);
    auto slot = [ctx](int32_t n) { return kiv_palette_get(ctx, n); };
    badge_colors c;
    if (o.solid && !neutral) {
        c.fill = t;
        c.content = dark ? kSolidContentDark : kSolidContentLight;
    } else if (o.solid) {
        c.fill = slot(KIV_PAL_FOREGROUND);
        c.content = slot(KIV_PAL_BACKGROUND);
    } else if (!neutral) {
        c.fill = kiv_color_mix(slot(KIV_PAL_SURFACE), t, dark ? 0.18f : 0.12f);
        // Needs the fill from the line above, since the text colour is adjusted against it.
        // Swapping the two lines would measure against an unset colour.
        c.content = kiv_color_ensure_contrast(kiv_color_mix(slot(KIV_PAL_FOREGROUND), t, dark ? 0.8f : 0.88f), c.fill,
                                              kSoftContrast);
    } else {
        c.fill = slot(KIV_PAL_PRESSED);
        c.content = slot(KIV_PAL_TEXT_SECONDARY);
    }
    // On a solid badge the fill is already the tone, so a dot in that tone would vanish. It takes
    // the content colour instead.
    c.dot = o.solid ? c.content : (neutral ? slot(KIV_PAL_TEXT_MUTED) : t);
    return c;
}

// ---- Avatar -----------------------------------------------------------------------------

constexpr float kAvatarDefault = 32.0f;
// An index into the slots of avatar_entry, counted from 0, so it must follow a change of their
// order.
constexpr int32_t kAvatarEmptyEntry = 4;            // the red entry
constexpr float kSquareRadius = 0.28f;              // of the size
constexpr float kInitialsSize = 0.38f;              // of the size
// The dot grows with the avatar but stays at least 8 pixels: a size of 32 gives 8.96, while a size
// of 24 would give 6.72 and is raised to 8.
constexpr float kDotShare = 0.28f, kDotMin = 8.0f;
constexpr float kDotCut = 2.0f;                     // the dot's border in the surface colour
constexpr float kGroupOverlap = 0.16f;              // of the size
constexpr float kRing = 2.0f;                       // the ring around each avatar of a group
constexpr float kRestTextSize = 0.36f;              // of the size

// The avatar colours: live tone slots; in the dark theme the amber entry is a mix of
// info and violet.
kiv_color avatar_entry(const kiv_ctx* ctx, int32_t entry) {
    // The entry is not range checked. The length 7 must match the modulus in avatar_base, or a
    // name could index past the end or a colour would go unused.
    constexpr int32_t slots[7] = {KIV_PAL_TONE_INFO, KIV_PAL_TONE_VIOLET, KIV_PAL_TONE_TEAL, KIV_PAL_TONE_AMBER,
                                  KIV_PAL_TONE_RED,  KIV_PAL_TONE_GREEN,  KIV_PAL_TONE_ROSE};
    if (slots[entry] == KIV_PAL_TONE_AMBER && kiv_theme_dark(ctx) == 1)
        return kiv_color_mix(kiv_kit_tone_slot(ctx, KIV_PAL_TONE_INFO), kiv_kit_tone_slot(ctx, KIV_PAL_TONE_VIOLET),
                             0.5f);
    return kiv_kit_tone_slot(ctx, slots[entry]);
}

// The colour depends on the name's bytes alone, so a person keeps it across frames and places
// without anything being stored. A null or empty name gets the fixed entry.
kiv_color avatar_base(const kiv_ctx* ctx, const char* name) {
    if (!name || !name[0]) return avatar_entry(ctx, kAvatarEmptyEntry);
    const uint32_t h = kiv_id_mix(kiv_salt_avatar_color_basis, name, (int64_t)strlen(name));
    // The remainder is taken while the hash is still unsigned. Casting first would turn hashes
    // above 0x7FFFFFFF negative and give a negative index.
    return avatar_entry(ctx, (int32_t)(h % 7u));
}

// The colour at OKLab lightness L with c's hue axes scaled by k, keeping c's alpha.
kiv_color oklab_tint(kiv_color c, float L, float k) {
    const kiv_oklab lab = kiv_color_srgb_to_oklab(kiv_color_r(c), kiv_color_g(c), kiv_color_b(c));
    return kiv_color_from_oklab(kiv_oklab{L, k * lab.a, k * lab.b}, (float)kiv_color_a(c) / 255.0f);
}

struct avatar_look {
    kiv_color fill, border, initials;
};

// Derives all three colours from one base. The dark theme sets fixed lightness steps with softened
// hue, 0.35 for the fill, 0.45 for the border and 0.88 for the initials; the light theme mixes the
// base into the surface and the foreground.
avatar_look avatar_look_of(const kiv_ctx* ctx, kiv_color c) {
    if (kiv_theme_dark(ctx) == 1) return {oklab_tint(c, 0.35f, 0.6f), oklab_tint(c, 0.45f, 0.6f), oklab_tint(c, 0.88f, 0.7f)};
    // Scales the alpha to 28 percent, rounded to nearest: 255 becomes 71.4, plus 0.5 is 71.9,
    // floored to 71. The border then keeps the base's colour bytes and takes this as its top byte.
    const float a = floorf(0.28f * (float)kiv_color_a(c) + 0.5f);
    return {kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), c, 0.16f), (c & 0x00FFFFFFu) | ((kiv_color)a << 24),
            kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), c, 0.78f)};
}

// The match is exact and case sensitive, and other text, the empty string included, gives the
// muted colour. The status must not be null; kiv_avatar tests that before calling.
kiv_color status_color(const kiv_ctx* ctx, const char* status) {
    if (strcmp(status, "online") == 0) return kiv_palette_get(ctx, KIV_PAL_SUCCESS);
    if (strcmp(status, "busy") == 0) return kiv_palette_get(ctx, KIV_PAL_DANGER);
    if (strcmp(status, "away") == 0) return kiv_palette_get(ctx, KIV_PAL_WARNING);
    return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
}

// A centred stack of fixed size: the avatar, a group's ring and its "+N" circle.
int32_t push_stack(kiv_ctx* ctx, int32_t index, float radius, kiv_color fill) {
    // Adds no item: it sets up the one at the given index and hands the same index back.
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_STACK;
    it->align = KIV_ALIGN_CENTER;
    it->justify = KIV_JUSTIFY_CENTER;
    kiv_kit_set_radii(it, radius);
    it->bg_color = fill;
    return index;
}

// The ring at a slot of a group, opened as the parent of what it holds.
void open_ring(kiv_ctx* ctx, float x, float s) {
    // The ring reaches 2 pixels beyond the avatar on each side. For a size of 32 it is a 36 pixel
    // square at x - 2 and y -2, with radius 18. The caller must pop the parent pushed below.
    const int32_t ring = kiv_item_push_overlay_anon(ctx, x - kRing, -kRing, s + 2.0f * kRing, s + 2.0f * kRing);
    push_stack(ctx, ring, s * 0.5f + kRing, kiv_palette_get(ctx, KIV_PAL_SURFACE));
    kiv_item_parent_push(ctx, ring);
}

} // namespace

extern "C" {

void kiv_badge(kiv_ctx* ctx, const char* text, const kiv_badge_options* options) {
    kiv_badge_options o = kiv_kit_options(options);
    const badge_size bs = badge_size_of(o.size);
    const badge_colors c = badge_colors_of(ctx, o);

    // The natural self alignment keeps the pill at its own width in a parent that would stretch
    // it.
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_NATURAL,
                      .gap = kBadgeGap,
                      .pad = kiv_pad_xy(bs.pad, 0.0f),
                      .height = kiv_fixed(bs.height),
                      .fill = c.fill,
                      .radius = bs.radius});
    if (o.dot)
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(kBadgeDot), .height = kiv_fixed(kBadgeDot), .fill = c.dot, .radius = kBadgeDot * 0.5f});
    kiv_icon_glyph(ctx, o.icon, kBadgeIcon, c.content);
    const int32_t label =
        kiv_item_text(ctx, text, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm), c.content, 0);
    kiv_item_at(ctx, label)->line_height = kBadgeLineHeight;
    kiv_item_parent_pop(ctx);
}

// Writes the first letters of up to two words and returns the bytes written without the
// terminator. "mary-jane smith" gives "MJ", as the hyphen separates words too. The buffer needs 9
// bytes: two code points of up to four bytes each and the final zero.
int32_t kiv_avatar_initials(const char* name, char* out) {
    if (!out) return 0;
    int32_t written = 0, found = 0;
    bool word_start = true;
    const int32_t length = kiv_kit_text_length(name);
    for (int32_t i = 0; i < length && found < 2;) {
        uint32_t cp = 0;
        const int32_t step = kiv_utf8_decode(name + i, length - i, &cp);
        const bool separator = cp == ' ' || cp == '-' || cp == '.';
        if (!separator && word_start) {
            // Only ASCII letters are raised to capitals; other first letters keep the case they
            // have in the name.
            if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
            written += kiv_utf8_encode(cp, out + written);
            found++;
        }
        // Stays true through a run of separators, so "Ann  - Bo" still yields A and B.
        word_start = separator;
        // Moves at least one byte on, so the loop ends even if the decoder reports no progress.
        i += step > 0 ? step : 1;
    }
    out[written] = '\0';
    return written;
}

// Draws either the image or the initials into one fixed square, then the status dot over it. A
// size of zero or less means the default.
void kiv_avatar(kiv_ctx* ctx, const char* name, const kiv_avatar_options* options) {
    kiv_avatar_options o = kiv_kit_options(options);
    const float s = o.size > 0.0f ? o.size : kAvatarDefault;

    const int32_t index = kiv_item_push_anon_sized(ctx, kiv_fixed(s), kiv_fixed(s));
    // Half the size as radius makes a circle; the square form rounds less, 8.96 for a size of 32.
    // The fill stays transparent here and is set below only for initials.
    push_stack(ctx, index, o.square ? kSquareRadius * s : 0.5f * s, 0);
    kiv_item_at(ctx, index)->align_self = KIV_ALIGN_CENTER;
    kiv_item_parent_push(ctx, index);
    if (o.image != 0) {
        // The draw callback receives a pointer and runs later, so the texture is kept in a frame
        // record instead of a local that ends with this call.
        uint64_t* texture = kiv_frame_record<uint64_t>(ctx);
        *texture = o.image;
        kiv_item_attach_draw(ctx, index, kiv_item_image_draw, texture, false);
    } else {
        const avatar_look look = avatar_look_of(ctx, avatar_base(ctx, name));
        kiv_item* it = kiv_item_at(ctx, index);
        it->bg_color = look.fill;
        it->border_color = look.border;
        it->border_width = 1.0f;
        char initials[9];
        kiv_avatar_initials(name, initials);
        const int32_t text = kiv_item_text(ctx, initials, KIV_FONT_MEDIUM, kInitialsSize * s, look.initials, 0);
        kiv_item_at(ctx, text)->line_height = 1.0f;
    }
    if (o.status) {
        const float w = fmaxf(kDotMin, kDotShare * s);
        // The dot's right and bottom edges land one pixel outside the avatar: with size 32 and w
        // 8.96 it starts at 24.04 and ends at 33.
        const int32_t dot = kiv_kit_overlay_above(ctx, 0, -1, s - w + 1.0f, s - w + 1.0f, w, w);
        kiv_item* d = kiv_item_at(ctx, dot);
        d->bg_color = status_color(ctx, o.status);
        d->border_color = kiv_palette_get(ctx, KIV_PAL_SURFACE);
        d->border_width = kDotCut;
        kiv_kit_set_radii(d, w * 0.5f);
    }
    kiv_item_parent_pop(ctx);
}

// The width has to be known up front because the slots are overlays at computed places. With 7
// names, a max of 4 and size 32, 4 avatars and a "+3" circle fill 5 slots: 5 * 32 - 4 * 5.12 =
// 139.52.
void kiv_avatar_group(kiv_ctx* ctx, const char* const* names, int32_t count, int32_t max, float size) {
    const float s = size > 0.0f ? size : kAvatarDefault;
    const float d = kGroupOverlap * s;
    if (max <= 0) max = 4;
    const int32_t shown = count <= 0 ? 0 : (count < max ? count : max);
    const int32_t rest = count <= 0 ? 0 : count - shown;
    const int32_t slots = rest > 0 ? shown + 1 : shown;
    const float width = slots > 0 ? (float)slots * s - (float)(slots - 1) * d : 0.0f;

    kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_NATURAL, .width = kiv_fixed(width), .height = kiv_fixed(s)});
    kiv_avatar_options o;
    memset(&o, 0, sizeof o);
    o.size = s;
    for (int32_t i = 0; i < shown; i++) {
        // Slots advance by the size less the overlap, 26.88 for a size of 32.
        open_ring(ctx, (float)i * (s - d), s);
        // A null list still draws the avatars, each in the colour for an empty name. Otherwise the
        // list must hold at least as many entries as are shown.
        kiv_avatar(ctx, names ? names[i] : nullptr, &o);
        kiv_item_parent_pop(ctx);
    }
    if (rest > 0) {
        // The circle takes the slot after the last avatar. In the example above it starts at 4 *
        // 26.88 = 107.52 and ends at 139.52, the box's right edge.
        open_ring(ctx, (float)shown * (s - d), s);
        const int32_t chip =
            kiv_item_push_anon_sized(ctx, kiv_fixed(s), kiv_fixed(s));
        push_stack(ctx, chip, s * 0.5f, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED));
        kiv_item_parent_push(ctx, chip);
        char text[16];
        // The largest count gives 11 characters and the terminator, which fits the 16 bytes.
        snprintf(text, sizeof text, "+%d", (int)rest);
        const int32_t label =
            kiv_item_text(ctx, text, KIV_FONT_MEDIUM, kRestTextSize * s, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
        kiv_item_at(ctx, label)->line_height = 1.0f;
        // Two parents are open here, the circle and then its ring, and both are popped before the
        // group's own box.
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

} // extern "C"
