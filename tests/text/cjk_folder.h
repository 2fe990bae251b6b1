// A stand-in for the Windows folder of the CJK font tests: <root>/Fonts holding copies
// of a test font under the names the toolkit looks for. Removed with the object.
#pragma once

#include "font_bytes.h"
#include "support/render.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kivtest {

class FakeWindowsFolder {
public:
    FakeWindowsFolder() {
        std::string pattern = test_out_path("cjk-XXXXXX");
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) {
            ADD_FAILURE() << "cannot create " << pattern;
            return;
        }
        root_ = buf.data();
        dirs_.push_back(root_);
        make_dir("Fonts");
    }
    ~FakeWindowsFolder() {
        for (const std::string& f : files_) unlink(f.c_str());
        for (auto d = dirs_.rbegin(); d != dirs_.rend(); ++d) rmdir(d->c_str());
    }
    FakeWindowsFolder(const FakeWindowsFolder&) = delete;
    FakeWindowsFolder& operator=(const FakeWindowsFolder&) = delete;

    // The value WINDIR takes.
    const std::string& root() const { return root_; }
    // Where the toolkit looks for a font of that name.
    std::string font(const char* name) const { return root_ + "/Fonts/" + name; }

    // A copy of one of the test fonts under that name.
    void add_font(const char* name, const char* source = "cjk.ttf") {
        Bytes bytes = read_font(source);
        std::string path = font(name);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
        files_.push_back(path);
    }
    void remove_font(const char* name) { unlink(font(name).c_str()); }
    // A folder where a font file could be.
    void add_folder(const char* name) { make_dir((std::string("Fonts/") + name).c_str()); }

private:
    void make_dir(const char* relative) {
        std::string path = root_ + "/" + relative;
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        dirs_.push_back(path);
    }
    std::string root_;
    std::vector<std::string> files_;
    std::vector<std::string> dirs_;
};

} // namespace kivtest
