// Reads back the text a frame drew: every glyph quad of the draw data is looked up in
// the context's glyph atlas and turned back into its character, so a test can read
// what a draw callback printed (a legend's percentage, a tick label) the way a person
// reads the screen.
#pragma once

#include "kiv.h"

#include <string>
#include <vector>

namespace kivtest {

// The runs of text a frame drew, in drawing order, as UTF-8. A run ends where the next
// glyph steps back, leaves the line or stands more than a glyph's height away, so two
// labels side by side read as two runs; the spaces inside a run are not drawn and do
// not appear. Glyphs the atlas no longer holds read as '?'.
std::vector<std::string> drawn_texts(kiv_ctx* ctx, const kiv_draw_data* dd);

// The runs that show a number gone wrong: "nan", "inf", a negative zero ("-0" not
// followed by a digit or a point: "-0%", "-0.0"), or a percentage above 100.
std::vector<std::string> bad_number_texts(const std::vector<std::string>& texts);

} // namespace kivtest
