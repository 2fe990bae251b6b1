// What the Windows smoke tests share: environment variables set for one scope, temporary
// file paths, and PNG files read back through the Windows Imaging Component.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
// The component's GUIDs are defined here (as selectany) rather than taken from an
// import library.
#include <initguid.h>
#include <wincodec.h>

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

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

private:
    void set(const char* value) {
        std::string kv = name_ + "=" + (value ? value : "");
        _putenv(kv.c_str());
    }
    std::string name_;
    std::string old_;
    bool had_ = false;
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
