// Draw data built by hand, vertex by vertex, for renderer tests and benchmarks: boxes
// laid out as the draw list lays them (a quad over the box grown by its fringe),
// glyph quads and plain triangles, grouped into commands by clip and texture.
#pragma once

#include "kiv.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace kivtest {

struct BoxSpec {
    float cx, cy, hw, hh; // centre and half size, pixels
    float fringe = 0.0f;  // pixels around the box that the quad also covers
    float radius[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float param = 0.0f;
    int mode = KIV_VERTEX_MODE_BOX;
    kiv_color color[4] = {0, 0, 0, 0}; // top-left, top-right, bottom-right, bottom-left
    kiv_color border = 0;
    float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // u min, v min, u max, v max
};

// A box of one colour and one radius, centred at (cx, cy).
inline BoxSpec box_at(float cx, float cy, float hw, float hh, int mode, kiv_color fill, float radius = 0.0f) {
    BoxSpec b;
    b.cx = cx;
    b.cy = cy;
    b.hw = hw;
    b.hh = hh;
    b.mode = mode;
    for (int i = 0; i < 4; i++) {
        b.radius[i] = radius;
        b.color[i] = fill;
    }
    return b;
}

class DrawBuilder {
public:
    DrawBuilder(int32_t width, int32_t height, kiv_color clear = 0) {
        memset(&data_, 0, sizeof data_);
        data_.width = width;
        data_.height = height;
        data_.clear_color = clear;
        clip_[0] = clip_[1] = 0.0f;
        clip_[2] = (float)width;
        clip_[3] = (float)height;
    }

    void set_clip(float x, float y, float w, float h) {
        clip_[0] = x;
        clip_[1] = y;
        clip_[2] = w;
        clip_[3] = h;
    }
    void set_default_texture(uint64_t texture) { data_.default_texture = texture; }
    void set_clear(kiv_color c) { data_.clear_color = c; }

    // n vertices and m index slots under the current clip and the texture.
    uint32_t reserve(uint64_t texture, int32_t n, int32_t m) {
        bool same = !commands.empty() && commands.back().texture == texture &&
                    memcmp(commands.back().clip, clip_, sizeof clip_) == 0;
        if (!same) {
            kiv_draw_cmd c;
            memcpy(c.clip, clip_, sizeof clip_);
            c.texture = texture;
            c.first_index = (uint32_t)indices.size();
            c.index_count = 0;
            commands.push_back(c);
        }
        commands.back().index_count += (uint32_t)m;
        uint32_t base = (uint32_t)vertices.size();
        vertices.resize(vertices.size() + (size_t)n);
        memset(&vertices[base], 0, sizeof(kiv_vertex) * (size_t)n);
        return base;
    }

    void quad_indices(uint32_t base) {
        const uint32_t q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices.insert(indices.end(), q, q + 6);
    }

    void box(const BoxSpec& b, uint64_t texture = 0) {
        float fringe = b.fringe;
        if ((b.mode == KIV_VERTEX_MODE_BOX || b.mode == KIV_VERTEX_MODE_IMAGE) && fringe < 1.0f) fringe = 1.0f;
        float radii[4];
        for (int i = 0; i < 4; i++)
            radii[i] = b.mode == KIV_VERTEX_MODE_SHADOW ? b.radius[i] : fminf(b.radius[i], fminf(b.hw, b.hh));
        uint32_t base = reserve(texture, 4, 6);
        const float sx[4] = {-1.0f, 1.0f, 1.0f, -1.0f}, sy[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        for (int i = 0; i < 4; i++) {
            kiv_vertex* v = &vertices[base + i];
            v->local[0] = sx[i] * (b.hw + fringe);
            v->local[1] = sy[i] * (b.hh + fringe);
            v->pos[0] = b.cx + v->local[0];
            v->pos[1] = b.cy + v->local[1];
            v->half[0] = b.hw;
            v->half[1] = b.hh;
            memcpy(v->radii, radii, sizeof radii);
            v->param = b.param;
            v->mode = (float)b.mode;
            v->color = b.color[i];
            v->border_color = b.border;
            if (b.mode == KIV_VERTEX_MODE_IMAGE) {
                v->uv[0] = b.uv[0] + (b.uv[2] - b.uv[0]) * (v->local[0] + b.hw) / (2.0f * b.hw);
                v->uv[1] = b.uv[1] + (b.uv[3] - b.uv[1]) * (v->local[1] + b.hh) / (2.0f * b.hh);
            } else {
                v->uv[0] = sx[i] < 0.0f ? b.uv[0] : b.uv[2];
                v->uv[1] = sy[i] < 0.0f ? b.uv[1] : b.uv[3];
            }
        }
        quad_indices(base);
    }

    // A box in one colour with one radius.
    void rounded(float x, float y, float w, float h, float radius, kiv_color fill, int mode = KIV_VERTEX_MODE_BOX,
                 float param = 0.0f, kiv_color border = 0, float fringe = 0.0f) {
        BoxSpec b = box_at(x + w * 0.5f, y + h * 0.5f, w * 0.5f, h * 0.5f, mode, fill, radius);
        b.fringe = fringe;
        b.param = param;
        b.border = border;
        box(b);
    }

    void glyph(float l, float t, float r, float b, float u0, float v0, float u1, float v1, kiv_color c) {
        uint32_t base = reserve(0, 4, 6);
        const float xy[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int i = 0; i < 4; i++) {
            kiv_vertex* v = &vertices[base + i];
            memcpy(v->pos, xy[i], sizeof v->pos);
            memcpy(v->uv, uv[i], sizeof v->uv);
            v->color = c;
            v->mode = (float)KIV_VERTEX_MODE_GLYPH;
        }
        quad_indices(base);
    }

    // A plain triangle (mode 4) with a colour per corner.
    void triangle(const float xy[3][2], const kiv_color c[3]) {
        uint32_t base = reserve(0, 3, 3);
        for (int i = 0; i < 3; i++) {
            kiv_vertex* v = &vertices[base + i];
            memcpy(v->pos, xy[i], sizeof v->pos);
            v->color = c[i];
            v->mode = (float)KIV_VERTEX_MODE_SOLID;
            indices.push_back(base + (uint32_t)i);
        }
    }

    const kiv_draw_data* data() {
        data_.vertices = vertices.data();
        data_.vertex_count = (int32_t)vertices.size();
        data_.indices = indices.data();
        data_.index_count = (int32_t)indices.size();
        data_.commands = commands.data();
        data_.command_count = (int32_t)commands.size();
        return &data_;
    }

    std::vector<kiv_vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<kiv_draw_cmd> commands;

private:
    kiv_draw_data data_;
    float clip_[4];
};

// A small deterministic generator (xorshift32), so frames are the same on every build.
struct Random {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * (float)(next() >> 8) / 16777216.0f; }
};

// A 256 x 256 coverage texture of glyph-like blobs, rows of 16 x 16 cells.
inline std::vector<uint8_t> glyph_atlas_pixels() {
    std::vector<uint8_t> px(256 * 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            float dx = (float)(x % 16) - 7.5f, dy = (float)(y % 16) - 7.5f;
            float d = sqrtf(dx * dx + dy * dy) - (float)(2 + (x / 16 + y / 16) % 5);
            float c = d < 0.0f ? 1.0f : d > 1.0f ? 0.0f : 1.0f - d;
            px[(size_t)y * 256 + x] = (uint8_t)(c * 255.0f + 0.5f);
        }
    return px;
}

// A busy interface: panels with shadows and borders, cards of rounded boxes, and
// lines of glyph quads on the default texture (a 256 x 256 atlas of glyph cells).
inline void build_busy_frame(DrawBuilder& b, int32_t boxes, uint32_t seed) {
    Random rnd{seed ? seed : 1};
    float w = (float)b.data()->width, h = (float)b.data()->height;
    for (int32_t i = 0; i < boxes; i++) {
        float bw = rnd.range(12.0f, 160.0f), bh = rnd.range(10.0f, 60.0f);
        float x = floorf(rnd.range(-10.0f, w - 20.0f)), y = floorf(rnd.range(-10.0f, h - 10.0f));
        kiv_color fill = (rnd.next() & 0x00ffffff) | (i % 3 == 0 ? 0xff000000u : 0xc0000000u);
        switch (i % 8) {
        case 0: {
            BoxSpec s = box_at(x + bw * 0.5f, y + bh * 0.5f + 2.0f, bw * 0.5f, bh * 0.5f, KIV_VERTEX_MODE_SHADOW,
                               0x40000000, 8.0f);
            s.fringe = 12.0f;
            s.param = 4.0f;
            b.box(s);
            b.rounded(x, y, bw, bh, 8.0f, fill | 0xff000000u, KIV_VERTEX_MODE_BOX, 1.0f, 0xff808080);
            break;
        }
        case 1:
        case 2: {
            float gx = x;
            for (int g = 0; g < 12; g++, gx += 8.0f) {
                uint32_t cell = rnd.next() % 256;
                float u0 = (float)(cell % 16) / 16.0f, v0 = (float)(cell / 16) / 16.0f;
                b.glyph(gx, y, gx + 16.0f, y + 16.0f, u0, v0, u0 + 1.0f / 16.0f, v0 + 1.0f / 16.0f, 0xffe0e0e0);
            }
            break;
        }
        case 3:
            b.rounded(x, y, bw, bh, 0.0f, fill, KIV_VERTEX_MODE_SOLID);
            break;
        default:
            b.rounded(x + 0.5f, y + 0.25f, bw, bh, rnd.range(0.0f, 12.0f), fill, KIV_VERTEX_MODE_BOX,
                      i % 2 ? 1.5f : 0.0f, 0xffffffff);
            break;
        }
    }
}

// Rows of translucent buttons as the widget kit draws them over a light page: radius
// 10, 38 pixels tall with the fringe, widths and left edges on quarter pixels.
inline void build_translucent_buttons(DrawBuilder& b) {
    Random rnd{19};
    const float w = (float)b.data()->width, h = (float)b.data()->height;
    for (float y = 8.0f; y + 36.0f <= h; y += 46.0f) {
        float x = 8.0f;
        while (true) {
            const float bw = floorf(rnd.range(42.0f, 62.0f) * 4.0f) / 4.0f;
            if (x + bw > w - 8.0f) break;
            b.rounded(x, y, bw, 36.0f, 10.0f, 0x110b0b0b, KIV_VERTEX_MODE_BOX);
            x += bw + 8.0f;
        }
    }
}

} // namespace kivtest
