// Widths the solver keeps from one solve for the next, against a fresh measure: a
// random item tree (layout_tree.h) is laid out, then again with a few changes read from
// the rest of the bytes, and maybe once more. The last frame is laid out as well on a
// second context that went through the same frames and then an empty one, so nothing
// kept can serve it there; every item must come out of both bit for bit alike. That
// frame is laid out once more by the walks alone, outside a solve, where nothing is
// measured late or left out of view; every item the solve placed must come out alike.
//
// Bytes: the count of tree steps, the steps, then for each later frame (one or two)
// the count of its changes and the changes.
#include "fuzz_context.h"
#include "internal.h"
#include "layout_tree.h"
#include "text/internal.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using layout_tree::step;

// A field of the pushed item set after its push: what no push call sets itself.
struct tweak {
    uint8_t field;
    float value;
    uint32_t bits;
};

enum tweak_field : uint8_t { kFlags, kMinWidth, kMaxWidth, kFitWidth, kWidthRule, kTweakFields };

constexpr uint32_t kFlagChoices[] = {KIV_ITEM_TABULAR, KIV_ITEM_NO_SHRINK, KIV_ITEM_SHRINK_TO_MIN,
                                     KIV_ITEM_WRAP_TEXT, KIV_ITEM_WRAP};

struct frame_step {
    step s;
    std::vector<tweak> tweaks;
};

struct frame {
    std::vector<frame_step> steps;
    int32_t role = -1; // a font given to this role before the frame, when 0 or more
    int32_t role_font = 0;
    float width = 1024.0f, height = 768.0f, scale = 1.25f; // the display
};

constexpr float kScales[] = {1.0f, 1.25f, 1.5f, 2.0f};

void apply_tweak(kiv_item* it, const tweak& t) {
    switch (t.field) {
    case kFlags: it->flags ^= t.bits; break;
    case kMinWidth: it->min_width = t.value; break;
    case kMaxWidth: it->max_width = t.value; break;
    case kFitWidth: it->fit_width = t.value; break;
    default: it->width = kiv_size_spec{(int32_t)t.bits, t.value}; break;
    }
}

// `unplaced_x`: every item's x starts as NaN, so an item the solve does not place
// keeps it.
void push_frame(kiv_ctx* ctx, const frame& f, bool unplaced_x = false) {
    kiv_ctx_set_display(ctx, f.width, f.height, f.scale);
    if (f.role >= 0) kiv_font_set_role(ctx, f.role, f.role_font);
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    layout_tree::frame_items items;
    items.count = 0;
    for (const frame_step& fs : f.steps) {
        const int32_t item = layout_tree::push_step(ctx, fs.s, &items);
        if (item < 0) continue;
        for (const tweak& t : fs.tweaks) apply_tweak(kiv_item_at(ctx, item), t);
    }
    for (int32_t i = 0; unplaced_x && i < ctx->layout.item_count; i++) ctx->layout.items[i].x = NAN;
    kiv_ctx_end_frame(ctx);
}

// The first step from `from` on (round the list) whose kind is `kind`, or -1.
int32_t find_kind(const frame& f, size_t from, uint8_t kind) {
    const size_t n = f.steps.size();
    for (size_t k = 0; k < n; k++) {
        const size_t i = (from + k) % n;
        if (f.steps[i].s.kind == kind) return (int32_t)i;
    }
    return -1;
}

// Texts the changes made; a deque, so a step's pointer stays where it is.
using text_store = std::deque<std::string>;

void set_text(step* s, text_store* texts, std::string text) {
    texts->push_back(std::move(text));
    s->text = texts->back().data();
    s->length = (int32_t)texts->back().size();
}

enum change : uint8_t {
    kTextByte,
    kFont,
    kTextSize,
    kWrap,
    kLongText,
    kBoxField,
    kSizedRule,
    kRemove,
    kInsert,
    kRoleFont,
    kTweak,
    kDisplay,
    kChanges
};

void change_box(fuzz_input* in, kiv_box_options* o) {
    switch (in->u8() % 10) {
    case 0: o->width = layout_tree::size_spec(in); break;
    case 1: o->height = layout_tree::size_spec(in); break;
    case 2: o->min_width = in->number(300.0f); break;
    case 3: o->max_width = in->number(900.0f); break;
    case 4: o->pad_x = in->number(40.0f); break;
    case 5: o->gap = in->number(60.0f); break;
    case 6: o->columns = (int32_t)(in->u8() % 9) - 1; break;
    case 7: o->dir = (int32_t)(in->u8() % 5); break;
    case 8: o->wrap ^= 1; break;
    default: o->direction = (int32_t)(in->u8() % 5); break;
    }
}

void change_frame(fuzz_input* in, frame* f, text_store* texts) {
    const uint8_t what = (uint8_t)(in->u8() % kChanges);
    const size_t at = f->steps.empty() ? 0 : in->u16() % f->steps.size();
    if (what == kInsert || f->steps.empty()) {
        if (what != kInsert) return;
        f->steps.insert(f->steps.begin() + (ptrdiff_t)at, frame_step{layout_tree::read_step(in, true), {}});
        return;
    }
    if (what == kRoleFont) {
        f->role = (int32_t)(in->u8() % 5);
        f->role_font = (int32_t)(in->u8() % 6);
        return;
    }
    if (what == kDisplay) {
        f->width = (float)(200 + in->u16() % 2000);
        f->height = (float)(200 + in->u16() % 2000);
        f->scale = kScales[in->u8() % (sizeof kScales / sizeof kScales[0])];
        return;
    }
    if (what == kRemove) {
        f->steps.erase(f->steps.begin() + (ptrdiff_t)at);
        return;
    }
    if (what == kTweak) {
        frame_step& fs = f->steps[at];
        tweak t = {(uint8_t)(in->u8() % (kTweakFields + 1)), 0.0f, 0};
        if (t.field == kTweakFields) {
            fs.tweaks.clear();
            return;
        }
        if (t.field == kFlags)
            t.bits = kFlagChoices[in->u8() % (sizeof kFlagChoices / sizeof kFlagChoices[0])];
        else if (t.field == kWidthRule)
            t.bits = in->u8() % 5;
        t.value = in->number(t.field == kMaxWidth ? 900.0f : 300.0f);
        fs.tweaks.push_back(t);
        return;
    }
    if (what == kBoxField) {
        int32_t i = find_kind(*f, at, layout_tree::kBox);
        if (i < 0) i = find_kind(*f, at, layout_tree::kStyle);
        if (i >= 0) change_box(in, &f->steps[(size_t)i].s.box);
        return;
    }
    if (what == kSizedRule) {
        const int32_t i = find_kind(*f, at, layout_tree::kSized);
        if (i < 0) return;
        step& s = f->steps[(size_t)i].s;
        if (in->u8() & 1)
            s.width = layout_tree::size_spec(in);
        else
            s.height = layout_tree::size_spec(in);
        return;
    }
    const int32_t i = find_kind(*f, at, layout_tree::kText);
    if (i < 0) return;
    step& s = f->steps[(size_t)i].s;
    switch (what) {
    case kTextByte:
        if (s.length > 0) {
            std::string text(s.text, (size_t)s.length);
            const uint32_t byte = in->u8() % (uint32_t)s.length;
            text[byte] = (char)in->u8();
            set_text(&s, texts, std::move(text));
        }
        break;
    case kFont: s.font = (int32_t)(in->u8() % 6); break;
    case kTextSize: s.size = in->number(60.0f); break;
    case kWrap: s.wrap ^= 1; break;
    default: {
        // Past the bytes a kept width compares: the same text with more after it.
        std::string text(s.text, (size_t)s.length);
        int32_t more_length;
        const char* more = in->text(40, &more_length);
        text.append(more, (size_t)more_length);
        while (text.size() <= 16) text.append(" longer");
        set_text(&s, texts, std::move(text));
        break;
    }
    }
}

struct solved {
    float pref_w, pref_h, min_content_w, min_content_h, shrink_limit;
    float x, y, w, h, content_w, content_h;
    int32_t line_count, grid_columns;
    uint32_t flags, right_to_left;
};

solved solved_of(const kiv_item* it) {
    return solved{it->pref_w,     it->pref_h,     it->min_content_w, it->min_content_h, it->shrink_limit,
                  it->x,          it->y,          it->w,             it->h,             it->content_w,
                  it->content_h,  it->line_count, it->grid_columns,  it->flags,         it->right_to_left};
}

// Every item of the two contexts' last frames alike, their line records included.
void compare(kiv_ctx* seen, kiv_ctx* fresh) {
    for (int32_t i = 0;; i++) {
        const kiv_item* a = kiv_item_at(seen, i);
        const kiv_item* b = kiv_item_at(fresh, i);
        if (!a && !b) return;
        if (!a || !b) {
            fprintf(stderr, "layout_kept: item %d is in one frame only\n", i);
            abort();
        }
        const solved sa = solved_of(a), sb = solved_of(b);
        bool same = memcmp(&sa, &sb, sizeof sa) == 0 && (a->lines != nullptr) == (b->lines != nullptr);
        if (same && a->lines && a->line_count > 0)
            same = memcmp(a->lines, b->lines, sizeof(kiv_text_line) * (size_t)a->line_count) == 0;
        if (!same) {
            fprintf(stderr,
                    "layout_kept: item %d differs: pref_w %g/%g min_content_w %g/%g shrink_limit %g/%g x %g/%g "
                    "y %g/%g w %g/%g h %g/%g lines %d/%d\n",
                    i, sa.pref_w, sb.pref_w, sa.min_content_w, sb.min_content_w, sa.shrink_limit, sb.shrink_limit,
                    sa.x, sb.x, sa.y, sb.y, sa.w, sb.w, sa.h, sb.h, sa.line_count, sb.line_count);
            abort();
        }
    }
}

// The last frame laid out again by the solver's walks outside a solve, where nothing is
// kept, measured late or left out of view: every item the solve placed comes out alike.
// A frame with layers, or with an overlay placed against another item, is left out: the
// solve alone places layers, and an overlay may read an anchor placed after it.
void compare_whole(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    if (l->layer_count > 0) return;
    for (int32_t i = 0; i < l->item_count; i++)
        if (l->items[i].overlay_anchor >= 0) return;
    std::vector<solved> placed;
    for (int32_t i = 0; i < l->item_count; i++) placed.push_back(solved_of(&l->items[i]));
    kiv_layout_measure_widths(ctx, 0, false);
    l->items[0].x = l->items[0].y = 0;
    l->items[0].w = ctx->width;
    kiv_layout_measure_heights(ctx, 0);
    l->items[0].h = ctx->height;
    kiv_layout_place(ctx, 0);
    // What the walks recorded lives in this frame's arena; a solve forgets it the same way.
    l->text_extents = nullptr;
    l->text_extent_known = nullptr;
    l->one_lines = nullptr;
    for (int32_t i = 0; i < l->item_count; i++) {
        solved whole = solved_of(&l->items[i]);
        // The solve stops at an item out of view: it has its rectangle, but what lies
        // below it is not laid out, so it has no content size, nor grid columns when
        // its height is fixed.
        whole.content_w = placed[(size_t)i].content_w;
        whole.content_h = placed[(size_t)i].content_h;
        whole.grid_columns = placed[(size_t)i].grid_columns;
        if (isnan(placed[(size_t)i].x) || memcmp(&whole, &placed[(size_t)i], sizeof whole) == 0) continue;
        const float* a = &placed[(size_t)i].pref_w;
        const float* b = &whole.pref_w;
        fprintf(stderr, "layout_kept: item %d placed and laid out whole differ:", i);
        for (int32_t k = 0; k < 11; k++) fprintf(stderr, " %a/%a", a[k], b[k]);
        fprintf(stderr, " lines %d/%d columns %d/%d flags %x/%x rtl %u/%u\n", placed[(size_t)i].line_count,
                whole.line_count, placed[(size_t)i].grid_columns, whole.grid_columns, placed[(size_t)i].flags,
                whole.flags, placed[(size_t)i].right_to_left, whole.right_to_left);
        abort();
    }
}

// The two contexts, made once: loading the built-in fonts costs far more than an input.
// Each input starts them without ids' state (rectangles that layers are placed
// against) and with nothing kept that the next solve could take, and leaves the
// built-in fonts in their roles, so an input lays out the same whatever ran before.
kiv_ctx* shared_context(int which) {
    static kiv_ctx* contexts[2] = {fuzz_context_create(1), fuzz_context_create(1)};
    return contexts[which];
}

void restore_roles(kiv_ctx* ctx) {
    // The icon role last: it marks its font as the icon font, the others unmark theirs.
    for (int32_t role = KIV_FONT_REGULAR; role <= KIV_FONT_ICON; role++)
        kiv_font_set_role(ctx, role, kiv_font_id_base + role);
}

void start_input(kiv_ctx* ctx) {
    kiv_state_free_all(ctx);
    ctx->state.free_head = -1;
    kiv_state_rehash(ctx, 1024);
    push_frame(ctx, frame{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    std::vector<frame> frames(1);
    const uint32_t tree_steps = in.u8();
    for (uint32_t k = 0; k < tree_steps && !in.empty(); k++)
        frames[0].steps.push_back(frame_step{layout_tree::read_step(&in, k > 0), {}});
    text_store texts;
    bool roles_changed = false;
    const uint32_t later = 1 + in.u8() % 2;
    for (uint32_t k = 0; k < later; k++) {
        frame next = frames.back();
        next.role = -1;
        const uint32_t changes = in.u8() % 8;
        for (uint32_t c = 0; c < changes; c++) change_frame(&in, &next, &texts);
        roles_changed |= next.role >= 0;
        frames.push_back(std::move(next));
    }

    kiv_ctx* seen = shared_context(0);
    kiv_ctx* fresh = shared_context(1);
    start_input(seen);
    start_input(fresh);
    for (size_t f = 0; f + 1 < frames.size(); f++) {
        push_frame(seen, frames[f]);
        push_frame(fresh, frames[f]);
    }
    // A frame between: a record counts only for the solve right after its own. Its
    // display is the one before, so the root's rectangle is as the first context has it.
    frame empty;
    empty.width = frames[frames.size() - 2].width;
    empty.height = frames[frames.size() - 2].height;
    empty.scale = frames[frames.size() - 2].scale;
    push_frame(fresh, empty);
    push_frame(seen, frames.back(), true);
    push_frame(fresh, frames.back(), true);
    compare(seen, fresh);
    compare_whole(fresh);
    if (roles_changed) {
        restore_roles(seen);
        restore_roles(fresh);
    }
    return 0;
}
