// Text and fonts: the five built-in faces, sizes, wrapping and the ellipsis of a line
// that does not fit.
#include "gallery.h"

#include <initializer_list>

namespace {

constexpr const char* kPangram = "The quick brown fox jumps over the lazy dog. 0123456789";

void faces_card(kiv_ctx* ctx) {
    open_card(ctx, "Built-in faces", grow());
    text(ctx, "Inter Regular, the body text", 14);
    text(ctx, "Inter Medium, for labels", 14, KIV_FONT_MEDIUM);
    text(ctx, "Geist Medium, for display", 22, KIV_FONT_DISPLAY);
    text(ctx, "Geist Mono: 0123456789 {}[]()", 14, KIV_FONT_MONO);
    open_row(ctx, 10);
    for (const char* glyph : {"\xEE\x85\x91", "\xEE\x86\xB2", "\xEE\x82\xBA", "\xEE\x82\xBB"})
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

} // namespace

void page_text(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    faces_card(ctx);
    breaking_card(ctx);
    kiv_item_close(ctx);
    sizes_card(ctx);
}
