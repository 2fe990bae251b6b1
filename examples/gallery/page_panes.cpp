// Values, panes and navigation: number fields with labels, suffixes, decimals and
// bounds; a nested split with a drawing canvas; an image, ratings, breadcrumbs and a
// section heading; pagination at full width and narrow; steppers at every stage.
#include "gallery.h"

#include "widgets/canvas/kiv_canvas.h"

namespace {

// Holds every value the cards edit. The widgets receive the addresses of these fields anew on each
// call, so the values must outlast the card functions; as locals they would fall back to their
// defaults on each pass.
struct Panes {
    double quantity = 3, price = 19.5, opacity = 0.8, locked = 4;
    int page_long = 9, page_short = 2, page_narrow = 0;
    // Index of the current step, from 0 to 4: the four steps take 0 to 3, and 4 lies one past the
    // last.
    int32_t stage = 1;
    float outer = 0.35f, inner = 0.6f;
    // Offsets from the canvas's top left corner, of which the first point_count are in use. The
    // capacity appears again as a literal in canvas_pane, so change both together.
    kiv_vec2 points[512];
    int32_t point_count = 0;
    // Texture handle kept by picture(); 0 stands for not made yet.
    uint64_t picture = 0;
    int stars = 3, small_stars = 1;
};

Panes state;

void numbers_card(kiv_ctx* ctx) {
    open_card(ctx, "Number fields", grow());
    kiv_number_options quantity{};
    quantity.label = "Quantity";
    kiv_number(ctx, "quantity", &state.quantity, 0, 10, &quantity);
    kiv_number_options price{};
    price.label = "Price";
    price.decimals = 2;
    price.step = 0.5;
    price.suffix = "EUR";
    kiv_number(ctx, "price", &state.price, 0, 1000, &price);
    kiv_number_options opacity{};
    opacity.decimals = 2;
    opacity.step = 0.05;
    kiv_number(ctx, "opacity", &state.opacity, 0, 1, &opacity);
    kiv_number_options locked{};
    locked.label = "Disabled";
    locked.disabled = 1;
    kiv_number(ctx, "locked", &state.locked, 0, 10, &locked);
    caption(ctx, "Up and Down step (Shift: ten steps); Enter or leaving the field formats the text.");
    kiv_item_close(ctx);
}

void navigation_card(kiv_ctx* ctx) {
    open_card(ctx, "Pagination and stepper", grow());
    kiv_pagination(ctx, "long", &state.page_long, 20);
    kiv_pagination(ctx, "short", &state.page_short, 5);
    kiv_box_options narrow{};
    narrow.width = fixed(280);
    kiv_column_begin(ctx, &narrow);
    kiv_pagination(ctx, "narrow", &state.page_narrow, 20);
    kiv_item_parent_pop(ctx);
    const char* steps[] = {"Account", "Profile", "Billing", "Review"};
    kiv_stepper(ctx, steps, 4, state.stage);
    kiv_stepper(ctx, steps, 4, 4);
    kiv_column_begin(ctx, &narrow);
    kiv_stepper(ctx, steps, 4, state.stage);
    kiv_item_parent_pop(ctx);
    open_row(ctx, 8);
    kiv_button_options back{};
    // The two disabled flags are what keeps stage within 0 to 4. The steppers above have already
    // been given the old value, so a click here reaches them on the next pass.
    back.disabled = state.stage <= 0;
    if (kiv_button(ctx, "Back", &back)) state.stage--;
    kiv_button_options on{};
    on.variant = KIV_BUTTON_PRIMARY;
    on.disabled = state.stage >= 4;
    if (kiv_button(ctx, "Continue", &on)) state.stage++;
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// The drawing: the points the pointer left while held, as dots, on a sheet that stands
// apart from the card it lies on in either theme.
void draw_points(kiv_ctx* ctx, const kiv_rect* r, void*) {
    const float radii[4] = {6, 6, 6, 6};
    kiv_draw_rect_border(ctx, *r, radii, KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND), KIV_COLOR_TOKEN(KIV_PAL_BORDER), 1.0f);
    // Adding the sheet's origin turns stored offsets into drawing positions, so the dots move with
    // the canvas: the point (10, 20) on a sheet at (100, 50) lands at (110, 70).
    for (int32_t i = 0; i < state.point_count; i++)
        kiv_draw_circle(ctx, kiv_vec2{r->x + state.points[i].x, r->y + state.points[i].y}, 3.0f, slot(kSeries));
}

void canvas_pane(kiv_ctx* ctx) {
    caption(ctx, "Draw with the pointer held; click Clear to start again.");
    const kiv_canvas_result c = kiv_canvas_simple(ctx, "drawing", grow(), grow(), draw_points, nullptr, 0);
    // Each call with the pointer held adds one point until the array is full; positions outside
    // the canvas are dropped.
    if (c.held && state.point_count < 512 && c.pointer_x >= 0 && c.pointer_y >= 0 && c.pointer_x < c.w &&
        c.pointer_y < c.h)
        state.points[state.point_count++] = kiv_vec2{c.pointer_x, c.pointer_y};
    // Only the count is reset, and later points overwrite the old entries.
    if (kiv_button(ctx, "Clear", nullptr)) state.point_count = 0;
}

void panes_card(kiv_ctx* ctx) {
    open_card(ctx, "Split panes and canvas", grow());
    kiv_split_options outer{};
    outer.height = fixed(260);
    outer.min_first = 140;
    outer.min_second = 200;
    kiv_split_begin(ctx, "outer", &state.outer, &outer);
    kiv_section_heading(ctx, "Workspace");
    const char* path[] = {"Home", "Projects", "kiv"};
    kiv_breadcrumb(ctx, path, 3);
    kiv_split_next(ctx);
    kiv_split_options inner{};
    inner.vertical = 1;
    inner.min_first = 80;
    inner.min_second = 60;
    // The inner split fills the outer one's second pane, so it has to end before the outer split
    // does.
    kiv_split_begin(ctx, "inner", &state.inner, &inner);
    canvas_pane(ctx);
    kiv_split_next(ctx);
    // The ratios are fractions of one: the initial 0.35 and 0.6 read as 35% and 60%.
    kiv_textf(ctx, "Outer %.0f%%, inner %.0f%%", state.outer * 100.0, state.inner * 100.0);
    kiv_split_end(ctx);
    kiv_split_end(ctx);
    kiv_item_close(ctx);
}

// A small picture made once: a diagonal gradient with a checker.
uint64_t picture(kiv_ctx* ctx) {
    // media_card asks for the picture twice per pass; only a handle of 0 leads to the pixels being
    // built again.
    if (state.picture) return state.picture;
    static uint8_t rgba[64 * 64 * 4];
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // Rows are 64 pixels of four bytes, so pixel (10, 2) starts at byte (2 * 64 + 10) * 4
            // = 552.
            uint8_t* p = rgba + (y * 64 + x) * 4;
            // Squares are 8 pixels wide: (10, 2) gives 1 + 0, which is odd, so it takes the darker
            // 120.
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = (uint8_t)(x * 4);
            p[1] = (uint8_t)(check ? 180 : 120);
            p[2] = (uint8_t)(y * 4);
            p[3] = 255;
        }
    state.picture = kiv_texture_create(ctx, 64, 64, rgba);
    return state.picture;
}

void media_card(kiv_ctx* ctx) {
    open_card(ctx, "Image, rating, breadcrumb", grow());
    open_row(ctx, 12);
    kiv_image_options round{};
    round.radius = 12;
    kiv_image(ctx, picture(ctx), &round);
    kiv_image_options tinted{};
    tinted.width = fixed(96);
    tinted.tint = slot(kSeries);
    kiv_image(ctx, picture(ctx), &tinted);
    kiv_item_close(ctx);
    kiv_rating(ctx, "stars", &state.stars, 5);
    kiv_rating(ctx, "ten stars", &state.small_stars, 10);
    const char* path[] = {"Settings", "Appearance##a", "Theme"};
    kiv_breadcrumb(ctx, path, 3);
    const char* one[] = {"Home"};
    kiv_breadcrumb(ctx, one, 1);
    kiv_item_close(ctx);
}

} // namespace

void page_panes(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    numbers_card(ctx);
    media_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    panes_card(ctx);
    navigation_card(ctx);
    kiv_item_close(ctx);
}
