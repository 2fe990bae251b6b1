// A framebuffer object of a given size for drawing with the OpenGL renderer without
// a window, over any loader: the tests make it current on an EGL context natively and
// on a WGL context under Wine. Header-only, public interface only.
#pragma once

#include "kiv.h"

#include <stdint.h>

namespace kivtest {

#if defined(_WIN32)
// Windows GL entry points use __stdcall; on 32-bit builds, calling them through pointers of
// another convention would unbalance the stack.
#  define KIVTEST_GLAPI __stdcall
#else
#  define KIVTEST_GLAPI
#endif

// Owns one framebuffer with a single RGBA8 colour renderbuffer, without depth or stencil. The
// names belong to the context current at construction, so that context must be current again when
// the destructor runs.
class GlTarget {
public:
    // Needs a current GL 3.0 context; ok() tells whether the framebuffer is complete.
    GlTarget(kiv_gl_loader_fn loader, int32_t width, int32_t height) {
        gen_framebuffers_ = (GenFn)loader("glGenFramebuffers");
        bind_framebuffer_ = (BindFn)loader("glBindFramebuffer");
        delete_framebuffers_ = (DeleteFn)loader("glDeleteFramebuffers");
        gen_renderbuffers_ = (GenFn)loader("glGenRenderbuffers");
        bind_renderbuffer_ = (BindFn)loader("glBindRenderbuffer");
        delete_renderbuffers_ = (DeleteFn)loader("glDeleteRenderbuffers");
        storage_ = (StorageFn)loader("glRenderbufferStorage");
        attach_ = (AttachFn)loader("glFramebufferRenderbuffer");
        status_ = (StatusFn)loader("glCheckFramebufferStatus");
        // With an entry point missing, the constructor stops before making any GL object, and ok()
        // stays false.
        if (!gen_framebuffers_ || !bind_framebuffer_ || !delete_framebuffers_ || !gen_renderbuffers_ ||
            !bind_renderbuffer_ || !delete_renderbuffers_ || !storage_ || !attach_ || !status_)
            return;
        gen_framebuffers_(1, &framebuffer_);
        gen_renderbuffers_(1, &renderbuffer_);
        // Storage is allocated for whichever renderbuffer is bound, so this bind has to come
        // first.
        bind_renderbuffer_(kRenderbuffer, renderbuffer_);
        storage_(kRenderbuffer, kRgba8, width, height);
        // The framebuffer stays bound after construction, for drawing and reading alike, so later
        // draws and glReadPixels use it without another bind.
        bind_framebuffer_(kFramebuffer, framebuffer_);
        attach_(kFramebuffer, kColorAttachment0, kRenderbuffer, renderbuffer_);
        ok_ = status_(kFramebuffer) == kComplete;
    }
    ~GlTarget() {
        if (!status_) return;
        // Binding 0 returns to the default framebuffer before the names are deleted.
        bind_framebuffer_(kFramebuffer, 0);
        delete_framebuffers_(1, &framebuffer_);
        delete_renderbuffers_(1, &renderbuffer_);
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    bool ok() const { return ok_; }

private:
    typedef void(KIVTEST_GLAPI* GenFn)(int32_t, uint32_t*);
    typedef void(KIVTEST_GLAPI* BindFn)(uint32_t, uint32_t);
    typedef void(KIVTEST_GLAPI* DeleteFn)(int32_t, const uint32_t*);
    typedef void(KIVTEST_GLAPI* StorageFn)(uint32_t, uint32_t, int32_t, int32_t);
    typedef void(KIVTEST_GLAPI* AttachFn)(uint32_t, uint32_t, uint32_t, uint32_t);
    typedef uint32_t(KIVTEST_GLAPI* StatusFn)(uint32_t);
    // The values of GL_FRAMEBUFFER, GL_RENDERBUFFER, GL_RGBA8, GL_COLOR_ATTACHMENT0 and
    // GL_FRAMEBUFFER_COMPLETE.
    static constexpr uint32_t kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41, kRgba8 = 0x8058,
                              kColorAttachment0 = 0x8CE0, kComplete = 0x8CD5;

    GenFn gen_framebuffers_ = nullptr, gen_renderbuffers_ = nullptr;
    BindFn bind_framebuffer_ = nullptr, bind_renderbuffer_ = nullptr;
    DeleteFn delete_framebuffers_ = nullptr, delete_renderbuffers_ = nullptr;
    StorageFn storage_ = nullptr;
    AttachFn attach_ = nullptr;
    StatusFn status_ = nullptr;
    uint32_t framebuffer_ = 0, renderbuffer_ = 0;
    // Set only by the completeness check at the end of the constructor.
    bool ok_ = false;
};

} // namespace kivtest
