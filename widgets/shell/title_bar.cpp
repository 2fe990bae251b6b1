// The title bar of a window drawn with the toolkit's own frame: a 40-pixel caption row
// with the app's icon and title, the host's own caption content, and the minimise,
// maximise or restore, and close buttons. It asks the host through the window-state
// hook whether the custom frame is on, sends the buttons' commands through the
// window-command hook, and registers its items in the frame's caption region, from
// which the host answers the system's hit test (kiv_input_caption_hit).
#include "core/input_internal.h" // kiv_caption_region_current
#include "internal.h"

#include <math.h>

namespace {

// Lays out a caption row in two halves: kiv_title_bar_begin opens the row and a growing inner box,
// and kiv_title_bar_end closes the box and places the window buttons after it. What the caller
// adds in between lands in the inner box. The two share a frame record through the shell bars'
// title_bar pointer, and its link to the previous record lets title bars nest, so each begin needs
// its end. Window state is read once in begin, and at most one command is sent in end. Button
// glyphs are drawn later from their own records, aligned to device pixels.
constexpr float kHeight = 40.0f;
constexpr float kButtonWidth = 46.0f;
constexpr float kTitleIconSize = 16.0f;
constexpr float kGlyphSize = 10.0f;   // logical pixels of a caption glyph's box
constexpr float kRestoreOffset = 2.0f; // logical pixels between the restore glyph's squares
// Title bars registered per caption region; a fifth is still laid out but not added to the
// region's items.
constexpr int32_t kCaptionTitleBars = 4;
// The close button's glyph over its red fill: white in a light theme, near-black red
// in a dark one.
constexpr kiv_color kCloseInkLight = 0xFFFFFFFFu;
constexpr kiv_color kCloseInkDark = 0xFF0C0A1Au;

// A length snapped to whole device pixels.
float snap(float v, float s) { return roundf(v * s) / s; }

} // namespace

extern "C" {

void kiv_title_bar_begin(kiv_ctx* ctx, const char* label, const kiv_title_bar_options* options) {
    kiv_title_bar_options o = kiv_kit_options(options);
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_title_bar_record* rec = kiv_frame_record<kiv_title_bar_record>(ctx);
    uint8_t state[2] = {0, 0};
    // A missing hook or a zero result skips all four fields, including the buttons flag that
    // kiv_title_bar_end tests.
    if (ctx->platform.window_state && ctx->platform.window_state(ctx->platform.user, state)) {
        rec->maximised = state[0] ? 1 : 0;
        rec->resizable = state[1] ? 1 : 0;
        rec->buttons = o.no_window_buttons ? 0 : 1;
        rec->inactive = kiv_input_window_focused(ctx) ? 0 : 1;
    }
    // Saved so that kiv_title_bar_end can restore the enclosing title bar.
    rec->previous = bars->title_bar;
    bars->title_bar = rec;

    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_caption_region* region = kiv_caption_region_current(ctx);
    if (region->count < kCaptionTitleBars) region->items[region->count++] = (int32_t)id;

    const int32_t bar = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .align_self = KIV_ALIGN_STRETCH,
                                          .width = kiv_grow,
                                          .height = kiv_fixed(kHeight)});
    if (!o.no_border) kiv_bar_hairline_attach(ctx, bar, false);
    kiv_id_push(ctx, label);

    // The padding sits on this inner box and not on the row, so the buttons reach the row's edge.
    // Growing takes up the free width and pushes them there.
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_STRETCH,
                      .gap = 6.0f,
                      .pad = kiv_pad_xy(8.0f, 0.0f),
                      .width = kiv_grow});

    if (o.icon) {
        const kiv_color ink = kiv_palette_get(ctx, rec->inactive ? KIV_PAL_TEXT_MUTED : KIV_PAL_ACCENT);
        kiv_item* icon = kiv_item_at(ctx, kiv_item_text_font(ctx, o.icon, -1, KIV_FONT_ICON, kTitleIconSize, ink));
        icon->line_height = 1.0f;
        icon->align_self = KIV_ALIGN_CENTER;
    }
    if (o.title) {
        const kiv_color ink = kiv_palette_get(ctx, rec->inactive ? KIV_PAL_TEXT_MUTED : KIV_PAL_FOREGROUND);
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
        kiv_item* title =
            kiv_item_at(ctx, kiv_item_text_medium(ctx, o.title, kiv_label_display_len(o.title), size, ink, 0));
        title->line_height = 1.3f;
        // Adds to the row's own gap, setting the caller's content further from the title.
        kiv_item_spacer(ctx, 6.0f);
    }
}

void kiv_title_bar_end(kiv_ctx* ctx) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    const kiv_title_bar_record* rec = bars->title_bar;
    // Without an open title bar nothing was pushed, so nothing may be popped.
    if (!rec) return;
    // Closes the inner box first; otherwise the buttons would land among the caller's content.
    kiv_item_parent_pop(ctx);
    if (rec->buttons) {
        // Holds one command for the whole row. Later buttons overwrite earlier ones, so close
        // would win, and the hook runs only after all the buttons are built.
        int32_t command = -1;
        if (kiv_window_button(ctx, kiv_subid_title_bar_minimize, KIV_WINDOW_GLYPH_MINIMIZE, rec->inactive))
            command = KIV_WINDOW_MINIMIZE;
        if (rec->resizable) {
            const int32_t glyph = rec->maximised ? KIV_WINDOW_GLYPH_RESTORE : KIV_WINDOW_GLYPH_MAXIMIZE;
            if (kiv_window_button(ctx, kiv_subid_title_bar_maximize, glyph, rec->inactive))
                command = rec->maximised ? KIV_WINDOW_RESTORE : KIV_WINDOW_MAXIMIZE;
            // Must directly follow the maximise button's call, since the last item id changes with
            // the next button. A window that cannot be resized gets neither the button nor this
            // entry.
            kiv_caption_region_current(ctx)->max_button = (int32_t)kiv_last_item_id(ctx);
        }
        if (kiv_window_button(ctx, kiv_subid_title_bar_close, KIV_WINDOW_GLYPH_CLOSE, rec->inactive))
            command = KIV_WINDOW_CLOSE;
        if (command >= 0 && ctx->platform.window_command)
            ctx->platform.window_command(ctx->platform.user, (kiv_window_command)command);
    }
    // Undoes begin in reverse order: the id scope, then the row, then the record.
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    bars->title_bar = rec->previous;
}

// Returns 1 on a click and leaves the command to the caller. The id depends on the current id
// scope, which keeps the buttons of differently labelled title bars apart.
int kiv_window_button(kiv_ctx* ctx, const char* label, int32_t glyph, int inactive) {
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_KEEP_FOCUS | KIV_INTERACT_RELEASE_ONLY);
    // Held counts as well as hovered, so the fill stays while a press is dragged off the button.
    const float fade = kiv_anim_fade(ctx, id, in.hovered || in.held);
    const kiv_color ink = kiv_palette_get(ctx, inactive ? KIV_PAL_TEXT_MUTED : KIV_PAL_FOREGROUND);

    const int32_t index =
        kiv_kit_box(ctx, id, {.width = kiv_fixed(kButtonWidth), .height = kiv_fixed(kHeight), .flags = KIV_ITEM_HIT});
    kiv_item* it = kiv_item_at(ctx, index);
    kiv_window_glyph* look = kiv_frame_record<kiv_window_glyph>(ctx);
    look->glyph = glyph;
    if (glyph == KIV_WINDOW_GLYPH_CLOSE) {
        // Pressing thins the red, so a fade of 0.5 gives alpha 0.4 while held; the other buttons
        // switch to the pressed colour instead. The glyph's ink follows the same fade to stay
        // readable on the red.
        it->bg_color = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_DANGER), in.held ? 0.8f * fade : fade);
        look->color = kiv_color_mix(ink, kiv_theme_dark(ctx) == 1 ? kCloseInkDark : kCloseInkLight, fade);
    } else {
        it->bg_color = kiv_color_scale_alpha(kiv_palette_get(ctx, in.held ? KIV_PAL_PRESSED : KIV_PAL_HOVER), fade);
        look->color = ink;
    }
    kiv_item_attach_draw(ctx, index, kiv_window_glyph_draw, look, false);
    kiv_kit_set_last(ctx, id, index);
    return in.clicked ? 1 : 0;
}

void kiv_window_glyph_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_window_glyph* look = (const kiv_window_glyph*)data;
    const float s = kiv_ctx_scale(ctx);
    // Stroke width is a whole number of device pixels, at least one, given in logical units: a
    // scale of 2.5 gives 2 / 2.5 = 0.8, and 0.75 gives 1 / 0.75, about 1.33.
    const float t = fmaxf(1.0f, floorf(s)) / s;
    const float g = snap(kGlyphSize, s);
    // Centres the glyph and then snaps its corner, so that straight strokes start on pixel edges.
    // In a 46 by 40 button the offsets are 18 and 15 before snapping.
    const float x0 = snap(item->x + (item->w - g) * 0.5f, s);
    const float y0 = snap(item->y + (item->h - g) * 0.5f, s);
    switch (look->glyph) {
    case KIV_WINDOW_GLYPH_MINIMIZE:
        kiv_draw_rect(ctx, kiv_rect{x0, snap(y0 + g * 0.5f, s), g, t}, nullptr, look->color);
        return;
    case KIV_WINDOW_GLYPH_MAXIMIZE:
        kiv_draw_square_outline(ctx, x0, y0, g, t, look->color);
        return;
    case KIV_WINDOW_GLYPH_RESTORE: {
        // At scale 1 the front square is 8 wide and starts 2 below the top left corner. The one
        // behind is shifted 2 to the right and shows only its top and right edges.
        const float o = snap(kRestoreOffset, s);
        kiv_draw_rect(ctx, kiv_rect{x0 + o, y0, g - o, t}, nullptr, look->color);
        kiv_draw_rect(ctx, kiv_rect{x0 + g - t, y0, t, g - o}, nullptr, look->color);
        kiv_draw_square_outline(ctx, x0, y0 + o, g - o, t, look->color);
        return;
    }
    case KIV_WINDOW_GLYPH_CLOSE:
        kiv_draw_line(ctx, kiv_vec2{x0, y0}, kiv_vec2{x0 + g, y0 + g}, t, look->color);
        kiv_draw_line(ctx, kiv_vec2{x0 + g, y0}, kiv_vec2{x0, y0 + g}, t, look->color);
        return;
    default:
        return;
    }
}

void kiv_draw_square_outline(kiv_ctx* ctx, float x, float y, float side, float thickness, kiv_color color) {
    color = kiv_color_resolve(ctx, color);
    // Tested after resolving, because a colour token's own top byte need not be the final alpha.
    // The negated comparisons also stop NaN sizes.
    if ((color >> 24) == 0 || !(side > 0.0f) || !(thickness > 0.0f)) return;
    kiv_draw_rect(ctx, kiv_rect{x, y, side, thickness}, nullptr, color);
    // All four edges lie inside the square: with side 10 and thickness 1, the bottom one starts at
    // y + 9.
    kiv_draw_rect(ctx, kiv_rect{x, y + side - thickness, side, thickness}, nullptr, color);
    kiv_draw_rect(ctx, kiv_rect{x, y, thickness, side}, nullptr, color);
    kiv_draw_rect(ctx, kiv_rect{x + side - thickness, y, thickness, side}, nullptr, color);
}

} // extern "C"
