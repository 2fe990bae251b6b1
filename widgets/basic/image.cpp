// Four small widgets: an image drawn from a texture in a rounded, tinted rectangle; a
// star rating whose stars pop when clicked; a breadcrumb trail of clickable segments;
// and a muted section heading that lines up with navigation entries.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kImageSide = 64.0f;   // logical px of a side whose rule is fit
// Stands in for the caller's tint in kiv_image through kiv_widget_color.
constexpr kiv_color kOpaqueWhite = 0xFFFFFFFFu;
constexpr int32_t kDefaultStars = 5;
// Sizes the spring array in rating_state. kiv_rating clamps its count to this, so a star index
// never runs past the array.
constexpr int32_t kMaxStars = 16;
constexpr float kStarSide = 22.0f;    // logical px
constexpr float kPopVelocity = 6.0f;  // scale units per second given to a clicked star
constexpr float kPopPeriod = 0.35f;   // seconds
constexpr float kPopBounce = 0.45f;
constexpr const char* kSeparatorGlyph = KIV_ICON_CHEVRON_RIGHT;
constexpr float kNavPadLeft = 10.0f;  // the nav items' left padding

// Carries the texture and the resolved tint from kiv_image to kiv_image_draw, which runs later
// with only the item and this pointer.
struct image_record {
    uint64_t texture;
    kiv_color tint;
};

// Kept across frames under the rating's id, one spring per possible star, so a pop goes on after
// the frame of its click.
struct rating_state {
    uint32_t reserved;
    kiv_spring scale[kMaxStars];
};

// One star's look for this frame, filled in by kiv_rating once all clicks are handled and read by
// kiv_rating_star_draw.
struct star_record {
    float filled;  // 1 or 0
    float preview; // 1 while the pointer previews a rating that includes the star
    float scale;
};

kiv_color star_amber() { return kiv_color_oklch(0.8f, 0.16f, 80.0f); }

// One segment of a breadcrumb that leads back; true when clicked.
bool crumb(kiv_ctx* ctx, const char* label) {
    if (!label) label = "";
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction ia;
    kiv_kit_interact(&ia, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    const float fade = kiv_anim_fade(ctx, id, ia.hovered);
    const kiv_color color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), fade);
    const int32_t index = kiv_item_text_font(ctx, label, kiv_label_display_len(label), KIV_FONT_REGULAR,
                                             kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body), color);
    // The text item becomes the click target itself: it takes the id that kiv_kit_interact was
    // asked about above, plus the hit and clickable flags.
    kiv_item* it = kiv_item_at(ctx, index);
    it->id = (int32_t)id;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->line_height = 1.3f;
    if (ia.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_cursor(ctx, id, false, ia.hovered, KIV_CURSOR_HAND);
    return ia.clicked != 0;
}

} // namespace

extern "C" {

// The box has no child to take a size from, so a side whose rule is fit gets a fixed 64 px
// instead. The rounding travels on the item and the texture and tint in the record.
void kiv_image(kiv_ctx* ctx, uint64_t texture, const kiv_image_options* options) {
    kiv_image_options o = kiv_kit_options(options);
    const int32_t index = kiv_kit_box(ctx, 0,
                                      {.align_self = KIV_ALIGN_NATURAL,
                                       .width = o.width.mode == KIV_SIZE_FIT ? kiv_fixed(kImageSide) : o.width,
                                       .height = o.height.mode == KIV_SIZE_FIT ? kiv_fixed(kImageSide) : o.height,
                                       .radius = o.radius});
    image_record* record = kiv_frame_record<image_record>(ctx);
    record->texture = texture;
    record->tint = kiv_widget_color(ctx, o.tint, kOpaqueWhite);
    kiv_item_attach_draw(ctx, index, kiv_image_draw, record, false);
}

void kiv_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const image_record* record = (const image_record*)data;
    // The negated comparisons also turn away a NaN size, which a plain <= 0 test would let
    // through.
    if (!record || record->texture == 0 || !(item->w > 0.0f) || !(item->h > 0.0f)) return;
    // kiv_draw_box is given a centre and half extents in device pixels. With x = 10, w = 64 and a
    // scale of 2, the centre lies at 84 and the half width is 64; the radii are scaled to match.
    const float s = ctx->scale;
    float radii[4];
    for (int i = 0; i < 4; i++) radii[i] = item->radii[i] * s;
    const kiv_color tint[4] = {record->tint, record->tint, record->tint, record->tint};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The box takes the transform, clips, culls, caps the radii at half the smaller
    // side and fades the colours by the transform's opacity.
    kiv_draw_box(ctx, (item->x + item->w * 0.5f) * s, (item->y + item->h * 0.5f) * s, item->w * 0.5f * s,
                 item->h * 0.5f * s, 0.0f, radii, 0.0f, KIV_VERTEX_MODE_IMAGE, tint, record->tint, record->texture, uv);
}

// Answers 1 in a frame where a click changed *value, else 0. A null value builds nothing.
int kiv_rating(kiv_ctx* ctx, const char* label, int* value, int count) {
    if (!value) return 0;
    // A count of 0 or less gives 5 stars, and 20 gives 16.
    const int32_t n = count <= 0 ? kDefaultStars : (count > kMaxStars ? kMaxStars : count);
    const uint32_t id = kiv_id_hash(ctx, label);
    rating_state* st = kiv_kit_state_of<rating_state>(ctx, id);
    kiv_kit_box_open(ctx, id, {.dir = KIV_ROW, .align_self = KIV_ALIGN_NATURAL, .gap = 2.0f});

    int result = 0;
    int32_t hover = -1;
    // Input for the whole row is read before any star is built. Stars left of the pointer need the
    // hover index, and all need the new value, so a single pass would draw the earlier ones from
    // stale data.
    for (int32_t i = 0; i < n; i++) {
        kiv_interaction ia;
        kiv_kit_interact(&ia, ctx, kiv_sub_id(id, i), false, 0);
        if (ia.hovered) {
            kiv_kit_cursor(ctx, kiv_sub_id(id, i), false, true, KIV_CURSOR_HAND);
            hover = i;
        }
        // Clicking the star that equals the rating clears it: at 3, the third star (i = 2) gives
        // 0, while the fourth gives 4.
        if (ia.clicked) {
            *value = *value == i + 1 ? 0 : i + 1;
            st->scale[i].velocity = kPopVelocity;
            result = 1;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        kiv_spring* spring = &st->scale[i];
        // A spring with both position and velocity at zero counts as not yet started and is put at
        // full size; otherwise the star would begin at scale 0.
        if (spring->position == 0.0f && spring->velocity == 0.0f) spring->position = 1.0f;
        const float scale = kiv_anim_spring_unit(ctx, spring, kPopPeriod, kPopBounce);
        const uint32_t star = kiv_sub_id(id, i);
        const int32_t index =
            kiv_kit_box(ctx, star, {.width = kiv_fixed(kStarSide), .height = kiv_fixed(kStarSide), .flags = KIV_ITEM_HIT});
        star_record* record = kiv_frame_record<star_record>(ctx);
        // A value of 3 fills stars 0 to 2.
        record->filled = i < *value ? 1.0f : 0.0f;
        // With no star hovered, hover is -1 and no index passes the test.
        record->preview = i <= hover ? 1.0f : 0.0f;
        record->scale = scale;
        kiv_item_attach_draw(ctx, index, kiv_rating_star_draw, record, false);
    }
    kiv_item_parent_pop(ctx);
    return result;
}

void kiv_rating_star_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const star_record* record = (const star_record*)data;
    if (!record) return;
    const float cx = item->x + item->w * 0.5f;
    // A five-pointed star reaches a full radius up but only about 0.81 of it down, so the half
    // pixel brings the shape nearer the middle of its box.
    const float cy = item->y + item->h * 0.5f + 0.5f;
    // At 22 px and scale 1 the tips lie 10.34 px from the centre and the notches about 4.65 px.
    const float outer = 0.47f * item->w * record->scale;
    const float inner = 0.45f * outer;
    const kiv_color amber = star_amber();
    // A filled star ignores the preview, so hovering below the current rating dims nothing.
    const kiv_color color = record->filled > 0.0f
                                ? amber
                                : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TRACK), kiv_color_scale_alpha(amber, 0.7f),
                                                record->preview);
    // Ten points from the top, outer and inner in turn, 36 degrees apart.
    kiv_mesh_vertex fan[11];
    kiv_vec2 outline[10];
    // Vertex 0 is the centre and the rim follows from 1. The star is concave, but every rim point
    // is visible from its centre, so a fan fills it exactly.
    fan[0] = kiv_mesh_vertex{cx, cy, color};
    for (int i = 0; i < 10; i++) {
        const float angle = (-90.0f + 36.0f * (float)i) * kiv_pi / 180.0f;
        const float r = (i % 2 == 0) ? outer : inner;
        outline[i] = kiv_vec2{cx + r * cosf(angle), cy + r * sinf(angle)};
        fan[i + 1] = kiv_mesh_vertex{outline[i].x, outline[i].y, color};
    }
    int32_t indices[30];
    // The modulo closes the fan: the last triangle, i = 9, joins rim vertices 10 and 1.
    for (int i = 0; i < 10; i++) {
        indices[i * 3] = 0;
        indices[i * 3 + 1] = i + 1;
        indices[i * 3 + 2] = (i + 1) % 10 + 1;
    }
    kiv_draw_mesh(ctx, fan, 11, indices, 30);
    kiv_draw_polyline(ctx, outline, 10, 1.0f, color, 1);
}

// Answers the index of the segment clicked this frame, or -1. The last label is plain text for the
// current place, so its index is never returned. Null labels or a count of 0 still open and close
// an empty row.
int kiv_breadcrumb(kiv_ctx* ctx, const char* const* labels, int count) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align_self = KIV_ALIGN_NATURAL, .gap = 6.0f});
    int result = -1;
    if (labels && count > 0) {
        // Stops one short of the end, so each separator stands between two segments: three labels
        // give two links and two chevrons.
        for (int i = 0; i + 1 < count; i++) {
            if (crumb(ctx, labels[i])) result = i;
            const int32_t sep = kiv_item_icon(ctx, kSeparatorGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
            if (kiv_item* it = kiv_item_at(ctx, sep)) {
                it->align_self = KIV_ALIGN_CENTER;
                it->line_height = 1.0f;
            }
        }
        const char* current = labels[count - 1];
        const int32_t t = kiv_item_text_medium(ctx, current ? current : "", kiv_label_display_len(current),
                                               kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                               kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
        kiv_item_at(ctx, t)->line_height = 1.3f;
    }
    kiv_item_parent_pop(ctx);
    return result;
}

void kiv_section_heading(kiv_ctx* ctx, const char* text) {
    kiv_kit_box_open(ctx, 0, {.pad = {.top = 14.0f, .bottom = 4.0f, .left = kNavPadLeft}});
    const int32_t t = kiv_item_text_medium(ctx, text ? text : "", -1, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item_at(ctx, t)->line_height = 1.3f;
    kiv_item_parent_pop(ctx);
}

} // extern "C"
