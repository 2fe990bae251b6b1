// What the Windows smoke tests share: environment variables and the registry's
// light/dark value set for one scope, a hidden window's settings, temporary file
// paths, and PNG files read back through the Windows Imaging Component.
#pragma once

#include "kiv.h"
#include "tests/support/env.h"

#include <gtest/gtest.h>
#include <windows.h>
// The component's GUIDs are defined here (as selectany) rather than taken from an
// import library.
#include <initguid.h>
#include <wincodec.h>

#include <string>
#include <utility>
#include <vector>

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

inline std::string temp_file(const char* name) {
    char dir[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, dir);
    EXPECT_GT(n, 0u);
    return std::string(dir, n) + name;
}

struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

template <typename T>
inline void release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Decodes to RGBA rows; an empty result when anything fails.
inline Png load_png(const std::string& path) {
    Png png;
    using CreateFactoryFn = HRESULT(WINAPI*)(UINT, IWICImagingFactory**);
    using ConvertFn = HRESULT(WINAPI*)(REFWICPixelFormatGUID, IWICBitmapSource*, IWICBitmapSource**);
    HMODULE wic = LoadLibraryW(L"windowscodecs.dll");
    if (!wic) return png;
    auto create = (CreateFactoryFn)(void*)GetProcAddress(wic, "WICCreateImagingFactory_Proxy");
    auto convert = (ConvertFn)(void*)GetProcAddress(wic, "WICConvertBitmapSource");
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* bgra = nullptr;
    std::wstring wpath(path.begin(), path.end());
    UINT w = 0, h = 0;
    if (create && convert && SUCCEEDED(create(WINCODEC_SDK_VERSION, &factory)) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(wpath.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
        SUCCEEDED(convert(GUID_WICPixelFormat32bppBGRA, frame, &bgra))) {
        std::vector<uint8_t> px((size_t)w * h * 4);
        if (SUCCEEDED(bgra->CopyPixels(nullptr, w * 4, (UINT)px.size(), px.data()))) {
            for (size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
            png.w = (int)w;
            png.h = (int)h;
            png.rgba = px;
        }
    }
    release(bgra);
    release(frame);
    release(decoder);
    release(factory);
    FreeLibrary(wic);
    return png;
}

} // namespace kivsmoke
