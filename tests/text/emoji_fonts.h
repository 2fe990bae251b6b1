// The real colour emoji fonts some tests read: Debian's Noto Color Emoji (CBDT) and
// npm's twemoji-colr-font (COLR), which tools/setup.sh installs.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace kivtest {

// A real emoji font's path, or empty when it is absent. The check installs them all,
// so there a missing font fails instead of skipping.
inline std::string real_font(const char* which) {
    std::string path;
    if (strcmp(which, "noto") == 0) {
        path = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    } else {
        const char* cache = getenv("XDG_CACHE_HOME");
        const char* home = getenv("HOME");
        path = cache ? std::string(cache) + "/kiv/twemoji/twemoji.ttf"
                     : std::string(home ? home : "") + "/.cache/kiv/twemoji/twemoji.ttf";
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (f) {
        fclose(f);
        return path;
    }
    return "";
}

} // namespace kivtest

// In a test: declares `var` as the path of a real font, or skips the test when it is
// absent (and fails it under the check, which installs them).
#define REAL_FONT_OR_SKIP(var, which)                                                   \
    const std::string var = kivtest::real_font(which);                                \
    if (var.empty()) {                                                                  \
        if (getenv("KIV_REQUIRE_REAL_FONTS")) FAIL() << "the " which " emoji font is missing"; \
        GTEST_SKIP() << "the " which " emoji font is not installed: run tools/setup.sh"; \
    }
