// Reads back the text a frame drew: every glyph quad of the draw data is looked up in
// the context's glyph atlas and turned back into its character, so a test can read
// what a draw callback printed (a legend's percentage, a tick label) the way a person
// reads the screen.
#pragma once

#include "kiv.h"

#include <string>
#include <vector>

namespace kivtest {

// The words a frame drew, in drawing order, as UTF-8. A word ends where the next glyph
// steps back, leaves the line or starts further on than a fifth of an em past the last
// glyph's advance, so a space or two labels side by side part words. Glyphs the atlas
// no longer holds read as '?'.
std::vector<std::string> drawn_texts(kiv_ctx* ctx, const kiv_draw_data* dd);

// The words that show a number gone wrong: "nan", "inf", a negative zero ("-0%",
// "-0.0") or, with `shares`, a percentage above 100 or below 0.
std::vector<std::string> bad_number_texts(const std::vector<std::string>& texts, bool shares = true);

} // namespace kivtest
