// The screenshot file: a PNG of the frame's size and pixels, and the message that
// reports it.
#include "host/app_internal.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "stb_image.h"

namespace {

// Builds an output path in the folder that KIV_TEST_OUT names, or in /tmp, creating the folder
// through the shell. The single quotes keep a folder name with spaces in one piece. A failed mkdir
// marks the test as failed, but the path is still returned.
std::string out_path(const char* name) {
    const char* dir = getenv("KIV_TEST_OUT");
    std::string base = dir ? dir : "/tmp";
    std::string cmd = "mkdir -p '" + base + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    return base + "/" + name;
}

TEST(Screenshot, WritesTheRgbaPixelsAsPng) {
    const int32_t w = 5, h = 3;
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    // Sixty different bytes, alpha included, so a swapped channel, a moved row or a forced opaque
    // alpha would show.
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = (uint8_t)(i * 7);
    std::string path = out_path("host_screenshot.png");
    // A file left by an earlier run must not pass for this one's output.
    remove(path.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(kiv_app_write_png(path.c_str(), rgba.data(), w, h), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kiv: saved " + path + "\n");

    int rw = 0, rh = 0, n = 0;
    // The 4 asks for RGBA in memory, while n reports the channels stored in the file, so n shows
    // that alpha was written.
    unsigned char* back = stbi_load(path.c_str(), &rw, &rh, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + rgba.size()), rgba);
    stbi_image_free(back);
}

TEST(Screenshot, MissingFolderIsReported) {
    uint8_t px[4] = {1, 2, 3, 4};
    const std::string path = "/nonexistent-kiv-folder/shot.png";
    testing::internal::CaptureStderr();
    EXPECT_EQ(kiv_app_write_png(path.c_str(), px, 1, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kiv: could not save " + path + "\n");
}

TEST(Screenshot, EmptyFrameIsNotSaved) {
    std::string path = out_path("host_empty.png");
    testing::internal::CaptureStderr();
    // The folder exists here, so the refusal comes from the empty picture. It is reported just
    // like a path that can't be written.
    EXPECT_EQ(kiv_app_write_png(path.c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kiv: could not save " + path + "\n");
}

// The rows move in place from a 12-byte to a 20-byte stride, row 3 from byte 36 to byte 60. Row
// 1's new place, bytes 20 to 31, overlaps packed row 2 at 24, so row 2 must have moved before it
// is written.
TEST(Screenshot, RowsReadBackIntoAWiderBufferMoveToItsStride) {
    const int32_t frame_w = 3, rows = 4, buffer_w = 5;
    std::vector<uint8_t> packed((size_t)frame_w * rows * 4);
    for (size_t i = 0; i < packed.size(); i++) packed[i] = (uint8_t)(i + 1);
    std::vector<uint8_t> buffer((size_t)buffer_w * rows * 4, 0);
    memcpy(buffer.data(), packed.data(), packed.size());
    kiv_app_spread_rows(buffer.data(), frame_w, rows, buffer_w);
    for (int32_t y = 0; y < rows; y++)
        EXPECT_EQ(memcmp(&buffer[(size_t)y * buffer_w * 4], &packed[(size_t)y * frame_w * 4], (size_t)frame_w * 4), 0)
            << "row " << y;
    // A buffer of the frame's own width is left as it is.
    std::vector<uint8_t> same = packed;
    kiv_app_spread_rows(same.data(), frame_w, rows, frame_w);
    EXPECT_EQ(same, packed);
}

} // namespace
