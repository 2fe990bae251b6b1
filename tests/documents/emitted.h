// A document emitted into a headless context frame by frame, with or without a
// bindings store, keeping the event count of the last frame.
#pragma once

#include "doc_test_support.h"
#include "support/ui.h"

#include <gtest/gtest.h>

#include <string>

namespace doctest {

struct emitted {
    doctest::tree tree;
    kiv_bind_store* store;
    kivtest::Ui ui;
    int32_t events = 0;
    explicit emitted(const std::string& json, bool with_store = true)
        : tree(load(json).node), store(with_store ? kiv_bind_store_create() : nullptr) {
        EXPECT_NE(tree, nullptr) << json;
    }
    ~emitted() { kiv_bind_store_free(store); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame([&] { events = kiv_doc_emit(ctx(), tree.get(), store); }, dt);
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) frame(dt);
    }
};

} // namespace doctest
