// An OpenGL 3.3 core context without a window or a display, through EGL on Mesa's
// surfaceless platform, made current on creation: the native tests and benchmarks
// draw real pixels with it (Mesa's llvmpipe). Only the programs that include this
// link EGL; the library never does. Header-only.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

namespace kivtest {

class EglContext {
public:
    EglContext() {
        auto get_display = (PFNEGLGETPLATFORMDISPLAYEXTPROC)eglGetProcAddress("eglGetPlatformDisplayEXT");
        if (!get_display) {
            failure_ = "no eglGetPlatformDisplayEXT";
            return;
        }
        display_ = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            failure_ = "no surfaceless EGL display";
            display_ = EGL_NO_DISPLAY;
            return;
        }
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        if (!eglBindAPI(EGL_OPENGL_API) ||
            (context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes)) == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            failure_ = "no OpenGL 3.3 core context";
            return;
        }
        current_ = true;
    }
    ~EglContext() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool ok() const { return current_; }
    const std::string& failure() const { return failure_; }
    // The loader handed to kiv_gl_renderer_create.
    static void* load(const char* name) { return (void*)eglGetProcAddress(name); }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool current_ = false;
    std::string failure_;
};

} // namespace kivtest
