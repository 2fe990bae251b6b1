// The file picker over an in-memory listing: its title, start folder and width, save
// naming, open entering a folder, folder mode, an output too small, and Cancel.
#include "fake_files.h"
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/shell/internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kivtest::FakeFs;
using kivtest::Ui;

// One file dialog with everything it works on, held together because each frame must pass the same
// open flag, output and options. Tests change the fields before the first frame, then drive the
// dialog with frames and clicks, and read result, out and open afterwards.
struct Picker {
    Ui ui;
    FakeFs fs;
    kiv_file_picker_options o{};
    uint8_t open = 0;
    char out[64] = "";
    // Passed to the picker apart from out, so a test can claim fewer bytes than the 64 that are
    // really there.
    int32_t capacity = (int32_t)sizeof out;
    uint8_t result = 0;

    explicit Picker(float window_width = 1200.0f) {
        kiv_ctx_set_display(ui.ctx(), window_width, 900.0f, 1.0f);
        o.list_fn = FakeFs::list;
        o.list_user = &fs;
        o.start = "/data";
        // Tests address rows by their position in this list: 0 is "a.csv" and 1 is the folder
        // "inner".
        fs.folders["/data"] = {{"a.csv", false, 10, 1}, {"inner", true, 0, 1}, {"b.txt", false, 20, 1}};
        fs.folders["/data/inner"] = {{"deep.txt", false, 1, 1}};
        fs.folders["."] = {};
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frame() {
        ui.frame([&] { result = kiv_file_picker(ctx(), nullptr, &open, out, capacity, &o); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The frames must come before any click, because click() takes its target from the items
    // already laid out.
    void open_settled() {
        open = 1;
        frames(40);
    }
    // Hashing depends on the id stack, so the dialog's scope is pushed for the hash and popped
    // again to leave the stack balanced.
    uint32_t scoped(const char* label) {
        kiv_id_push(ctx(), "file-dialog");
        const uint32_t v = kiv_id_hash(ctx(), label);
        kiv_id_pop(ctx());
        return v;
    }
    // An id inside the dialog, whose title scopes its content.
    uint32_t inner(const char* label) {
        kiv_id_push(ctx(), "file-dialog");
        // The title is part of the id, so this choice has to agree with the picker's own; save is
        // tested before folders.
        const char* title = o.save ? "Save" : o.folders ? "Choose a folder" : "Open";
        // The title is hashed while "file-dialog" is still on the stack, so the order of the two
        // pushes matters.
        kiv_id_push_int(ctx(), (int32_t)(kiv_id_hash(ctx(), title) ^ 0xD1A106u));
        const uint32_t v = kiv_id_hash(ctx(), label);
        kiv_id_pop(ctx());
        kiv_id_pop(ctx());
        return v;
    }
    uint32_t row(int32_t entry) { return kivtest::index_id_oracle(inner("browser") ^ 0x20E5u, entry); }
    // The click's frames run the same call as frame(), so they reach the same dialog and overwrite
    // result.
    void click(uint32_t id) {
        const kiv_vec2 c = kivtest::centre_of(ctx(), id);
        ui.click_point(c.x, c.y, [&] { result = kiv_file_picker(ctx(), nullptr, &open, out, capacity, &o); });
    }
    // The button whose label is the text (its item has the label's id).
    void click_button(const char* label) { click(inner(label)); }
    // Compares whole texts, so a longer text that merely contains the wanted one does not count.
    bool has_text(const std::string& text) {
        for (const kiv_item* i : kivtest::items(ctx()))
            if (kivtest::text_of(i) == text) return true;
        return false;
    }
    // The state is keyed by the dialog's id at the root of the stack, so nothing is pushed here,
    // unlike in inner().
    kiv_file_picker_state* state() {
        return (kiv_file_picker_state*)kivtest::state_block(ctx(), kiv_id_hash(ctx(), "file-dialog"),
                                                             sizeof(kiv_file_picker_state));
    }
};

TEST(FilePicker, OpensAtTheStartWithItsTitleAndWidth) {
    struct Case {
        float window;
        float width;
    };
    // 476 asked at 500 px: the dialog holds its panel 16 px inside each window edge.
    for (const Case c : {Case{500.0f, 468.0f}, Case{1200.0f, 780.0f}}) {
        Picker p(c.window);
        p.o.start = nullptr;
        p.open_settled();
        EXPECT_EQ(p.fs.last_path, ".");
        EXPECT_TRUE(p.has_text("Open"));
        // 500 less 16 at each side gives 468. At 1200 the window no longer limits the dialog.
        EXPECT_FLOAT_EQ(kiv_state_rect(p.ctx(), p.scoped("Open") ^ 0xD1A106u ^ kiv_salt_modal_panel).w, c.width)
            << c.window;
    }
    // While the open flag is 0 no folder is read, and a null flag returns 0 instead of being
    // followed.
    Picker closed;
    closed.frames(3);
    EXPECT_EQ(closed.fs.reads, 0);
    EXPECT_EQ(kiv_file_picker(closed.ctx(), nullptr, nullptr, closed.out, 64, &closed.o), 0);
}

TEST(FilePicker, TitlesByMode) {
    struct Case {
        uint8_t save, folders;
        const char* title;
        const char* button;
    };
    const Case cases[] = {{1, 0, "Save", "Save"}, {0, 1, "Choose a folder", "Choose"}, {0, 0, "Open", "Open"}};
    for (const Case& c : cases) {
        Picker p;
        p.o.save = c.save;
        p.o.folders = c.folders;
        p.open_settled();
        EXPECT_TRUE(p.has_text(c.title)) << c.title;
        EXPECT_TRUE(p.has_text(c.button)) << c.title;
    }
}

TEST(FilePicker, SaveNamesFromTheListAndJoinsTheFolder) {
    Picker p;
    p.o.save = 1;
    p.o.name = "report.txt";
    p.open_settled();
    EXPECT_STREQ(p.state()->name, "report.txt");
    // Selecting a file replaces the suggested name with the file's.
    p.click(p.row(0));
    EXPECT_STREQ(p.state()->name, "a.csv");
    p.click(p.row(1)); // a folder leaves the name
    EXPECT_STREQ(p.state()->name, "a.csv");
    p.click_button("Save");
    EXPECT_EQ(p.result, 1);
    EXPECT_STREQ(p.out, "/data/a.csv");
    EXPECT_EQ(p.open, 0);
}

TEST(FilePicker, OpenEntersAFolderAndReturnsAFile) {
    Picker p;
    p.open_settled();
    // With a folder selected, "Open" moves into it: no result is given and the dialog stays up.
    p.click(p.row(1));
    p.click_button("Open");
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.open, 1);
    p.frames(2);
    EXPECT_STREQ(p.state()->folder, "/data/inner");
    EXPECT_TRUE(p.has_text("deep.txt"));
    // Row 0 is now "deep.txt", so its centre has to be looked up after the new folder is shown.
    const kiv_vec2 c = kivtest::centre_of(p.ctx(), p.row(0));
    p.ui.move(c.x, c.y);
    p.frame();
    // A double click takes four frames here and each one overwrites result, so got gathers the 1
    // from whichever frame reports it.
    uint8_t got = 0;
    for (int i = 0; i < 2; i++) {
        p.ui.press();
        p.frame();
        got |= p.result;
        p.ui.release();
        p.frame();
        got |= p.result;
    }
    EXPECT_EQ(got, 1);
    EXPECT_STREQ(p.out, "/data/inner/deep.txt");
    EXPECT_EQ(p.open, 0);
    // Reopened, it starts again from the start folder.
    p.open_settled();
    EXPECT_STREQ(p.state()->folder, "/data");
}

TEST(FilePicker, FolderModeReturnsTheSelectionOrTheFolder) {
    Picker p;
    p.o.folders = 1;
    p.open_settled();
    EXPECT_FALSE(p.has_text("a.csv")); // folders only
    // Nothing is selected yet, so the folder being shown is the answer.
    p.click_button("Choose");
    EXPECT_EQ(p.result, 1);
    EXPECT_STREQ(p.out, "/data");
    p.open_settled();
    p.click(p.row(1));
    p.click_button("Choose");
    EXPECT_STREQ(p.out, "/data/inner");
}

TEST(FilePicker, AnOutputTooSmallKeepsTheDialogOpen) {
    Picker p;
    p.capacity = 8; // "/data/a.csv" takes 12 bytes
    p.o.save = 1;
    p.o.name = "a.csv";
    p.open_settled();
    p.click_button("Save");
    // A path that does not fit is not cut: out stays empty and the dialog remains, so the user can
    // still change the name or cancel.
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.open, 1);
    EXPECT_STREQ(p.out, "");
    p.click_button("Cancel");
    EXPECT_EQ(p.open, 0);
}

} // namespace
