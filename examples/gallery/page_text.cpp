// Text and fonts: the five built-in faces, sizes, wrapping, the ellipsis of a line
// that does not fit, and Chinese, Japanese and Korean text through the CJK fallback.
#include "gallery.h"

#include <initializer_list>

namespace {

// The digits at the end let one string show both letters and figures at every size in sizes_card.
constexpr const char* kPangram = "The quick brown fox jumps over the lazy dog. 0123456789";

void faces_card(kiv_ctx* ctx) {
    open_card(ctx, "Built-in faces", grow());
    text(ctx, "Inter Regular, the body text", 14);
    text(ctx, "Inter Medium, for labels", 14, KIV_FONT_MEDIUM);
    text(ctx, "Geist Medium, for display", 22, KIV_FONT_DISPLAY);
    text(ctx, "Geist Mono: 0123456789 {}[]()", 14, KIV_FONT_MONO);
    // The row is a child of the card, so the two closes at the end undo them in reverse: first
    // this row, then the card.
    open_row(ctx, 10);
    for (const char* glyph : {KIV_ICON_SEARCH, KIV_ICON_X, KIV_ICON_EYE, KIV_ICON_EYE_OFF})
        kiv_icon(ctx, glyph, 20, 0);
    caption(ctx, "Lucide icons");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void sizes_card(kiv_ctx* ctx) {
    open_card(ctx, "Sizes", grow());
    for (float size : {11.0f, 13.0f, 16.0f, 20.0f, 28.0f}) {
        kiv_text_options o{};
        o.size = size;
        // Without nowrap the larger samples could break over several lines, and the sizes would no
        // longer compare line by line.
        o.nowrap = 1;
        kiv_text(ctx, kPangram, &o);
    }
    kiv_item_close(ctx);
}

void breaking_card(kiv_ctx* ctx) {
    open_card(ctx, "Wrapping and ellipsis", grow());
    kiv_text_options wrapped{};
    wrapped.width = fixed(280);
    kiv_text(ctx, "A long paragraph wraps at the width it is given, breaking between words and keeping "
                  "its lines balanced.",
             &wrapped);
    kiv_text_options cut{};
    cut.width = fixed(280);
    cut.nowrap = 1;
    kiv_text(ctx, "One line that does not fit is cut with an ellipsis, and shows itself on hover.", &cut);
    kiv_item_close(ctx);
}

// g->cjk holds the state across frames: negative means not looked for yet, 0 means nothing was
// found, and any other value shows the samples. Since 0 is stored too, a failed lookup is not
// repeated on every frame.
void cjk_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "CJK fallback", grow());
    // Looked for once: the font is then attached behind the text roles.
    if (g->cjk < 0) g->cjk = kiv_font_cjk_auto(ctx);
    if (g->cjk) {
        // Byte escapes keep the source plain ASCII, so the text does not depend on the encoding
        // the compiler assumes.
        text(ctx, "\xE4\xB8\xAD\xE6\x96\x87\xEF\xBC\x9A\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C", 18);
        text(ctx, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBC\x9A\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", 18);
        // This sample asks for the medium role, so the fallback is seen behind more than the
        // default face.
        text(ctx, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4: \xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94", 18, KIV_FONT_MEDIUM);
        caption(ctx, kiv_font_cjk_path());
    } else {
        caption(ctx, "No CJK font found: ZOR_CJK_FONT names one, or the Windows font folder holds one.");
    }
    kiv_item_close(ctx);
}

} // namespace

// Two groups of two cards each. Every open_cards needs its own kiv_item_close, after the cards
// inside have closed themselves.
void page_text(kiv_ctx* ctx, Gallery* g) {
    open_cards(ctx);
    faces_card(ctx);
    breaking_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    sizes_card(ctx);
    cjk_card(ctx, g);
    kiv_item_close(ctx);
}
