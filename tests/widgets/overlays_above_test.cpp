// What a widget places above an item is drawn and hit-tested above it. A plain overlay
// is walked before its parent's children, so a canvas that fills its parent covered the
// zoom bar attached to it, a sibling after a target covered its selection ring, and the
// next header cell took half of a column's resize handle. One table over every widget
// that puts a bar, handle, badge, ring or mark over another item: a hit-tested overlay
// takes the pointer at its spot (and its click works), a drawn one comes after every
// other shape over its place.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/chat/kiv_chat.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/data/kiv_data.h"
#include "widgets/devtools/kiv_devtools.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Named inside, so the unity batches can put these helpers beside other tests'.
namespace {
namespace overlays_above {

using kivtest::DrawnQuad;
using kivtest::Ui;

// What the scenes keep between frames.
struct Scene {
    kiv_canvas_view view = {0.0f, 0.0f, 1.0f};
    kiv_image_view image = {};
    float fraction = 0.5f;
    uint8_t toggle = 1;
    int32_t tab = 0;
    int32_t first = 0, end = 0;
    uint32_t captured = 0; // an id a scene notes while it is built
};

// One widget of the table. A hit-tested overlay names the spot the pointer goes to and
// the id that must take it there, and what a click there must have done (null: the
// hover alone). A drawn overlay names the region it covers and its colour (and the
// colour of what it holds, 0 none): its first shape in that colour must come after
// every other shape over the region. `prepare` brings the overlay out (a hover, the
// keyboard focus); null: nothing.
struct AboveCase {
    const char* name;
    void (*build)(kiv_ctx* ctx, Scene& s);
    kiv_vec2 (*spot)(kiv_ctx* ctx, const Scene& s) = nullptr;
    uint32_t (*owner)(kiv_ctx* ctx, const Scene& s) = nullptr;
    bool (*clicked)(const Scene& s) = nullptr;
    kiv_rect (*region)(kiv_ctx* ctx, const Scene& s, const std::vector<DrawnQuad>& quads) = nullptr;
    kiv_color (*colour)(kiv_ctx* ctx) = nullptr;
    void (*prepare)(Ui& ui, Scene& s) = nullptr;
    kiv_color content = 0;
};

// The id `name` has inside the id scope `scope`.
uint32_t scoped_id(kiv_ctx* ctx, const char* scope, const char* name) {
    kiv_id_push(ctx, scope);
    const uint32_t id = kiv_id_hash(ctx, name);
    kiv_id_pop(ctx);
    return id;
}
kiv_rect rect_of(kiv_ctx* ctx, uint32_t id) { return kiv_state_rect(ctx, id); }
kiv_vec2 centre(kiv_rect r) { return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }
kiv_rect rect_of(const DrawnQuad& q) { return kiv_rect{q.x, q.y, q.w, q.h}; }
bool same_rgb(kiv_color a, kiv_color b) { return ((a ^ b) & 0x00FFFFFFu) == 0 && kiv_color_a(a) != 0; }
// The first box drawn in a colour, or an empty rectangle.
kiv_rect box_in(const std::vector<DrawnQuad>& quads, kiv_color colour) {
    for (const DrawnQuad& q : quads)
        if (q.mode == 1 && same_rgb(q.color, colour)) return rect_of(q);
    return kiv_rect{0, 0, 0, 0};
}

// ---- The zoom bar over a canvas that fills its card ----

void build_node_editor(kiv_ctx* ctx, Scene& s) {
    kiv_node_editor_options eo{};
    eo.height = kiv_fixed(300.0f);
    static float x = 60.0f, y = 60.0f;
    if (kiv_node_editor_begin(ctx, "graph", &s.view, &eo)) {
        kiv_node_begin(ctx, 100, &x, &y, "Source", nullptr);
        kiv_node_end(ctx);
        kiv_node_editor_end(ctx);
    }
    kiv_canvas_controls(ctx, "Zoom bar", &s.view, nullptr);
}
void build_image_viewer(kiv_ctx* ctx, Scene& s) {
    kiv_image_viewer_options io{};
    io.no_toolbar = 1;
    kiv_image_viewer(ctx, "photo", 0, 800, 600, &s.image, &io);
    kiv_canvas_controls(ctx, "Zoom bar", &s.view, nullptr);
}
uint32_t zoom_in(kiv_ctx* ctx, const Scene&) { return scoped_id(ctx, "Zoom bar", "Zoom in"); }
kiv_vec2 zoom_in_spot(kiv_ctx* ctx, const Scene& s) { return centre(rect_of(ctx, zoom_in(ctx, s))); }
bool zoomed_in(const Scene& s) { return s.view.zoom > 1.001f; }

// The Fit button's corner brackets over the button's hover fill.
uint32_t fit_button(kiv_ctx* ctx) { return scoped_id(ctx, "Zoom bar", "Fit"); }
void hover_fit(Ui& ui, Scene&) {
    const kiv_vec2 p = centre(rect_of(ui.ctx(), fit_button(ui.ctx())));
    ui.move(p.x, p.y);
}
kiv_rect fit_region(kiv_ctx* ctx, const Scene&, const std::vector<DrawnQuad>&) { return rect_of(ctx, fit_button(ctx)); }
kiv_color foreground(kiv_ctx* ctx) { return kiv_palette_get(ctx, KIV_PAL_FOREGROUND); }

// ---- A selection ring, and a filled sibling right after its target ----

constexpr kiv_color kTargetFill = 0xFFC06030u, kSiblingFill = 0xFF3080C0u, kRingColour = 0xFF20B040u;
constexpr float kCardW = 220.0f, kCardH = 90.0f;

void build_selection_ring(kiv_ctx* ctx, Scene&) {
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(kCardW), .height = kiv_fixed(kCardH), .fill = kTargetFill, .radius = 8.0f});
    kiv_selection_ring(ctx, kRingColour, nullptr);
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(kCardW), .height = kiv_fixed(kCardH), .fill = kSiblingFill});
}
// The band below the target, where the ring and its halo lie over the sibling.
kiv_rect ring_region(kiv_ctx*, const Scene&, const std::vector<DrawnQuad>& quads) {
    const kiv_rect t = box_in(quads, kTargetFill);
    return kiv_rect{t.x + 20.0f, t.y + t.h, t.w - 40.0f, 3.0f};
}
kiv_color ring_colour(kiv_ctx*) { return kRingColour; }

// ---- A tool button's flyout mark over the button's own fill ----

void build_toolbar(kiv_ctx* ctx, Scene& s) {
    kiv_toolbar_begin(ctx, "tools", nullptr);
    kiv_toolbar_item item{};
    item.tooltip = "Shapes";
    item.toggle = &s.toggle;
    item.flyout = 1;
    kiv_toolbar_button(ctx, nullptr, &item);
    s.captured = kiv_last_item_id(ctx);
    kiv_toolbar_end(ctx);
}
kiv_rect captured_region(kiv_ctx* ctx, const Scene& s, const std::vector<DrawnQuad>&) {
    return rect_of(ctx, s.captured);
}
kiv_color muted(kiv_ctx* ctx) { return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED); }

// ---- A tab bar's count badge over the tab's icon ----

void build_tab_bar(kiv_ctx* ctx, Scene& s) {
    const kiv_tab_bar_tab tabs[2] = {{nullptr, "Inbox", 3}, {nullptr, "Sent", 0}};
    kiv_tab_bar(ctx, "tabs", tabs, 2, &s.tab, nullptr);
}
kiv_color danger(kiv_ctx* ctx) { return kiv_palette_get(ctx, KIV_PAL_DANGER); }
kiv_rect danger_box(kiv_ctx* ctx, const Scene&, const std::vector<DrawnQuad>& quads) {
    return box_in(quads, danger(ctx));
}

// ---- An avatar's status dot over the avatar ----

void build_avatar(kiv_ctx* ctx, Scene&) {
    kiv_avatar_options o{};
    o.size = 28.0f; // small, so the dot reaches the initials
    o.status = "online";
    kiv_avatar(ctx, "Mo", &o);
}
kiv_color success(kiv_ctx* ctx) { return kiv_palette_get(ctx, KIV_PAL_SUCCESS); }
kiv_rect success_box(kiv_ctx* ctx, const Scene&, const std::vector<DrawnQuad>& quads) {
    return box_in(quads, success(ctx));
}

// ---- A result card's focus ring over the card and its title ----

void build_result_card(kiv_ctx* ctx, Scene&) {
    kiv_result_card_options o{};
    o.width = kiv_fixed(200.0f);
    o.caption = "A long caption that runs to the card's edges";
    kiv_result_card(ctx, "result", 0, "Sunset over the hills", &o);
}
void focus_card(Ui& ui, Scene&) { ui.key(KIV_KEY_TAB); }
kiv_rect card_region(kiv_ctx* ctx, const Scene&, const std::vector<DrawnQuad>&) {
    const kiv_rect r = rect_of(ctx, kiv_id_hash(ctx, "result"));
    return kiv_rect{r.x - 3.0f, r.y - 3.0f, r.w + 6.0f, r.h + 6.0f};
}
kiv_color focus_ring(kiv_ctx* ctx) { return kiv_palette_get(ctx, KIV_PAL_FOCUS_RING); }

// ---- Live cursors over the canvas they follow ----

kiv_presence_user cursor_user() {
    kiv_presence_user u{};
    u.name = "Ada";
    u.tone = KIV_TONE_VIOLET;
    u.x = 40.0f;
    u.y = 40.0f;
    u.active = 1;
    return u;
}
void build_live_cursors(kiv_ctx* ctx, Scene&) {
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(kCardW), .height = kiv_fixed(kCardH), .fill = kTargetFill});
    const kiv_presence_user users[1] = {cursor_user()};
    kiv_live_cursors(ctx, "cursors", users, 1, nullptr);
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(kCardW), .height = kiv_fixed(kCardH), .fill = kSiblingFill});
}
kiv_rect cursor_region(kiv_ctx*, const Scene&, const std::vector<DrawnQuad>& quads) {
    const kiv_rect t = box_in(quads, kTargetFill);
    return kiv_rect{t.x + 40.0f, t.y + 40.0f, 12.0f, 12.0f};
}
kiv_color cursor_colour(kiv_ctx* ctx) {
    const kiv_presence_user u = cursor_user();
    return kiv_person_color(ctx, &u);
}

// ---- A split's drag handle over both panes ----

void filled_pane(kiv_ctx* ctx, uint32_t id) {
    kiv_kit_box(ctx, id, {.width = kiv_grow, .height = kiv_grow, .fill = kTargetFill, .flags = KIV_ITEM_HIT});
}
void build_split(kiv_ctx* ctx, Scene& s) {
    kiv_split_options o{};
    o.width = kiv_fixed(600.0f);
    o.height = kiv_fixed(300.0f);
    kiv_split_begin(ctx, "split", &s.fraction, &o);
    filled_pane(ctx, 0x5A1u);
    kiv_split_next(ctx);
    filled_pane(ctx, 0x5A2u);
    kiv_split_end(ctx);
}
uint32_t split_handle(kiv_ctx* ctx, const Scene&) { return kiv_id_hash(ctx, "split") ^ kiv_salt_split_divider; }
// 3 px into the second pane, within the handle's 9 px.
kiv_vec2 split_spot(kiv_ctx* ctx, const Scene&) {
    const kiv_rect second = rect_of(ctx, 0x5A2u);
    return kiv_vec2{second.x + 3.0f, second.y + second.h * 0.5f};
}

// ---- A grid's resize handle over the next sortable header cell ----

void build_grid(kiv_ctx* ctx, Scene& s) {
    kiv_grid_column columns[2] = {};
    columns[0].title = "Name";
    columns[0].width = 200.0f;
    columns[0].sortable = 1;
    columns[1].title = "Size";
    columns[1].width = 120.0f;
    columns[1].sortable = 1;
    static kiv_grid_sort sort = {-1, 0};
    kiv_grid_options o{};
    o.width = kiv_fixed(500.0f);
    o.height = kiv_fixed(300.0f);
    o.sort = &sort;
    kiv_data_grid_begin_cols(ctx, "grid", columns, 2, 5, &s.first, &s.end, &o);
    for (int32_t r = s.first; r < s.end; r++) {
        kiv_data_grid_row(ctx, r);
        kiv_data_grid_cell_text(ctx, "cell");
        kiv_data_grid_cell_text(ctx, "cell");
    }
    kiv_data_grid_end(ctx);
}
uint32_t grid_handle(kiv_ctx* ctx, const Scene&) {
    return kiv_id_hash_int(kiv_id_hash(ctx, "grid") ^ kiv_salt_data_grid_resize, 0);
}
// 3 px right of the first header cell's edge, on the second cell.
kiv_vec2 grid_spot(kiv_ctx* ctx, const Scene&) {
    const kiv_rect cell = rect_of(ctx, kiv_id_hash_int(kiv_id_hash(ctx, "grid") ^ kiv_salt_data_grid_header_cells, 0));
    return kiv_vec2{cell.x + cell.w + 3.0f, cell.y + cell.h * 0.5f};
}

// ---- The inspector's splitter over the rows' label cells ----

void build_inspector(kiv_ctx* ctx, Scene&) {
    kiv_inspector_options o{};
    o.width = kiv_fixed(500.0f);
    if (!kiv_inspector_begin(ctx, "inspector", &o)) return;
    if (kiv_inspector_section(ctx, "Transform", nullptr)) {
        static float x = 1.0f, y = 2.0f;
        kiv_prop_float(ctx, "X", &x, nullptr);
        kiv_prop_float(ctx, "Y", &y, nullptr);
    }
    kiv_inspector_end(ctx);
}
uint32_t splitter(kiv_ctx* ctx, const Scene&) { return kiv_id_hash(ctx, "inspector") ^ kiv_salt_inspector_splitter; }
kiv_vec2 splitter_spot(kiv_ctx* ctx, const Scene& s) {
    const kiv_rect r = rect_of(ctx, splitter(ctx, s));
    return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.6f};
}

const AboveCase kAboveCases[] = {
    {"zoom bar over a node editor", build_node_editor, zoom_in_spot, zoom_in, zoomed_in},
    {"zoom bar over an image viewer", build_image_viewer, zoom_in_spot, zoom_in, zoomed_in},
    {"split handle over the panes", build_split, split_spot, split_handle},
    {"grid resize handle over the next header cell", build_grid, grid_spot, grid_handle},
    {"inspector splitter over the rows", build_inspector, splitter_spot, splitter},
    {"fit brackets over the fit button", build_node_editor, nullptr, nullptr, nullptr, fit_region, foreground,
     hover_fit},
    {"selection ring over a sibling", build_selection_ring, nullptr, nullptr, nullptr, ring_region, ring_colour},
    {"flyout mark over its tool button", build_toolbar, nullptr, nullptr, nullptr, captured_region, muted},
    {"tab bar badge over the icon", build_tab_bar, nullptr, nullptr, nullptr, danger_box, danger, nullptr, 0xFFFFFFFFu},
    {"avatar status dot over the avatar", build_avatar, nullptr, nullptr, nullptr, success_box, success},
    {"result card focus ring over its title", build_result_card, nullptr, nullptr, nullptr, card_region, focus_ring,
     focus_card},
    {"live cursor over a sibling", build_live_cursors, nullptr, nullptr, nullptr, cursor_region, cursor_colour},
};

bool overlaps(const kiv_rect& a, const kiv_rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether a shape is the overlay's: in its colour, as fill or as the border of a box.
bool in_colour(const DrawnQuad& q, kiv_color colour) {
    return same_rgb(q.color, colour) || (q.mode == 1 && q.param > 0.0f && same_rgb(q.border, colour));
}

// The first vertex of the overlay: of a shape in its colour over the region, or of a
// triangle in it with a corner there.
int32_t overlay_first(const kiv_draw_data* dd, const std::vector<DrawnQuad>& quads, kiv_rect region, kiv_color colour) {
    int32_t first = INT32_MAX;
    for (const DrawnQuad& q : quads)
        if (in_colour(q, colour) && overlaps(rect_of(q), region)) first = std::min(first, q.first_vertex);
    const kiv_rect near = {region.x - 2.0f, region.y - 2.0f, region.w + 4.0f, region.h + 4.0f};
    for (int32_t i = 0; i < dd->vertex_count && i < first; i++) {
        const kiv_vertex& v = dd->vertices[i];
        if (same_rgb(v.color, colour) && overlaps(near, kiv_rect{v.pos[0], v.pos[1], 0.01f, 0.01f})) first = i;
    }
    return first == INT32_MAX ? -1 : first;
}

TEST(OverlaysAbove, EveryOverlayIsDrawnAndHitAboveWhatItCovers) {
    for (const AboveCase& c : kAboveCases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 900.0f, 700.0f, 1.0f);
        kiv_anim_set_off(ctx, 1);
        Scene scene;
        const kiv_draw_data* dd = nullptr;
        auto body = [&] {
            const kiv_box_options page = kivtest::page_box(20.0f, 0.0f);
            kiv_column_begin(ctx, &page);
            c.build(ctx, scene);
            kiv_item_parent_pop(ctx);
        };
        auto frame = [&] { dd = ui.frame(body); };
        for (int f = 0; f < 3; f++) frame();
        if (c.prepare) c.prepare(ui, scene);
        for (int f = 0; f < 3; f++) frame();

        if (c.spot) {
            const kiv_vec2 p = c.spot(ctx, scene);
            ui.move(p.x, p.y);
            frame();
            frame();
            EXPECT_EQ(kiv_kit_hot(ctx), c.owner(ctx, scene))
                << "the pointer at the overlay's spot reaches something under it";
            if (c.clicked) {
                ui.press();
                frame();
                ui.release();
                for (int f = 0; f < 30; f++) frame();
                EXPECT_TRUE(c.clicked(scene)) << "the click did not reach the overlay";
            }
        }
        if (c.region) {
            const std::vector<DrawnQuad> quads = kivtest::drawn_quads(dd);
            const kiv_rect region = c.region(ctx, scene, quads);
            ASSERT_GT(region.w, 0.0f);
            const kiv_color colour = c.colour(ctx);
            const int32_t first = overlay_first(dd, quads, region, colour);
            ASSERT_GE(first, 0) << "the overlay is not drawn";
            for (const DrawnQuad& q : quads) {
                if (in_colour(q, colour) || (c.content && in_colour(q, c.content)) || !overlaps(rect_of(q), region) ||
                    q.first_vertex < first)
                    continue;
                ADD_FAILURE() << "a shape at (" << q.x << ", " << q.y << ", " << q.w << " x " << q.h
                              << ") is drawn over the overlay";
                break;
            }
        }
    }
}

} // namespace overlays_above
} // namespace
