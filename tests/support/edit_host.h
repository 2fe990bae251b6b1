// What the editing widgets ask of the platform, kept in memory for their tests: a
// clipboard whose set hook can be made to fail, and every caret rectangle the context
// reports to the input method.
#pragma once

#include "kiv.h"

#include <string>
#include <vector>

namespace kivtest {

struct Clipboard {
    std::string text;
    int sets = 0;
    bool fail = false; // the set hook reports failure and keeps the old text
};

struct EditHost {
    Clipboard clip;
    std::vector<std::vector<float>> ime; // x, y, w, h of each caret rectangle

    // Points the context's clipboard and input-method hooks at this host, which must
    // outlive the context's use of them.
    void install(kiv_ctx* ctx) {
        kiv_platform_hooks hooks{};
        hooks.user = this;
        hooks.clipboard_set = [](void* user, const char* text) {
            Clipboard& c = ((EditHost*)user)->clip;
            c.sets++;
            if (c.fail) return 0;
            c.text = text;
            return 1;
        };
        hooks.clipboard_get = [](void* user) -> const char* { return ((EditHost*)user)->clip.text.c_str(); };
        hooks.ime_rect = [](void* user, const float* xywh) {
            ((EditHost*)user)->ime.push_back({xywh[0], xywh[1], xywh[2], xywh[3]});
        };
        kiv_ctx_set_platform_hooks(ctx, &hooks);
    }
};

} // namespace kivtest
