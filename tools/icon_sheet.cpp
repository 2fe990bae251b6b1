// Writes docs/icons.md and docs/icons.png: every glyph of the built-in icon font, drawn
// by the toolkit itself (a headless context and the software rasteriser) in a grid with
// its code point under it, and listed with the UTF-8 string a program passes as an
// icon. Run through tools/icon_sheet.sh.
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

struct GlyphLook {
    uint32_t code_point;
    const char* look;
};
// What each glyph shows, as read off the sheet (the font carries no glyph names).
constexpr GlyphLook kLooks[] = {
    {0xE038, "activity"}, {0xE041, "archive"}, {0xE042, "arrow down"}, {0xE048, "arrow left"},
    {0xE049, "arrow right"}, {0xE04A, "arrow up"}, {0xE04D, "arrow up right"}, {0xE04E, "at sign"},
    {0xE04F, "award"}, {0xE053, "battery"}, {0xE059, "bell"}, {0xE05D, "bold"}, {0xE060, "bookmark"},
    {0xE061, "box"}, {0xE062, "briefcase"}, {0xE063, "calendar"}, {0xE064, "camera"}, {0xE06B, "pie chart"},
    {0xE06C, "check"}, {0xE06D, "chevron down"}, {0xE06E, "chevron left"}, {0xE06F, "chevron right"},
    {0xE070, "chevron up"}, {0xE072, "chevrons left"}, {0xE073, "chevrons right"}, {0xE076, "circle"},
    {0xE077, "circle alert"}, {0xE081, "circle plus"}, {0xE082, "circle help"}, {0xE084, "circle x"},
    {0xE085, "clipboard"}, {0xE087, "clock"}, {0xE088, "cloud"}, {0xE093, "code"}, {0xE09A, "command"},
    {0xE09B, "compass"}, {0xE09E, "copy"}, {0xE0A9, "cpu"}, {0xE0AA, "credit card"}, {0xE0AD, "database"},
    {0xE0B1, "dollar sign"}, {0xE0B2, "download"}, {0xE0B6, "ellipsis"}, {0xE0B7, "ellipsis vertical"},
    {0xE0B9, "external link"}, {0xE0BA, "eye"}, {0xE0BB, "eye off"}, {0xE0C0, "file"}, {0xE0CC, "file text"},
    {0xE0D1, "flag"}, {0xE0D7, "folder"}, {0xE0DC, "funnel"}, {0xE0E1, "gift"}, {0xE0E2, "git branch"},
    {0xE0E8, "globe"}, {0xE0E9, "grid"}, {0xE0EB, "grip vertical"}, {0xE0EF, "hash"}, {0xE0F2, "heart"},
    {0xE0F5, "house"}, {0xE0F6, "image"}, {0xE0F7, "inbox"}, {0xE0F9, "info"}, {0xE0FB, "italic"}, {0xE102, "link"},
    {0xE106, "list"}, {0xE10A, "loader arc"}, {0xE10B, "lock"}, {0xE10C, "lock open"}, {0xE10D, "log in"},
    {0xE10E, "log out"}, {0xE10F, "mail"}, {0xE111, "map pin"}, {0xE113, "maximize"}, {0xE115, "menu"},
    {0xE117, "message square"}, {0xE118, "microphone"}, {0xE11B, "minimize"}, {0xE11C, "minus"},
    {0xE11D, "monitor"}, {0xE11E, "moon"}, {0xE121, "move"}, {0xE122, "music"}, {0xE129, "package"},
    {0xE12A, "panel left"}, {0xE12D, "paperclip"}, {0xE12E, "pause"}, {0xE132, "percent"}, {0xE133, "phone"},
    {0xE13C, "play"}, {0xE13D, "plus"}, {0xE141, "printer"}, {0xE142, "radio"}, {0xE145, "refresh"},
    {0xE146, "repeat"}, {0xE148, "rotate back"}, {0xE14D, "save"}, {0xE14E, "scissors"}, {0xE151, "search"},
    {0xE152, "send"}, {0xE153, "server"}, {0xE154, "settings"}, {0xE156, "share"}, {0xE158, "shield"},
    {0xE15C, "shopping cart"}, {0xE15E, "shuffle"}, {0xE15F, "skip back"}, {0xE160, "skip forward"},
    {0xE164, "smile"}, {0xE167, "square"}, {0xE172, "square pen"}, {0xE176, "star"}, {0xE178, "sun"},
    {0xE17F, "tag"}, {0xE180, "target"}, {0xE181, "terminal"}, {0xE185, "align left"}, {0xE189, "thumbs down"},
    {0xE18A, "thumbs up"}, {0xE18E, "trash"}, {0xE190, "trending down"}, {0xE191, "trending up"},
    {0xE193, "triangle alert"}, {0xE198, "type"}, {0xE19A, "underline"}, {0xE19E, "upload"}, {0xE19F, "user"},
    {0xE1A2, "user plus"}, {0xE1A4, "users"}, {0xE1A5, "video"}, {0xE1AB, "volume"}, {0xE1AC, "volume off"},
    {0xE1AE, "wifi"}, {0xE1B2, "x"}, {0xE1B4, "zap"}, {0xE1B6, "zoom in"}, {0xE1B7, "zoom out"},
    {0xE1C1, "dashboard"}, {0xE1D0, "list checks"}, {0xE1DD, "palette"}, {0xE1F5, "history"}, {0xE1F9, "pencil"},
    {0xE204, "wallet"}, {0xE20A, "square terminal"}, {0xE20C, "bug"}, {0xE211, "chevrons up down"},
    {0xE226, "circle check"}, {0xE241, "badge check"}, {0xE247, "folder open"}, {0xE284, "keyboard"},
    {0xE286, "rocket"}, {0xE290, "building"}, {0xE29A, "sliders"}, {0xE2A0, "redo"}, {0xE2A1, "undo"},
    {0xE2A2, "bar chart"}, {0xE2A5, "line chart"}, {0xE2CB, "fingerprint"}, {0xE345, "circle dot"},
    {0xE38E, "check check"}, {0xE412, "sparkles"}, {0xE44F, "dot"}, {0xE461, "circle user"}, {0xE4A3, "key"},
    {0xE529, "layers"}, {0xE559, "square check"}, {0xE55A, "audio lines"}, {0xE596, "notebook pen"},
};

const char* look_of(uint32_t cp) {
    for (const GlyphLook& g : kLooks)
        if (g.code_point == cp) return g.look;
    return "";
}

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

// The string as a C literal writes it: "\xEE\x80\xB8".
std::string c_escape(const std::string& s) {
    std::string out;
    char hex[8];
    for (unsigned char c : s) {
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    }
    return out;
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

std::string markdown(const std::vector<uint32_t>& points) {
    std::string md;
    md += "# Icon glyphs\n\n"
          "<!-- Written by tools/icon_sheet.sh; edit the tool, not this page. -->\n\n"
          "Every widget that shows an icon (`icon` in a button's, a badge's or a menu item's options, a\n"
          "document node's `\"icon\"`, `kiv_icon`, `kiv_icon_glyph`) takes it as a UTF-8 string of one code\n"
          "point of the built-in icon font, the font of the `KIV_FONT_ICON` role. The font holds the " +
          std::to_string(points.size()) +
          " glyphs\nbelow, all in the private use area, so every one is three bytes of UTF-8. In C write the\n"
          "bytes as escapes (`\"\\xEE\\x81\\xAD\"` is U+E06D, the chevron pointing down); in a layout\n"
          "document write the character itself or its JSON escape (`\"\\ue06d\"`).\n\n"
          "![Every glyph of the icon font with its code point](icons.png)\n\n"
          "The last column says what a glyph shows, as read off the sheet: the font carries no names.\n\n"
          "| code point | UTF-8 in C | JSON | shows |\n|---|---|---|---|\n";
    for (uint32_t cp : points) {
        char row[128];
        snprintf(row, sizeof row, "| U+%04X | `\"%s\"` | `\"\\u%04x\"` | %s |\n", (unsigned)cp,
                 c_escape(utf8(cp)).c_str(), (unsigned)cp, look_of(cp));
        md += row;
    }
    return md;
}

} // namespace

int main(int argc, char** argv) {
    const std::string docs = argc > 1 ? argv[1] : "docs";
    const std::vector<uint32_t> points = icon_code_points();
    if (points.empty()) {
        fprintf(stderr, "icon_sheet: the icon font could not be read\n");
        return 1;
    }
    const std::string md = markdown(points);
    if (!write_sheet(points, docs + "/icons.png") || !write_file(docs + "/icons.md", md.data(), md.size())) {
        fprintf(stderr, "icon_sheet: could not write into %s\n", docs.c_str());
        return 1;
    }
    printf("icon_sheet: %zu glyphs written to %s/icons.md and %s/icons.png\n", points.size(), docs.c_str(),
           docs.c_str());
    return 0;
}
