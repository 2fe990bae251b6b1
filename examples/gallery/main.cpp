// The gallery: a window that shows what the toolkit can draw so far, one page per
// family, chosen in the sidebar. It grows with every widget family.
#include "kiv.h"

#include <math.h>
#include <windows.h>

#include <initializer_list>

namespace {

constexpr float kPi = 3.14159265f;

enum Page { kControls, kLayout, kDrawing, kPageCount };
constexpr const char* kPageNames[kPageCount] = {"Controls", "Layout", "Drawing"};

struct Gallery {
    int32_t page = kControls;
    int32_t clicks = 0;
    char name[64] = "Ada Lovelace";
    char search[64] = "";
    char password[32] = "hunter2";
    char notes[512] = "Fields edit the caller's buffer in place.\nUndo, selection and the clipboard work too.";
};

// Palette slots used here.
constexpr int32_t kSurface = 2, kSurfaceRaised = 3, kForeground = 5, kTextSecondary = 6, kAccentSubtle = 13;
constexpr int32_t kSeries = 29; // the first of six series colours

kiv_color slot(int32_t n) { return KIV_COLOR_TOKEN(n); }

kiv_size_spec fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }
kiv_size_spec grow() { return kiv_size_spec{KIV_SIZE_GROW, 1}; }

// Opens a container item with the style; close it with kiv_item_close.
int32_t open_box(kiv_ctx* ctx, uint32_t id, const kiv_box_options& style) {
    int32_t index = id ? kiv_item_push(ctx, id) : kiv_item_push_anon(ctx);
    kiv_item_apply_style(ctx, index, &style);
    kiv_item_open(ctx, index);
    return index;
}

void text(kiv_ctx* ctx, const char* s, float size, int32_t font = KIV_FONT_REGULAR, kiv_color color = 0) {
    kiv_item_text(ctx, s, font, size, color ? color : slot(kForeground), 0);
}

kiv_box_options card_style() {
    kiv_box_options o{};
    o.dir = KIV_COLUMN;
    o.pad = 16;
    o.gap = 10;
    o.radius = 10;
    o.border = 1;
    o.bg = slot(kSurfaceRaised);
    o.elevation = 1;
    return o;
}

// A card with a heading; close it with kiv_item_close.
void open_card(kiv_ctx* ctx, const char* title, kiv_size_spec width) {
    kiv_box_options o = card_style();
    o.width = width;
    open_box(ctx, 0, o);
    text(ctx, title, 15, KIV_FONT_MEDIUM);
}

void swatch(kiv_ctx* ctx, kiv_color color, float w, float h, float radius) {
    kiv_box_options o{};
    o.width = fixed(w);
    o.height = fixed(h);
    o.bg = color;
    o.radius = radius;
    open_box(ctx, 0, o);
    kiv_item_close(ctx);
}

void buttons_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Buttons", grow());
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 8;
    row.align = KIV_ALIGN_CENTER;
    struct Variant {
        const char* label;
        int32_t variant;
    };
    const Variant variants[] = {{"Primary", KIV_BUTTON_PRIMARY}, {"Secondary", KIV_BUTTON_SECONDARY},
                                {"Outline", KIV_BUTTON_OUTLINE}, {"Ghost", KIV_BUTTON_GHOST},
                                {"Danger", KIV_BUTTON_DANGER},   {"Link", KIV_BUTTON_LINK}};
    kiv_row_begin(ctx, &row);
    for (const Variant& v : variants) {
        kiv_button_options o{};
        o.variant = v.variant;
        o.tooltip = "A button variant";
        if (kiv_button(ctx, v.label, &o)) g->clicks++;
    }
    kiv_container_end(ctx);
    kiv_row_begin(ctx, &row);
    for (int32_t size : {KIV_SIZE_SM, KIV_SIZE_MD, KIV_SIZE_LG}) {
        kiv_button_options o{};
        o.size = size;
        o.variant = KIV_BUTTON_OUTLINE;
        kiv_button(ctx, size == KIV_SIZE_SM ? "Small" : size == KIV_SIZE_MD ? "Medium" : "Large", &o);
    }
    kiv_button_options busy{};
    busy.loading = 1;
    kiv_button(ctx, "Loading", &busy);
    kiv_button_options off{};
    off.disabled = 1;
    kiv_button(ctx, "Disabled", &off);
    kiv_container_end(ctx);
    kiv_row_begin(ctx, &row);
    kiv_button_group_begin(ctx);
    for (const char* label : {"Day", "Week", "Month"}) {
        kiv_button_options o{};
        o.selected = label[0] == 'W';
        kiv_button(ctx, label, &o);
    }
    kiv_button_group_end(ctx);
    kiv_textf(ctx, "Clicked %d times", g->clicks);
    kiv_container_end(ctx);
    kiv_item_close(ctx);
}

void text_card(kiv_ctx* ctx) {
    open_card(ctx, "Text styles", grow());
    kiv_heading(ctx, "Heading one", 1);
    kiv_heading(ctx, "Heading three", 3);
    kiv_label(ctx, "A label");
    kiv_secondary(ctx, "Secondary text for supporting lines.");
    kiv_muted(ctx, "Muted text for the least important things.");
    kiv_code(ctx, "kiv_app_run(&config, frame, &state);");
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 6;
    row.align = KIV_ALIGN_CENTER;
    kiv_row_begin(ctx, &row);
    kiv_muted(ctx, "Shortcut");
    kiv_kbd(ctx, "Ctrl");
    kiv_kbd(ctx, "K");
    kiv_link(ctx, "A link");
    kiv_container_end(ctx);
    kiv_item_close(ctx);
}

void fields_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Text fields", grow());
    kiv_input_options name{};
    name.label = "Name";
    name.hint = "As it should appear on the card";
    kiv_input(ctx, "name", g->name, (int32_t)sizeof g->name, &name);
    kiv_input_options search{};
    search.placeholder = "Search the gallery";
    kiv_search(ctx, "search", g->search, (int32_t)sizeof g->search, &search);
    kiv_input_options password{};
    password.label = "Password";
    password.password = 1;
    kiv_input(ctx, "password", g->password, (int32_t)sizeof g->password, &password);
    kiv_input_options notes{};
    notes.label = "Notes";
    kiv_textarea(ctx, "notes", g->notes, (int32_t)sizeof g->notes, &notes);
    kiv_item_close(ctx);
}

void controls_page(kiv_ctx* ctx, Gallery* g) {
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16;
    row.width = grow();
    row.align = KIV_ALIGN_START;
    buttons_card(ctx, g);
    open_box(ctx, 0, row);
    text_card(ctx);
    fields_card(ctx, g);
    kiv_item_close(ctx);
}

void layout_page(kiv_ctx* ctx) {
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16;
    row.width = grow();

    open_box(ctx, 0, row);
    open_card(ctx, "Row", grow());
    kiv_box_options inner = row;
    inner.gap = 8;
    open_box(ctx, 0, inner);
    for (int i = 0; i < 4; i++) swatch(ctx, slot(kSeries + i), 48, 48, 8);
    kiv_item_close(ctx);
    text(ctx, "Children side by side with a gap of 8.", 13, KIV_FONT_REGULAR, slot(kTextSecondary));
    kiv_item_close(ctx);

    open_card(ctx, "Column", grow());
    for (int i = 0; i < 3; i++) swatch(ctx, slot(kSeries + i), 160 - 40 * i, 14, 7);
    text(ctx, "Stacked top to bottom.", 13, KIV_FONT_REGULAR, slot(kTextSecondary));
    kiv_item_close(ctx);
    kiv_item_close(ctx);

    open_box(ctx, 0, row);
    open_card(ctx, "Grow and fixed", grow());
    open_box(ctx, 0, inner);
    swatch(ctx, slot(kSeries), 60, 32, 6);
    kiv_box_options g{};
    g.width = grow();
    g.height = fixed(32);
    g.bg = slot(kSeries + 1);
    g.radius = 6;
    open_box(ctx, 0, g);
    kiv_item_close(ctx);
    swatch(ctx, slot(kSeries + 2), 60, 32, 6);
    kiv_item_close(ctx);
    text(ctx, "A growing box takes the free space between two fixed ones.", 13, KIV_FONT_REGULAR, slot(kTextSecondary));
    kiv_item_close(ctx);
    kiv_item_close(ctx);

    open_box(ctx, 0, row);
    for (int32_t level = 1; level <= 3; level++) {
        kiv_box_options o = card_style();
        o.width = grow();
        o.elevation = level;
        open_box(ctx, 0, o);
        text(ctx, level == 1 ? "Elevation 1" : level == 2 ? "Elevation 2" : "Elevation 3", 14, KIV_FONT_MEDIUM);
        text(ctx, "Cards lift with two shadow layers.", 13, KIV_FONT_REGULAR, slot(kTextSecondary));
        kiv_item_close(ctx);
    }
    kiv_item_close(ctx);

    open_card(ctx, "Text", grow());
    text(ctx, "Inter Regular, the body text", 14);
    text(ctx, "Inter Medium, for labels", 14, KIV_FONT_MEDIUM);
    text(ctx, "Geist Medium, for display", 22, KIV_FONT_DISPLAY);
    text(ctx, "Geist Mono: 0123456789 {}[]()", 14, KIV_FONT_MONO);
    kiv_item_close(ctx);
}

// Drawing primitives inside one item's final rectangle.
void draw_shapes(kiv_ctx* ctx, const kiv_item* item, void*) {
    const float x = item->x, y = item->y;
    const kiv_color accent = kiv_palette_get(ctx, kSeries), second = kiv_palette_get(ctx, kSeries + 1);
    const kiv_color third = kiv_palette_get(ctx, kSeries + 2), ink = kiv_palette_get(ctx, kForeground);
    float radii[4] = {12, 12, 12, 12};
    kiv_draw_shadow(ctx, kiv_rect{x + 10, y + 10, 120, 80}, radii, 16, 0, 0, 6, 0x50000000u);
    kiv_draw_rect(ctx, kiv_rect{x + 10, y + 10, 120, 80}, radii, accent);
    kiv_draw_rect_border(ctx, kiv_rect{x + 150, y + 10, 120, 80}, radii, 0, second, 3);
    kiv_draw_rect_vgradient(ctx, kiv_rect{x + 290, y + 10, 120, 80}, radii, third, accent);
    kiv_draw_circle(ctx, kiv_vec2{x + 470, y + 50}, 40, second);
    kiv_draw_circle_stroke(ctx, kiv_vec2{x + 570, y + 50}, 38, 4, third);

    kiv_draw_arc(ctx, kiv_vec2{x + 70, y + 170}, 40, -kPi / 2, kPi, 8, accent);
    kiv_draw_spinner(ctx, kiv_vec2{x + 180, y + 170}, 32, 4, second);
    kiv_draw_checkmark(ctx, kiv_rect{x + 250, y + 135, 70, 70}, 1.0f, 6, third);
    kiv_vec2 star[10];
    for (int i = 0; i < 10; i++) {
        float r = i % 2 ? 18.0f : 42.0f, a = -kPi / 2 + (float)i * kPi / 5;
        star[i] = kiv_vec2{x + 400 + r * cosf(a), y + 172 + r * sinf(a)};
    }
    kiv_draw_polyline(ctx, star, 10, 3, accent, 1);
    kiv_vec2 hexagon[6];
    for (int i = 0; i < 6; i++) {
        float a = (float)i * kPi / 3;
        hexagon[i] = kiv_vec2{x + 520 + 38 * cosf(a), y + 170 + 38 * sinf(a)};
    }
    kiv_draw_polygon(ctx, hexagon, 6, second);
    kiv_draw_triangle(ctx, kiv_vec2{x + 580, y + 210}, kiv_vec2{x + 620, y + 130}, kiv_vec2{x + 660, y + 210}, third);

    kiv_vec2 wave[64];
    for (int i = 0; i < 64; i++)
        wave[i] = kiv_vec2{x + 10 + (float)i * 10, y + 280 + 30 * sinf((float)i * 0.3f)};
    kiv_draw_polyline(ctx, wave, 64, 2.5f, ink, 0);
    for (int i = 0; i < 8; i++)
        kiv_draw_line(ctx, kiv_vec2{x + 10 + (float)i * 80, y + 330}, kiv_vec2{x + 60 + (float)i * 80, y + 360},
                      1.0f + (float)i, accent);
}

void drawing_page(kiv_ctx* ctx) {
    open_card(ctx, "Vector primitives", grow());
    int32_t canvas = kiv_item_push_anon_sized(ctx, fixed(680), fixed(370));
    kiv_item* it = kiv_item_at(ctx, canvas);
    it->draw = draw_shapes;
    text(ctx, "Rounded rectangles, shadows, gradients, circles, arcs, a spinner, a check mark, polygons and strokes.",
         13, KIV_FONT_REGULAR, slot(kTextSecondary));
    kiv_item_close(ctx);
}

// The page list; a row becomes the page when clicked.
void sidebar(kiv_ctx* ctx, Gallery* g) {
    kiv_box_options side{};
    side.dir = KIV_COLUMN;
    side.width = fixed(200);
    side.height = grow();
    side.pad = 12;
    side.gap = 4;
    side.bg = slot(kSurface);
    open_box(ctx, 0, side);
    text(ctx, "kiv gallery", 18, KIV_FONT_DISPLAY);
    kiv_item_spacer(ctx, 8);
    for (int32_t p = 0; p < kPageCount; p++) {
        uint32_t id = kiv_id_hash(ctx, kPageNames[p]);
        kiv_box_options entry{};
        entry.dir = KIV_ROW;
        entry.width = grow();
        entry.pad_x = 10;
        entry.pad_y = 8;
        entry.radius = 6;
        entry.bg = p == g->page ? slot(kAccentSubtle) : 0;
        int32_t index = open_box(ctx, id, entry);
        kiv_item_mark_hit(ctx, index, 0);
        text(ctx, kPageNames[p], 14, p == g->page ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR);
        kiv_item_close(ctx);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, id);
        if (in.hovered) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);
        if (in.clicked) g->page = p;
    }
    kiv_item_close(ctx);
}

void frame(kiv_ctx* ctx, void* user) {
    Gallery* g = (Gallery*)user;
    kiv_box_options shell{};
    shell.dir = KIV_ROW;
    shell.width = grow();
    shell.height = grow();
    open_box(ctx, 0, shell);
    sidebar(ctx, g);
    kiv_box_options content{};
    content.dir = KIV_COLUMN;
    content.width = grow();
    content.height = grow();
    content.pad = 24;
    content.gap = 16;
    kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, "content"), &content, 0);
    text(ctx, kPageNames[g->page], 24, KIV_FONT_DISPLAY);
    if (g->page == kControls) controls_page(ctx, g);
    if (g->page == kLayout) layout_page(ctx);
    if (g->page == kDrawing) drawing_page(ctx);
    kiv_scroll_end(ctx);
    kiv_item_close(ctx);
}

} // namespace

// The page to open first may be named on the command line ("gallery.exe Drawing").
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
    Gallery gallery;
    for (int32_t p = 0; p < kPageCount; p++)
        if (command_line && lstrcmpiA(command_line, kPageNames[p]) == 0) gallery.page = p;
    kiv_app_config config{};
    config.title = "kiv gallery";
    config.width = 1080;
    config.height = 720;
    return kiv_app_run(&config, frame, &gallery);
}
