// Writes docs/icons.png: every glyph of the built-in icon font, drawn by the toolkit
// itself (a headless context and the software rasteriser) in a grid with its code point
// under it. The page around it, docs/icons.md, and the glyphs' names come from
// tools/icons/icons.txt through tools/icons/generate.py. Run through tools/icon_sheet.sh.
#include "kiv.h"

#include "data/builtin_fonts.h"
#include "text/internal.h"
#include "text/stb_calls.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kIconRole = 4;       // the built-in fonts come in role order
constexpr uint32_t kFirstPrivate = 0xE000; // the icon font keeps its glyphs in the
constexpr uint32_t kLastPrivate = 0xF8FF;  // private use area
constexpr int32_t kColumns = 12;
constexpr float kCell = 78.0f;      // cell width, logical pixels
constexpr float kIconSize = 24.0f;
constexpr float kPad = 16.0f;

// The code points the icon font maps, in order.
std::vector<uint32_t> icon_code_points() {
    const kiv_builtin_font& font = kiv_builtin_fonts[kIconRole];
    std::vector<uint8_t> bytes(font.unpacked_size);
    std::vector<uint32_t> points;
    if (kiv_inflate(font.data, font.stored_size, bytes.data(), bytes.size()) != font.unpacked_size) return points;
    stbtt_fontinfo info;
    if (!kiv_stb_init_font(&info, bytes.data(), 0)) return points;
    for (uint32_t cp = kFirstPrivate; cp <= kLastPrivate; cp++)
        if (kiv_stb_find_glyph(&info, (int32_t)cp) != 0) points.push_back(cp);
    return points;
}

std::string utf8(uint32_t cp) {
    std::string s;
    s += (char)(0xE0 | (cp >> 12));
    s += (char)(0x80 | ((cp >> 6) & 0x3F));
    s += (char)(0x80 | (cp & 0x3F));
    return s;
}

constexpr const char* kSheetId = "icon-sheet";

void build_sheet(kiv_ctx* ctx, const std::vector<uint32_t>& points) {
    kiv_box_options page{};
    page.dir = KIV_COLUMN;
    page.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    page.pad = kPad;
    page.gap = 4;
    page.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
    page.id = kSheetId;
    kiv_box_begin(ctx, &page);
    for (size_t row = 0; row < points.size(); row += kColumns) {
        kiv_box_options line{};
        line.dir = KIV_ROW;
        line.gap = 4;
        kiv_row_begin(ctx, &line);
        for (size_t i = row; i < row + kColumns && i < points.size(); i++) {
            kiv_box_options cell{};
            cell.dir = KIV_COLUMN;
            cell.width = kiv_size_spec{KIV_SIZE_FIXED, kCell};
            cell.pad_y = 8;
            cell.gap = 6;
            cell.align = KIV_ALIGN_CENTER;
            cell.radius = 6;
            cell.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
            kiv_column_begin(ctx, &cell);
            const std::string glyph = utf8(points[i]);
            kiv_icon(ctx, glyph.c_str(), kIconSize, KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND));
            char label[16];
            snprintf(label, sizeof label, "%04X", (unsigned)points[i]);
            kiv_text_options t{};
            t.font = KIV_FONT_MONO;
            t.size = 11;
            t.color = KIV_COLOR_TOKEN(KIV_PAL_TEXT_SECONDARY);
            t.nowrap = 1;
            kiv_text(ctx, label, &t);
            kiv_container_end(ctx);
        }
        kiv_container_end(ctx);
    }
    kiv_container_end(ctx);
}

bool write_file(const std::string& path, const void* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// The sheet drawn over a few frames (the glyph atlas fills in the first) and
// rasterised; false when it could not be written.
bool write_sheet(const std::vector<uint32_t>& points, const std::string& path) {
    kiv_soft_renderer* renderer = kiv_soft_renderer_create();
    if (!renderer) return false;
    kiv_ctx_options options{};
    kiv_soft_texture_ops(&options.texture_ops, renderer);
    options.accent = 2;
    kiv_ctx* ctx = kiv_ctx_create(&options);
    // Laid out in a tall window first; the picture is then exactly as tall as the sheet.
    const float width = 2 * kPad + kColumns * kCell + (kColumns - 1) * 4;
    kiv_ctx_set_display(ctx, width, 8000, 1);
    const kiv_draw_data* dd = nullptr;
    for (int frame = 0; frame < 6; frame++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        build_sheet(ctx, points);
        kiv_ctx_end_frame(ctx);
        dd = kiv_draw_data_get(ctx);
        if (frame == 2) kiv_ctx_set_display(ctx, width, kiv_state_rect(ctx, kiv_id_hash(ctx, kSheetId)).h, 1);
    }
    std::vector<uint8_t> rgba((size_t)dd->width * dd->height * 4);
    kiv_soft_render_full(renderer, dd, rgba.data(), dd->width * 4);
    int length = 0;
    unsigned char* png = kiv_stb_png_encode(rgba.data(), dd->width * 4, dd->width, dd->height, 4, &length);
    const bool ok = png && write_file(path, png, (size_t)length);
    free(png);
    kiv_ctx_destroy(ctx);
    kiv_soft_renderer_destroy(renderer);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::string docs = argc > 1 ? argv[1] : "docs";
    const std::vector<uint32_t> points = icon_code_points();
    if (points.empty()) {
        fprintf(stderr, "icon_sheet: the icon font could not be read\n");
        return 1;
    }
    if (!write_sheet(points, docs + "/icons.png")) {
        fprintf(stderr, "icon_sheet: could not write into %s\n", docs.c_str());
        return 1;
    }
    printf("icon_sheet: %zu glyphs drawn into %s/icons.png\n", points.size(), docs.c_str());
    return 0;
}
