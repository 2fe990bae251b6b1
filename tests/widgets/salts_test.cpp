// The id salts keep apart: two parts of one widget never share an id, the salts any
// widget's id takes never meet another family's, and the core agrees with the list.
#include "support/ui.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool shared_family(const std::string& family) { return family == "core" || family == "widget"; }

std::string name_of(const kiv_id_salt& s) { return std::string(s.family) + "_" + s.use; }

} // namespace

TEST(Salts, AFamilysSaltsDifferAndNoneIsZero) {
    std::map<std::string, std::map<uint32_t, std::string>> seen;
    for (const kiv_id_salt& s : kiv_id_salts) {
        EXPECT_NE(s.value, 0u) << name_of(s) << " would give the part the widget's own id";
        auto [at, fresh] = seen[s.family].emplace(s.value, s.use);
        EXPECT_TRUE(fresh) << name_of(s) << " equals " << s.family << "_" << at->second;
    }
}

TEST(Salts, TheSaltsOfAnyWidgetMeetNoOther) {
    for (const kiv_id_salt& shared : kiv_id_salts) {
        if (!shared_family(shared.family)) continue;
        for (const kiv_id_salt& other : kiv_id_salts) {
            if (&other == &shared) continue;
            EXPECT_NE(shared.value, other.value) << name_of(shared) << " equals " << name_of(other);
        }
    }
}

TEST(Salts, FixedIdsDiffer) {
    std::map<uint32_t, std::string> seen;
    for (const kiv_id_salt& f : kiv_fixed_ids) {
        auto [at, fresh] = seen.emplace(f.value, f.use);
        EXPECT_TRUE(fresh) << f.use << " equals " << at->second;
    }
}

TEST(Salts, SubIdTextsOfAFamilyDiffer) {
    std::set<std::pair<std::string, std::string>> seen;
    for (const kiv_sub_id_text& t : kiv_sub_ids)
        EXPECT_TRUE(seen.emplace(t.family, t.text).second) << t.family << " uses \"" << t.text << "\" twice";
}

// Salts the Parts give already combined must stay the combination of their parts.
TEST(Salts, CombinedSaltsStayCombined) {
    EXPECT_EQ(kiv_salt_select_popup_nav, kiv_salt_select_popup ^ kiv_salt_widget_menu_nav);
    EXPECT_EQ(kiv_salt_composer_field_area, kiv_salt_composer_field ^ kiv_salt_text_field_area);
}

// The sub-id rule against values worked out by hand (FNV-1a over the index's bytes,
// least significant first, from id ^ 0x811c9dc5, then the id finaliser).
TEST(Salts, SubIdsOfIndices) {
    struct Case {
        uint32_t id;
        int32_t index;
        uint32_t expect;
    };
    const Case cases[] = {{0x12345678u, 3, 0x327d5cb2u}, {0xc0ec0001u, 0, 0x816dfcb3u}, {1u, -1, 0x63e3cfd8u}};
    for (const Case& c : cases) EXPECT_EQ(kiv_sub_id(c.id, c.index), c.expect) << c.id << " " << c.index;
}

// The core keeps its own copies of its salts and fixed ids; they must agree with the list.
TEST(Salts, TheCoreAgreesWithTheList) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        EXPECT_EQ(kiv_item_at(ctx, 0)->id, (int32_t)kiv_id_root_item);
        EXPECT_EQ(kiv_id_hash(ctx, ""), kiv_id_empty_label);
        kiv_anim_spring_id(ctx, 77, 1.0f, 0.3f, 0.0f);
        EXPECT_NE(kiv_state_find(ctx, 77 ^ kiv_salt_core_spring, 1, 0), nullptr);
        void* global = kiv_state_get_global(ctx, 8);
        EXPECT_EQ(global, kiv_state_find(ctx, kiv_id_global_block, 8, 0));
    });
}
