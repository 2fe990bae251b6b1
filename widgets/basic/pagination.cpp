// Pagination and stepper: two small navigation widgets. The pagination shows page
// buttons between previous and next arrows over the caller's zero-based page, with
// ellipses for long lists and a shorter list when its row is narrow; the stepper shows
// the steps of a process as numbered circles with labels and connectors.
#include "widgets/kit.h"

#include <math.h>

namespace {

// Both widgets rebuild their items on every call, and the caller owns the page and the current
// step. kiv_pagination applies the previous arrow, turns the page into a slot list with
// page_slots, draws it through page_button and ellipsis, then applies the next arrow and clamps.
// kiv_stepper sums its label widths, compares the sum with the width recorded for its box, and
// lays out page_step circles joined by connectors. Both choose the narrow layout from a width
// measured earlier, so a resize can show late. page_step leaves each circle's state in a frame
// record, which kiv_stepper_draw_marker paints from.
constexpr const char* kPreviousGlyph = KIV_ICON_CHEVRON_LEFT;
constexpr const char* kNextGlyph = KIV_ICON_CHEVRON_RIGHT;
constexpr const char* kEllipsisGlyph = KIV_ICON_ELLIPSIS;
constexpr int32_t kFullListPages = 7;                  // every page shows up to this count
constexpr float kCompactWidth = 312.0f;                // logical px of row below which the list is compact
constexpr float kDisplayMargin = 32.0f;                // logical px: the guess before a width is measured
constexpr float kPageSide = 32.0f;                     // logical px
constexpr float kEllipsisWidth = 24.0f;                // logical px
// Cannot clash with a page, since the pages put in a list run from 0 to n - 1.
constexpr int32_t kEllipsis = -1;                      // a slot that stands for hidden pages
// The longest list page_slots builds has 7 slots, so this leaves room to spare; add drops whatever
// would not fit.
constexpr int32_t kMaxSlots = 10;

struct slot_list {
    int32_t slots[kMaxSlots];
    int32_t count;
    void add(int32_t s) {
        if (count < kMaxSlots) slots[count++] = s;
    }
};

// The page slots for page p of n pages.
slot_list page_slots(int32_t p, int32_t n, bool compact) {
    slot_list l{};
    const int32_t last = n - 1;
    // Past this point n is at least 8, so the pages near the start and those near the end named
    // below never overlap or repeat.
    if (n <= kFullListPages) {
        for (int32_t k = 0; k < n; k++) l.add(k);
        return l;
    }
    l.add(0);
    // The compact list keeps the first, current and last pages and drops the neighbours, for at
    // most 5 slots. With n = 10, p = 4 gives 0, ellipsis, 4, ellipsis, 9. Pages 1 and n - 2 touch
    // an end, so no ellipsis goes on that side.
    if (compact) {
        if (p <= 0) {
            l.add(kEllipsis);
        } else if (p == 1) {
            l.add(1);
            l.add(kEllipsis);
        } else if (p < n - 2) {
            l.add(kEllipsis);
            l.add(p);
            l.add(kEllipsis);
        } else if (p == n - 2) {
            l.add(kEllipsis);
            l.add(p);
        } else {
            l.add(kEllipsis);
        }
    } else if (p <= 2) {
        // Near the start the list is fixed, so it does not shift while p moves from 0 to 2: with n
        // = 10 it is 0, 1, 2, 3, ellipsis, 9.
        l.add(1);
        l.add(2);
        l.add(3);
        l.add(kEllipsis);
    } else if (p < n - 3) {
        // With n = 10 this covers p = 3 to 6; p = 3 gives 0, ellipsis, 2, 3, 4, ellipsis, 9. An
        // ellipsis may hide a single page, here page 1.
        l.add(kEllipsis);
        l.add(p - 1);
        l.add(p);
        l.add(p + 1);
        l.add(kEllipsis);
    } else {
        // Mirrors the start: with n = 10, p = 7 to 9 all give 0, ellipsis, 6, 7, 8, 9. A page past
        // the end also lands here.
        l.add(kEllipsis);
        l.add(n - 4);
        l.add(n - 3);
        l.add(n - 2);
    }
    l.add(last);
    return l;
}

bool arrow_button(kiv_ctx* ctx, const char* glyph, const char* tooltip, bool disabled) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_DEFAULT;
    b.size = KIV_SIZE_MD;
    b.tooltip = tooltip;
    b.disabled = disabled;
    return kiv_icon_button(ctx, glyph, &b) != 0;
}

void ellipsis(kiv_ctx* ctx) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .align_self = KIV_ALIGN_CENTER,
                      .width = kiv_fixed(kEllipsisWidth)});
    const int32_t icon = kiv_item_icon(ctx, kEllipsisGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    if (kiv_item* g = kiv_item_at(ctx, icon)) {
        g->line_height = 1.0f;
        g->align_self = KIV_ALIGN_CENTER;
    }
    kiv_item_parent_pop(ctx);
}

// Page k's button; true when clicked.
bool page_button(kiv_ctx* ctx, uint32_t base, int32_t k, bool current) {
    // The id comes from the page number and not from the slot, so a page keeps its hover fade when
    // the list shifts around it.
    const uint32_t id = kiv_sub_id(base, k);
    kiv_interaction ia;
    kiv_kit_interact(&ia, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    const float hover = kiv_anim_fade(ctx, id, ia.hovered);
    // Interaction is read before the box is made because the fill needs the hover fade. The radius
    // stops at 16, half of kPageSide, where the button is already a full circle.
    const int32_t index =
        kiv_kit_box(ctx, id,
                    {.dir = KIV_ROW,
                     .align = KIV_ALIGN_CENTER,
                     .justify = KIV_JUSTIFY_CENTER,
                     .width = kiv_fixed(kPageSide),
                     .height = kiv_fixed(kPageSide),
                     .min_width = kPageSide,
                     .fill = current ? kiv_palette_get(ctx, KIV_PAL_PRESSED)
                                     : kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover),
                     .radius = fminf(kiv_kit_metrics(ctx).radius_control, 16.0f),
                     .flags = KIV_ITEM_HIT | kiv_item_clickable});
    if (ia.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_cursor(ctx, id, false, ia.hovered, KIV_CURSOR_HAND);

    kiv_item_parent_push(ctx, index);
    // Pages are zero-based in the code and one-based on screen, so k = 0 reads "1".
    const char* number = kiv_arena_printf(ctx, "%d", (int)k + 1);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    const int32_t t = current ? kiv_item_text_medium(ctx, number, -1, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0)
                              : kiv_item_text(ctx, number, KIV_FONT_REGULAR, size,
                                              kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
    kiv_item* text = kiv_item_at(ctx, t);
    text->line_height = 1.2f;
    text->flags |= KIV_ITEM_TABULAR;
    kiv_item_parent_pop(ctx);
    return ia.clicked != 0;
}

// Whether the pagination row is narrow, from its width in the last frame, or before
// one is known from the display's.
bool compact_row(kiv_ctx* ctx, int32_t row) {
    // The state is keyed through the current id scope, so this must run between kiv_pagination's
    // push and pop of its label.
    kiv_breakpoint* bp = kiv_kit_state_of<kiv_breakpoint>(ctx, kiv_id_hash(ctx, kiv_subid_pagination_width));
    // The guess is renewed on each call until a width is measured. A display 340 wide gives 308,
    // which is below 312 and so compact.
    if (!bp->measured) bp->available_width = kiv_ctx_display_size(ctx).x - kDisplayMargin;
    kiv_item_attach_draw(ctx, row, kiv_breakpoint_draw, bp, false);
    return bp->available_width < kCompactWidth;
}

// The stepper's id from its place: the nearest parent with an id and the child counts
// of the parents up to it, so several steppers in one container differ.
uint32_t stepper_id(kiv_ctx* ctx) {
    uint32_t h = kiv_id_hash(ctx, kiv_subid_stepper_id);
    const auto& layout = ctx->layout;
    // Walks from the innermost parent outwards. Child counts are mixed in before the stop at a
    // parent with an id, so a stepper added after another box in the same container gets a
    // different hash. Adding or removing earlier siblings therefore changes the id too.
    for (int32_t d = layout.parent_depth - 1; d >= 0; d--) {
        const kiv_item* parent = kiv_item_at(ctx, layout.parent_stack[d]);
        if (!parent) continue;
        h = kiv_sub_id(h, parent->child_count);
        if (parent->id != 0) {
            h = kiv_sub_id(h, parent->id);
            break;
        }
    }
    return h;
}

constexpr int32_t kStepPending = 0;
constexpr int32_t kStepCurrent = 1;
constexpr int32_t kStepDone = 2;
constexpr float kCircle = 24.0f;      // logical px
constexpr float kStepGap = 8.0f;      // circle to label
// The wide layout's numbers: a connector of at least 16 plus a gap of 10 on either side. Keep it
// in step with the gap and connector_min in kiv_stepper.
constexpr float kConnectorRoom = 36.0f; // what a connector and the gaps around it take at least

float label_width(kiv_ctx* ctx, const char* label, bool current, float size) {
    // The font must match the one page_step gives the label, medium for the current step and
    // regular for the rest, or the compact choice is made from the wrong width.
    return kiv_widget_text_width(ctx, current ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, size, label ? label : "", -1, 0);
}

void page_step(kiv_ctx* ctx, const char* label, int32_t i, int32_t current, bool compact, float size) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kStepGap});

    // A current at or past the count marks every step done, and a negative one leaves every step
    // pending.
    const int32_t state = i < current ? kStepDone : (i == current ? kStepCurrent : kStepPending);
    const int32_t circle = kiv_kit_box(ctx, 0,
                                       {.dir = KIV_STACK,
                                        .align = KIV_ALIGN_CENTER,
                                        .justify = KIV_JUSTIFY_CENTER,
                                        .width = kiv_fixed(kCircle),
                                        .height = kiv_fixed(kCircle)});
    // The marker is painted through a callback after this function's locals are gone, so the state
    // goes into a frame record.
    int32_t* record = kiv_frame_record<int32_t>(ctx);
    *record = state;
    kiv_item_attach_draw(ctx, circle, kiv_stepper_draw_marker, record, false);
    // A done step gets no number because the marker draws a checkmark in its place.
    if (state != kStepDone) {
        kiv_item_parent_push(ctx, circle);
        const int32_t t = kiv_item_text_medium(ctx, kiv_arena_printf(ctx, "%d", (int)i + 1), -1,
                                               kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                               kiv_palette_get(ctx, state == kStepCurrent ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED), 0);
        kiv_item_at(ctx, t)->line_height = 1.0f;
        kiv_item_parent_pop(ctx);
    }
    if (!compact || state == kStepCurrent) {
        const kiv_color color = kiv_palette_get(ctx, state == kStepPending ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_FOREGROUND);
        const int32_t t = state == kStepCurrent ? kiv_item_text_medium(ctx, label, -1, size, color, 0)
                                                : kiv_item_text(ctx, label, KIV_FONT_REGULAR, size, color, 0);
        kiv_item_at(ctx, t)->line_height = 1.3f;
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

int kiv_pagination(kiv_ctx* ctx, const char* label, int* page, int count) {
    if (!page) return 0;
    // A count of zero or less is treated as one page, so last is never negative.
    const int32_t n = count > 1 ? count : 1;
    const int32_t last = n - 1;
    const int p0 = *page;
    kiv_id_push(ctx, label);

    // Read before the row is pushed, since afterwards the row itself would be the parent.
    const bool has_parent = kiv_item_parent_top(ctx) >= 0;
    const int32_t row = kiv_kit_box(ctx, 0, {.dir = KIV_ROW, .align_self = KIV_ALIGN_NATURAL, .gap = 2.0f});
    // compact_row runs only for a long list inside a parent; otherwise no width is tracked and the
    // full list is used.
    const bool compact = n > kFullListPages && has_parent && compact_row(ctx, row);
    kiv_item_parent_push(ctx, row);

    // Applied before the slots are built, so the list and the highlight already follow this click
    // in the same frame.
    if (arrow_button(ctx, kPreviousGlyph, "Previous page", *page <= 0)) *page -= 1;
    const slot_list slots = page_slots(*page, n, compact);
    const uint32_t base = kiv_id_hash(ctx, kiv_subid_pagination_page);
    for (int32_t i = 0; i < slots.count; i++) {
        const int32_t k = slots.slots[i];
        if (k == kEllipsis)
            ellipsis(ctx);
        else if (page_button(ctx, base, k, k == *page))
            *page = k;
    }
    // Runs after the list is drawn, so a click here shows in the page buttons on the next call.
    if (arrow_button(ctx, kNextGlyph, "Next page", *page >= last)) *page += 1;

    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    // Clamping comes last, so it also corrects a page the caller passed out of range, and that
    // counts as a change: page 12 of 10 becomes 9 and returns 1 without a click.
    if (*page < 0) *page = 0;
    if (*page > last) *page = last;
    return *page != p0;
}

void kiv_stepper(kiv_ctx* ctx, const char* const* labels, int32_t count, int32_t current) {
    const uint32_t id = stepper_id(ctx);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    if (count <= 0) {
        kiv_kit_box(ctx, 0, {.dir = KIV_ROW, .align_self = KIV_ALIGN_STRETCH, .gap = 10.0f, .width = kiv_grow});
        return;
    }
    auto label_of = [&](int32_t i) { return labels && labels[i] ? labels[i] : ""; };
    // Zero means no width is known yet, and the full layout is then used.
    const float available = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id).w : 0.0f;
    // Always the width of the full layout, even while compact, so switching layouts does not alter
    // the sum and make the choice flicker. Three labels 60 wide need 3 * (60 + 24 + 8) + 2 * 36 =
    // 348.
    float natural = 0.0f;
    for (int32_t i = 0; i < count; i++)
        natural += label_width(ctx, label_of(i), i == current, size) + kCircle + kStepGap +
                   (i + 1 < count ? kConnectorRoom : 0.0f);
    const bool compact = available > 0.0f && natural > available + 0.5f;

    // The box carries the id so that its rectangle can be looked up by a later call.
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_STRETCH,
                      .gap = compact ? 6.0f : 10.0f,
                      .width = kiv_grow});
    const float connector_min = compact ? 12.0f : 16.0f;
    for (int32_t i = 0; i < count; i++) {
        page_step(ctx, label_of(i), i, current, compact, size);
        if (i + 1 == count) break;
        // The connector after step i is coloured once step i is done, so the one leaving the
        // current step stays in the border colour.
        kiv_kit_box(ctx, 0,
                    {.width = kiv_grow,
                     .height = kiv_fixed(1.0f),
                     .min_width = connector_min,
                     .fill = kiv_palette_get(ctx, i < current ? KIV_PAL_PRIMARY : KIV_PAL_BORDER)});
    }
    kiv_item_parent_pop(ctx);
}

void kiv_stepper_draw_marker(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    const int32_t state = *(const int32_t*)data;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float radius = r.h * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    if (state == kStepDone) {
        kiv_draw_rect(ctx, r, radii, kiv_palette_get(ctx, KIV_PAL_PRIMARY));
        // The inset of 3 on each side leaves an 18 px square for the checkmark in a 24 px circle.
        kiv_draw_checkmark(ctx, kiv_rect{r.x + 3.0f, r.y + 3.0f, r.w - 6.0f, r.h - 6.0f}, 1.0f, 1.8f,
                           kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND));
    } else if (state == kStepCurrent) {
        kiv_draw_rect_border(ctx, r, radii, kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_PRIMARY),
                             1.5f);
    } else {
        // One logical pixel, and never thinner than one device pixel.
        const float scale = ctx->scale;
        // A scale of 0.5 gives 2 logical px, which is one device pixel. A scale of zero or less
        // falls back to 1 and avoids the division.
        const float border = scale > 0.0f && scale < 1.0f ? 1.0f / scale : 1.0f;
        kiv_draw_rect_border(ctx, r, radii, kiv_palette_get(ctx, KIV_PAL_SURFACE),
                             kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), border);
    }
}

} // extern "C"
