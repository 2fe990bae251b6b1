// Runs inside tarn64.dll under Wine: the log's printf forms get the full length of a
// cut output from the DLL's formatter, so lines past the 512-byte stack buffer are
// formatted a second time and kept, not dropped.
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowsLog, LongFormattedLinesAreKept) {
    std::vector<kiv_log_line> lines(8);
    std::vector<char> small(100), large(4096);
    kiv_log_buffer a, b;
    kiv_log_init(&a, lines.data(), 4, small.data(), small.size());
    kiv_log_init(&b, lines.data() + 4, 4, large.data(), large.size());
    const std::string x(600, 'x'), y(300, 'y');
    kiv_log_addf(&a, KIV_LOG_INFO, "%s", x.c_str());
    kiv_log_addf(&b, KIV_LOG_WARN, "%s|%d|%s", y.c_str(), 7, x.c_str());
    const char* text = nullptr;
    ASSERT_NE(kiv_log_get(&a, 0, &text), nullptr);
    EXPECT_EQ(std::string(text), std::string(99, 'x'));
    ASSERT_NE(kiv_log_get(&b, 0, &text), nullptr);
    EXPECT_EQ(std::string(text), y + "|7|" + x);
}

} // namespace
