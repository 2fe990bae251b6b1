// Widgets that files are dropped on: the dropzone (a dashed area that lights up under a
// drag, takes the files its accept list names and says how many it added) and the
// image input (a round avatar that takes one dropped image as its texture).
#include "widgets/kit.h"

#include <math.h>

namespace {

// Both widgets run the same steps in a frame: they read input, test the drop and the drag against
// the rectangle the id had last, ease the state block, and push items coloured from it. What the
// draw callbacks need is copied into a frame record, because they run with just the item and that
// pointer. The drop has to be taken before the items are built, so that the message or the new
// picture shows in the same frame. A click is reported as -1 and opens nothing here; the caller
// acts on it.
constexpr double kDropFeedbackTime = 2.2;  // s the message after a drop stays
constexpr float kDropWakeMargin = 0.01f;   // s past the message's end, so the frame that drops it runs
constexpr float kDropzoneHeight = 168.0f, kDropzoneCompactHeight = 64.0f;
constexpr float kDropzonePad = 16.0f;
constexpr float kDropzoneBadge = 44.0f, kDropzoneCompactBadge = 36.0f;
constexpr float kDropzoneIcon = 19.0f, kDropzoneCompactIcon = 16.0f;
constexpr float kDropzoneLiftRise = 4.0f;  // logical pixels the badge rises under a drag
constexpr float kDropLiftPeriod = 0.26f, kDropLiftBounce = 0.12f;
constexpr float kDropzoneDash = 6.0f, kDropzoneGap = 5.0f;
constexpr char kDropzoneIconDefault[] = KIV_ICON_UPLOAD;
constexpr char kDropzoneAcceptedIcon[] = KIV_ICON_CHECK;
constexpr char kDropzoneRefusedIcon[] = KIV_ICON_CIRCLE_ALERT;
// Read by kiv_accept_match, which ignores case, so "PHOTO.JPG" matches "jpg".
constexpr char kImageInputTypes[] = "png;jpg;jpeg;bmp;gif;tga";
constexpr float kImageInputSize = 88.0f;
constexpr float kImagePopFrom = 0.9f;
constexpr float kImagePopPeriod = 0.4f, kImagePopBounce = 0.3f;
constexpr float kImageBadgeLeast = 24.0f;
// Shown in the small corner badge; kImageUploadIcon is the one drawn over the veil.
constexpr char kImageCameraIcon[] = KIV_ICON_PENCIL;
constexpr char kImageUploadIcon[] = KIV_ICON_CAMERA;

// The id's last rectangle, zeros before it has one.
kiv_rect last_rect(kiv_ctx* ctx, uint32_t id) {
    // With zero width neither the drag test nor kiv_drop_take_files can succeed, so a widget
    // without a rectangle yet takes no files.
    return kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
}

// Files are being dragged over the window at a point inside the rectangle.
bool drag_over(kiv_ctx* ctx, kiv_rect r) {
    if (kiv_is_disabled(ctx) || !kiv_input_dragging_over(ctx)) return false;
    const kiv_vec2 p = ctx->input.drag_pos;
    // The right and bottom edges are left out, as in kiv_drop_take_files, so the area that lights
    // up is the area that takes the drop, and a point on a shared edge belongs to one neighbour.
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// The hover and drag amounts of both widgets.
void drop_fades(kiv_ctx* ctx, float* hover, float* drag, bool hovered, bool dragged) {
    kiv_anim_smooth(ctx, hover, hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    kiv_anim_smooth(ctx, drag, dragged ? 1.0f : 0.0f, kiv_smooth_select);
}

// The message after a drop outranks the drag prompt, which outranks the caller's title. Refused
// files are mentioned just when none was accepted: 3 accepted and 1 refused reads "3 files added".
// The description line stays the same throughout.
void dropzone_texts(kiv_ctx* ctx, const kiv_dropzone_options& o, const kiv_dropzone_state* st, bool feedback,
                    bool dragged) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const char* title = o.title ? o.title : "Drop files here";
    if (feedback && st->accepted > 0)
        title = kiv_arena_printf(ctx, "%u file%s added", st->accepted, st->accepted == 1 ? "" : "s");
    else if (feedback)
        title = "That file type is not supported";
    else if (dragged)
        title = "Release to add";
    kiv_kit_text(ctx, title,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.35f});
    kiv_kit_text(ctx, o.description ? o.description : "or click to browse",
                 {.size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.35f});
}

} // namespace

extern "C" {

// Returns the number of files accepted in this frame, -1 for a click, or 0. The accepted count
// comes first, so a click in the same frame cannot hide a drop.
int32_t kiv_dropzone(kiv_ctx* ctx, const char* label, const kiv_dropzone_options* options) {
    if (!ctx) return 0;
    const kiv_dropzone_options o = kiv_kit_options(options);
    const bool compact = o.compact != 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_dropzone_state>(ctx, id);
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    const kiv_rect r = last_rect(ctx, id);
    const double now = kiv_ctx_time(ctx);

    // Must start at 0, since kiv_drop_take_files adds to it rather than setting it.
    int32_t rejected = 0;
    const int32_t accepted = kiv_drop_take_files(ctx, r, o.accept, &rejected);
    // A drop of nothing but refused files has to start the message too, so both counts are tested.
    if (accepted != 0 || rejected != 0) {
        st->feedback_time = now;
        st->accepted = (uint32_t)accepted;
        st->rejected = (uint32_t)rejected;
    }
    const bool dragged = drag_over(ctx, r);
    drop_fades(ctx, &st->hover, &st->drag, in.hovered, dragged);
    // The spring chases the eased drag amount, so it has to come after drop_fades has moved it.
    kiv_anim_spring(ctx, &st->lift, st->drag, kDropLiftPeriod, kDropLiftBounce);
    const double since = now - st->feedback_time;
    // A feedback_time of 0 means no drop yet; without that test a new zone would show a message
    // during the first 2.2 s of the clock.
    const bool feedback = st->feedback_time != 0.0 && since < kDropFeedbackTime;
    // Nothing else need cause a frame once the pointer rests, and the message would then stay on
    // screen. At 0.7 s after the drop this asks for a wake in 1.51 s.
    if (feedback) kiv_ctx_request_wake(ctx, (float)(kDropFeedbackTime - since) + kDropWakeMargin);

    const kiv_color a = kiv_kit_accent_or_foreground(ctx);
    const float tint = kiv_theme_dark(ctx) == 1 ? 0.12f : 0.06f;
    const kiv_color fill =
        kiv_color_mix(kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), 0.7f * st->hover),
                      kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), a, tint), st->drag);
    // A FIT width is replaced by grow. The caller's height counts when it is above 0 and the zone
    // is not compact.
    const int32_t zone = kiv_kit_box_open(ctx, id,
                                          {.dir = compact ? KIV_ROW : KIV_COLUMN,
                                           .align = KIV_ALIGN_CENTER,
                                           .justify = KIV_JUSTIFY_CENTER,
                                           .gap = compact ? 12.0f : 10.0f,
                                           .pad = kiv_pad_all(kDropzonePad),
                                           .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow,
                                           .height = kiv_fixed(compact ? kDropzoneCompactHeight
                                                                       : (o.height > 0.0f ? o.height : kDropzoneHeight)),
                                           .fill = fill,
                                           .radius = kiv_kit_metrics(ctx).radius_control,
                                           .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, disabled, in.hovered, KIV_CURSOR_HAND);
    // An item has one draw slot, so the focus ring takes the place of the dashed outline instead
    // of joining it.
    if (in.focus_visible) {
        kiv_item_attach_draw(ctx, zone, kiv_focus_ring_cb, nullptr, true);
    } else {
        auto* f = kiv_frame_record<kiv_dropzone_frame>(ctx);
        const kiv_color rest = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                                             kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.5f * kiv_clamp01(st->hover));
        f->outline = kiv_color_mix(rest, a, st->drag);
        f->drag = st->drag;
        kiv_item_attach_draw(ctx, zone, kiv_dropzone_draw, f, false);
    }

    const float side = compact ? kDropzoneCompactBadge : kDropzoneBadge;
    // Keeps the colour and cuts its alpha to 16%: an alpha of 255 becomes 41.
    const kiv_color faint_a = (a & 0x00FFFFFFu) | ((uint32_t)lroundf(0.16f * (float)(a >> 24)) << 24);
    const int32_t badge = kiv_kit_box_open(ctx, 0,
                                           {.dir = KIV_STACK,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .align_self = KIV_ALIGN_NATURAL,
                                            .width = kiv_fixed(side),
                                            .height = kiv_fixed(side),
                                            .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                                                                  faint_a, st->drag),
                                            .border = 1.0f,
                                            .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = side * 0.5f});
    // Negative is up: a lift of 1 raises the badge by 4 pixels.
    kiv_item_at(ctx, badge)->offset_y = -kDropzoneLiftRise * st->lift.position;
    const float icon_size = compact ? kDropzoneCompactIcon : kDropzoneIcon;
    if (feedback) {
        // Agrees with dropzone_texts: one accepted file is enough for the check, and the alert
        // needs refusals alone.
        const bool good = st->accepted > 0 || st->rejected == 0;
        kiv_icon_crossfade(ctx, id ^ kiv_salt_widget_glyph_fade, good ? kDropzoneAcceptedIcon : kDropzoneRefusedIcon,
                           icon_size, kiv_palette_get(ctx, good ? KIV_PAL_SUCCESS : KIV_PAL_DANGER));
    } else {
        // The same id as in the feedback branch, so the glyph fades between the message and the
        // resting icon.
        kiv_icon_crossfade(ctx, id ^ kiv_salt_widget_glyph_fade, o.icon ? o.icon : kDropzoneIconDefault, icon_size,
                           kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), a, st->drag));
    }
    kiv_item_parent_pop(ctx);

    // In the row the texts fill the space beside the badge and start at its edge; in the column
    // they are centred under it.
    if (compact)
        kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_START, .gap = 2.0f, .width = kiv_grow});
    else
        kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_CENTER, .gap = 2.0f});
    dropzone_texts(ctx, o, st, feedback, dragged);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);

    kiv_kit_set_last(ctx, id, zone);
    if (accepted > 0) return accepted;
    return in.clicked && !disabled ? -1 : 0;
}

void kiv_dropzone_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* f = (const kiv_dropzone_frame*)data;
    if (!f) return;
    // The line thickens from 1.25 to 1.75 as the drag amount goes from 0 to 1.
    kiv_draw_rect_dashed(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii[0], f->outline,
                         1.25f + 0.5f * f->drag, kDropzoneDash, kDropzoneGap);
}

// Returns 1 when *texture was replaced, -1 for a click, or 0. The old texture is destroyed on
// replacement, so the caller must not go on using a copy of the old handle. With a null `texture`
// a drop is still claimed, but nothing is loaded.
int32_t kiv_image_input(kiv_ctx* ctx, const char* label, const char* name, uint64_t* texture, float size) {
    if (!ctx) return 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    bool created = false;
    auto* st = kiv_kit_state_of<kiv_image_input_state>(ctx, id, &created);
    // The item's scale is read from this spring, so a new block has to start at the resting value
    // of 1.
    if (created) st->pop = kiv_spring{1.0f, 0.0f};
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    const kiv_rect r = last_rect(ctx, id);

    int32_t result = 0;
    int32_t rejected = 0;
    // The drop is taken (and so consumed) even when it holds no image that loads.
    if (kiv_drop_take_files(ctx, r, kImageInputTypes, &rejected) > 0 && texture) {
        // Just one file is used, however many were accepted. The path is read after the claim and
        // relies on an accepted file standing at index 0.
        const uint64_t loaded = kiv_texture_load_file(ctx, kiv_input_drop_path(ctx, 0), nullptr, nullptr);
        // A file that cannot be opened or decoded gives 0, and the old picture stays; it is
        // destroyed only once its replacement exists.
        if (loaded != 0) {
            if (*texture != 0) kiv_texture_destroy(ctx, *texture);
            *texture = loaded;
            // The avatar drops to 0.9 of its size and springs back to 1.
            st->pop.position = kImagePopFrom;
            result = 1;
        }
    }
    const bool dragged = drag_over(ctx, r);
    // A drag counts as hover as well, so the veil and its icon appear under dragged files even
    // when the pointer is not reported as hovering.
    drop_fades(ctx, &st->hover, &st->drag, dragged || in.hovered, dragged);
    kiv_anim_spring_unit(ctx, &st->pop, kImagePopPeriod, kImagePopBounce);

    const float s = size > 0.0f ? size : kImageInputSize;
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_STACK,
                                            .align_self = KIV_ALIGN_NATURAL,
                                            .width = kiv_fixed(s),
                                            .height = kiv_fixed(s),
                                            .radius = s * 0.5f,
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item_at(ctx, index)->scale = st->pop.position;
    kiv_kit_cursor(ctx, id, disabled, in.hovered, KIV_CURSOR_HAND);
    // The one draw slot goes to the focus ring here, so the veil and the drag ring are not drawn
    // while focus is visible.
    if (in.focus_visible) {
        kiv_item_attach_draw(ctx, index, kiv_focus_ring_cb, nullptr, true);
    } else {
        auto* f = kiv_frame_record<kiv_image_input_frame>(ctx);
        f->hover = st->hover;
        f->overlay = 0xFF000000u;
        f->ring = kiv_kit_accent_or_foreground(ctx);
        f->drag = st->drag;
        // Drawn late, so the veil lies over the avatar pushed below and not beneath it.
        kiv_item_attach_draw(ctx, index, kiv_image_input_draw, f, true);
    }

    kiv_item_parent_push(ctx, kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, s, s));
    kiv_avatar_options avatar;
    // Cleared so that the options not set here are zero rather than stack garbage.
    memset(&avatar, 0, sizeof avatar);
    avatar.size = s;
    avatar.image = texture ? *texture : 0;
    kiv_avatar(ctx, name, &avatar);
    kiv_item_parent_pop(ctx);

    // At the default size of 88 the badge is 26.4 wide; at 64 the share would be 19.2, so the
    // minimum of 24 applies.
    const float b = fmaxf(kImageBadgeLeast, 0.3f * s);
    // The added 2 lets the badge reach 2 pixels past the right and bottom edges.
    const int32_t badge = kiv_item_push_overlay_anon(ctx, s - b + 2.0f, s - b + 2.0f, b, b);
    kiv_kit_box_apply(ctx, badge,
                      {.dir = KIV_STACK,
                       .align = KIV_ALIGN_CENTER,
                       .justify = KIV_JUSTIFY_CENTER,
                       .width = kiv_fixed(b),
                       .height = kiv_fixed(b),
                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                       .border = 1.0f,
                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                       .radius = b * 0.5f});
    kiv_item* badge_item = kiv_item_at(ctx, badge);
    badge_item->elevation = 1;
    badge_item->elevation_strength = 1.0f;
    kiv_item_parent_push(ctx, badge);
    kiv_kit_text(ctx, kImageCameraIcon,
                 {.font = KIV_FONT_ICON,
                  .size = 0.46f * b,
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.0f,
                  .align_self = KIV_ALIGN_CENTER});
    // Closes the badge; the next pop closes the box opened for the whole input.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);

    kiv_kit_set_last(ctx, id, index);
    return in.clicked && !disabled ? -1 : result;
}

void kiv_image_input_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* f = (const kiv_image_input_frame*)data;
    if (!f) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    if (f->hover > 0.01f) {
        const float radius = r.w * 0.5f;
        const float radii[4] = {radius, radius, radius, radius};
        // The veil reaches 45%: full hover gives an alpha of 115. It replaces the alpha byte of
        // `overlay`, of which just the colour is used.
        const uint32_t veil = (uint32_t)lroundf(0.45f * f->hover * 255.0f);
        kiv_draw_rect(ctx, r, radii, (f->overlay & 0x00FFFFFFu) | (veil << 24));
        // Clamped because a hover above 1 would carry past the alpha byte when shifted.
        const uint32_t white = (uint32_t)lroundf(kiv_clamp01(f->hover) * 255.0f);
        kiv_text_draw_icon(ctx, kImageUploadIcon, r, 0.26f * r.w, 0x00FFFFFFu | (white << 24));
    }
    if (f->drag > 0.01f) {
        // The ring stands 4 pixels outside the avatar, so its radius grows by the same 4 to stay
        // concentric: 48 for a width of 88.
        const float radius = r.w * 0.5f + 4.0f;
        const float radii[4] = {radius, radius, radius, radius};
        kiv_draw_rect_stroke(ctx, kiv_rect{r.x - 4.0f, r.y - 4.0f, r.w + 8.0f, r.h + 8.0f}, radii, 0,
                             kiv_color_scale_alpha(f->ring, f->drag), 2.0f);
    }
}

} // extern "C"
