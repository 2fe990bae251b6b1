// A dockspace driven by any bytes: panel sets that change from frame to frame (keys
// behind "###", with and without open flags, more than the 48 slots), the pointer
// pressing, dragging and releasing anywhere, Esc, window sizes down to nothing, and
// layout texts loaded between frames and in the middle of one. After every frame the
// tree must hold: nodes in the tree are leaves or splits with consistent parents, every
// leaf holds a used panel, nothing outside the tree is left in use, panels sit only in
// leaves of the tree, and no two used slots share a name.
#include "widgets/shell/kiv_shell.h"
#include "fuzz_context.h"
#include "fuzz_events.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

constexpr const char* kLayouts[] = {
    "dock1 [*p0,p1,-p2]",
    "dock1 h0.3([*p0],v0.6([p1,*p2],[p3]))",
    "dock1 v0.01([p4],h0.99([p5],[-*p6]))",
    "dock1 h0.5(h0.5([a###p0],[p7]),v0.5([p8],[p9]))",
};

void check_tree(const kiv_dock_state* s) {
    bool reached[KIV_DOCK_MAX_NODES] = {};
    int32_t stack[KIV_DOCK_MAX_NODES];
    int32_t depth = 0;
    if (s->root >= 0) {
        require(s->root < KIV_DOCK_MAX_NODES && s->nodes[s->root].parent == -1);
        stack[depth++] = s->root;
    }
    while (depth > 0) {
        const int32_t n = stack[--depth];
        require(!reached[n]);
        reached[n] = true;
        const kiv_dock_node& node = s->nodes[n];
        if (node.kind == KIV_DOCK_NODE_SPLIT) {
            for (int32_t c : {node.first, node.second}) {
                require(c >= 0 && c < KIV_DOCK_MAX_NODES && s->nodes[c].parent == n);
                stack[depth++] = c;
            }
            require(node.ratio >= 0.0f && node.ratio <= 1.0f);
        } else {
            require(node.kind == KIV_DOCK_NODE_LEAF);
            bool holds = false;
            for (const kiv_dock_panel& p : s->panels) holds = holds || (p.used && p.node == n);
            require(holds);
            require(node.active == -1 || (node.active >= 0 && node.active < KIV_DOCK_MAX_PANELS));
        }
    }
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES; i++) require(reached[i] == (s->nodes[i].kind != KIV_DOCK_NODE_FREE));
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++) {
        const kiv_dock_panel& p = s->panels[i];
        if (!p.used) continue;
        require(p.node == -1 || (p.node >= 0 && p.node < KIV_DOCK_MAX_NODES && reached[p.node] &&
                                 s->nodes[p.node].kind == KIV_DOCK_NODE_LEAF));
        require(p.name[0] != '\0' && memchr(p.name, 0, sizeof p.name) && memchr(p.title, 0, sizeof p.title) &&
                memchr(p.icon, 0, sizeof p.icon));
        for (int32_t j = i + 1; j < KIV_DOCK_MAX_PANELS; j++) require(!s->panels[j].used || strcmp(p.name, s->panels[j].name));
    }
}

struct dock_run {
    kiv_ctx* ctx;
    uint64_t panels = 0x7; // which of the 64 names begin this frame
    uint64_t flagged = 0;  // which of them pass an open flag
    bool flags[64] = {};
    int32_t load_at = -1;  // a layout loaded after this many begins, -1 none
    std::string load_text;
    std::string names[64];

    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_dockspace_begin(ctx, "fuzz", nullptr);
        int32_t begun = 0;
        for (int32_t i = 0; i < 64; i++) {
            if (!(panels >> i & 1)) continue;
            if (begun++ == load_at) kiv_dock_load_layout_by_name(ctx, "fuzz", load_text.c_str());
            bool* flag = flagged >> i & 1 ? &flags[i] : nullptr;
            if (kiv_dock_panel_begin(ctx, names[i].c_str(), flag, nullptr)) {
                kiv_item_push(ctx, (uint32_t)i + 1);
                kiv_item_parent_pop(ctx);
                if (i % 5 != 4) kiv_dock_panel_end(ctx); // some are left for the end to close
            }
        }
        kiv_dockspace_end(ctx);
        kiv_ctx_end_frame(ctx);
        load_at = -1;
        check_tree(kiv_dock_state_get(ctx, "fuzz"));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_create(0);
    dock_run run;
    run.ctx = ctx;
    for (int32_t i = 0; i < 64; i++) run.names[i] = (i % 7 == 6 ? "title " + std::to_string(i) + "###" : "") + "p" + std::to_string(i % 50);
    kiv_ctx_set_display(ctx, 900.0f, 600.0f, 1.0f);
    fuzz_input in = {data, size};
    fuzz_events events = {900.0f, 600.0f, 8, {}};
    for (int32_t steps = 0, frames = 0; !in.empty() && steps < 400 && frames < fuzz_frames_per_input; steps++) {
        switch (in.u8() % 10) {
        case 0: run.panels = (uint64_t)in.u32() | (uint64_t)in.u32() << 32; break;
        case 1: run.flagged = (uint64_t)in.u32() | (uint64_t)in.u32() << 32; break;
        case 2: run.flags[in.u8() % 64] ^= true; break;
        case 3: events.feed(ctx, in, fuzz_move); break;
        case 4: kiv_input_mouse_button(ctx, 0, (int)(in.u8() & 1)); break;
        case 5: kiv_input_key(ctx, KIV_KEY_ESCAPE, 1, 0), kiv_input_key(ctx, KIV_KEY_ESCAPE, 0, 0); break;
        case 6: {
            const uint32_t pick = in.u8();
            if (pick < 200) {
                run.load_text = kLayouts[pick % 4];
            } else {
                int32_t n;
                const char* p = in.text(64, &n);
                run.load_text = "dock1 " + std::string(p, (size_t)n);
            }
            run.load_at = (int32_t)(in.u8() % 8);
            break;
        }
        case 7: kiv_ctx_set_display(ctx, (float)(in.u16() % 1400), (float)(in.u16() % 900), 1.0f); break;
        default: run.frame(), frames++; break;
        }
    }
    run.frame();
    kiv_ctx_destroy(ctx);
    return 0;
}
