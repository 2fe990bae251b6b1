#pragma once

#include "widgets/basic/internal.h"

// ---- Number text from a caller's format ---------------------------------------------------

// One number through a printf-style format that is checked first: only literal text,
// "%%" and at most one floating conversion (f F e E g G with the flags "-+ #0", a width
// and a precision of at most 127 each, an optional l) pass; anything else ("%s", "%n",
// "%d", "*", a second conversion) is refused. The number is written by the toolkit,
// not by the C runtime, so the text is the same under every locale and on every build
// ("1.5", "1e+09", "nan", "-inf"). An arena string, or null when the format is refused.
char* kiv_kit_format_number(kiv_ctx* ctx, const char* format, double value);
