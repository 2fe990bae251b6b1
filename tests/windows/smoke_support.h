// What the Windows smoke tests share: environment variables and the registry's
// light/dark value set for one scope, and a hidden window's settings.
#pragma once

#include "kiv.h"
#include "tests/support/env.h"

#include <windows.h>

namespace kivsmoke {

using EnvVar = kivtest::ScopedEnv;

// A hidden window of that title and client size.
inline kiv_app_config hidden_config(const char* title, int32_t width = 400, int32_t height = 300) {
    kiv_app_config config{};
    config.title = title;
    config.width = width;
    config.height = height;
    config.start_hidden = 1;
    return config;
}

constexpr const char* kPersonalizeKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const char* kLightThemeValue = "AppsUseLightTheme";

// Writes the current user's AppsUseLightTheme for one scope.
class LightThemeValue {
public:
    explicit LightThemeValue(DWORD value) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kPersonalizeKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        DWORD size = sizeof old_, type = 0;
        had_ = RegQueryValueExA(key_, kLightThemeValue, nullptr, &type, (BYTE*)&old_, &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
        ok_ = RegSetValueExA(key_, kLightThemeValue, 0, REG_DWORD, (const BYTE*)&value, sizeof value) ==
              ERROR_SUCCESS;
    }
    ~LightThemeValue() {
        if (!key_) return;
        if (had_)
            RegSetValueExA(key_, kLightThemeValue, 0, REG_DWORD, (const BYTE*)&old_, sizeof old_);
        else
            RegDeleteValueA(key_, kLightThemeValue);
        RegCloseKey(key_);
    }
    LightThemeValue(const LightThemeValue&) = delete;
    LightThemeValue& operator=(const LightThemeValue&) = delete;
    bool ok() const { return ok_; }

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
    bool ok_ = false;
};

} // namespace kivsmoke
