// Signature pad, toggle groups, speed dial and reaction chips: a pad with its point
// count, format toggles with labels and icon-only, reaction chips that count, and a
// speed dial in the page's bottom-right corner.
#include "gallery.h"

namespace {

// The values the page's widgets edit.
struct Ink {
    // One byte per segment, in the order of the labels: Bold starts on. The two arrays below feed
    // exclusive groups, so each starts with exactly one byte set.
    uint8_t format[3] = {1, 0, 0};
    uint8_t align[3] = {1, 0, 0};
    uint8_t view[3] = {0, 1, 0};
    // Each chip has an icon, a count and whether it starts on. The last one has no icon, the third
    // starts from zero.
    kiv_count_chip reactions[4] = {
        {KIV_ICON_CHECK, 12, 1},
        {KIV_ICON_UPLOAD, 3, 0}, // share
        {KIV_ICON_SUN, 0, 0},
        {nullptr, 7, 0},
    };
    // Only ever points at string literals, so no copy is needed.
    const char* last_action = "none yet";
};

Ink state;

void pad_card(kiv_ctx* ctx) {
    open_card(ctx, "Signature pad", grow());
    kiv_signature_pad(ctx, "Signature", nullptr);
    const int32_t* bounds = nullptr;
    int32_t strokes = 0;
    // Reads back the pad drawn above and must use the same label to find it. Only the two counts
    // are shown; the bounds are not used.
    const int32_t points = kiv_signature_pad_strokes(ctx, "Signature", nullptr, &bounds, &strokes);
    kiv_textf(ctx, "%d points in %d strokes", points, strokes);
    caption(ctx, "Fast strokes draw thin, slow ones thick. Narrow the window: the ink scales down.");
    kiv_item_close(ctx);
}

void toggles_card(kiv_ctx* ctx) {
    open_card(ctx, "Toggle groups", grow());
    const char* formats[] = {"Bold", "Italic", "Underline"};
    // The 3 must match both the number of labels and the bytes in state.format.
    kiv_toggle_group(ctx, "Format", formats, 3, state.format, nullptr);
    caption(ctx, "Independent: each segment flips on its own.");

    const char* aligns[] = {"Left", "Centre", "Right"};
    kiv_toggle_group_options exclusive{};
    exclusive.exclusive = 1;
    exclusive.size = KIV_SIZE_SM;
    kiv_toggle_group(ctx, "Align", aligns, 3, state.align, &exclusive);
    caption(ctx, "Exclusive and small: one segment at a time.");

    const char* views[] = {"Light", "Dark", "System"};
    // Runs parallel to views: each icon stands at the index of its label, and the labels are still
    // passed for the tooltips.
    const char* view_icons[] = {KIV_ICON_SUN, KIV_ICON_MOON, KIV_ICON_MONITOR};
    kiv_toggle_group_options icons{};
    icons.exclusive = 1;
    icons.icon_only = 1;
    icons.icons = view_icons;
    kiv_toggle_group(ctx, "View", views, 3, state.view, &icons);
    caption(ctx, "Icon-only: the labels become tooltips. Tab in, then Left and Right move the focus.");
    kiv_item_close(ctx);
}

void chips_card(kiv_ctx* ctx) {
    open_card(ctx, "Reaction chips", grow());
    kiv_count_chips(ctx, "Reactions", state.reactions, 4);
    caption(ctx, "Turning a chip on adds one, off takes it away; the count rolls.");
    // The dial is built after the cards, so a pick made there appears here from the next frame on.
    kiv_textf(ctx, "Speed dial: %s", state.last_action);
    kiv_item_close(ctx);
}

// The dial floats over the page's bottom-right corner, its actions unfolding upward.
void dial_corner(kiv_ctx* ctx) {
    kiv_box_options corner{};
    corner.width = grow();
    corner.pad = 8;
    // The row takes the full width and packs its content at the end, which brings the dial to the
    // right edge.
    corner.justify = KIV_JUSTIFY_END;
    corner.dir = KIV_ROW;
    kiv_row_begin(ctx, &corner);
    const kiv_speed_dial_action actions[] = {
        {KIV_ICON_PENCIL, "New note"},
        {KIV_ICON_COPY, "Copy link"},
        {KIV_ICON_TRASH, "Delete"},
    };
    // Must keep the order of actions above, as the index the dial returns is looked up here. The
    // array is local but its literals last for the whole run, so last_action may keep pointing at
    // one.
    const char* names[] = {"New note", "Copy link", "Delete"};
    kiv_speed_dial_options o{};
    o.tooltip = "Quick actions";
    const int32_t picked = kiv_speed_dial(ctx, "Quick actions", actions, 3, &o);
    // A negative result means no pick; 0 is the first action, "New note".
    if (picked >= 0) state.last_action = names[picked];
    kiv_item_close(ctx);
}

} // namespace

void page_ink(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    pad_card(ctx);
    toggles_card(ctx);
    chips_card(ctx);
    kiv_item_close(ctx);
    // Called after the group of cards is closed, so the dial's row is not laid out as one more
    // card.
    dial_corner(ctx);
}
