// The emoji glyph cache: sequences rendered once per pixel size into cells of one
// RGBA texture, found again by a hash of the sequence and the size, reused least
// recently used first, never within the frame that used them.
#include "internal.h"

namespace {

// Turns a sequence and a pixel size into the index of a texture cell holding its picture.
// kiv_emoji_glyph settles the grid and the texture, scans the cells for a match and, on a miss,
// picks a victim, takes one rendering from the frame's budget, renders into a temporary buffer and
// uploads it. Failed sequences occupy a cell too, so they are not rendered again while it lasts.
// Cells are stamped with ctx->frame, which decides both their age and whether they may be replaced
// now.
constexpr int32_t kMinSize = 8;    // pixels
constexpr int32_t kMaxSize = 254;  // pixels; with its 1-pixel margins a cell stays within 256
constexpr int32_t kSmallSide = 512;
constexpr int32_t kLargeSide = 1024;
constexpr int32_t kFrameBudget = 12; // renderings in one frame
constexpr uint32_t kHashStart = 0xEA236599u;
constexpr uint32_t kFnvPrime = 16777619u;
constexpr uint32_t kSizeMix = 0x9E3779B1u;
constexpr uint64_t kIdleFrames = 600; // the texture goes after this many frames without emoji

// FNV-1a steps over the bytes, then the size is mixed in. Multiplying by an odd constant keeps
// sizes distinct, so one sequence at 20 and at 24 pixels never shares a hash.
uint32_t sequence_hash(const char* text, int32_t length, int32_t u) {
    uint32_t h = kHashStart;
    for (int32_t i = 0; i < length; i++) {
        h ^= (uint8_t)text[i];
        h *= kFnvPrime;
    }
    return h ^ (uint32_t)u * kSizeMix;
}

void drop_texture(kiv_ctx* ctx, kiv_emoji_font* s) {
    if (s->texture && ctx->tex.destroy) ctx->tex.destroy(ctx->tex.user, s->texture);
    s->texture = 0;
    kiv_emoji_cells_clear(s);
}

// Cells of side c: a 512 texture for the small sizes, else 1024.
void lay_out(kiv_ctx* ctx, kiv_emoji_font* s, int32_t c) {
    drop_texture(ctx, s);
    s->cell = c;
    // Sides come in multiples of 8, so this means up to 40: 40 gives 12 x 12 = 144 cells in 512,
    // while 48 goes to 1024 with 21 x 21 = 441, before the cap.
    s->side = (c == 40 || c < 33) ? kSmallSide : kLargeSide;
    s->per_row = s->side / c;
    int64_t cells = (int64_t)s->per_row * s->per_row;
    s->cell_count = cells < kiv_emoji_max_cells ? (int32_t)cells : kiv_emoji_max_cells;
    memset(s->cells, 0, sizeof s->cells);
}

// A rendering of this frame's budget; false when the frame has used it up.
bool take_budget(kiv_ctx* ctx, kiv_emoji_font* s) {
    if (s->budget_frame != ctx->frame) {
        s->budget_frame = ctx->frame;
        s->budget = kFrameBudget - 1;
        return true;
    }
    if (s->budget >= 1) {
        s->budget--;
        return true;
    }
    ctx->want_frame = 1;
    return false;
}

// Renders the sequence into the u x u square at (1, 1) of a c x c buffer.
bool render(kiv_ctx* ctx, kiv_emoji_font* s, const char* text, int32_t length, int32_t u, int32_t c, uint8_t* cell,
            uint8_t* tint) {
    const int32_t stride = 4 * c;
    uint8_t* square = cell + stride + 4;
    *tint = 0;
    if (s->ready) {
        uint32_t glyph = kiv_emoji_shape(s, text, length);
        if (glyph == 0) return false;
        if (s->outline) return kiv_emoji_render_outline(ctx, s, glyph, u, square, stride, tint);
        return kiv_emoji_render_bitmap(ctx, s, glyph, u, square, stride);
    }
    if (!ctx->platform.emoji_rasterize) return false;
    const size_t bytes = (size_t)u * (size_t)u * 4;
    uint8_t* hooked = (uint8_t*)kiv_mem_alloc(ctx, bytes);
    memset(hooked, 0, bytes);
    bool ok = ctx->platform.emoji_rasterize(ctx->platform.user, text, length, u, hooked) != 0;
    if (ok)
        for (int32_t y = 0; y < u; y++) memcpy(square + (int64_t)y * stride, hooked + (int64_t)y * u * 4, (size_t)u * 4);
    kiv_mem_free(ctx, hooked);
    return ok;
}

} // namespace

// Just the state changes: a cell stamped with the current frame stays barred from reuse until the
// next one, even though it is now empty.
void kiv_emoji_cells_clear(kiv_emoji_font* s) {
    for (kiv_emoji_cell& c : s->cells) c.state = kiv_emoji_cell_empty;
}

int32_t kiv_emoji_glyph(kiv_ctx* ctx, kiv_emoji_font* s, const char* text, int32_t length, int32_t pixel_size,
                        uint8_t* failed) {
    if (failed) *failed = 0;
    if (!ctx->tex.create || !ctx->tex.update || !text || length < 0) return -1;
    const int32_t u = pixel_size < kMinSize ? kMinSize : pixel_size > kMaxSize ? kMaxSize : pixel_size;
    // Adds both margins and rounds up to a multiple of 8: 20 gives 24, 23 gives 32.
    const int32_t c = (u + 2 + 7) / 8 * 8;
    const uint64_t now = ctx->frame;
    s->last_used = now;
    if (c > s->cell) lay_out(ctx, s, c);
    if (!s->texture) {
        s->texture = ctx->tex.create(ctx->tex.user, s->side, s->side, 4, nullptr);
        if (!s->texture) return -1;
        kiv_emoji_cells_clear(s);
    }

    const uint32_t hash = sequence_hash(text, length, u);
    int32_t victim = -1;
    bool victim_empty = false;
    for (int32_t k = 0; k < s->cell_count; k++) {
        kiv_emoji_cell& cell = s->cells[k];
        if (cell.state != kiv_emoji_cell_empty && cell.hash == hash && cell.size == u) {
            cell.used_frame = now;
            if (failed) *failed = cell.state == kiv_emoji_cell_failed;
            return cell.state == kiv_emoji_cell_ready ? k : -1;
        }
        if (cell.used_frame == now) continue;
        // An empty cell wins over a used one, otherwise the oldest stamp does: stamps 7, 3, 5 give
        // cell 1. The scan goes on, as a match may still follow.
        if (cell.state == kiv_emoji_cell_empty) {
            if (!victim_empty) victim = k;
            victim_empty = true;
        } else if (!victim_empty && (victim < 0 || cell.used_frame < s->cells[victim].used_frame)) {
            victim = k;
        }
    }
    // Tested in this order so that no rendering is charged when no cell can be replaced. Nothing
    // is stored here, so a later call tries again.
    if (victim < 0 || !take_budget(ctx, s)) return -1;

    const size_t bytes = (size_t)c * (size_t)c * 4;
    uint8_t* pixels = (uint8_t*)kiv_mem_alloc(ctx, bytes);
    memset(pixels, 0, bytes);
    uint8_t tint = 0;
    const bool ok = render(ctx, s, text, length, u, c, pixels, &tint);
    kiv_emoji_cell& cell = s->cells[victim];
    cell.hash = hash;
    cell.size = (uint16_t)u;
    cell.tint = tint;
    cell.used_frame = now;
    cell.state = ok ? kiv_emoji_cell_ready : kiv_emoji_cell_failed;
    // With 21 cells of side 48 per row, cell 30 lands at (432, 48). The transparent margin is
    // uploaded too, and separates the new square from remains of a larger picture.
    if (ok)
        ctx->tex.update(ctx->tex.user, s->texture, s->cell * (victim % s->per_row), s->cell * (victim / s->per_row),
                        c, c, pixels, c * 4);
    kiv_mem_free(ctx, pixels);
    if (!ok) {
        if (failed) *failed = 1;
        return -1;
    }
    return victim;
}

// Code 0 checks for idleness, 1 drops just the texture, which the next glyph recreates, and any
// other code also frees the font and the state.
void kiv_emoji_font_hook(kiv_ctx* ctx, int32_t code) {
    kiv_emoji_font* s = ctx->emoji;
    if (!s) return;
    if (code == 0) {
        if (s->texture && ctx->frame - s->last_used > kIdleFrames) drop_texture(ctx, s);
        return;
    }
    drop_texture(ctx, s);
    if (code == 1) return;
    kiv_emoji_font_close(ctx, s);
    kiv_emoji_table_free(ctx, s);
    kiv_mem_free(ctx, s);
    ctx->emoji = nullptr;
}
