// What the Windows smoke tests share: environment variables and the registry's
// light/dark value set for one scope.
#pragma once

#include <windows.h>

#include <stdlib.h>

#include <string>

namespace kivsmoke {

// Sets (or, with null, removes) an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        set(value);
    }
    ~EnvVar() { set(had_ ? old_.c_str() : nullptr); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    void set(const char* value) {
        std::string kv = name_ + "=" + (value ? value : "");
        _putenv(kv.c_str());
    }
    std::string name_;
    std::string old_;
    bool had_ = false;
};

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
