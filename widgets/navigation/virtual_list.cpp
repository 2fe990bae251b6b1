// The virtual list: a scroll box over a long list of rows of one height that builds
// only the rows in view and two below and above them. A spacer stands for the rows
// above the range and one for those below, so the box's content, and its scroll bar,
// are those of the whole list, while a frame costs what it shows.
#include "core/upcalls_internal.h" // kiv_scroll_state
#include "widgets/kit.h"
#include "widgets/navigation/internal.h"

#include <math.h>

namespace {

constexpr float kVirtualRowHeight = 36.0f; // px
constexpr float kVirtualFirstView = 400.0f;       // px of view assumed before the box was laid out
constexpr int32_t kVirtualSlackRows = 2;          // rows built beyond each end of the view
constexpr int32_t kVirtualEntries = (int32_t)(sizeof(kiv_navigation_stacks::virtual_lists) / sizeof(kiv_virtual_list_entry));

void virtual_spacer(kiv_ctx* ctx, float height) { kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(height)}); }

// Row index at a pixel offset, held to 0..count, whatever the size of the numbers.
int32_t virtual_row_at(double y, int32_t count) {
    if (!(y > 0.0)) return 0;
    return y >= (double)count ? count : (int32_t)y;
}

} // namespace

extern "C" {

void kiv_virtual_list_begin(kiv_ctx* ctx, const char* label, int32_t count, float row_height, kiv_size_spec height,
                            int32_t* first, int32_t* last) {
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, id);
    const float h = row_height > 0.0f ? row_height : kVirtualRowHeight;
    const int32_t n = count > 0 ? count : 0;

    // A list that shrank is clamped now, so this frame's range is already right.
    s->content_h = (float)n * h;
    const float view = s->view_h > 0.0f ? s->view_h : kVirtualFirstView;
    const float most = kiv_non_negative(s->content_h - s->view_h);
    s->offset_y = fminf(s->offset_y, most);
    s->target_y = fminf(s->target_y, most);

    kiv_box_options box{};
    box.width = kiv_grow;
    box.height = height.mode != KIV_SIZE_FIT ? height : kiv_grow;
    const int32_t scroll = kiv_scroll_box_begin(ctx, id, &box, 0);

    const double y = kiv_item_at(ctx, scroll)->scroll_y;
    const int32_t top = virtual_row_at(floor(y / h) - kVirtualSlackRows, n);
    const int32_t bottom = virtual_row_at(ceil((y + view) / h) + kVirtualSlackRows, n);
    const int32_t from = top < bottom ? top : bottom;
    if (first) *first = from;
    if (last) *last = bottom;
    if (from > 0) virtual_spacer(ctx, (float)from * h);

    kiv_navigation_stacks* st = kiv_navigation_stacks_of(ctx, true);
    float rows = (float)(bottom - from) * h;
    if (st->virtual_list_depth < kVirtualEntries) {
        st->virtual_lists[st->virtual_list_depth++] = kiv_virtual_list_entry{n, h, from};
    } else {
        st->virtual_list_overflow++;
        rows = (float)(n - from) * h;
    }
    kiv_kit_box_open(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(rows)});
}

void kiv_virtual_list_end(kiv_ctx* ctx) {
    kiv_navigation_stacks* st = kiv_navigation_stacks_of(ctx, false);
    if (!st || (st->virtual_list_depth == 0 && st->virtual_list_overflow == 0)) return;
    const kiv_item* rows = kiv_item_at(ctx, kiv_item_parent_top(ctx));
    const float built = rows ? rows->height.value : 0.0f;
    kiv_item_parent_pop(ctx); // the rows
    if (st->virtual_list_overflow > 0) {
        st->virtual_list_overflow--;
    } else {
        const kiv_virtual_list_entry e = st->virtual_lists[--st->virtual_list_depth];
        const float below = (float)e.count * e.row_height - (float)e.first * e.row_height - built;
        if (below > 0.0f) virtual_spacer(ctx, below);
    }
    kiv_item_parent_pop(ctx); // the scroll box
}

} // extern "C"
