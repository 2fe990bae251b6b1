// Cropper: an image fitted into its box with a crop rectangle in image pixels that the
// user moves, resizes by its corners and edges, redraws by pressing outside it, or
// nudges with the arrow keys; an aspect can be locked, the crop can be round, and a
// minimum side keeps it usable. The rectangle is the caller's.
#include "internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Stands in for the item's rectangle until there is one, so that the mapping has a usable size.
constexpr float kCropperWidth = 480.0f;  // logical px before the first layout
constexpr float kCropperHeight = 360.0f; // when the height spec is not fixed
constexpr float kCropperMargin = 28.0f;  // the image's inset, both sides together
constexpr float kCropperMinScale = 0.0001f;
constexpr float kCropperMinSide = 16.0f; // image px
constexpr float kCropperHandle = 12.0f;  // px a handle reaches from its line
constexpr float kCropperDefaultShare = 0.86f; // of the limiting side, a locked default
constexpr float kCropperGridK = 0.18f;   // grid fade, seconds to 99 %
constexpr kiv_color kCropperDim = 0x8C000000u;      // black at alpha 140
constexpr kiv_color kCropperRoundBorder = 0x6EFFFFFFu; // white at alpha 110
constexpr kiv_color kCropperShadow = 0x3C000000u;   // black at alpha 60

// Drag modes, also the hovered handle.
enum cropper_mode : int32_t {
    CROP_NONE = 0,
    CROP_MOVE = 1,
    // Also what cropper_hit returns for a point away from the rectangle, so a press there starts a
    // new crop.
    CROP_NEW = 2,
    CROP_TOP = 3,
    CROP_BOTTOM = 4,
    CROP_RIGHT = 5,
    CROP_LEFT = 6,
    CROP_TOP_RIGHT = 7,
    CROP_TOP_LEFT = 8,
    CROP_BOTTOM_RIGHT = 9,
    CROP_BOTTOM_LEFT = 10,
};

// Image size, aspect (0: free) and minimum side of one call.
struct cropper_rules {
    float W, H;
    float a;
    // kiv_cropper caps it at the shorter image side, so a rectangle of this side fits the image.
    float m;
};

bool cropper_rect_finite(const kiv_crop_rect& c) {
    return isfinite(c.x) && isfinite(c.y) && isfinite(c.w) && isfinite(c.h);
}

// Without an aspect the crop leaves a tenth of the image free on each side. With one it fills 86 %
// of the limiting side and is centred: an image of 1600 x 900 at aspect 1 gives 774 x 774 at (413,
// 63).
kiv_crop_rect cropper_default(const cropper_rules& k) {
    if (k.a <= 0.0f) return kiv_crop_rect{0.1f * k.W, 0.1f * k.H, 0.8f * k.W, 0.8f * k.H};
    float w, h;
    // The image is wider than the aspect asks for, so its height is what limits the crop.
    if (k.H < k.W / k.a) {
        h = kCropperDefaultShare * k.H;
        w = h * k.a;
    } else {
        w = kCropperDefaultShare * k.W;
        h = w / k.a;
    }
    return kiv_crop_rect{(k.W - w) * 0.5f, (k.H - h) * 0.5f, w, h};
}

// Where the image sits in the item: the scale and the top-left corner.
struct cropper_map {
    float s, ox, oy;
};

// Shared by input and drawing, so the pointer and the picture agree on where an image pixel lies.
// A box of 480 x 360 with an image of 1000 x 500 gives a scale of 0.452 and puts the corner 14 px
// in and 67 px down.
cropper_map cropper_mapping(kiv_rect r, float W, float H) {
    float s = fminf((r.w - kCropperMargin) / W, (r.h - kCropperMargin) / H);
    // A box smaller than the margin would give a zero or negative scale, and kiv_cropper divides
    // by it.
    if (!(s >= kCropperMinScale)) s = kCropperMinScale;
    return cropper_map{s, r.x + (r.w - s * W) * 0.5f, r.y + (r.h - s * H) * 0.5f};
}

// The handle under a screen point, for a crop rectangle C on the screen.
int32_t cropper_hit(kiv_rect c, kiv_vec2 p, bool round) {
    const float l = c.x, t = c.y, r = c.x + c.w, b = c.y + c.h;
    const float d = kCropperHandle;
    // The handles reach 12 px outward as well, so a new crop starts only beyond that band or in a
    // part of it that belongs to no handle.
    if (p.x < l - d || p.x > r + d || p.y < t - d || p.y > b + d) return CROP_NEW;
    const bool near_l = fabsf(p.x - l) <= d, near_r = fabsf(p.x - r) <= d;
    const bool near_t = fabsf(p.y - t) <= d, near_b = fabsf(p.y - b) <= d;
    // Corners come before edges because a point near a corner is near two edges as well. On a very
    // small crop several corners match and the first in this order wins.
    if (near_l && near_t) return CROP_TOP_LEFT;
    if (near_r && near_t) return CROP_TOP_RIGHT;
    if (near_l && near_b) return CROP_BOTTOM_LEFT;
    if (near_r && near_b) return CROP_BOTTOM_RIGHT;
    // A round crop has no edge handles; a point near an edge counts as inside or outside instead.
    if (!round) {
        if (near_t) return CROP_TOP;
        if (near_b) return CROP_BOTTOM;
        if (near_l) return CROP_LEFT;
        if (near_r) return CROP_RIGHT;
    }
    if (p.x >= l && p.x <= r && p.y >= t && p.y <= b) return CROP_MOVE;
    return CROP_NEW;
}

// A corner drag (or a new rectangle) from the fixed corner f to the pointer p.
kiv_crop_rect cropper_span(const cropper_rules& k, kiv_vec2 f, kiv_vec2 p) {
    // The side of f the pointer is on decides which way the rectangle grows, so dragging a corner
    // past the fixed one flips the crop over.
    const bool right = p.x >= f.x, down = p.y >= f.y;
    float w = fmaxf(fabsf(p.x - f.x), k.m), h = fmaxf(fabsf(p.y - f.y), k.m);
    if (k.a > 0.0f) {
        // The side that asks for the larger rectangle leads. At aspect 2 a pull of 100 x 80
        // becomes 160 x 80, since a width of 100 would need a height of only 50.
        if (h >= w / k.a)
            w = h * k.a;
        else
            h = w / k.a;
    }
    // The space between the fixed corner and the image border in the direction of growth. It
    // overrides the minimum side when it is smaller.
    const float room_x = right ? k.W - f.x : f.x, room_y = down ? k.H - f.y : f.y;
    if (w > room_x) {
        w = room_x;
        if (k.a > 0.0f) h = w / k.a;
    }
    // Under a locked aspect this cut also shrinks the width, so the limit applied just before
    // still holds.
    if (h > room_y) {
        h = room_y;
        if (k.a > 0.0f) w = h * k.a;
    }
    return kiv_crop_rect{right ? f.x : f.x - w, down ? f.y : f.y - h, w, h};
}

// An edge drag: the opposite edge of R stays, the other side follows a locked aspect
// about R's centre line.
kiv_crop_rect cropper_edge(const cropper_rules& k, int32_t mode, const kiv_crop_rect& R, kiv_vec2 p) {
    kiv_crop_rect c = R;
    if (mode == CROP_LEFT || mode == CROP_RIGHT) {
        const float fixed = mode == CROP_RIGHT ? R.x : R.x + R.w;
        const float room = mode == CROP_RIGHT ? k.W - fixed : fixed;
        // The minimum applies first and the room second, so near the border the room wins and the
        // edge stays in the image.
        c.w = fminf(fmaxf(mode == CROP_RIGHT ? p.x - fixed : fixed - p.x, k.m), room);
        if (k.a > 0.0f) {
            c.h = c.w / k.a;
            // The side that follows the aspect can outgrow the image, in which case the dragged
            // side is reduced to match.
            if (c.h > k.H) {
                c.h = k.H;
                c.w = c.h * k.a;
            }
            // Centring may push the rectangle over the image border; cropper_drag shifts it back
            // in afterwards.
            c.y = R.y + (R.h - c.h) * 0.5f;
        }
        c.x = mode == CROP_RIGHT ? fixed : fixed - c.w;
    } else {
        const float fixed = mode == CROP_BOTTOM ? R.y : R.y + R.h;
        const float room = mode == CROP_BOTTOM ? k.H - fixed : fixed;
        c.h = fminf(fmaxf(mode == CROP_BOTTOM ? p.y - fixed : fixed - p.y, k.m), room);
        if (k.a > 0.0f) {
            c.w = c.h * k.a;
            if (c.w > k.W) {
                c.w = k.W;
                c.h = c.w / k.a;
            }
            c.x = R.x + (R.w - c.w) * 0.5f;
        }
        c.y = mode == CROP_BOTTOM ? fixed : fixed - c.h;
    }
    return c;
}

kiv_crop_rect cropper_drag(const cropper_rules& k, const kiv_cropper_state& st, kiv_vec2 p) {
    // The rectangle as it was at the press. Working from it instead of last frame's result keeps
    // clamping from adding up, so moving the pointer back restores the crop.
    const kiv_crop_rect R = {st.rect_x, st.rect_y, st.rect_w, st.rect_h};
    kiv_crop_rect c = R;
    switch (st.mode) {
    case CROP_MOVE:
        // The crop moves by the pointer's distance from the press: from x = 100, pressed at 150
        // and now at 170, it goes to 120. The upper limit keeps its far edge in the image.
        c.x = kiv_clampf(R.x + p.x - st.press_x, 0.0f, k.W - R.w);
        c.y = kiv_clampf(R.y + p.y - st.press_y, 0.0f, k.H - R.h);
        return c;
    case CROP_NEW: c = cropper_span(k, kiv_vec2{st.press_x, st.press_y}, p); break;
    // For a corner the fixed point is the opposite corner.
    case CROP_TOP_LEFT: c = cropper_span(k, kiv_vec2{R.x + R.w, R.y + R.h}, p); break;
    case CROP_TOP_RIGHT: c = cropper_span(k, kiv_vec2{R.x, R.y + R.h}, p); break;
    case CROP_BOTTOM_LEFT: c = cropper_span(k, kiv_vec2{R.x + R.w, R.y}, p); break;
    case CROP_BOTTOM_RIGHT: c = cropper_span(k, kiv_vec2{R.x, R.y}, p); break;
    default: c = cropper_edge(k, st.mode, R, p); break;
    }
    // Moves the result inside without changing its size, which matters for edge drags that were
    // centred about the old rectangle.
    c.x = kiv_clampf(c.x, 0.0f, k.W - c.w);
    c.y = kiv_clampf(c.y, 0.0f, k.H - c.h);
    return c;
}

int32_t cropper_cursor(int32_t mode) {
    switch (mode) {
    case CROP_TOP:
    case CROP_BOTTOM: return KIV_CURSOR_SIZE_NS;
    case CROP_LEFT:
    case CROP_RIGHT: return KIV_CURSOR_SIZE_WE;
    case CROP_NONE:
    // -1 tells kiv_cropper to leave the cursor alone.
    case CROP_NEW: return -1;
    default: return KIV_CURSOR_SIZE_ALL;
    }
}

// One corner's bracket: a horizontal and a vertical arm along the edges, centred on
// the border line, the horizontal one over a soft shadow.
void cropper_bracket(kiv_ctx* ctx, float cx, float cy, float sx, float sy, float len) {
    // kOut is half of kArm, which centres an arm on the border line.
    constexpr float kArm = 3.0f, kOut = 1.5f;
    const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The sign points into the crop. For cx = 100 and len = 18 the arm covers 98.5 to 116.5 when
    // sx is positive, and 83.5 to 101.5 when it is negative.
    const float hx = sx > 0.0f ? cx - kOut : cx + kOut - len;
    const float vy = sy > 0.0f ? cy - kOut : cy + kOut - len;
    const kiv_rect horizontal = {hx, cy - kOut, len, kArm};
    kiv_draw_shadow(ctx, horizontal, radii, 3.0f, 0.0f, 0.0f, 0.0f, kCropperShadow);
    kiv_draw_rect(ctx, horizontal, radii, 0xFFFFFFFFu);
    kiv_draw_rect(ctx, kiv_rect{cx - kOut, vy, kArm, len}, radii, 0xFFFFFFFFu);
}

} // namespace

extern "C" {

int kiv_cropper(kiv_ctx* ctx, const char* label, uint64_t texture, int32_t image_w, int32_t image_h,
                kiv_crop_rect* crop, const kiv_cropper_options* options) {
    const kiv_cropper_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label ? label : "cropper");
    // Takes the place of the caller's rectangle when there is none, so the code below can write
    // through c either way.
    kiv_crop_rect own = {0.0f, 0.0f, 0.0f, 0.0f};
    kiv_crop_rect* c = crop ? crop : &own;
    // Copied before the default is filled in, so replacing an unusable rectangle is reported as a
    // change too.
    const kiv_crop_rect entry = *c;

    cropper_rules k;
    // At least 1, because the mapping divides by the image size.
    k.W = (float)(image_w < 1 ? 1 : image_w);
    k.H = (float)(image_h < 1 ? 1 : image_h);
    // A round crop is held to a square and ignores the aspect option.
    k.a = o.round ? 1.0f : (o.aspect > 0.0f && isfinite(o.aspect) ? o.aspect : 0.0f);
    const float min_side = o.min_size > 0.0f && isfinite(o.min_size) ? o.min_size : kCropperMinSide;
    // A minimum above the shorter image side would turn the limits of the size clamps below upside
    // down.
    k.m = fminf(min_side, fminf(k.W, k.H));
    if (!cropper_rect_finite(*c) || !(c->w > 0.0f) || !(c->h > 0.0f)) *c = cropper_default(k);

    const bool laid_out = kiv_state_rect_valid(ctx, id) != 0;
    const kiv_rect r = laid_out ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, kCropperWidth, kCropperHeight};
    const cropper_map map = cropper_mapping(r, k.W, k.H);
    const kiv_vec2 pointer = kiv_input_pointer(ctx);
    // The pointer in image pixels, the unit of the crop and of the press snapshot.
    const kiv_vec2 p = {(pointer.x - map.ox) / map.s, (pointer.y - map.oy) / map.s};

    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, id);
    kiv_cropper_state* st = kiv_kit_state_of<kiv_cropper_state>(ctx, id);
    int32_t hover = CROP_NONE;
    if (in.hovered && laid_out) {
        const kiv_rect screen = {map.ox + map.s * c->x, map.oy + map.s * c->y, map.s * c->w, map.s * c->h};
        hover = cropper_hit(screen, pointer, o.round != 0);
    }
    const bool held = kiv_kit_active(ctx) == id && kiv_input_button_down(ctx, 0);
    // Only the press frame picks a mode, so a drag keeps its handle while the pointer crosses
    // others.
    if (held && kiv_input_button_pressed(ctx, 0) && hover != CROP_NONE) {
        st->mode = hover;
        // A new rectangle starts inside the image, even from the margin around it.
        st->press_x = hover == CROP_NEW ? kiv_clampf(p.x, 0.0f, k.W) : p.x;
        st->press_y = hover == CROP_NEW ? kiv_clampf(p.y, 0.0f, k.H) : p.y;
        // The starting rectangle that cropper_drag measures from for the rest of the drag.
        st->rect_x = c->x;
        st->rect_y = c->y;
        st->rect_w = c->w;
        st->rect_h = c->h;
    }
    if (!held) st->mode = CROP_NONE;
    // Runs on the press frame too. A press outside the crop therefore replaces it at once with a
    // rectangle of the minimum side, growing right and down from the press point until the pointer
    // moves.
    if (st->mode != CROP_NONE) *c = cropper_drag(k, *st, p);

    if (kiv_kit_has_focus(ctx, id)) {
        const float step = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? 10.0f : 1.0f;
        // Presses of opposite keys cancel out. The nudge may leave the image here; the clamps
        // below bring it back.
        c->x += step * (float)(kiv_kit_key_take(ctx, KIV_KEY_RIGHT) - kiv_kit_key_take(ctx, KIV_KEY_LEFT));
        c->y += step * (float)(kiv_kit_key_take(ctx, KIV_KEY_DOWN) - kiv_kit_key_take(ctx, KIV_KEY_UP));
    }
    // The size is settled before the position because the position limits depend on it. These
    // clamps run on each call, so they also correct a rectangle the caller passed in.
    c->w = kiv_clampf(c->w, k.m, k.W);
    c->h = kiv_clampf(c->h, k.m, k.H);
    c->x = kiv_clampf(c->x, 0.0f, k.W - c->w);
    c->y = kiv_clampf(c->y, 0.0f, k.H - c->h);

    kiv_anim_smooth(ctx, &st->grid_fade, st->mode != CROP_NONE ? 1.0f : 0.0f, kCropperGridK);
    // A running drag keeps its own cursor, whatever handle the pointer is passing over.
    const int32_t cursor = cropper_cursor(st->mode != CROP_NONE ? st->mode : hover);
    if (cursor >= 0) kiv_kit_cursor(ctx, id, false, true, cursor);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const int32_t index = kiv_kit_box(
        ctx, id,
        {.align_self = KIV_ALIGN_STRETCH,
         .width = o.width.mode == 0 ? kiv_grow : o.width,
         .height = o.height.mode == 0 ? kiv_fixed(kCropperHeight) : o.height,
         .fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                      0.04f)
                      : 0xFF1B1818u, // rgb(24, 24, 27)
         .radius = kiv_kit_metrics(ctx).radius_control,
         .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    // The draw callback gets this frame's values through the record, including a copy of the crop,
    // and so does not read the caller's rectangle.
    kiv_cropper_data* d = kiv_frame_record<kiv_cropper_data>(ctx);
    d->texture = texture;
    d->image_w = k.W;
    d->image_h = k.H;
    d->crop = *c;
    d->round = o.round ? 1 : 0;
    d->grid_fade = st->grid_fade;
    kiv_item_attach_draw(ctx, index, kiv_cropper_draw, d, false);
    kiv_kit_focus_ring_over(ctx, index, in.focus_visible ? 1.0f : 0.0f);
    kiv_kit_set_last(ctx, id, index);
    return memcmp(&entry, c, sizeof entry) != 0 ? 1 : 0;
}

// Darkens outer except for inner, with four bands around it and, for a radius, a filled fan in
// each corner.
void kiv_draw_crop_mask(kiv_ctx* ctx, kiv_rect outer, kiv_rect inner, float radius, kiv_color color) {
    const float sc = ctx->scale > 0.0f ? ctx->scale : 1.0f;
    // Edges snap to device pixels so that neighbouring bands meet without a seam. At scale 1.5 an
    // edge at 10.3 becomes 15 / 1.5 = 10.
    const float l = roundf(inner.x * sc) / sc, t = roundf(inner.y * sc) / sc;
    const float r = roundf((inner.x + inner.w) * sc) / sc, b = roundf((inner.y + inner.h) * sc) / sc;
    const float outer_r = outer.x + outer.w, outer_b = outer.y + outer.h;
    // The top and bottom bands take the full width and the side bands only the height between
    // them. Overlap would show, because a translucent colour drawn twice is darker.
    const kiv_rect bands[4] = {
        {outer.x, outer.y, outer.w, kiv_non_negative(t - outer.y)},
        {outer.x, b, outer.w, kiv_non_negative(outer_b - b)},
        {outer.x, t, kiv_non_negative(l - outer.x), kiv_non_negative(b - t)},
        {r, t, kiv_non_negative(outer_r - r), kiv_non_negative(b - t)},
    };
    for (const kiv_rect& band : bands)
        if (band.w > 0.0f && band.h > 0.0f) kiv_draw_rect(ctx, band, nullptr, color);
    // A radius past half the side would make the corners cross.
    const float rad = fminf(radius, 0.5f * fminf(r - l, b - t));
    if (!(rad > 0.5f)) return;
    struct corner {
        float x, y, sx, sy; // the square corner and the way into the rectangle
    };
    const corner corners[4] = {{l, t, 1.0f, 1.0f}, {r, t, -1.0f, 1.0f}, {r, b, -1.0f, -1.0f}, {l, b, 1.0f, -1.0f}};
    constexpr int32_t kFanPoints = 13; // a quarter circle in steps of pi / 24
    for (const corner& k : corners) {
        // The arc's centre lies one radius inside the corner along both axes.
        const kiv_vec2 centre = {k.x + k.sx * rad, k.y + k.sy * rad};
        kiv_vec2 prev = {};
        for (int32_t i = 0; i < kFanPoints; i++) {
            const float angle = (float)i * kiv_pi / 24.0f;
            // Runs from the vertical edge at angle 0 to the horizontal edge at a quarter turn.
            // Each triangle joins the square corner to two neighbouring arc points, so together
            // they fill the area between corner and arc.
            const kiv_vec2 q = {centre.x - k.sx * rad * cosf(angle), centre.y - k.sy * rad * sinf(angle)};
            if (i > 0) kiv_draw_triangle(ctx, kiv_vec2{k.x, k.y}, prev, q, color);
            prev = q;
        }
    }
}

void kiv_cropper_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_cropper_data* d = (const kiv_cropper_data*)data;
    if (!d || !item) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    // Computed from the item's current rectangle, by the same function that maps the pointer in
    // kiv_cropper.
    const cropper_map map = cropper_mapping(r, d->image_w, d->image_h);
    const kiv_rect img = {map.ox, map.oy, map.s * d->image_w, map.s * d->image_h};
    kiv_draw_image_clipped(ctx, d->texture, img.x, img.y, img.w, img.h, r.x, r.y, r.w, r.h,
                           kiv_kit_metrics(ctx).radius_control, 0xFFFFFFFFu);
    const kiv_rect c = {map.ox + map.s * d->crop.x, map.oy + map.s * d->crop.y, map.s * d->crop.w,
                        map.s * d->crop.h};
    // A radius of half the shorter side turns the opening of a square crop into a circle.
    const float half = 0.5f * fminf(c.w, c.h);
    kiv_draw_crop_mask(ctx, img, c, d->round ? half : 0.0f, kCropperDim);
    const float fade = d->grid_fade;
    if (fade > 0.01f) {
        // The fade goes into the alpha byte over white: at 0.5 the alpha is 60.
        const kiv_color line = ((kiv_color)(int32_t)(120.0f * fade) << 24) | 0x00FFFFFFu;
        for (int k = 1; k <= 2; k++) {
            // Lines at one and two thirds, moved back half a pixel so that each is centred on its
            // place.
            kiv_draw_rect(ctx, kiv_rect{c.x + (float)k * c.w / 3.0f - 0.5f, c.y, 1.0f, c.h}, nullptr, line);
            kiv_draw_rect(ctx, kiv_rect{c.x, c.y + (float)k * c.h / 3.0f - 0.5f, c.w, 1.0f}, nullptr, line);
        }
    }
    if (d->round) kiv_draw_circle_stroke(ctx, kiv_vec2{c.x + c.w * 0.5f, c.y + c.h * 0.5f}, half, 1.5f, 0xFFFFFFFFu);
    if (d->round)
        kiv_draw_rect_stroke(ctx, c, nullptr, 0, kCropperRoundBorder, 1.0f);
    else
        kiv_draw_rect_stroke(ctx, c, nullptr, 0, 0xFFFFFFFFu, 1.5f);
    // At 30 % of the shorter side two brackets on one edge do not meet: a crop 40 px wide on
    // screen gets arms of 12 px. From 60 px on they stay at 18.
    const float len = fminf(18.0f, 0.3f * fminf(c.w, c.h));
    cropper_bracket(ctx, c.x, c.y, 1.0f, 1.0f, len);
    cropper_bracket(ctx, c.x + c.w, c.y, -1.0f, 1.0f, len);
    cropper_bracket(ctx, c.x, c.y + c.h, 1.0f, -1.0f, len);
    cropper_bracket(ctx, c.x + c.w, c.y + c.h, -1.0f, -1.0f, len);
    // The marks appear only where cropper_hit offers edge handles, and only when there is space
    // for them between the brackets.
    if (!d->round && c.w > 60.0f && c.h > 60.0f) {
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const float mx = c.x + c.w * 0.5f, my = c.y + c.h * 0.5f;
        kiv_draw_rect(ctx, kiv_rect{mx - 8.0f, c.y - 1.5f, 16.0f, 3.0f}, radii, 0xFFFFFFFFu);
        kiv_draw_rect(ctx, kiv_rect{mx - 8.0f, c.y + c.h - 1.5f, 16.0f, 3.0f}, radii, 0xFFFFFFFFu);
        kiv_draw_rect(ctx, kiv_rect{c.x - 1.5f, my - 8.0f, 3.0f, 16.0f}, radii, 0xFFFFFFFFu);
        kiv_draw_rect(ctx, kiv_rect{c.x + c.w - 1.5f, my - 8.0f, 3.0f, 16.0f}, radii, 0xFFFFFFFFu);
    }
    // The size label fades with the grid, so it shows during a drag and briefly after it.
    if (fade > 0.01f) {
        char text[64];
        // The size in image pixels, rounded to whole numbers, not the size on screen.
        snprintf(text, sizeof text, "%.0f \xc3\x97 %.0f", (double)d->crop.w, (double)d->crop.h);
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
        const float tw = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, text, (int32_t)strlen(text), 0);
        const float pw = tw + 14.0f, ph = 20.0f;
        // The label sits 8 px below the crop but goes no lower than 22 px above the item's bottom.
        // Being 20 px high, it keeps 2 px clear there and may overlap a crop that reaches that far
        // down.
        const float px = c.x + c.w * 0.5f - pw * 0.5f, py = fminf(c.y + c.h + 8.0f, r.y + r.h - 22.0f);
        const float radii[4] = {10.0f, 10.0f, 10.0f, 10.0f};
        kiv_draw_rect(ctx, kiv_rect{px, py, pw, ph}, radii, (kiv_color)(int32_t)(170.0f * fade) << 24);
        kiv_text_draw_aligned_medium(ctx, size, px + 7.0f, py + ph * 0.5f, 0,
                                     ((kiv_color)(int32_t)(255.0f * fade) << 24) | 0x00FFFFFFu, text, 0);
    }
}

} // extern "C"
