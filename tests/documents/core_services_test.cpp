// What the layout documents rely on of the core: label ids, integer ids and design
// token values, checked against ids computed from their definition and the token
// table kept here as data.

#include "core/internal.h"
#include "support/harness.h"
#include "support/id_oracle.h"

#include <gtest/gtest.h>

#include <string>

using kivtest::id_oracle;

namespace {

// Checks the core's ids and design token values against independent expectations. The id tests
// open a harness frame, push and pop scopes, and compare each hash with id_oracle, which takes a
// seed and the bytes to hash; integers reach it as four bytes, lowest first, on any host. The
// token test walks a table of expected values once per density, a setting that outlives a single
// test.
std::string le_bytes(int32_t n) {
    uint32_t v = (uint32_t)n;
    return std::string{(char)v, (char)(v >> 8), (char)(v >> 16), (char)(v >> 24)};
}

class CoreServices : public ::testing::Test {
protected:
    // kiv_token_value takes no context, so the density set through a null one would carry over;
    // the token test ends on spacious.
    void TearDown() override { kiv_density_set(nullptr, KIV_DENSITY_COMFORTABLE); }
};

TEST_F(CoreServices, LabelIdsHashFromTheScopeTop) {
    kivtest::Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    const uint32_t root = 0x9E3779B9u;
    EXPECT_EQ(kiv_id_hash(ctx, "Save"), id_oracle(root, "Save"));
    EXPECT_EQ(kiv_id_hash(ctx, "Save##toolbar"), id_oracle(root, "Save##toolbar"));
    // Only the part from ### on is hashed, so a changing percentage keeps its id, while a label
    // with ## is hashed whole.
    EXPECT_EQ(kiv_id_hash(ctx, "Saving 40%###progress"), id_oracle(root, "###progress"));
    kiv_id_push(ctx, "panel");
    // The pushed scope's own hash becomes the seed for labels until the pop.
    const uint32_t top = id_oracle(root, "panel");
    EXPECT_EQ(kiv_id_hash(ctx, "Save"), id_oracle(top, "Save"));
    kiv_id_pop(ctx);
    h.end();
}

TEST_F(CoreServices, IntegerIdsInTheCurrentScopeAreWhatPushIntPushes) {
    kivtest::Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    for (int32_t n : {0, 1, -1, 20240131, INT32_MIN}) {
        EXPECT_EQ(kiv_id_hash_int(0x9E3779B9u, n), id_oracle(0x9E3779B9u, le_bytes(n))) << n;
        kiv_id_push_int(ctx, n);
        // Slot 0 holds the first pushed scope; the root seed is not on the stack.
        EXPECT_EQ((uint32_t)ctx->id_stack[0], kiv_id_hash_int(0x9E3779B9u, n)) << n;
        const uint32_t scope = (uint32_t)ctx->id_stack[0];
        kiv_id_push_int(ctx, 7);
        EXPECT_EQ((uint32_t)ctx->id_stack[1], kiv_id_hash_int(scope, 7)) << n;
        // Both pushes are undone, so the next n lands in slot 0 again, seeded by the root.
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
    }
    // A seed of widget id XOR salt, as index ids use it.
    EXPECT_EQ(kiv_id_hash_int(0xDEADBEEFu ^ 0x20Bu, 3), id_oracle(0xDEADBEEFu ^ 0x20Bu, le_bytes(3)));
    h.end();
}

TEST_F(CoreServices, TokenValuesFollowTheDensityAndAreNeverNegative) {
    struct token_case {
        const char* name;
        float compact, comfortable, spacious;
    };
    const token_case cases[] = {
        {"none", 0, 0, 0},      {"md", 8, 12, 16},           {"@md", 8, 12, 16},
        {"@MD", 8, 12, 16},     {"Control_Lg", 36, 44, 50}, {"h1", 32, 36, 40},
        {"text_body", 12, 13, 15},
    };
    const kiv_density densities[] = {KIV_DENSITY_COMPACT, KIV_DENSITY_COMFORTABLE, KIV_DENSITY_SPACIOUS};
    for (kiv_density d : densities) {
        ASSERT_EQ(kiv_density_set(nullptr, d), 1);
        for (const token_case& c : cases) {
            const float want = d == KIV_DENSITY_COMPACT       ? c.compact
                               : d == KIV_DENSITY_COMFORTABLE ? c.comfortable
                                                              : c.spacious;
            // The fallback -1 tells a missing name from "none", whose value is 0.
            EXPECT_EQ(kiv_token_value(c.name, -1), want) << c.name << " density " << d;
        }
        // Only one leading @ is skipped.
        for (const char* unknown : {"", "@", "@@md", "nope", "md ", "m"})
            EXPECT_EQ(kiv_token_value(unknown, -1), -1) << unknown;
        EXPECT_EQ(kiv_token_value(nullptr, 3.5f), 3.5f);
        int32_t count = 0;
        const char* const* names = kiv_token_names(&count);
        ASSERT_EQ(count, 21);
        // A listed name that failed to resolve would return -1 and fail here.
        for (int32_t i = 0; i < count; i++) EXPECT_GE(kiv_token_value(names[i], -1), 0) << names[i];
    }
}

} // namespace
