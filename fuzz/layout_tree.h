// Random item trees for the layout targets: sized items, containers of every direction
// with random style, text items that wrap, spacers, overlays and floating layers,
// opened and closed in any order. A step is read from the bytes first and pushed
// after, so a target can keep the steps of a frame and push them again, changed, in
// the next.
#pragma once

#include "fuzz_input.h"
#include "kiv.h"

#include <string.h>

namespace layout_tree {

inline kiv_size_spec size_spec(fuzz_input* in) {
    const int32_t mode = (int32_t)(in->u8() % 5);
    return kiv_size_spec{mode, in->number(600.0f)};
}

inline kiv_box_options box_options(fuzz_input* in) {
    kiv_box_options o;
    memset(&o, 0, sizeof o);
    o.dir = (int32_t)(in->u8() % 5);
    o.width = size_spec(in);
    o.height = size_spec(in);
    o.min_width = in->number(300.0f);
    o.max_width = in->number(900.0f);
    o.min_height = in->number(300.0f);
    o.max_height = in->number(900.0f);
    o.pad = in->number(40.0f);
    o.pad_x = in->number(40.0f);
    o.pad_top = in->number(40.0f);
    o.gap = in->number(60.0f);
    o.columns = (int32_t)(in->u8() % 9) - 1;
    o.min_column_width = in->number(300.0f);
    o.wrap = (uint8_t)(in->u8() & 1);
    o.align = (int32_t)(in->u8() % 9);
    o.justify = (int32_t)(in->u8() % 6);
    o.border = in->number(8.0f);
    o.radius = in->number(30.0f);
    o.scroll_x = (uint8_t)(in->u8() & 1);
    o.scroll_y = (uint8_t)(in->u8() & 1);
    o.clip = (uint8_t)(in->u8() & 1);
    o.opacity = in->number(1.0f);
    o.direction = (int32_t)(in->u8() % 5);
    return o;
}

enum kind : uint8_t {
    kSized,
    kWithId,
    kOpen,
    kClose,
    kStyle,
    kText,
    kSpacer,
    kSeparator,
    kBox,
    kBoxEnd,
    kOverlay,
    kLayer,
    kKinds
};

// One step: the fields its kind reads.
struct step {
    uint8_t kind;
    bool picked;  // open: one of the items pushed so far (else `index`); style: there were some
    bool flag;    // spacer: flexible; layer: pushed (else ended)
    uint8_t pick; // open, style: which pushed item, modulo their count
    int32_t index;
    uint32_t id, anchor;
    int32_t font, z, attach;
    int wrap;
    float size; // text size, spacer length, layer gap
    float rect[4];
    kiv_size_spec width, height;
    kiv_box_options box;
    const char* text;
    int32_t length;
};

// have_items: whether an item was pushed before this step (some steps read more then).
inline step read_step(fuzz_input* in, bool have_items) {
    step s;
    memset(&s, 0, sizeof s);
    s.kind = (uint8_t)(in->u8() % kKinds);
    switch (s.kind) {
    case kSized:
        s.width = size_spec(in);
        s.height = size_spec(in);
        break;
    case kWithId: s.id = in->u32(); break;
    case kOpen:
        // An item of this frame, or now and then any index at all.
        s.picked = have_items && in->u8() < 240;
        if (s.picked)
            s.pick = (uint8_t)in->u8();
        else
            s.index = (int32_t)in->u16() - 8;
        break;
    case kStyle:
        s.picked = have_items;
        if (have_items) {
            s.box = box_options(in);
            s.pick = (uint8_t)in->u8();
        }
        break;
    case kText:
        s.font = (int32_t)(in->u8() % 6);
        s.size = in->number(60.0f);
        s.wrap = (int)(in->u8() & 1);
        s.text = in->text(80, &s.length);
        break;
    case kSpacer:
        s.flag = (in->u8() & 1) != 0;
        if (!s.flag) s.size = in->number(200.0f);
        break;
    case kBox: s.box = box_options(in); break;
    case kOverlay:
        for (float& v : s.rect) v = in->number(500.0f);
        break;
    case kLayer:
        s.flag = (in->u8() & 1) != 0;
        if (s.flag) {
            s.id = in->u32() | 1;
            s.z = (int32_t)in->u16();
            s.anchor = in->u32();
            s.attach = (int32_t)(in->u8() % 12);
            s.size = in->number(40.0f);
        }
        break;
    default: break;
    }
    return s;
}

// The items a frame pushed so far, for the steps that pick one.
struct frame_items {
    int32_t pushed[256];
    int32_t count;
};

// Pushes the step; the result is the item it pushed, or -1.
inline int32_t push_step(kiv_ctx* ctx, const step& s, frame_items* items) {
    int32_t item = -1;
    switch (s.kind) {
    case kSized: item = kiv_item_push_anon_sized(ctx, s.width, s.height); break;
    case kWithId: item = kiv_item_push(ctx, s.id); break;
    case kOpen:
        kiv_item_open(ctx, s.picked && items->count > 0 ? items->pushed[s.pick % items->count] : s.index);
        break;
    case kClose: kiv_item_close(ctx); break;
    case kStyle:
        if (s.picked && items->count > 0) kiv_item_apply_style(ctx, items->pushed[s.pick % items->count], &s.box);
        break;
    case kText:
        item = kiv_item_text_wrap(ctx, s.text, s.length, s.font, s.size, 0xFFFFFFFFu, s.wrap);
        break;
    case kSpacer: item = s.flag ? kiv_item_spacer_flex(ctx) : kiv_item_spacer(ctx, s.size); break;
    case kSeparator: item = kiv_item_separator(ctx); break;
    case kBox: kiv_box_begin(ctx, &s.box); break;
    case kBoxEnd: kiv_container_end(ctx); break;
    case kOverlay: item = kiv_item_push_overlay_anon(ctx, s.rect[0], s.rect[1], s.rect[2], s.rect[3]); break;
    default:
        if (s.flag)
            item = kiv_item_push_layer(ctx, s.id, s.z, s.anchor, s.attach, s.size);
        else
            kiv_item_layer_end(ctx);
        break;
    }
    if (item >= 0 && items->count < 256) items->pushed[items->count++] = item;
    return item;
}

} // namespace layout_tree
