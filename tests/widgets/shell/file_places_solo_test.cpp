// The built-in places, which read HOME and USERPROFILE (set here, process-wide) and the
// drives through the installed answers, the browser's places column over them, and the
// picker's save dialog drawn with them (kept in the test output folder to look at).
#include "fake_files.h"
#include "support/id_oracle.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/shell/internal.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Drives A (removable, empty), C (local, "System"), D (optical), Z (network).
struct FakeDrives {
    // Bit n stands for the nth letter from A, so bits 0, 2, 3 and 25 are A, C, D and Z.
    static uint32_t present() { return 1u << 0 | 1u << 2 | 1u << 3 | 1u << 25; }
    static int32_t kind(char letter) {
        switch (letter) {
        case 'A': return KIV_FILE_DRIVE_REMOVABLE;
        case 'D': return KIV_FILE_DRIVE_OPTICAL;
        case 'Z': return KIV_FILE_DRIVE_NETWORK;
        default: return KIV_FILE_DRIVE_LOCAL;
        }
    }
    // Shared by the tests in this process, so SetUp sets it back to zero.
    static inline int32_t asked = 0;
    // The count goes up before the letter is looked at, so refused drives are counted too. A false
    // answer makes the label fall back to the kind of drive.
    static bool volume(char letter, char* out, int32_t size) {
        asked++;
        if (letter != 'C') return false;
        snprintf(out, (size_t)size, "System");
        return true;
    }
};

// The environment and the installed drives belong to the whole process, so each test starts with
// no home set and takes its drives away at the end.
class Places : public testing::Test {
protected:
    void SetUp() override {
        // Both have to go, or the home of whoever runs the tests would add places of its own.
        unsetenv("HOME");
        unsetenv("USERPROFILE");
        FakeDrives::asked = 0;
    }
    void TearDown() override { kiv_file_drives_set(nullptr); }
    // Builds the places into a zeroed state and copies their texts out before the array is freed.
    // The array belongs to the context that built it and goes back to the same one.
    std::vector<std::string> built(std::vector<std::string>* labels = nullptr) {
        kiv_file_browser_state st{};
        kiv_file_places_build(h.ctx(), &st);
        std::vector<std::string> paths;
        for (int32_t i = 0; i < st.place_count; i++) {
            paths.push_back(st.places[i].path);
            if (labels) labels->push_back(st.places[i].label);
        }
        kiv_mem_free(h.ctx(), st.places);
        return paths;
    }
    kivtest::Harness h;
};

using Paths = std::vector<std::string>;

TEST_F(Places, HomeFromHomeElseUserProfileJoinedByItsOwnSeparator) {
    EXPECT_TRUE(built().empty());
    // Only backslashes occur in this home, so the folders are joined with a backslash.
    setenv("USERPROFILE", "C:\\Users\\me", 1);
    EXPECT_EQ(built(), (Paths{"C:\\Users\\me", "C:\\Users\\me\\Desktop", "C:\\Users\\me\\Documents",
                              "C:\\Users\\me\\Downloads"}));
    // USERPROFILE is still set, so this also shows that HOME wins. A home with forward slashes is
    // joined with one, even after a drive letter.
    setenv("HOME", "C:/Users/me", 1);
    EXPECT_EQ(built()[1], "C:/Users/me/Desktop");
    // The trailing slash stays on the home itself and is not doubled in the joined paths.
    setenv("HOME", "/home/me/", 1);
    std::vector<std::string> labels;
    EXPECT_EQ(built(&labels), (Paths{"/home/me/", "/home/me/Desktop", "/home/me/Documents", "/home/me/Downloads"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"Home", "Desktop", "Documents", "Downloads"}));
    // A home whose joined folders would not fit keeps only what fits.
    setenv("HOME", ("/" + std::string(1014, 'h')).c_str(), 1);
    EXPECT_EQ(built().size(), 2u); // itself and "Desktop" (1,025 bytes with "/Documents" do not fit)
}

TEST_F(Places, DrivesInLetterOrderWithTheirNames) {
    // Static, so the installed pointer stays good until TearDown removes it.
    static constexpr kiv_file_drives drives = {FakeDrives::present, FakeDrives::kind, FakeDrives::volume};
    kiv_file_drives_set(&drives);
    std::vector<std::string> labels;
    EXPECT_EQ(built(&labels), (Paths{"A:\\", "C:\\", "D:\\", "Z:\\"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"Removable drive (A:)", "System (C:)", "Optical drive (D:)",
                                                "Network (Z:)"}));
    // A, C and D are asked once each.
    EXPECT_EQ(FakeDrives::asked, 3); // a network drive is never asked
}

TEST_F(Places, BrowserColumnHeadingsAndCurrentPlace) {
    static constexpr kiv_file_drives drives = {FakeDrives::present, FakeDrives::kind, FakeDrives::volume};
    kiv_file_drives_set(&drives);
    setenv("HOME", "/home/me", 1);
    kivtest::Ui ui;
    kiv_ctx_set_display(ui.ctx(), 1200.0f, 800.0f, 1.0f);
    // The case differs from HOME on purpose: the current place has to be found without regard to
    // case, and from a folder below it.
    char path[64] = "/HOME/me/documents/x";
    kiv_file_browser_options o{};
    o.width = kiv_fixed(800.0f);
    // Reports an empty folder, so no entry names mix with the column's texts.
    o.list_fn = [](void*, const char*, kiv_file_entry*, int32_t, char*, uint64_t, uint8_t) { return 0; };
    auto body = [&] { kiv_file_browser(ui.ctx(), "files", path, sizeof path, &o); };
    ui.frames(3, body);
    std::vector<std::string> texts;
    for (const kiv_item* it : kivtest::items(ui.ctx()))
        if (!kivtest::text_of(it).empty()) texts.push_back(kivtest::text_of(it));
    // A text that is not found gives the end position, so a missing left-hand text cannot pass the
    // comparisons below.
    auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    EXPECT_LT(at("Places"), at("Home"));
    EXPECT_LT(at("Downloads"), at("Drives"));
    EXPECT_LT(at("Drives"), at("Removable drive (A:)"));
    // A place's id is made from the browser's id and the place's full path, so it does not depend
    // on the place's position in the column.
    const uint32_t browser = kiv_id_hash(ui.ctx(), "files");
    const uint32_t documents = kivtest::id_oracle(browser ^ 0x91ACu, "/home/me/Documents");
    const uint32_t home = kivtest::id_oracle(browser ^ 0x91ACu, "/home/me");
    // Home is a prefix of the path too, but only the longest match is marked as current.
    EXPECT_EQ(kivtest::item_with_id(ui.ctx(), documents)->bg_color, kiv_palette_get(ui.ctx(), KIV_PAL_PRESSED));
    EXPECT_NE(kivtest::item_with_id(ui.ctx(), home)->bg_color, kiv_palette_get(ui.ctx(), KIV_PAL_PRESSED));
    // Clicking a place writes its path into the caller's buffer.
    ui.click_through(kivtest::id_oracle(browser ^ 0x91ACu, "C:\\"), body);
    EXPECT_STREQ(path, "C:\\");
}

TEST_F(Places, SavePickerPicture) {
    setenv("HOME", "/home/ada", 1);
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Without animation, a few frames are enough for the picture to show the dialog in its final
    // state.
    kiv_anim_set_off(ctx, 1);
    kiv_ctx_set_display(ctx, 820, 600, 1.0f);
    kivtest::FakeFs fs;
    fs.folders["/home/ada"] = {{"report.txt", false, 999, 0}, {"Music", true, 0, 0}};
    kiv_file_picker_options o{};
    o.save = 1;
    o.start = "/home/ada";
    o.name = "draft.txt";
    o.list_fn = kivtest::FakeFs::list;
    o.list_user = &fs;
    uint8_t open = 1;
    char out[64] = "";
    auto body = [&] { kiv_file_picker(ctx, nullptr, &open, out, sizeof out, &o); };
    const kiv_draw_data* dd = nullptr;
    // Only the last frame's draw data is pictured; the earlier ones let the layout settle.
    for (int i = 0; i < 4; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    // Ends the test here if there is no picture, since the checks below read its pixels.
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, "file_picker_save.png"));
    // The list stands in the surface colour on the dialog's card, over the dimmed window.
    EXPECT_TRUE(kivtest::near(kivtest::straight(image.pixel(500, 400)), kiv_palette_get(ctx, KIV_PAL_SURFACE), 6))
        << "the list";
    // The corner lies outside the dialog, so a window that was not dimmed would show the plain
    // background colour there.
    EXPECT_FALSE(kivtest::near(kivtest::straight(image.pixel(5, 5)), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 6))
        << "the scrim";
    // Comes last, so that it can take account of the checks above.
    kivtest::keep_png_on_failure(image, "file_picker_save.png");
}

} // namespace
