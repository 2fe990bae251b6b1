#include "support/drawn_text.h"

#include "support/draw_probe.h"
#include "text/internal.h"

#include <math.h>
#include <stdlib.h>

#include <map>
#include <utility>

namespace kivtest {
namespace {

// The code points a reverse lookup tries: ASCII, Latin-1 and the punctuation, letter-
// like and arrow blocks the toolkit prints (dashes, the middle dot, the minus sign).
constexpr uint32_t kFirstCodePoint = 0x20, kLastCodePoint = 0x24FF;

void append_utf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back((char)cp);
    } else if (cp < 0x800) {
        out->push_back((char)(0xC0 | cp >> 6));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        out->push_back((char)(0xE0 | cp >> 12));
        out->push_back((char)(0x80 | (cp >> 6 & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
}

// Glyph id -> code point of one font, the lowest code point winning; kept by the font
// file, which the built-in fonts share across contexts.
const std::map<int32_t, uint32_t>& reverse_cmap(const kiv_font* font) {
    static std::map<std::pair<const uint8_t*, uint64_t>, std::map<int32_t, uint32_t>> cache;
    std::map<int32_t, uint32_t>& out = cache[{font->data, font->length}];
    if (!out.empty()) return out;
    for (uint32_t cp = kFirstCodePoint; cp <= kLastCodePoint; cp++) {
        const int32_t glyph = kiv_font_glyph(font, cp);
        if (glyph > 0) out.emplace(glyph, cp);
    }
    return out;
}

} // namespace

std::vector<std::string> drawn_texts(kiv_ctx* ctx, const kiv_draw_data* dd) {
    const kiv_glyph_atlas& atlas = ctx->text.atlas;
    std::map<std::pair<int32_t, int32_t>, const kiv_glyph_cache_entry*> by_place;
    for (int32_t i = 0; i < atlas.count; i++)
        by_place[{atlas.entries[i].atlas_x, atlas.entries[i].atlas_y}] = &atlas.entries[i];

    std::vector<std::string> runs;
    float line_top = 0.0f, line_bottom = 0.0f, pen_end = 0.0f, em = 0.0f;
    const std::vector<DrawnQuad> quads = drawn_quads(dd);
    for (const DrawnQuad& q : quads) {
        if (q.mode != KIV_VERTEX_MODE_GLYPH || dd->commands[q.command].texture != 0) continue;
        const kiv_vertex& v = dd->vertices[q.first_vertex];
        const int32_t ax = (int32_t)lroundf(v.uv[0] * (float)atlas.width);
        const int32_t ay = (int32_t)lroundf(v.uv[1] * (float)atlas.height);
        uint32_t cp = '?';
        float pen = q.x, advance = q.w, size = q.h;
        const auto found = by_place.find({ax, ay});
        if (found != by_place.end()) {
            const kiv_glyph_cache_entry* e = found->second;
            const kiv_font* font = &ctx->text.fonts.data[e->font];
            const std::map<int32_t, uint32_t>& cmap = reverse_cmap(font);
            const auto glyph = cmap.find((int32_t)e->glyph);
            if (glyph != cmap.end()) cp = glyph->second;
            // Where the pen stood and where the glyph's advance leaves it (a tabular
            // digit takes the widest digit's advance).
            size = (float)e->size_q / 4.0f;
            pen = q.x - (float)e->x0;
            float per_em = kiv_font_glyph_advance(font, (int32_t)e->glyph);
            if (cp >= '0' && cp <= '9') per_em = fmaxf(per_em, font->max_digit_advance);
            advance = per_em * size;
        }
        // A new run where the pen steps back, leaves the line, or skips more than a
        // fifth of an em (a space is about a quarter).
        const bool same_run = !runs.empty() && q.y < line_bottom && line_top < q.y + q.h &&
                              pen > pen_end - 0.3f * em && pen <= pen_end + 0.2f * fmaxf(em, size);
        if (!same_run) {
            runs.emplace_back();
            line_top = q.y;
            line_bottom = q.y + q.h;
        }
        append_utf8(&runs.back(), cp);
        line_top = fminf(line_top, q.y);
        line_bottom = fmaxf(line_bottom, q.y + q.h);
        pen_end = pen + advance;
        em = size;
    }
    return runs;
}

std::vector<std::string> bad_number_texts(const std::vector<std::string>& texts, bool shares) {
    std::vector<std::string> out;
    for (const std::string& t : texts) {
        std::string lower = t;
        for (char& c : lower) c = (char)((c >= 'A' && c <= 'Z') ? c + 32 : c);
        bool bad = lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
        for (size_t i = t.find("-0"); !bad && i != std::string::npos; i = t.find("-0", i + 1)) {
            size_t j = i + 2;
            if (j < t.size() && t[j] == '.') {
                j++;
                while (j < t.size() && t[j] == '0') j++;
                bad = j >= t.size() || !(t[j] >= '1' && t[j] <= '9');
            } else {
                bad = j >= t.size() || !(t[j] >= '0' && t[j] <= '9');
            }
        }
        // A share outside 0..100 %: the number just before a '%'.
        for (size_t p = t.find('%'); shares && !bad && p != std::string::npos; p = t.find('%', p + 1)) {
            size_t s = p;
            while (s > 0 && ((t[s - 1] >= '0' && t[s - 1] <= '9') || t[s - 1] == '.' || t[s - 1] == ',')) s--;
            std::string digits;
            for (size_t k = s; k < p; k++)
                if (t[k] != ',') digits.push_back(t[k]);
            const bool minus = s > 0 && t[s - 1] == '-';
            bad = !digits.empty() && (strtod(digits.c_str(), nullptr) > 100.0 || (minus && strtod(digits.c_str(), nullptr) > 0.0));
        }
        if (bad) out.push_back(t);
    }
    return out;
}

} // namespace kivtest
