// The bar kinds through kiv_doc_emit: a title bar node sends the close command to the
// host's window-command hook, and builds no caption buttons with "no_window_buttons" or
// without a window-state hook; a toolbar cycle steps its bound int through its pieces
// and resets an index outside them; a toolbar radio of forty pieces shows thirty-two.
#include "emitted.h"
#include "support/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using doctest::emitted;

namespace {

// Plays the host behind the platform hooks. The hooks are plain functions, so the object travels
// as their user pointer and the commands are kept in the order they arrive.
struct WindowHost {
    std::vector<int32_t> commands;
    static int state(void*, uint8_t* out) {
        out[0] = 0; // not maximised
        out[1] = 1; // resizable
        return 1;
    }
    static void command(void* user, kiv_window_command c) { ((WindowHost*)user)->commands.push_back((int32_t)c); }
};

// Rebuilds the id of the close button, which is hashed inside the scope of the title bar's id
// "frame". The pop must balance the push, or later hashes would be made in the wrong scope.
uint32_t close_button(kiv_ctx* ctx) {
    kiv_id_push(ctx, "frame");
    const uint32_t id = kiv_id_hash(ctx, "#close");
    kiv_id_pop(ctx);
    return id;
}

TEST(DocBarKinds, TitleBarCloseAndNoButtons) {
    struct Case {
        const char* json;
        bool state_hook;
        bool buttons;
    };
    // The first and last cases share one document, so only the missing state hook can account for
    // the missing buttons.
    const Case cases[] = {
        {R"({"type":"title_bar","id":"frame","title":"Notes"})", true, true},
        {R"({"type":"title_bar","id":"frame","title":"Notes","no_window_buttons":true})", true, false},
        {R"({"type":"title_bar","id":"frame","title":"Notes"})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + (c.state_hook ? "" : " without a window-state hook"));
        emitted doc(c.json);
        kiv_ctx_set_display(doc.ctx(), 800, 400, 1.0f);
        // Made anew for each case, so commands from an earlier case can't be counted.
        WindowHost host;
        // The braces clear every hook, which leaves window_state null when the case doesn't set
        // it.
        kiv_platform_hooks hooks{};
        hooks.user = &host;
        if (c.state_hook) hooks.window_state = WindowHost::state;
        hooks.window_command = WindowHost::command;
        kiv_ctx_set_platform_hooks(doc.ctx(), &hooks);
        doc.frames(3);
        const uint32_t close = close_button(doc.ctx());
        // Stops the test on a mismatch, so the click below never aims at a button that was not
        // built.
        ASSERT_EQ(kivtest::item_with_id(doc.ctx(), close) != nullptr, c.buttons);
        if (!c.buttons) continue;
        doc.ui.click_through(close, [&] { doc.events = kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
        EXPECT_EQ(host.commands, std::vector<int32_t>{KIV_WINDOW_CLOSE});
    }
}

TEST(DocBarKinds, ToolbarCycleStepsItsBoundInt) {
    emitted doc(R"({"type":"toolbar","id":"tools","children":[
        {"type":"toolbar_cycle","id":"view","text":"List|Grid|Board"}]})");
    kiv_ctx_set_display(doc.ctx(), 800, 400, 1.0f);
    // Three pieces allow 0 to 2, so 7 is out of range and is put back to 0 by the frames alone,
    // without a click.
    int32_t index = 7;
    kiv_bind_int(doc.store, "view", &index);
    doc.frames(2);
    EXPECT_EQ(index, 0) << "an index outside the pieces is reset";
    // Finds the button from the screen: starts at the item that reads "List" and climbs through
    // the parents to the first non-zero id. A parent below 0 ends the climb, and 0 means nothing
    // was found.
    const uint32_t cycle = [&] {
        for (const kiv_item* it : kivtest::items(doc.ctx()))
            if (kivtest::text_of(it) == "List") {
                // The button is the text's nearest ancestor with an id.
                for (const kiv_item* p = it; p; p = p->parent >= 0 ? kiv_item_at(doc.ctx(), p->parent) : nullptr)
                    if (p->id != 0) return (uint32_t)p->id;
            }
        return 0u;
    }();
    ASSERT_NE(cycle, 0u);
    std::vector<int32_t> seen;
    for (int i = 0; i < 3; i++) {
        int32_t events = 0;
        // Adds up the events of all frames the click takes, since keeping only the last frame's
        // count could lose the one that fired.
        doc.ui.click_through(cycle, [&] { events += kiv_doc_emit(doc.ctx(), doc.tree.get(), doc.store); });
        EXPECT_EQ(events, 1);
        seen.push_back(index);
    }
    // Starting at 0, three clicks give 1, 2 and then 0 again, as the step past the last piece
    // wraps round.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0}));
}

TEST(DocBarKinds, AToolbarRadioShowsThirtyTwoPieces) {
    std::string label = "v0";
    for (int i = 1; i < 40; i++) label += "|v" + std::to_string(i);
    emitted doc(R"({"type":"toolbar","id":"tools","children":[{"type":"toolbar_radio","id":"mode","text":")" + label +
                "\"}]}");
    kiv_ctx_set_display(doc.ctx(), 4000, 400, 1.0f);
    doc.frames(2);
    std::vector<std::string> shown;
    // rfind with position 0 can only match at the start, so this is a prefix test that picks the
    // texts starting with "v".
    for (const kiv_item* it : kivtest::items(doc.ctx()))
        if (kivtest::text_of(it).rfind("v", 0) == 0) shown.push_back(kivtest::text_of(it));
    ASSERT_EQ(shown.size(), 32u);
    // The first pieces are the ones kept: v0 to v31 are shown, v32 to v39 are dropped.
    EXPECT_EQ(shown.back(), "v31");
}

} // namespace
