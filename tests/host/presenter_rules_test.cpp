// The composition presenter's upload with its rounded corners, against coverage
// counts worked out apart from the toolkit (16 samples at odd eighths of a pixel
// inside the quarter circle), and the System32 path rule.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// Samples inside the corner's quarter circle, row j from the bottom (or top) edge,
// column k from the side; computed with an independent script.
constexpr int kCoverage5[5][5] = {
    {0, 0, 5, 12, 16}, {0, 10, 16, 16, 16}, {5, 16, 16, 16, 16}, {12, 16, 16, 16, 16}, {16, 16, 16, 16, 16},
};
constexpr int kCoverage8[8][8] = {
    {0, 0, 0, 0, 3, 10, 14, 16},       {0, 0, 1, 9, 16, 16, 16, 16},      {0, 1, 13, 16, 16, 16, 16, 16},
    {0, 9, 16, 16, 16, 16, 16, 16},    {3, 16, 16, 16, 16, 16, 16, 16},   {10, 16, 16, 16, 16, 16, 16, 16},
    {14, 16, 16, 16, 16, 16, 16, 16}, {16, 16, 16, 16, 16, 16, 16, 16},
};

constexpr uint8_t kPixel[4] = {200, 100, 50, 255}; // B, G, R, A, premultiplied

struct RulesFrame {
    int32_t w, h;
    int64_t stride;
    std::vector<uint8_t> bytes;
    RulesFrame(int32_t width, int32_t height, int64_t row_bytes, uint8_t fill)
        : w(width), h(height), stride(row_bytes), bytes((size_t)(row_bytes * height), fill) {}
    uint8_t* px(int32_t x, int32_t y) { return &bytes[(size_t)(y * stride + x * 4)]; }
};

RulesFrame solid(int32_t w, int32_t h) {
    RulesFrame f(w, h, (int64_t)w * 4 + 8, 0xEE); // padded rows: the padding must not be copied
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) memcpy(f.px(x, y), kPixel, 4);
    return f;
}

RulesFrame upload(RulesFrame& src, int32_t radius, bool round_top) {
    RulesFrame dst(src.w, src.h, (int64_t)src.w * 4 + 16, 0x11);
    kiv_present_upload(dst.bytes.data(), dst.stride, src.bytes.data(), src.stride, src.w, src.h, radius, round_top);
    return dst;
}

// The pixel as the corner mask leaves it for a coverage count.
void expect_covered(RulesFrame& f, int32_t x, int32_t y, int count) {
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(f.px(x, y)[c], (kPixel[c] * count + 8) / 16) << x << "," << y << " channel " << c;
}

template <int R>
void expect_corners(RulesFrame& f, const int (&coverage)[R][R], bool round_top) {
    for (int32_t y = 0; y < f.h; y++)
        for (int32_t x = 0; x < f.w; x++) {
            int32_t k = x < f.w - 1 - x ? x : f.w - 1 - x;
            int32_t from_bottom = f.h - 1 - y;
            int32_t j = round_top && y < from_bottom ? y : from_bottom;
            bool corner = k < R && j < R;
            expect_covered(f, x, y, corner ? coverage[j][k] : 16);
        }
}

TEST(PresenterUpload, RadiusEightOnATenByTenFrameCutsFiveByFiveCorners) {
    RulesFrame src = solid(10, 10);
    RulesFrame dst = upload(src, 8, true);
    expect_corners(dst, kCoverage5, true);
    // The row padding of the mapped texture is left alone.
    for (int32_t y = 0; y < 10; y++)
        for (int64_t b = 40; b < dst.stride; b++) EXPECT_EQ(dst.bytes[(size_t)(y * dst.stride + b)], 0x11);
}

TEST(PresenterUpload, CornerSamplesAtRadiusEight) {
    RulesFrame src = solid(20, 18);
    RulesFrame dst = upload(src, 8, true);
    expect_corners(dst, kCoverage8, true);
    // The corner pixel keeps no sample and turns fully transparent; k = 7, j = 7 keeps all.
    for (int c = 0; c < 4; c++) EXPECT_EQ(dst.px(0, 17)[c], 0);
    EXPECT_EQ(memcmp(dst.px(7, 10), kPixel, 4), 0);
}

TEST(PresenterUpload, WithoutRoundTopOnlyTheBottomCornersChange) {
    RulesFrame src = solid(10, 10);
    RulesFrame dst = upload(src, 8, false);
    expect_corners(dst, kCoverage5, false);
    for (int32_t x = 0; x < 10; x++) EXPECT_EQ(memcmp(dst.px(x, 0), kPixel, 4), 0) << x;
}

TEST(PresenterUpload, NoRadiusIsAPlainCopy) {
    for (int32_t radius : {0, -3}) {
        RulesFrame src = solid(6, 4);
        src.px(0, 0)[0] = 7; // rows keep their own pixels
        RulesFrame dst = upload(src, radius, true);
        for (int32_t y = 0; y < 4; y++)
            EXPECT_EQ(memcmp(dst.px(0, y), src.px(0, y), 24), 0) << radius << " row " << y;
    }
    // A one-pixel-high frame has no room for a corner.
    RulesFrame thin = solid(40, 1);
    RulesFrame out = upload(thin, 8, true);
    EXPECT_EQ(memcmp(out.px(0, 0), thin.px(0, 0), 160), 0);
}

TEST(PresenterUpload, RowsShorterThanTheWidthAreRefused) {
    struct Case {
        int32_t width, height;
        int64_t stride;
        bool ok;
    };
    const Case cases[] = {
        {10, 10, 40, true}, {10, 10, 39, false}, {10, 10, 64, true}, {0, 10, 40, false},
        {10, 0, 40, false}, {-1, 10, 40, false},
        {0x40000000, 1, INT32_MAX, false}, // width x 4 passes 32 bits
    };
    for (const Case& k : cases)
        EXPECT_EQ(kiv_present_rows_fit(k.width, k.height, k.stride), k.ok) << k.width << " " << k.stride;
}

TEST(SystemDllPath, FitsTheBufferOrIsRefused) {
    const std::wstring name = L"d3d11.dll"; // 9 units
    struct Case {
        uint32_t dir_len;
        bool ok;
    };
    // Folder + backslash + name + NUL: 260 units still fit, 261 do not.
    const Case cases[] = {{0, false}, {1, true}, {249, true}, {250, false}, {259, false}, {260, false}};
    for (const Case& k : cases) {
        std::wstring dir(k.dir_len, L'd');
        wchar_t out[260];
        wmemset(out, L'#', 260);
        EXPECT_EQ(kiv_win_system_dll_path(dir.c_str(), k.dir_len, name.c_str(), out), k.ok) << k.dir_len;
        if (k.ok) {
            EXPECT_EQ(std::wstring(out), dir + L"\\" + name) << k.dir_len;
        }
    }
    wchar_t out[260];
    ASSERT_TRUE(kiv_win_system_dll_path(L"C:\\Windows\\system32", 19, L"dcomp.dll", out));
    EXPECT_EQ(std::wstring(out), L"C:\\Windows\\system32\\dcomp.dll");
    // A name longer than any buffer is refused without being read to its end.
    std::wstring long_name(5000, L'n');
    EXPECT_FALSE(kiv_win_system_dll_path(L"C:\\W", 4, long_name.c_str(), out));
}

} // namespace
