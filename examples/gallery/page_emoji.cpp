// Colour emoji: inline among words, and a grid at three sizes. Joined sequences
// (families, skin tones, flags) show as one glyph when the font ligates them.
#include "gallery.h"
#include "widgets/pickers/kiv_pickers.h"

#include <initializer_list>

namespace {

constexpr const char* kGrid[] = {
    "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x82", "\xF0\x9F\xA5\xB0", "\xF0\x9F\xA4\x94", // faces
    "\xE2\x9D\xA4\xEF\xB8\x8F", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "\xF0\x9F\x8E\x89", "\xF0\x9F\x9A\x80",
    "\xF0\x9F\x8C\x88", "\xF0\x9F\x8D\x95", "\xF0\x9F\x90\xBB\xE2\x80\x8D\xE2\x9D\x84\xEF\xB8\x8F", // polar bear
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",     // family
    "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",       // flags
    "1\xEF\xB8\x8F\xE2\x83\xA3", "\xE2\x98\xBA\xEF\xB8\x8F",                      // keycap, smiling face
};

// One line of words and emoji; a part that starts with a byte above 0x7F is an emoji.
void inline_line(kiv_ctx* ctx, std::initializer_list<const char*> parts) {
    open_row(ctx, 6);
    for (const char* part : parts) {
        if ((unsigned char)part[0] > 0x7F)
            kiv_emoji(ctx, part, 20);
        else
            text(ctx, part, 15);
    }
    kiv_item_close(ctx);
}

void inline_card(kiv_ctx* ctx) {
    open_card(ctx, "Inline", grow());
    inline_line(ctx, {"Shipped", "\xF0\x9F\x9A\x80", "on Friday, celebrated", "\xF0\x9F\x8E\x89"});
    inline_line(ctx, {"A family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                      "is one glyph, and so is a flag", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"});
    inline_line(ctx, {"Skin tones", "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBB", "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD",
                      "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBF", "follow the hand they modify"});
    kiv_item_close(ctx);
}

void grid_card(kiv_ctx* ctx) {
    open_card(ctx, "Sizes 20, 32 and 48", grow());
    constexpr int32_t kPerRow = 8;
    constexpr int32_t kCount = (int32_t)(sizeof kGrid / sizeof kGrid[0]);
    for (float size : {20.0f, 32.0f, 48.0f}) {
        for (int32_t first = 0; first < kCount; first += kPerRow) {
            open_row(ctx, size * 0.4f);
            for (int32_t i = first; i < first + kPerRow && i < kCount; i++) kiv_emoji(ctx, kGrid[i], size);
            kiv_item_close(ctx);
        }
    }
    caption(ctx, "Each sequence is rendered once per size into the emoji texture, twelve a frame.");
    kiv_item_close(ctx);
}

// The picker keeps its own recent list and tone; without a font its grid says so.
void picker_card(kiv_ctx* ctx) {
    open_card(ctx, "Emoji picker", grow());
    kiv_emoji_picker(ctx, "gallery emoji picker", nullptr);
    caption(ctx, "Type to search by words of the names; arrows move between the search field and the grid.");
    kiv_item_close(ctx);
}

} // namespace

void page_emoji(kiv_ctx* ctx, Gallery*) {
    picker_card(ctx);
    if (!kiv_emoji_has_glyph(ctx, kGrid[0], -1)) {
        caption(ctx, "No colour emoji font: Windows keeps it as Fonts\\seguiemj.ttf in its folder.");
        return;
    }
    inline_card(ctx);
    grid_card(ctx);
}
