// The emoji picker's grid: the visible rows of its sections, each cell's emoji from
// the shared emoji cache (a placeholder while the frame's rendering budget is spent),
// the headings and the sticky heading of the section at the top of the view.
#include "internal.h"
#include "text/internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// Paints one frame of the grid from a record that it only reads. kiv_emoji_grid_draw registers the
// wheel region, then shows a message or walks the sections downwards from the scrolled top,
// skipping those outside the view. Each visible position in the filter goes to cell, which gets
// its text from kiv_emoji_picker_text and its image from the glyph cache. A heading that has
// scrolled past the top edge is remembered and painted after the cells, so that it covers them.
constexpr float kHeadingSize = 12.0f; // before the text scale
constexpr float kMessageSize = 13.0f;
constexpr float kHeadingInset = 6.0f;
constexpr float kCellRadius = 8.0f;
constexpr float kCellInset = 2.0f;
constexpr float kFocusBorder = 2.0f;
constexpr float kPlaceholderSide = 0.4f;   // of the pitch
constexpr float kPlaceholderAlpha = 0.12f; // of the muted colour's alpha
constexpr float kMaxPixels = 4096.0f;

float draw_heading_of(const kiv_emoji_grid_record* r, int32_t group) {
    // The zero gives search results no heading space and also keeps them from becoming the sticky
    // section.
    return group == kiv_emoji_group_search ? 0.0f : r->heading;
}

float draw_section_height(const kiv_emoji_grid_record* r, const kiv_emoji_section& s) {
    // Rounds up: 17 emoji in 8 columns give (17 + 7) / 8 = 3 rows. The draw loop repeats this
    // formula, and the two must agree or sections would overlap. Columns must be at least 1.
    const int32_t rows = (s.count + r->columns - 1) / r->columns;
    return (float)rows * r->pitch + draw_heading_of(r, s.group);
}

void message(kiv_ctx* ctx, kiv_rect area, const char* text, kiv_color color) {
    const float size = kMessageSize * ctx->theme.live.text_scale;
    kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, size, area.x + area.w / 2.0f, area.y + 0.4f * area.h, 1, color,
                          text, 0);
}

void heading_text(kiv_ctx* ctx, const kiv_emoji_grid_record* r, float x, float top, int32_t group) {
    const float size = kHeadingSize * ctx->theme.live.text_scale;
    const char* name = r->group_names[group];
    // A group without a name draws no text, but its heading height stays reserved in the layout.
    if (!name) return;
    kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, size, x + r->margin + kHeadingInset,
                    top + (r->heading - 1.3f * size) / 2.0f + 2.0f, r->muted, name, -1, 0);
}

void cell(kiv_ctx* ctx, const kiv_emoji_grid_record* r, int32_t index, float x, float y) {
    const float radii[4] = {kCellRadius, kCellRadius, kCellRadius, kCellRadius};
    const kiv_rect square = {x + kCellInset, y + kCellInset, r->pitch - 2.0f * kCellInset,
                             r->pitch - 2.0f * kCellInset};
    // The highlight wins over the hover, so a cell that is both gets a single square with fill and
    // border.
    if (r->show_highlight && index == r->highlight)
        kiv_draw_rect_stroke(ctx, square, radii, r->hover, r->focus, kFocusBorder);
    else if (index == r->hovered)
        kiv_draw_rect(ctx, square, radii, r->hover);
    kiv_emoji_text t;
    kiv_emoji_picker_text(&t, r->emoji, r->recent, r->filter[index], r->tone);
    if (t.length <= 0) return;
    const float inset = (r->pitch - r->cell_size) / 2.0f;
    uint8_t failed = 0;
    // The cache clamps the size; a huge cell size must not overflow on the way there.
    const float pixels = fminf(ceilf(kiv_ctx_scale(ctx) * r->cell_size), kMaxPixels);
    // A negative result has two meanings: with failed set the cell stays without an image,
    // otherwise a placeholder dot stands in.
    const int32_t k = kiv_emoji_glyph(ctx, r->emoji, t.text, t.length, (int32_t)pixels, &failed);
    if (k >= 0) {
        kiv_emoji_cell_draw(ctx, r->emoji, k, kiv_rect{x + inset, y + inset, r->cell_size, r->cell_size}, 1.0f);
    } else if (!failed) {
        const float radius = kPlaceholderSide * r->pitch / 2.0f;
        kiv_draw_circle(ctx, kiv_vec2{x + r->pitch / 2.0f, y + r->pitch / 2.0f}, radius,
                        kiv_color_scale_alpha(r->muted, kPlaceholderAlpha));
    }
}

} // namespace

void kiv_emoji_grid_draw(kiv_ctx* ctx, const kiv_item* item, void* record) {
    const kiv_emoji_grid_record* r = (const kiv_emoji_grid_record*)record;
    const kiv_rect view = {item->x, item->y, item->w, item->h};
    // Registered before the early returns, so the region also exists while a message is shown.
    kiv_input_canvas_region(ctx, r->wheel_id, view);
    if (r->no_font) {
        message(ctx, view, "No emoji font found", r->muted);
        return;
    }
    if (r->section_count == 0) {
        message(ctx, view, r->empty_text, r->muted);
        return;
    }
    kiv_draw_push_clip(ctx, view);
    const float bottom = view.y + view.h;
    float top = view.y - r->scroll;
    int32_t sticky = -1;
    float sticky_bottom = 0.0f;
    for (int32_t i = 0; i < r->section_count; i++) {
        const kiv_emoji_section& s = r->sections[i];
        const float height = draw_section_height(r, s);
        const float section_bottom = top + height;
        // A section that only touches an edge counts as outside. Its height must still be added to
        // top, or the sections after it would be placed too high.
        if (section_bottom <= view.y || top >= bottom) {
            top = section_bottom;
            continue;
        }
        const float heading = draw_heading_of(r, s.group);
        if (heading > 0.0f) {
            if (top >= view.y) heading_text(ctx, r, view.x, top, s.group);
            else if (sticky < 0) {
                // The heading starts above the view, so it is not drawn in place; the section's
                // bottom is kept to limit the band later.
                sticky = i;
                sticky_bottom = section_bottom;
            }
        }
        const float rows_top = top + heading;
        const int32_t rows = (s.count + r->columns - 1) / r->columns;
        // Skips the rows wholly above the view: with view.y 0, rows_top -130 and pitch 40,
        // floor(3.25) gives row 3, which starts at -10. A section starting lower gives a negative
        // row, raised to 0.
        int32_t first = (int32_t)floorf((view.y - rows_top) / r->pitch);
        if (first < 0) first = 0;
        for (int32_t row = first; row < rows; row++) {
            const float y = rows_top + (float)row * r->pitch;
            if (y >= bottom) break;
            for (int32_t column = 0; column < r->columns; column++) {
                const int32_t k = row * r->columns + column;
                if (k >= s.count) break;
                // The index counts through the whole filter, not the section, to match highlight
                // and hovered.
                cell(ctx, r, s.first + k, view.x + r->margin + (float)column * r->pitch, y);
            }
        }
        top = section_bottom;
    }
    if (sticky >= 0) {
        // The band rests at the view's top until its section runs out, then is pushed up: with
        // view.y 0, a section bottom of 20 and a heading of 28 it sits at -8, and the clip cuts
        // the rest.
        const float band = fminf(view.y, sticky_bottom - r->heading);
        const kiv_color fill = item->bg_color ? item->bg_color : kiv_palette_get(ctx, KIV_PAL_SURFACE);
        kiv_draw_rect(ctx, kiv_rect{view.x, band, view.w, r->heading}, nullptr, fill);
        heading_text(ctx, r, view.x, band, r->sections[sticky].group);
    }
    kiv_draw_pop_clip(ctx);
}
