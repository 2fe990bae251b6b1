// Layout solver: turns the frame's item tree into rectangles. Three recursive walks
// over the item array (direction down, widths up and the heights that wait for no
// width; widths down and heights up; heights down and placement), each visiting an
// item once; the only allocations are frame-arena records and the mark store, kept
// widths and state slots that grow with the item array, so a steady interface lays out
// without touching the allocator.
#include "draw_internal.h"
#include "layout_internal.h"
#include "upcalls_internal.h"

#include <math.h>

namespace {

constexpr int32_t kGrowRounds = 6;
constexpr int32_t kShrinkRounds = 3;
constexpr float kMinContentFactor = 2.5f; // unwrapped text may shrink to 2.5 x its size
constexpr float kLayerMargin = 8.0f;      // floating layers keep this far from the window edge
constexpr int32_t kFirstLines = 8;        // line records tried before asking for the exact count

const kiv_layout_text_fns kTextModule = {kiv_text_measure, kiv_text_min_width, kiv_text_wrap_balanced};

const kiv_layout_text_fns* text_fns(const kiv_ctx* ctx) {
    return ctx->layout.text_fns ? ctx->layout.text_fns : &kTextModule;
}

inline kiv_item* at(kiv_ctx* ctx, int32_t i) { return &ctx->layout.items[i]; }
inline float clampf(float v, float lo, float hi) { return kiv_fmax(lo, kiv_fmin(hi, v)); }
// ceilf without the library call it compiles to on baseline x86: exact for every float
// (magnitudes from 2^23 on are whole already; NaN and infinities take the library's way,
// and a value in (-1, 0) keeps its negative zero).
inline float ceil_exact(float v) {
    if (!(fabsf(v) < 8388608.0f)) return ceilf(v);
    float t = (float)(int32_t)v;
    if (t < v) t += 1.0f;
    return t == 0.0f ? copysignf(0.0f, v) : t;
}
inline float quarter_up(float v) { return ceil_exact(v * 4.0f) / 4.0f; }
inline float gaps(int32_t n, float gap) { return n > 1 ? (float)(n - 1) * gap : 0.0f; }
inline bool is_text(const kiv_item* it) { return (it->flags & KIV_ITEM_TEXT) != 0; }
inline float grow_weight(const kiv_size_spec& s) { return s.value > 0.0f ? s.value : 1.0f; }
inline float round_half_away(float v) { return v < 0.0f ? -floorf(-v + 0.5f) : floorf(v + 0.5f); }

// One axis of an item, so a row's widths and a column's heights share one algorithm.
struct Axis {
    bool vertical;
    const kiv_size_spec& size(const kiv_item* it) const { return vertical ? it->height : it->width; }
    float pref(const kiv_item* it) const { return vertical ? it->pref_h : it->pref_w; }
    float min_content(const kiv_item* it) const { return vertical ? it->min_content_h : it->min_content_w; }
    float lo(const kiv_item* it) const { return vertical ? it->min_height : it->min_width; }
    float hi(const kiv_item* it) const { return vertical ? it->max_height : it->max_width; }
    float& out(kiv_item* it) const { return vertical ? it->h : it->w; }
};

// Effective cross alignment of a child: its own (1..4), else the container's.
inline int32_t own_or_container(const kiv_item* child, const kiv_item* parent) {
    return (child->align_self >= KIV_ALIGN_START && child->align_self <= KIV_ALIGN_STRETCH) ? child->align_self
                                                                                             : parent->align;
}

bool has_several_lines(kiv_ctx* ctx, const kiv_item* row) {
    if (row->dir != KIV_ROW || !(row->flags & KIV_ITEM_WRAP) || row->first_child < 0) return false;
    for (int32_t c = at(ctx, row->first_child)->next_sibling; c >= 0; c = at(ctx, c)->next_sibling)
        if (at(ctx, c)->flags & KIV_ITEM_LINE_START) return true;
    return false;
}

// The children of one wrapped line: from `first` up to the next line start.
int32_t line_length(kiv_ctx* ctx, int32_t first) {
    int32_t n = 1;
    for (int32_t c = at(ctx, first)->next_sibling; c >= 0 && !(at(ctx, c)->flags & KIV_ITEM_LINE_START);
         c = at(ctx, c)->next_sibling)
        n++;
    return n;
}

float outer_height(const kiv_item* c) { return c->height.mode == KIV_SIZE_FIXED ? c->height.value : c->pref_h; }

// Every pass recurses the same way: into an item's children, then its overlays.
template <typename Visit>
void each_child_then_overlay(kiv_ctx* ctx, int32_t index, Visit visit) {
    for (int32_t c = at(ctx, index)->first_child; c >= 0; c = at(ctx, c)->next_sibling) visit(c);
    for (int32_t o = at(ctx, index)->first_overlay; o >= 0; o = at(ctx, o)->next_sibling) visit(o);
}

// ---- What lies out of view ----------------------------------------------------------
//
// The render walk skips an item whose rectangle misses what its clipping ancestors
// show, and everything below it. Below such an item the solver only places what
// something reads later: the rectangle of an item with an id (its state entry) and of
// an overlay's anchor. By item index, during a solve:
constexpr uint8_t kMustPlace = 1;    // the item's own rectangle is read after the solve
constexpr uint8_t kPlaceBelow = 2;   // some item below it must be placed
constexpr uint8_t kHeightsLater = 4; // a fixed-height box whose children are measured when it is placed
constexpr uint8_t kHeightsEarly = 8; // heights taken in the width pass; the children's widths handed down when placed
constexpr uint8_t kAnchor = 16;       // an overlay is placed against the item
constexpr uint8_t kAnchorPlaced = 32; // an anchor this solve has placed
constexpr uint8_t kWaiting = 64;      // an overlay waiting for the walk to place its anchor

uint8_t* marks(kiv_ctx* ctx) { return ctx->layout.place_marks; }

// What the walk will show of an item's subtree: the rectangle its clipping ancestors
// leave, known only where nothing between the root and the item draws under a
// transform (a scaled, moved or faded item, or a draw callback that may push one).
struct View {
    kiv_rect rect;
    bool known;
    bool hidden; // below an item the walk skips: nothing here is shown
};

bool misses(const kiv_rect& a, const kiv_rect& b) {
    float x0 = kiv_fmax(a.x, b.x), y0 = kiv_fmax(a.y, b.y);
    float x1 = kiv_fmin(a.x + a.w, b.x + b.w), y1 = kiv_fmin(a.y + a.h, b.y + b.h);
    return !(x1 - x0 > 0.0f) || !(y1 - y0 > 0.0f);
}

// The walk's own test: a layer root is never skipped, nor an item without area.
inline bool out_of_view(const kiv_item* it, const View& view) {
    if (view.hidden) return true;
    if (!view.known || (it->flags & KIV_ITEM_LAYER) || it->w == 0.0f || it->h == 0.0f) return false;
    return misses(kiv_rect{it->x, it->y, it->w, it->h}, view.rect);
}

View view_below(const kiv_item* it, const View& view) {
    if (!view.known || view.hidden) return view;
    if (it->draw || it->opacity < 0.999f || it->scale != 1.0f || it->offset_x != 0.0f || it->offset_y != 0.0f)
        return View{view.rect, false, false};
    if (!(it->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y | KIV_ITEM_CLIP))) return view;
    const kiv_rect& v = view.rect;
    float x0 = kiv_fmax(v.x, it->x), y0 = kiv_fmax(v.y, it->y);
    float x1 = kiv_fmin(v.x + v.w, it->x + it->w), y1 = kiv_fmin(v.y + v.h, it->y + it->h);
    return View{kiv_rect{x0, y0, x1 - x0, y1 - y0}, true, false};
}

// After an item's children and overlays were measured (each told its parent what lies
// below it): whether it must be placed, told in turn to its own parent. An anchored
// overlay makes its anchor, and the chain above it, count.
inline void mark_places(kiv_ctx* ctx, int32_t index, const kiv_item* it) {
    uint8_t* m = marks(ctx);
    const kiv_item* items = ctx->layout.items;
    const uint8_t mark = (uint8_t)(m[index] | (it->id != 0 ? kMustPlace : 0));
    m[index] = mark;
    if (mark && it->parent >= 0 && !(it->flags & KIV_ITEM_LAYER)) m[it->parent] |= kPlaceBelow;
    if ((it->flags & KIV_ITEM_OVERLAY) && it->overlay_anchor >= 0 && it->overlay_anchor < ctx->layout.item_count) {
        m[it->overlay_anchor] |= kMustPlace | kAnchor;
        for (int32_t q = items[it->overlay_anchor].parent; q >= 0; q = items[q].parent) m[q] |= kPlaceBelow;
    }
}

// ---- Widths -----------------------------------------------------------------------

bool has_break_opportunity(const kiv_item* it) {
    const char* text = it->text;
    for (int32_t i = 0; i < it->text_len; i++) {
        const unsigned char c = (unsigned char)text[i];
        if (c <= ' ' && (c == ' ' || c == '\t' || c == '\n')) return true;
    }
    return false;
}

// The solve's line records of one-line texts, by item index, made at its first such
// text; null when the arena has no room (the walk then measures those texts itself).
// Left unfilled: an item points at its record only once it is written.
kiv_text_line* one_line_records(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    if (!l->one_lines)
        l->one_lines =
            (kiv_text_line*)kiv_arena_alloc_unfilled(ctx, sizeof(kiv_text_line) * (uint64_t)l->item_count);
    return l->one_lines;
}

// The solve's extent records, made at its first wrapping text (zero-filled: nothing
// known yet); false when the arena has no room, and every wrap then measures for itself.
bool keep_extents(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    if (l->text_extents) return true;
    const uint64_t n = (uint64_t)l->item_count;
    kiv_text_extent* extents = (kiv_text_extent*)kiv_arena_alloc(ctx, sizeof(kiv_text_extent) * n);
    uint8_t* known = (uint8_t*)kiv_arena_alloc(ctx, n);
    if (!extents || !known) return false;
    l->text_extents = extents;
    l->text_extent_known = known;
    return true;
}

void measure_text_width(kiv_ctx* ctx, int32_t index, float* pref, float* min_content) {
    kiv_item* it = at(ctx, index);
    const kiv_layout_text_fns* t = text_fns(ctx);
    const bool wraps = (it->flags & KIV_ITEM_WRAP_TEXT) != 0;
    const bool tabular = (it->flags & KIV_ITEM_TABULAR) != 0;
    float w;
    // With proportional digits a wrapping text's extent is the one line breaking
    // measures, and a text with no place to break is its own widest word.
    bool single_word = false;
    if (t == &kTextModule) {
        kiv_text_extent e = kiv_text_measure_extent(ctx, it->font, it->font_size, it->text, it->text_len, tabular);
        w = e.width;
        if (wraps && !tabular && keep_extents(ctx)) {
            kiv_layout_state* l = &ctx->layout;
            l->text_extents[index] = e;
            l->text_extent_known[index] = 1;
            single_word = !it->text || (it->text_len >= 0 && !has_break_opportunity(it));
        }
    } else {
        w = t->measure(ctx, it->font, it->font_size, it->text, it->text_len, tabular);
    }
    float m = !wraps      ? kiv_fmin(w, kMinContentFactor * it->font_size)
              : single_word ? w
                            : t->min_width(ctx, it->font, it->font_size, it->text, it->text_len);
    *pref = quarter_up(w);
    *min_content = quarter_up(m);
    // A one-line text keeps its exact width in a line record, so the render walk places
    // and cuts it without measuring it again (only widths the text module measured).
    if (!wraps && t == &kTextModule && it->text && it->text_len > 0 &&
        !memchr(it->text, '\n', (size_t)it->text_len)) {
        if (kiv_text_line* records = one_line_records(ctx)) {
            records[index] = kiv_text_line{0, it->text_len, w};
            at(ctx, index)->lines = &records[index];
        }
    }
}

// ---- Widths kept from the last solve ----------------------------------------------

// Whether an item's widths can be kept: a text measured by a test's own functions, or
// one longer than a key holds, is measured every solve.
bool keyable(kiv_ctx* ctx, const kiv_item* it) {
    return !is_text(it) ||
           (!ctx->layout.text_fns && it->text && it->text_len > 0 && it->text_len <= kiv_kept_text_bytes);
}

uint64_t word_at(const uint8_t* p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

uint32_t half_at(const char* p) {
    uint32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t bits_of(float v) {
    uint32_t b;
    memcpy(&b, &v, sizeof b);
    return b;
}

// n (1..16) bytes alike, in fixed-size loads that stay inside both: the first and
// the last eight (or four) overlap and between them cover every byte; under four,
// the first, middle and last byte are all of them.
bool same_text(const char* a, const char* b, int32_t n) {
    if (n >= 8)
        return word_at((const uint8_t*)a) == word_at((const uint8_t*)b) &&
               word_at((const uint8_t*)a + n - 8) == word_at((const uint8_t*)b + n - 8);
    if (n >= 4) return half_at(a) == half_at(b) && half_at(a + n - 4) == half_at(b + n - 4);
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

// An item's key words up to a text's bytes (every word of a container's key), each
// handed to word(position, value). The width pass reads no other field of an item for
// its own widths.
template <typename Word>
inline void each_key_word(kiv_ctx* ctx, const kiv_item* it, Word word) {
    word(0, (uint32_t)it->next_sibling);
    word(1, it->flags);
    word(2, (uint32_t)it->width.mode);
    word(3, bits_of(it->width.value));
    word(4, bits_of(it->min_width));
    word(5, bits_of(it->max_width));
    word(6, bits_of(it->fit_width));
    static_assert(kiv_kept_shared_words == 7, "the words both kinds of key share");
    if (is_text(it)) {
        word(7, (uint32_t)it->text_len);
        word(8, (uint32_t)it->font);
        word(9, bits_of(it->font_size));
        word(10, ctx->text.widths_forgotten);
        static_assert(kiv_kept_text_words == 11, "a text's words before its bytes");
        return;
    }
    word(7, (uint32_t)it->first_child);
    word(8, (uint32_t)it->first_overlay);
    word(9, bits_of(it->pad_left));
    word(10, bits_of(it->pad_right));
    word(11, bits_of(it->gap));
    word(12, (uint32_t)it->columns);
    word(13, bits_of(it->min_column_width));
    word(14, it->dir);
    static_assert(kiv_kept_key_words == 15, "a container's words");
}

// The item against its kept key; the flags word tells a text's key from a container's.
inline bool key_matches(kiv_ctx* ctx, const kiv_item* it, const uint32_t* k) {
    uint32_t differ = 0;
    each_key_word(ctx, it, [k, &differ](int32_t i, uint32_t v) { differ |= v ^ k[i]; });
    if (differ != 0) return false;
    return !is_text(it) || same_text(it->text, (const char*)(k + kiv_kept_text_words), it->text_len);
}

void key_of(kiv_ctx* ctx, const kiv_item* it, uint32_t* k) {
    each_key_word(ctx, it, [k](int32_t i, uint32_t v) { k[i] = v; });
    if (!is_text(it)) return;
    memset(k + kiv_kept_text_words, 0, kiv_kept_text_bytes);
    memcpy(k + kiv_kept_text_words, it->text, (size_t)it->text_len);
}

// The widths, line record and extent the last solve gave the item, as they were;
// false when the arena has no room for the record or extent (the item is then measured).
inline bool take_kept_widths(kiv_ctx* ctx, int32_t index, kiv_item* it, const kiv_kept_widths* kept) {
    kiv_text_line* records = kept->has_line ? one_line_records(ctx) : nullptr;
    if (kept->has_line && !records) return false;
    if (kept->has_extent && !keep_extents(ctx)) return false;
    if (records) {
        records[index] = kiv_text_line{0, it->text_len, kept->text_width};
        it->lines = &records[index];
    }
    if (kept->has_extent) {
        ctx->layout.text_extents[index] = kiv_text_extent{kept->text_width, kept->extent_reach};
        ctx->layout.text_extent_known[index] = 1;
    }
    it->pref_w = kept->pref_w;
    it->min_content_w = kept->min_content_w;
    it->shrink_limit = kept->shrink_limit;
    return true;
}

void keep_widths(kiv_ctx* ctx, int32_t index, kiv_kept_widths* kept) {
    const kiv_item* it = at(ctx, index);
    const kiv_layout_state* l = &ctx->layout;
    kept->pref_w = it->pref_w;
    kept->min_content_w = it->min_content_w;
    kept->shrink_limit = it->shrink_limit;
    kept->has_line = is_text(it) && it->lines != nullptr;
    kept->has_extent = is_text(it) && l->text_extents && l->text_extent_known[index];
    kept->text_width = kept->has_line     ? ((const kiv_text_line*)it->lines)->width
                       : kept->has_extent ? l->text_extents[index].width
                                          : 0.0f;
    kept->extent_reach = kept->has_extent ? l->text_extents[index].reach : 0.0f;
}

void measure_container_width(kiv_ctx* ctx, kiv_item* it, float* pref, float* min_content) {
    float sum_pref = 0, sum_min = 0, widest_pref = 0, widest_min = 0, widest_wrap = 0;
    int32_t n = 0;
    for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) {
        const kiv_item* ch = at(ctx, c);
        if (ch->flags & KIV_ITEM_OVERLAY) continue;
        bool fixed = ch->width.mode == KIV_SIZE_FIXED;
        float p = fixed ? ch->width.value : ch->width.mode == KIV_SIZE_PERCENT ? 0.0f : ch->pref_w;
        float m = fixed ? ch->width.value : ch->min_content_w;
        p = clampf(p, ch->min_width, ch->max_width);
        m = clampf(m, ch->min_width, ch->max_width);
        float wrap = fixed ? ch->width.value : kiv_fmin(ch->shrink_limit, ch->max_width);
        sum_pref += p;
        sum_min += m;
        widest_pref = kiv_fmax(widest_pref, p);
        widest_min = kiv_fmax(widest_min, m);
        widest_wrap = kiv_fmax(widest_wrap, wrap);
        n++;
    }
    float g = gaps(n, it->gap);
    switch (it->dir) {
    case KIV_ROW:
        *pref = sum_pref + g;
        *min_content = (it->flags & KIV_ITEM_WRAP) ? widest_wrap : sum_min + g;
        break;
    case KIV_GRID:
        if (it->min_column_width > 0.0f) {
            int32_t cols = it->columns > 0 ? it->columns : (n > 1 ? n : 1);
            *pref = kiv_fmax(widest_pref, it->min_column_width) * (float)cols + gaps(cols, it->gap);
            *min_content = widest_min;
        } else {
            int32_t cols = it->columns > 1 ? it->columns : 1;
            *pref = widest_pref * (float)cols + gaps(cols, it->gap);
            *min_content = widest_min * (float)cols + gaps(cols, it->gap);
        }
        break;
    default:
        *pref = widest_pref;
        *min_content = widest_min;
        break;
    }
    float pad = it->pad_left + it->pad_right;
    *pref += pad;
    *min_content = (it->flags & KIV_ITEM_SCROLL_X) ? pad : *min_content + pad;
}

// Width of a child on a column's or stack's cross axis.
float cross_width(const kiv_item* parent, const kiv_item* ch, float c) {
    bool scroll = (parent->flags & KIV_ITEM_SCROLL_X) != 0;
    int32_t align = own_or_container(ch, parent);
    if (align == KIV_ALIGN_DEFAULT) align = parent->dir == KIV_COLUMN ? KIV_ALIGN_STRETCH : KIV_ALIGN_START;
    bool stretch = align == KIV_ALIGN_STRETCH && ch->align_self != KIV_ALIGN_NATURAL;
    switch (ch->width.mode) {
    case KIV_SIZE_FIXED: return ch->width.value;
    case KIV_SIZE_PERCENT: return ch->width.value * c / 100.0f;
    case KIV_SIZE_GROW: return scroll ? kiv_fmax(c, ch->pref_w) : c;
    default:
        if (stretch) return scroll ? kiv_fmax(c, ch->pref_w) : c;
        return scroll ? ch->pref_w : kiv_fmax(ch->min_content_w, kiv_fmin(ch->pref_w, c));
    }
}

void distribute_wrapping_row(kiv_ctx* ctx, kiv_item* row, float c) {
    int32_t row_index = (int32_t)(row - ctx->layout.items);
    int32_t line_first = -1, line_n = 0;
    float running = 0;
    auto finish_line = [&]() {
        kiv_layout_distribute_row(ctx, row_index, line_first, line_n, c, true);
        kiv_item* only = at(ctx, line_first);
        if (line_n == 1 && only->width.mode != KIV_SIZE_FIXED && only->w > c + 0.01f)
            only->w = kiv_fmax(c, only->shrink_limit);
    };
    for (int32_t i = at(ctx, row_index)->first_child; i >= 0; i = at(ctx, i)->next_sibling) {
        kiv_item* ch = at(ctx, i);
        ch->flags &= ~(uint32_t)KIV_ITEM_LINE_START;
        float basis;
        switch (ch->width.mode) {
        case KIV_SIZE_FIXED: basis = ch->width.value; break;
        case KIV_SIZE_PERCENT: basis = ch->width.value * c / 100.0f; break;
        case KIV_SIZE_GROW: basis = kiv_fmax(ch->min_content_w, ch->min_width); break;
        default: basis = ch->pref_w; break;
        }
        basis = clampf(basis, ch->min_width, ch->max_width);
        float with = line_n > 0 ? running + at(ctx, row_index)->gap + basis : basis;
        if (line_n > 0 && with > c + 0.01f) {
            finish_line();
            line_n = 0;
            with = basis;
        }
        if (line_n == 0) {
            line_first = i;
            ch->flags |= KIV_ITEM_LINE_START;
        }
        running = with;
        line_n++;
    }
    if (line_n > 0) finish_line();
}

void distribute_grid_widths(kiv_ctx* ctx, kiv_item* grid, float c) {
    int32_t cols;
    if (grid->min_column_width > 0.0f) {
        int32_t k = grid->columns > 0 ? grid->columns : grid->child_count;
        float fit = floorf((c + grid->gap) / (grid->min_column_width + grid->gap));
        // A negative gap can make the quotient negative, infinite or NaN: one column then.
        cols = !(fit >= 1.0f) ? 1 : (float)k < fit ? k : (int32_t)fit;
    } else {
        cols = grid->columns;
    }
    if (cols < 1) cols = 1;
    grid->grid_columns = cols;
    float cell = kiv_fmax(0.0f, (c - gaps(cols, grid->gap)) / (float)cols);
    for (int32_t i = grid->first_child; i >= 0; i = at(ctx, i)->next_sibling) {
        kiv_item* ch = at(ctx, i);
        if (ch->width.mode == KIV_SIZE_FIXED)
            ch->w = ch->width.value;
        else if (ch->fit_width > 0.0f)
            ch->w = kiv_fmax(ch->min_content_w, kiv_fmin(ch->pref_w, cell));
        else
            ch->w = cell;
    }
}

// ---- Heights ----------------------------------------------------------------------

// A fixed height does not follow the content: what is below such a box is measured
// when the box is placed, and not at all when the box is out of view.
bool heights_when_placed(const kiv_item* it) { return !is_text(it) && it->height.mode == KIV_SIZE_FIXED; }

// The item's own preferred and min-content heights, from its content's.
void finish_heights(kiv_item* it) {
    float pad = it->pad_top + it->pad_bottom;
    float pref = it->pref_h + pad;
    // A box that scrolls vertically shows what its parent gives it and scrolls the
    // rest, so its content never sets its minimum: only its padding does.
    float min_content = (it->flags & KIV_ITEM_SCROLL_Y) ? pad : it->min_content_h + pad;
    if (it->height.mode == KIV_SIZE_FIXED) pref = min_content = it->height.value;
    it->pref_h = clampf(pref, it->min_height, it->max_height);
    it->min_content_h = clampf(kiv_fmin(min_content, it->pref_h), it->min_height, it->max_height);
}

// The lines of a wrapping text item at the width, into at most max_lines records.
int32_t wrap_text(kiv_ctx* ctx, int32_t index, float width, kiv_text_line* lines, int32_t max_lines) {
    const kiv_item* it = at(ctx, index);
    const kiv_layout_text_fns* t = text_fns(ctx);
    if (t != &kTextModule) return t->wrap(ctx, it->font, it->font_size, it->text, it->text_len, width, lines, max_lines);
    const kiv_layout_state* l = &ctx->layout;
    const kiv_text_extent* whole = l->text_extents && l->text_extent_known[index] ? &l->text_extents[index] : nullptr;
    return kiv_text_wrap_balanced_measured(ctx, it->font, it->font_size, it->text, it->text_len, width, lines,
                                           max_lines, whole);
}

inline void measure_text_height(kiv_ctx* ctx, int32_t index) {
    kiv_item* it = at(ctx, index);
    int32_t count;
    if (it->flags & KIV_ITEM_WRAP_TEXT) {
        float width = it->w + 0.5f;
        kiv_text_line first[kFirstLines];
        count = wrap_text(ctx, index, width, first, kFirstLines);
        kiv_text_line* lines;
        if (count > kFirstLines) {
            lines = (kiv_text_line*)kiv_arena_alloc(ctx, sizeof(kiv_text_line) * (uint64_t)count);
            count = wrap_text(ctx, index, width, lines, count);
        } else if (count <= 1) {
            // Most wrapping texts fit on one line: it goes in the item's slot of the
            // one-line records, not in a block of its own.
            if (count < 1) first[0] = kiv_text_line{0, 0, 0.0f};
            count = 1;
            lines = one_line_records(ctx);
            if (lines) {
                lines += index;
                *lines = first[0];
            }
        } else {
            lines = (kiv_text_line*)kiv_arena_alloc(ctx, sizeof(kiv_text_line) * (uint64_t)count);
            if (lines)
                for (int32_t i = 0; i < count; i++) lines[i] = first[i];
        }
        it->lines = lines;
    } else if (it->lines) {
        count = 1; // the width pass kept a line record: the text holds no newline
    } else {
        count = 1;
        for (int32_t i = 0; it->text && i < it->text_len; i++) count += it->text[i] == '\n';
    }
    it->line_count = count;
    it->pref_h = it->min_content_h = it->line_height * it->font_size * (float)count;
}

inline void measure_container_height(kiv_ctx* ctx, kiv_item* it) {
    float pref = 0, min_content = 0;
    if (it->dir == KIV_GRID || has_several_lines(ctx, it)) {
        // Rows of a grid, or lines of a wrapping row: each as tall as its tallest child.
        int32_t per_row = it->grid_columns > 0 ? it->grid_columns : 1;
        int32_t rows = 0, in_row = 0;
        float tallest = 0;
        for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) {
            const kiv_item* ch = at(ctx, c);
            bool starts = it->dir == KIV_GRID ? in_row == per_row : (ch->flags & KIV_ITEM_LINE_START) && in_row > 0;
            if (starts) {
                pref += tallest;
                rows++;
                tallest = 0;
                in_row = 0;
            }
            tallest = kiv_fmax(tallest, outer_height(ch));
            in_row++;
        }
        if (in_row > 0) {
            pref += tallest;
            rows++;
        }
        pref += gaps(rows, it->gap);
        min_content = pref;
    } else {
        int32_t n = 0;
        for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) {
            const kiv_item* ch = at(ctx, c);
            if (ch->flags & KIV_ITEM_OVERLAY) continue;
            bool fixed = ch->height.mode == KIV_SIZE_FIXED;
            bool percent = ch->height.mode == KIV_SIZE_PERCENT;
            float p = fixed ? ch->height.value : percent ? 0.0f : ch->pref_h;
            float m = fixed ? ch->height.value : percent ? ch->min_height : ch->min_content_h;
            p = clampf(p, ch->min_height, ch->max_height);
            m = clampf(m, ch->min_height, ch->max_height);
            if (it->dir == KIV_COLUMN) {
                pref += p;
                min_content += m;
            } else {
                pref = kiv_fmax(pref, p);
                min_content = kiv_fmax(min_content, m);
            }
            n++;
        }
        if (it->dir == KIV_COLUMN) {
            pref += gaps(n, it->gap);
            min_content += gaps(n, it->gap);
        }
    }
    it->pref_h = pref;
    it->min_content_h = min_content;
}

// The height a fit-height child takes at its natural size: a child that scrolls
// vertically takes no more than the parent's inner height b (unless that parent
// scrolls too) and scrolls the rest.
float natural_height(const kiv_item* parent, const kiv_item* ch, float b) {
    if (!(ch->flags & KIV_ITEM_SCROLL_Y) || (parent->flags & KIV_ITEM_SCROLL_Y)) return ch->pref_h;
    return kiv_fmax(ch->min_content_h, kiv_fmin(ch->pref_h, b));
}

// Height of a child of a one-line row, a stack or a column that scrolls.
float row_child_height(const kiv_item* row, const kiv_item* ch, float b) {
    bool scroll = (row->flags & KIV_ITEM_SCROLL_Y) != 0;
    int32_t align = own_or_container(ch, row);
    if (align == KIV_ALIGN_DEFAULT) align = KIV_ALIGN_CENTER;
    switch (ch->height.mode) {
    case KIV_SIZE_FIXED: return ch->height.value;
    case KIV_SIZE_PERCENT: return b * ch->height.value / 100.0f;
    case KIV_SIZE_GROW: return scroll ? kiv_fmax(b, ch->pref_h) : b;
    default:
        return (align == KIV_ALIGN_STRETCH && ch->align_self != KIV_ALIGN_NATURAL && !scroll)
                   ? b
                   : natural_height(row, ch, b);
    }
}

float stack_child_height(const kiv_item* stack, const kiv_item* ch, float b) {
    bool scroll = (stack->flags & KIV_ITEM_SCROLL_Y) != 0;
    switch (ch->height.mode) {
    case KIV_SIZE_FIXED: return ch->height.value;
    case KIV_SIZE_PERCENT: return b * ch->height.value / 100.0f;
    case KIV_SIZE_GROW: return scroll ? kiv_fmax(b, ch->pref_h) : b;
    default: return (!scroll && ch->align_self == KIV_ALIGN_STRETCH) ? b : natural_height(stack, ch, b);
    }
}

float scrolling_column_child_height(const kiv_item* col, const kiv_item* ch, float b) {
    switch (ch->height.mode) {
    case KIV_SIZE_FIXED: return ch->height.value;
    case KIV_SIZE_GROW: return (col->child_count == 1 && b >= ch->pref_h) ? b : ch->pref_h;
    default: return ch->pref_h;
    }
}

void distribute_grid_heights(kiv_ctx* ctx, kiv_item* grid) {
    int32_t per_row = grid->grid_columns > 0 ? grid->grid_columns : 1;
    int32_t row_first = grid->first_child;
    while (row_first >= 0) {
        float tallest = 0;
        int32_t c = row_first;
        for (int32_t k = 0; k < per_row && c >= 0; k++, c = at(ctx, c)->next_sibling)
            tallest = kiv_fmax(tallest, outer_height(at(ctx, c)));
        c = row_first;
        for (int32_t k = 0; k < per_row && c >= 0; k++, c = at(ctx, c)->next_sibling) {
            kiv_item* ch = at(ctx, c);
            ch->h = ch->height.mode == KIV_SIZE_FIXED ? ch->height.value : tallest;
        }
        row_first = c;
    }
}

void distribute_wrapped_heights(kiv_ctx* ctx, kiv_item* row) {
    for (int32_t first = row->first_child; first >= 0;) {
        int32_t n = line_length(ctx, first);
        float g = 0;
        int32_t c = first;
        for (int32_t k = 0; k < n; k++, c = at(ctx, c)->next_sibling) g = kiv_fmax(g, outer_height(at(ctx, c)));
        c = first;
        for (int32_t k = 0; k < n; k++, c = at(ctx, c)->next_sibling) {
            kiv_item* ch = at(ctx, c);
            float h;
            switch (ch->height.mode) {
            case KIV_SIZE_FIXED: h = ch->height.value; break;
            case KIV_SIZE_PERCENT: h = g * ch->height.value / 100.0f; break;
            case KIV_SIZE_GROW: h = g; break;
            default: h = own_or_container(ch, row) == KIV_ALIGN_STRETCH ? g : ch->pref_h; break;
            }
            ch->h = clampf(h, ch->min_height, ch->max_height);
        }
        first = c;
    }
}

// ---- Placement --------------------------------------------------------------------

// Start offset and extra gap of a main-axis justification over `free` space.
void justify_offsets(int32_t justify, float free, int32_t n, float* start, float* extra) {
    *start = 0;
    *extra = 0;
    if (free <= 0.0f || n <= 0) return;
    switch (justify) {
    case KIV_JUSTIFY_CENTER: *start = free / 2.0f; break;
    case KIV_JUSTIFY_END: *start = free; break;
    case KIV_JUSTIFY_BETWEEN:
        if (n > 1) *extra = free / (float)(n - 1);
        break;
    case KIV_JUSTIFY_AROUND:
        *start = free / (float)n / 2.0f;
        *extra = free / (float)n;
        break;
    default: break;
    }
}

// Offset of a child across a row (row = true) or a column within `inner`.
float cross_offset(const kiv_item* parent, const kiv_item* ch, float inner, float size, bool row) {
    int32_t align;
    if (parent->align != KIV_ALIGN_DEFAULT) {
        align = own_or_container(ch, parent);
    } else if (row) {
        bool natural = ch->align_self == KIV_ALIGN_DEFAULT || ch->align_self == KIV_ALIGN_NATURAL;
        align = natural ? (int32_t)KIV_ALIGN_CENTER : ch->align_self;
    } else {
        align = ch->align_self;
    }
    if (align == KIV_ALIGN_CENTER) return (inner - size) / 2.0f;
    if (align == KIV_ALIGN_END) return inner - size;
    return 0.0f;
}

void place_line(kiv_ctx* ctx, const kiv_item* parent, int32_t first, int32_t n, bool row, float ox, float oy,
                float inner_main, float inner_cross, bool wrapped_line) {
    int32_t justify = parent->justify;
    // A lone child of a wrapped line: around centres it, between starts it.
    if (wrapped_line && n == 1 && justify == KIV_JUSTIFY_AROUND) justify = KIV_JUSTIFY_CENTER;
    float pos = 0.0f, extra = 0.0f;
    int32_t c = first;
    // Only a justified line needs the room its children leave.
    if (justify >= KIV_JUSTIFY_CENTER && justify <= KIV_JUSTIFY_AROUND) {
        float sum = 0;
        for (int32_t k = 0; k < n; k++, c = at(ctx, c)->next_sibling) {
            const kiv_item* ch = at(ctx, c);
            sum += row ? ch->w : ch->h;
        }
        float free = inner_main - (sum + gaps(n, parent->gap));
        justify_offsets(justify, free, n, &pos, &extra);
        c = first;
    }
    for (int32_t k = 0; k < n; k++, c = at(ctx, c)->next_sibling) {
        kiv_item* ch = at(ctx, c);
        if (row) {
            ch->x = ox + pos;
            ch->y = oy + cross_offset(parent, ch, inner_cross, ch->h, true);
            pos += ch->w + parent->gap + extra;
        } else {
            ch->y = oy + pos;
            ch->x = ox + cross_offset(parent, ch, inner_cross, ch->w, false);
            pos += ch->h + parent->gap + extra;
        }
    }
}

void place_children(kiv_ctx* ctx, kiv_item* it, float ox, float oy, float inner_w, float inner_h) {
    int32_t index = (int32_t)(it - ctx->layout.items);
    switch (it->dir) {
    case KIV_ROW:
        if (has_several_lines(ctx, it)) {
            float top = oy;
            for (int32_t first = it->first_child; first >= 0;) {
                int32_t n = line_length(ctx, first);
                float g = 0;
                int32_t c = first;
                for (int32_t k = 0; k < n; k++, c = at(ctx, c)->next_sibling) g = kiv_fmax(g, at(ctx, c)->h);
                place_line(ctx, at(ctx, index), first, n, true, ox, top, inner_w, g, true);
                top += g + at(ctx, index)->gap;
                first = c;
            }
        } else {
            place_line(ctx, it, it->first_child, it->child_count, true, ox, oy, inner_w, inner_h, false);
        }
        break;
    case KIV_COLUMN:
        place_line(ctx, it, it->first_child, it->child_count, false, ox, oy, inner_h, inner_w, false);
        break;
    case KIV_STACK:
        for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) {
            kiv_item* ch = at(ctx, c);
            float dy = it->justify == KIV_JUSTIFY_CENTER ? (inner_h - ch->h) / 2.0f
                       : it->justify == KIV_JUSTIFY_END  ? inner_h - ch->h
                                                         : 0.0f;
            int32_t align = own_or_container(ch, it);
            float dx = align == KIV_ALIGN_CENTER ? (inner_w - ch->w) / 2.0f
                       : align == KIV_ALIGN_END  ? inner_w - ch->w
                                                 : 0.0f;
            ch->x = ox + dx;
            ch->y = oy + dy;
        }
        break;
    default: {
        int32_t cols = it->grid_columns > 0 ? it->grid_columns : 1;
        float step = (inner_w - gaps(cols, it->gap)) / (float)cols + it->gap;
        float top = oy, tallest = 0;
        int32_t k = 0;
        for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling, k++) {
            kiv_item* ch = at(ctx, c);
            if (k > 0 && k % cols == 0) {
                top += tallest + it->gap;
                tallest = 0;
            }
            ch->x = ox + (float)(k % cols) * step;
            ch->y = top;
            tallest = kiv_fmax(tallest, ch->h);
        }
        break;
    }
    }
}

// ---- Floating layers --------------------------------------------------------------

// A layer's size on one axis against the window extent; only the width has a
// lower bound. A window-covering layer keeps the whole extent on both axes.
void size_layer(kiv_item* it, Axis axis, float extent) {
    bool window = it->attach == KIV_ATTACH_WINDOW;
    float limit = window ? extent : extent - 2.0f * kLayerMargin;
    const kiv_size_spec& s = axis.size(it);
    float v;
    if (window)
        v = extent;
    else if (s.mode == KIV_SIZE_FIXED)
        v = s.value;
    else if (s.mode == KIV_SIZE_PERCENT)
        v = extent * s.value / 100.0f;
    else if (s.mode == KIV_SIZE_GROW)
        v = extent;
    else
        v = axis.pref(it);
    v = kiv_fmin(kiv_fmin(v, axis.hi(it)), limit);
    axis.out(it) = axis.vertical ? v : kiv_fmax(v, axis.lo(it));
}

// Below-or-above (or right-or-left) choice of a placement along its main axis.
float flip_after(float after, float before, float size, float extent) {
    bool after_overflows = after + size > extent - kLayerMargin;
    return (after_overflows && before >= kLayerMargin) ? before : after;
}

float flip_before(float after, float before, float size, float extent) {
    if (before >= kLayerMargin) return before;
    if (after + size <= extent - kLayerMargin) return after;
    return before;
}

float keep_inside(float v, float size, float extent) {
    if (v < kLayerMargin) return kLayerMargin;
    return round_half_away(kiv_fmin(v, kiv_fmax(kLayerMargin, extent - kLayerMargin - size)));
}

void position_layer(kiv_ctx* ctx, kiv_item* it) {
    float W = ctx->width, H = ctx->height;
    switch (it->attach) {
    case KIV_ATTACH_WINDOW:
        it->x = it->y = 0;
        return;
    case KIV_ATTACH_CENTERED:
        it->x = (W - it->w) / 2.0f;
        it->y = (H - it->h) / 2.0f;
        break;
    case KIV_ATTACH_ABSOLUTE:
        it->x = it->pos_x;
        it->y = it->pos_y;
        break;
    default: {
        if (it->attach > KIV_PLACE_LEFT) {
            it->x = it->y = kLayerMargin;
            return;
        }
        kiv_rect a = kiv_state_rect(ctx, (uint32_t)it->layer_anchor);
        float g = it->layer_gap;
        float below = a.y + a.h + g, above = a.y - g - it->h;
        float right = a.x + a.w + g, left = a.x - g - it->w;
        switch (it->attach) {
        case KIV_PLACE_BOTTOM_START:
        case KIV_PLACE_BOTTOM:
        case KIV_PLACE_BOTTOM_END: it->y = flip_after(below, above, it->h, H); break;
        case KIV_PLACE_TOP_START:
        case KIV_PLACE_TOP:
        case KIV_PLACE_TOP_END: it->y = flip_before(below, above, it->h, H); break;
        case KIV_PLACE_RIGHT_START:
        case KIV_PLACE_RIGHT: it->x = flip_after(right, left, it->w, W); break;
        default: it->x = flip_before(right, left, it->w, W); break;
        }
        switch (it->attach) {
        case KIV_PLACE_BOTTOM_START:
        case KIV_PLACE_TOP_START: it->x = a.x; break;
        case KIV_PLACE_BOTTOM:
        case KIV_PLACE_TOP: it->x = a.x + (a.w - it->w) / 2.0f; break;
        case KIV_PLACE_BOTTOM_END:
        case KIV_PLACE_TOP_END: it->x = a.x + a.w - it->w; break;
        case KIV_PLACE_RIGHT_START:
        case KIV_PLACE_LEFT_START: it->y = a.y; break;
        default: it->y = a.y + (a.h - it->h) / 2.0f; break;
        }
        break;
    }
    }
    it->x = keep_inside(it->x, it->w, W);
    it->y = keep_inside(it->y, it->h, H);
}

void solve_layer(kiv_ctx* ctx, int32_t index) {
    const int32_t parent = at(ctx, index)->parent;
    kiv_layout_measure_widths(ctx, index, at(ctx, parent >= 0 ? parent : 0)->right_to_left != 0);
    size_layer(at(ctx, index), Axis{false}, ctx->width);
    kiv_layout_measure_heights(ctx, index);
    size_layer(at(ctx, index), Axis{true}, ctx->height);
    position_layer(ctx, at(ctx, index));
    kiv_layout_place(ctx, index);
}

// Overlays take their fixed size, else their preferred one.
void size_overlays(kiv_ctx* ctx, int32_t index, Axis axis) {
    for (int32_t o = at(ctx, index)->first_overlay; o >= 0; o = at(ctx, o)->next_sibling) {
        kiv_item* ov = at(ctx, o);
        const kiv_size_spec& s = axis.size(ov);
        axis.out(ov) = clampf(s.mode == KIV_SIZE_FIXED ? s.value : axis.pref(ov), axis.lo(ov), axis.hi(ov));
    }
}

} // namespace

bool kiv_layout_resolve_direction(kiv_ctx* ctx, int32_t index, bool parent_rtl) {
    kiv_item* it = at(ctx, index);
    bool rtl = it->text_direction == KIV_DIRECTION_RTL || (it->text_direction == KIV_DIRECTION_INHERIT && parent_rtl);
    it->right_to_left = rtl ? 1 : 0;
    if (!is_text(it)) {
        switch (it->text_align) {
        case KIV_TEXT_CENTER: it->justify = KIV_JUSTIFY_CENTER; break;
        case KIV_TEXT_END: it->justify = KIV_JUSTIFY_END; break;
        case KIV_TEXT_RIGHT: it->justify = rtl ? KIV_JUSTIFY_START : KIV_JUSTIFY_END; break;
        case KIV_TEXT_LEFT: it->justify = rtl ? KIV_JUSTIFY_END : KIV_JUSTIFY_START; break;
        default: break;
        }
    }
    return rtl;
}

namespace {

void measure_own_widths(kiv_ctx* ctx, int32_t index) {
    kiv_item* it = at(ctx, index);
    float pref, min_content;
    if (is_text(it))
        measure_text_width(ctx, index, &pref, &min_content);
    else
        measure_container_width(ctx, it, &pref, &min_content);
    if (it->fit_width > 0.0f && it->width.mode == KIV_SIZE_FIT) {
        pref = it->fit_width;
        min_content = kiv_fmin(min_content, it->fit_width);
    }
    if (it->flags & KIV_ITEM_NO_SHRINK) min_content = pref;
    if (it->width.mode == KIV_SIZE_FIXED) pref = min_content = it->width.value;
    bool to_min = (it->flags & KIV_ITEM_SHRINK_TO_MIN) != 0;
    if (to_min) min_content = kiv_fmin(min_content, it->min_width);
    it->shrink_limit = kiv_fmin(kiv_fmin(min_content, pref), it->max_width);
    if (to_min) it->shrink_limit = kiv_fmax(it->shrink_limit, kiv_fmin(it->min_width, it->max_width));
    it->pref_w = clampf(pref, it->min_width, it->max_width);
    it->min_content_w = clampf(kiv_fmin(min_content, it->pref_w), it->min_width, it->max_width);
}

// An item whose children and overlays have their widths: it takes the widths the last
// solve kept for it when its key is as it was and everything below took theirs (the
// same inputs give the same widths, so a long list that does not change is measured
// once), else it measures them. The result says whether it took them.
inline bool settle_widths(kiv_ctx* ctx, int32_t index, kiv_item* it, bool below_kept) {
    kiv_layout_state* l = &ctx->layout;
    bool took = false;
    if (index < l->kept_width_capacity) {
        kiv_kept_widths* kept = &l->kept_widths[index];
        const bool keyed = keyable(ctx, it);
        took = keyed && below_kept && kept->solve != 0 && kept->solve + 1 == l->solves &&
               key_matches(ctx, it, kept->key) && take_kept_widths(ctx, index, it, kept);
        if (!took) {
            measure_own_widths(ctx, index);
            if (keyed) {
                key_of(ctx, it, kept->key);
                keep_widths(ctx, index, kept);
            }
        }
        kept->solve = keyed ? l->solves : 0;
    } else {
        measure_own_widths(ctx, index);
    }
    if (marks(ctx)) mark_places(ctx, index, it);
    return took;
}

// Heights that follow from no width are taken in the width pass, while the items are at
// hand: a fixed-height box's (what it holds is measured when it is placed, and most
// boxes of a long list never are), and those of a box whose children all have such
// heights; the one-line texts among them take theirs from that box, which then hands
// its children their widths when it is placed. The height pass passes all these by.
// The result says the item's heights follow from no width. Only in a solve: it keeps
// its answers in the marks.
bool early_heights(kiv_ctx* ctx, int32_t index, kiv_item* it, bool below_free) {
    uint8_t* m = marks(ctx);
    if (heights_when_placed(it)) {
        m[index] |= kHeightsLater;
        finish_heights(it);
        return true;
    }
    if (!below_free || it->first_overlay >= 0) return false;
    if (is_text(it)) return !(it->flags & KIV_ITEM_WRAP_TEXT) && it->first_child < 0;
    // A grid's rows and a wrapping row's lines follow from the widths.
    if (it->dir == KIV_GRID || (it->dir == KIV_ROW && (it->flags & KIV_ITEM_WRAP))) return false;
    for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) {
        if (m[c] & (kHeightsEarly | kHeightsLater)) continue;
        measure_text_height(ctx, c);
        finish_heights(at(ctx, c));
        m[c] |= kHeightsEarly;
    }
    it = at(ctx, index);
    measure_container_height(ctx, it);
    finish_heights(it);
    m[index] |= kHeightsEarly;
    return true;
}

// What an item's width pass tells its parent.
constexpr uint8_t kTookKept = 1;    // the item took its kept widths
constexpr uint8_t kHeightsFree = 2; // its heights follow from no width

uint8_t measure_widths(kiv_ctx* ctx, int32_t index, bool parent_rtl) {
    const bool rtl = kiv_layout_resolve_direction(ctx, index, parent_rtl);
    uint8_t below = kTookKept | kHeightsFree;
    each_child_then_overlay(ctx, index, [ctx, rtl, &below](int32_t i) { below &= measure_widths(ctx, i, rtl); });
    kiv_item* it = at(ctx, index);
    const bool took = settle_widths(ctx, index, it, (below & kTookKept) != 0);
    // After the marks of what must be placed, which these do not count in.
    const bool free = marks(ctx) && early_heights(ctx, index, it, (below & kHeightsFree) != 0);
    return (uint8_t)((took ? kTookKept : 0) | (free ? kHeightsFree : 0));
}

} // namespace

void kiv_layout_measure_widths(kiv_ctx* ctx, int32_t index, bool parent_rtl) { measure_widths(ctx, index, parent_rtl); }

void kiv_layout_distribute_widths(kiv_ctx* ctx, int32_t index) {
    kiv_item* it = at(ctx, index);
    float c = kiv_fmax(0.0f, it->w - it->pad_left - it->pad_right);
    if (it->dir == KIV_ROW && (it->flags & KIV_ITEM_WRAP)) {
        distribute_wrapping_row(ctx, it, c);
    } else if (it->dir == KIV_ROW) {
        kiv_layout_distribute_row(ctx, index, it->first_child, it->child_count, c,
                                  (it->flags & KIV_ITEM_SCROLL_X) == 0);
    } else if (it->dir == KIV_GRID) {
        distribute_grid_widths(ctx, it, c);
    } else {
        for (int32_t i = it->first_child; i >= 0; i = at(ctx, i)->next_sibling) {
            kiv_item* ch = at(ctx, i);
            ch->w = clampf(cross_width(it, ch, c), ch->min_width, ch->max_width);
        }
    }
    size_overlays(ctx, index, Axis{false});
}

namespace {

// The shared sizing of one line along an axis: bases, weighted growth with
// freezing at the bounds, then proportional shrinking toward the min-contents.
void distribute_line(kiv_ctx* ctx, const kiv_item* parent, int32_t first, int32_t n, float c, bool shrink,
                     Axis axis) {
    if (n <= 0 || first < 0) return;
    float d = c - gaps(n, parent->gap);
    float sum = 0, total_weight = 0;
    // What the line lacks or leaves over, subtracted child by child; taken again when
    // growth changed the sizes.
    float remainder = d;
    int32_t i = first;
    for (int32_t k = 0; k < n; k++, i = at(ctx, i)->next_sibling) {
        kiv_item* ch = at(ctx, i);
        const kiv_size_spec& s = axis.size(ch);
        float v;
        switch (s.mode) {
        case KIV_SIZE_FIXED: v = s.value; break;
        case KIV_SIZE_PERCENT: v = s.value * c / 100.0f; break;
        case KIV_SIZE_GROW: v = 0; break;
        default: v = axis.pref(ch); break;
        }
        if (s.mode == KIV_SIZE_GROW)
            total_weight += grow_weight(s);
        else
            v = clampf(v, axis.lo(ch), axis.hi(ch));
        axis.out(ch) = v;
        sum += v;
        remainder -= v;
    }
    if (total_weight > 0.0f) {
        float free = kiv_fmax(0.0f, d - sum);
        uint8_t* frozen = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)n);
        for (int32_t round = 0; round < kGrowRounds; round++) {
            if (total_weight <= 0.0f) break;
            float share = free / total_weight;
            bool froze = false;
            float free_next = free, weight_next = total_weight;
            i = first;
            for (int32_t k = 0; k < n; k++, i = at(ctx, i)->next_sibling) {
                kiv_item* ch = at(ctx, i);
                if (frozen[k] || axis.size(ch).mode != KIV_SIZE_GROW) continue;
                float w = grow_weight(axis.size(ch));
                float v = w * share;
                float floor_v = kiv_fmax(axis.min_content(ch), axis.lo(ch));
                float bound = v < floor_v ? floor_v : v > axis.hi(ch) ? axis.hi(ch) : v;
                axis.out(ch) = v;
                if (bound == v) continue;
                frozen[k] = 1;
                froze = true;
                axis.out(ch) = bound;
                free_next -= bound;
                weight_next -= w;
            }
            free = kiv_fmax(0.0f, free_next);
            total_weight = weight_next;
            if (!froze) break;
        }
        remainder = d;
        i = first;
        for (int32_t k = 0; k < n; k++, i = at(ctx, i)->next_sibling) remainder -= axis.out(at(ctx, i));
    }
    if (!shrink) return;
    for (int32_t round = 0; round < kShrinkRounds && remainder < -0.01f; round++) {
        float slack = 0;
        i = first;
        for (int32_t k = 0; k < n; k++, i = at(ctx, i)->next_sibling) {
            kiv_item* ch = at(ctx, i);
            int32_t mode = axis.size(ch).mode;
            if (mode == KIV_SIZE_FIXED || mode == KIV_SIZE_PERCENT) continue;
            slack += kiv_fmax(0.0f, axis.out(ch) - kiv_fmax(axis.min_content(ch), axis.lo(ch)));
        }
        if (slack <= 0.0f) break;
        float f = kiv_fmin(1.0f, -remainder / slack);
        i = first;
        for (int32_t k = 0; k < n; k++, i = at(ctx, i)->next_sibling) {
            kiv_item* ch = at(ctx, i);
            int32_t mode = axis.size(ch).mode;
            if (mode == KIV_SIZE_FIXED || mode == KIV_SIZE_PERCENT) continue;
            float s = axis.out(ch) - kiv_fmax(axis.min_content(ch), axis.lo(ch));
            if (s <= 0.0f) continue;
            axis.out(ch) -= s * f;
            remainder += s * f;
        }
    }
}

} // namespace

void kiv_layout_distribute_row(kiv_ctx* ctx, int32_t parent, int32_t first, int32_t n, float c, bool shrink) {
    distribute_line(ctx, at(ctx, parent), first, n, c, shrink, Axis{false});
}

namespace {

// Whether the width pass took the item's heights (early_heights).
inline bool heights_known(kiv_ctx* ctx, int32_t index) {
    return marks(ctx) && (marks(ctx)[index] & (kHeightsEarly | kHeightsLater));
}

// The children's widths handed down and their heights measured. A child whose heights
// the width pass took is passed by in the loop, without a call: most items of a long
// list are such.
void measure_below(kiv_ctx* ctx, int32_t index) {
    kiv_layout_distribute_widths(ctx, index);
    each_child_then_overlay(ctx, index, [ctx](int32_t i) {
        if (!heights_known(ctx, i)) kiv_layout_measure_heights(ctx, i);
    });
}

} // namespace

void kiv_layout_measure_heights(kiv_ctx* ctx, int32_t index) {
    if (heights_known(ctx, index)) return;
    kiv_item* it = at(ctx, index);
    if (it->first_child >= 0 || it->first_overlay >= 0) {
        measure_below(ctx, index);
        it = at(ctx, index);
    }
    if (is_text(it))
        measure_text_height(ctx, index);
    else
        measure_container_height(ctx, it);
    finish_heights(it);
}

void kiv_layout_distribute_heights(kiv_ctx* ctx, int32_t index) {
    kiv_item* it = at(ctx, index);
    float b = kiv_fmax(0.0f, it->h - it->pad_top - it->pad_bottom);
    bool scroll_y = (it->flags & KIV_ITEM_SCROLL_Y) != 0;
    if (it->dir == KIV_COLUMN && !scroll_y) {
        distribute_line(ctx, it, it->first_child, it->child_count, b, true, Axis{true});
    } else if (it->dir == KIV_GRID) {
        distribute_grid_heights(ctx, it);
    } else if (has_several_lines(ctx, it)) {
        distribute_wrapped_heights(ctx, it);
    } else {
        for (int32_t i = it->first_child; i >= 0; i = at(ctx, i)->next_sibling) {
            kiv_item* ch = at(ctx, i);
            float h = it->dir == KIV_COLUMN  ? scrolling_column_child_height(it, ch, b)
                      : it->dir == KIV_ROW   ? row_child_height(it, ch, b)
                                             : stack_child_height(it, ch, b);
            ch->h = clampf(h, ch->min_height, ch->max_height);
        }
    }
    size_overlays(ctx, index, Axis{true});
}

namespace {

// A scroll box's content and view sizes, kept in its state for the scroll calls.
void keep_scroll_extent(kiv_ctx* ctx, const kiv_item* it) {
    if (it->id == 0) return;
    kiv_scroll_state* s = (kiv_scroll_state*)kiv_state_get(ctx, (uint32_t)it->id, sizeof(kiv_scroll_state));
    s->content_w = it->content_w;
    s->content_h = it->content_h;
    s->view_w = it->w;
    s->view_h = it->h;
    s->layout_offset_y = s->offset_y;
}

void keep_rect(kiv_ctx* ctx, int32_t index, const kiv_item* it) {
    kiv_state_entry* e = kiv_state_entry_of_item(ctx, index, (uint32_t)it->id);
    e->rect[0] = it->x;
    e->rect[1] = it->y;
    e->rect[2] = it->w;
    e->rect[3] = it->h;
    e->rect_valid = 1;
}

void place_below(kiv_ctx* ctx, int32_t index, uint8_t mark, const View& view);

// One child or overlay whose own rectangle is set: its state entry, then what lies
// below it. Most children of a long scrolled list stop here, so this stays inline in
// the parent's loop.
inline void place_in_view(kiv_ctx* ctx, int32_t index, const View& view) {
    const kiv_item* it = at(ctx, index);
    if (it->id != 0) keep_rect(ctx, index, it);
    const uint8_t mark = marks(ctx) ? marks(ctx)[index] : kPlaceBelow;
    if (mark & kAnchor) marks(ctx)[index] |= kAnchorPlaced; // its rectangle is final now
    if (!out_of_view(it, view)) {
        place_below(ctx, index, mark, view);
        return;
    }
    // Out of view with nothing below that must be placed: the walk draws none of it,
    // and nothing reads it. A scroll box always places its content: its extent is
    // kept. Below an item out of view the walk shows nothing, so what is placed there
    // stops at once, without testing its rectangle.
    if ((mark & kPlaceBelow) || (it->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y)))
        place_below(ctx, index, mark, View{view.rect, true, true});
}

// An overlay placed against an item the walk has not placed yet (one it reaches later)
// waits for it: its rectangle would be the one the item was pushed with.
bool waits_for_anchor(kiv_ctx* ctx, int32_t overlay, int32_t anchor) {
    uint8_t* m = marks(ctx);
    if (!m || (m[anchor] & kAnchorPlaced)) return false;
    m[overlay] |= kWaiting;
    ctx->layout.overlays_waiting++;
    return true;
}

void place_below(kiv_ctx* ctx, int32_t index, uint8_t mark, const View& view) {
    kiv_item* it = at(ctx, index);
    if (it->first_child < 0 && it->first_overlay < 0) {
        // A leaf reaches no further than its padding.
        it->content_w = it->pad_left + it->pad_right;
        it->content_h = it->pad_top + it->pad_bottom;
        if (it->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y)) keep_scroll_extent(ctx, it);
        return;
    }
    if (mark & kHeightsLater) {
        measure_below(ctx, index);
        it = at(ctx, index);
    } else if (mark & kHeightsEarly) {
        kiv_layout_distribute_widths(ctx, index);
    }
    kiv_layout_distribute_heights(ctx, index);
    float ox = it->x + it->pad_left - it->scroll_x;
    float oy = it->y + it->pad_top - it->scroll_y;
    float inner_w = kiv_fmax(0.0f, it->w - it->pad_left - it->pad_right);
    float inner_h = kiv_fmax(0.0f, it->h - it->pad_top - it->pad_bottom);
    place_children(ctx, it, ox, oy, inner_w, inner_h);
    float extent_w = 0, extent_h = 0;
    // The extent is measured in the unmirrored placement: mirrored, content wider than
    // the box reaches out on the left, and would read as no wider than the view.
    for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) {
        kiv_item* ch = at(ctx, c);
        extent_w = kiv_fmax(extent_w, ch->x + ch->w - ox);
        extent_h = kiv_fmax(extent_h, ch->y + ch->h - oy);
        if (it->right_to_left) ch->x = it->x + (it->w - (ch->x - it->x) - ch->w);
    }
    it->content_w = extent_w + it->pad_left + it->pad_right;
    it->content_h = extent_h + it->pad_top + it->pad_bottom;
    if (it->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y)) keep_scroll_extent(ctx, it);
    const View below = view_below(it, view);
    for (int32_t c = it->first_child; c >= 0; c = at(ctx, c)->next_sibling) place_in_view(ctx, c, below);
    for (int32_t o = at(ctx, index)->first_overlay; o >= 0; o = at(ctx, o)->next_sibling) {
        kiv_item* ov = at(ctx, o);
        const kiv_item* p = at(ctx, index);
        if (ov->overlay_anchor >= 0 && ov->overlay_anchor < ctx->layout.item_count) {
            if (waits_for_anchor(ctx, o, ov->overlay_anchor)) continue;
            const kiv_item* a = at(ctx, ov->overlay_anchor);
            ov->x = a->x + ov->pos_x;
            ov->y = a->y + ov->pos_y;
        } else {
            ov->x = p->x - p->scroll_x + ov->pos_x;
            ov->y = p->y - p->scroll_y + ov->pos_y;
        }
        place_in_view(ctx, o, below);
    }
}

} // namespace

namespace {

// The waiting overlays whose anchor a walk has placed since, placed against it; with
// `all`, the rest as well, against their anchor's rectangle as it is (no walk of this
// solve places it). Where the render walk will show them is not known here, so all that
// is below them is placed.
void place_waiting_overlays(kiv_ctx* ctx, bool all) {
    kiv_layout_state* l = &ctx->layout;
    uint8_t* m = marks(ctx);
    for (bool placed = true; l->overlays_waiting > 0 && placed;) {
        placed = false;
        for (int32_t o = 0; o < l->item_count; o++) {
            if (!(m[o] & kWaiting)) continue;
            kiv_item* ov = at(ctx, o);
            if (!all && !(m[ov->overlay_anchor] & kAnchorPlaced)) continue;
            m[o] &= (uint8_t)~kWaiting;
            l->overlays_waiting--;
            placed = true;
            const kiv_item* a = at(ctx, ov->overlay_anchor);
            ov->x = a->x + ov->pos_x;
            ov->y = a->y + ov->pos_y;
            place_in_view(ctx, o, View{kiv_rect{0.0f, 0.0f, 0.0f, 0.0f}, false, false});
        }
    }
}

} // namespace

void kiv_layout_place(kiv_ctx* ctx, int32_t index) {
    // The walk starts from the window under the transform left on the stack.
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    place_in_view(ctx, index,
                  View{kiv_rect{0.0f, 0.0f, ctx->width, ctx->height}, kiv_transform_keeps_place(t), false});
}

void kiv_layout_solve(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    if (l->item_count == 0) return;
    // Kept across frames, so a steady interface solves without allocating.
    if (l->item_count > l->place_mark_capacity)
        l->place_mark_store = (uint8_t*)kiv_grow_array(ctx, l->place_mark_store, &l->place_mark_capacity,
                                                       l->item_count, 256, 1);
    memset(l->place_mark_store, 0, (size_t)l->item_count);
    l->solves++;
    if (l->item_count > l->kept_width_capacity) {
        const int32_t had = l->kept_width_capacity;
        l->kept_widths = (kiv_kept_widths*)kiv_grow_array(ctx, l->kept_widths, &l->kept_width_capacity,
                                                          l->item_count, 256, sizeof(kiv_kept_widths));
        memset((void*)(l->kept_widths + had), 0, sizeof(kiv_kept_widths) * (size_t)(l->kept_width_capacity - had));
    }
    l->place_marks = l->place_mark_store;
    l->overlays_waiting = 0;
    kiv_item* root = at(ctx, 0);
    kiv_layout_measure_widths(ctx, 0, false);
    root->x = root->y = 0;
    root->w = ctx->width;
    kiv_layout_measure_heights(ctx, 0);
    root->h = ctx->height;
    kiv_layout_place(ctx, 0);
    place_waiting_overlays(ctx, false);
    for (int32_t k = 0; k < l->layer_count; k++) {
        solve_layer(ctx, l->layers[k]);
        place_waiting_overlays(ctx, false);
    }
    place_waiting_overlays(ctx, true);
    l->text_extents = nullptr;
    l->text_extent_known = nullptr;
    l->one_lines = nullptr;
    l->place_marks = nullptr;
}
