// A headless context with an open frame, for the date and cron functions that
// write into the frame arena or read the context's date names.
#pragma once

#include "support/harness.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

class InFrame : public testing::Test {
protected:
    void SetUp() override { h.begin(); }
    void TearDown() override { h.end(); }
    // Installs the fixture's date-name table with these slots set and the others null.
    void set_names(std::initializer_list<std::pair<int32_t, const char*>> slots) {
        names = {};
        for (const auto& [slot, text] : slots) names.names[slot] = text;
        kiv_date_names_set(ctx, &names);
    }

    kivtest::Harness h;
    kiv_ctx* const ctx = h.ctx();
    kiv_date_names names = {};
};
