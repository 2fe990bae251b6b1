// Image files that reach the dropped-image loader: any bytes written to a file and
// loaded as a texture. A texture is made only of a decoded picture whose size was
// reported, its pixels RGBA and as many as its size says; nothing else is left behind.
#include "kiv.h"

#include "fuzz_context.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>

namespace {

struct image_hooks {
    int32_t creates = 0, destroys = 0;
    int32_t width = 0, height = 0;
};

uint64_t image_create(void* user, int32_t width, int32_t height, int32_t channels, const void* pixels) {
    auto* h = (image_hooks*)user;
    if (width <= 0 || height <= 0 || channels != 4 || !pixels) abort();
    // Every byte of the picture is readable.
    const uint8_t* p = (const uint8_t*)pixels;
    volatile uint8_t last = p[(size_t)width * (size_t)height * 4 - 1];
    (void)last;
    h->creates++;
    h->width = width;
    h->height = height;
    return (uint64_t)h->creates;
}

void image_destroy(void* user, uint64_t) { ((image_hooks*)user)->destroys++; }

const std::string& scratch_path() {
    static const std::string path = [] {
        const char* dir = getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/kiv_image_fuzz_" + std::to_string((long)getpid());
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratch_path();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);

    kiv_ctx* ctx = fuzz_context_create(0);
    image_hooks hooks;
    kiv_texture_ops ops = {&hooks, image_create, nullptr, image_destroy};
    kiv_ctx_set_texture_ops(ctx, &ops);
    int32_t w = -1, h = -1;
    const uint64_t texture = kiv_texture_load_file(ctx, path.c_str(), &w, &h);
    if (texture != 0 && (hooks.creates != 1 || w != hooks.width || h != hooks.height)) abort();
    if (texture == 0 && hooks.creates != 0) abort();
    // Without a texture the outputs say nothing was decoded.
    if (texture == 0 && (w != 0 || h != 0)) abort();
    kiv_ctx_destroy(ctx);
    unlink(path.c_str());
    return 0;
}
