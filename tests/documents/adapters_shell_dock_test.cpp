// The dock kinds through kiv_doc_emit: a "dock_load" node applies its text to the
// dockspace its id names in every frame it is emitted and reports whether it was
// applied; a rejected text leaves the dockspace as it was; no id means the empty name.
// A "dockspace_begin" node opens the dockspace its id names (left open: a document has
// no end node) and its "dock_panel_begin" nodes declare panels whose open flag is the
// node's bound bool, so a new panel stays closed until the binding or a layout opens it.
#include "emitted.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <string>

using doctest::emitted;

namespace {

std::string saved(kiv_ctx* ctx, const char* name) {
    char buf[128];
    kiv_dock_save_layout(ctx, name, buf, sizeof buf);
    return buf;
}

TEST(DocDockKinds, DockLoadAppliesItsTextEveryFrame) {
    struct Case {
        const char* json;
        const char* dockspace;
        int32_t events;
        const char* layout; // what the dockspace saves afterwards
    };
    const Case cases[] = {
        {R"j({"type":"dock_load","id":"main","text":"dock1 h0.5([*a],[b])"})j", "main", 1, "dock1 h0.5([*a],[b])"},
        {R"j({"type":"dock_load","id":"main","label":"dock1 [c]"})j", "main", 1, "dock1 [c]"},
        {R"j({"type":"dock_load","text":"dock1 [e]"})j", "", 1, "dock1 [e]"},
        {R"j({"type":"dock_load","id":"main","text":"[a]"})j", "main", 0, ""},
        {R"j({"type":"dock_load","id":"main","text":"dock1 [a,a]"})j", "main", 0, ""},
    };
    for (const Case& c : cases) {
        emitted doc(c.json);
        for (int frame = 1; frame <= 3; frame++) {
            doc.frame();
            EXPECT_EQ(doc.events, c.events) << c.json;
            kiv_dock_state* s = kiv_dock_state_get(doc.ctx(), c.dockspace);
            EXPECT_EQ(s->generation, c.events ? frame : 0) << c.json;
        }
        EXPECT_EQ(saved(doc.ctx(), c.dockspace), c.layout) << c.json;
    }
}

TEST(DocDockKinds, ARejectedTextKeepsTheLoadedLayout) {
    emitted good(R"j({"type":"dock_load","id":"main","text":"dock1 v0.25([x],[-y])"})j");
    good.frame();
    kiv_ctx* ctx = good.ui.ctx();
    doctest::tree bad = doctest::load(R"j({"type":"dock_load","id":"main","text":"dock1 v0.25([x],[-y]) x"})j").node;
    ASSERT_NE(bad, nullptr);
    int32_t events = -1;
    good.ui.frame([&] { events = kiv_doc_emit(ctx, bad.get(), good.store); });
    EXPECT_EQ(events, 0);
    EXPECT_EQ(saved(ctx, "main"), "dock1 v0.25([x],[-y])");
    EXPECT_EQ(kiv_dock_state_get(ctx, "main")->generation, 1);
}

TEST(DocDockKinds, DockspaceAndPanelsFromADocument) {
    emitted doc(R"j({"type":"column","children":[
        {"type":"dockspace_begin","id":"docked","layout":"dock1 h0.5([*a],[*-b])","height":300},
        {"type":"dock_panel_begin","id":"open_a","text":"a","icon":"x","dirty":true},
        {"type":"dock_panel_begin","id":"open_b","text":"b"},
        {"type":"dock_panel_begin","id":"open_c","text":"c"}]})j");
    doc.frames(3);
    kiv_dock_state* s = kiv_dock_state_get(doc.ctx(), "docked");
    // The layout's marks reach the bindings; c, new and bound to false, stays closed. A
    // shown panel is no event.
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(kiv_bind_get_bool(doc.store, "open_a"), 1);
    EXPECT_EQ(kiv_bind_get_bool(doc.store, "open_b"), 0);
    EXPECT_EQ(kiv_bind_get_bool(doc.store, "open_c"), 0);
    EXPECT_EQ(saved(doc.ctx(), "docked"), "dock1 h0.5([*a],[*-b])");
    EXPECT_EQ(s->panels[2].node, -1);
    EXPECT_STREQ(s->panels[0].icon, "x");
    EXPECT_EQ(s->panels[0].dirty, 1);

    // With no end node, a shown panel keeps the panels after it from beginning: closing
    // a lets b open.
    *kiv_bind_bool_ptr(doc.store, "open_a") = 0;
    *kiv_bind_bool_ptr(doc.store, "open_b") = 1;
    doc.frames(3);
    EXPECT_EQ(doc.events, 0);
    EXPECT_EQ(saved(doc.ctx(), "docked"), "dock1 h0.5([*-a],[*b])");
}

} // namespace
