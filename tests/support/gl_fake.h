// A fake GL driver behind a loader, for the OpenGL renderer's tests and benchmark: it
// records every call with its arguments (unless told not to), hands out object names,
// answers the queries the renderer makes as it is told, and tracks which objects are
// still alive. One fake is in use at a time (g_fake). Header-only.
#pragma once

#include "host/gl_internal.h"

#include <stdint.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kivtest {

struct Call {
    std::string name;
    std::vector<double> args; // integers, floats and pointers as numbers
};

struct FakeGl {
    bool record = true;             // keep every call in `calls`
    std::vector<std::string> asked; // names the loader was asked for, in order
    std::set<std::string> missing;  // names the loader does not give
    const char* renderer = "Fake Renderer";
    const char* version = "4.6.0 Fake";
    bool vertex_compiles = true, fragment_compiles = true, links = true;
    std::string link_log = "link log";

    std::vector<Call> calls;
    std::vector<std::string> shader_prefixes; // first string of each glShaderSource
    std::vector<std::pair<uint32_t, std::string>> bound_attributes;
    std::vector<uint8_t> framebuffer; // RGBA rows, bottom row first, for glReadPixels
    int32_t framebuffer_width = 0;

    uint32_t next_name = 100;
    std::map<uint32_t, uint32_t> shaders; // name -> type
    std::set<uint32_t> programs, textures, buffers, arrays;

    // Calls of one entry point, in order.
    std::vector<Call> named(const char* name) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    // Position of the first call of `name` at or after `from`, or -1.
    int64_t find(const char* name, size_t from = 0) const {
        for (size_t i = from; i < calls.size(); i++)
            if (calls[i].name == name) return (int64_t)i;
        return -1;
    }
    bool nothing_alive() const {
        return shaders.empty() && programs.empty() && textures.empty() && buffers.empty() && arrays.empty();
    }
};

inline FakeGl* g_fake = nullptr;

enum EntryIndex {
#define FAKE_INDEX(ret, name, params) k_##name,
    KIV_GL_ENTRY_POINTS(FAKE_INDEX)
#undef FAKE_INDEX
};
inline constexpr const char* kEntryName[] = {
#define FAKE_NAME(ret, name, params) #name,
    KIV_GL_ENTRY_POINTS(FAKE_NAME)
#undef FAKE_NAME
};

template <typename T>
inline double as_number(T v) {
    if constexpr (std::is_pointer_v<T>)
        return (double)(uintptr_t)v;
    else
        return (double)v;
}

inline void generate(std::set<uint32_t>& alive, int32_t n, uint32_t* out) {
    for (int32_t i = 0; i < n; i++) alive.insert(out[i] = g_fake->next_name++);
}
inline void erase(std::set<uint32_t>& alive, int32_t n, const uint32_t* names) {
    for (int32_t i = 0; i < n; i++) alive.erase(names[i]);
}
inline void write_log(const std::string& text, int32_t max, int32_t* length, char* out) {
    int32_t n = (int32_t)text.size() < max - 1 ? (int32_t)text.size() : max - 1;
    memcpy(out, text.data(), (size_t)n);
    out[n] = 0;
    if (length) *length = n;
}

// What the entry points do besides being recorded.
template <int I, typename R, typename... A>
R effect(A... a) {
    [[maybe_unused]] FakeGl& f = *g_fake;
    [[maybe_unused]] auto args = std::make_tuple(a...);
    if constexpr (I == k_glGetString) {
        return (R)(std::get<0>(args) == KIV_GL_RENDERER ? f.renderer : f.version);
    } else if constexpr (I == k_glGenTextures) {
        generate(f.textures, std::get<0>(args), std::get<1>(args));
    } else if constexpr (I == k_glGenBuffers) {
        generate(f.buffers, std::get<0>(args), std::get<1>(args));
    } else if constexpr (I == k_glGenVertexArrays) {
        generate(f.arrays, std::get<0>(args), std::get<1>(args));
    } else if constexpr (I == k_glDeleteTextures) {
        erase(f.textures, std::get<0>(args), std::get<1>(args));
    } else if constexpr (I == k_glDeleteBuffers) {
        erase(f.buffers, std::get<0>(args), std::get<1>(args));
    } else if constexpr (I == k_glDeleteVertexArrays) {
        erase(f.arrays, std::get<0>(args), std::get<1>(args));
    } else if constexpr (I == k_glCreateShader) {
        uint32_t name = f.next_name++;
        f.shaders[name] = std::get<0>(args);
        return name;
    } else if constexpr (I == k_glDeleteShader) {
        f.shaders.erase(std::get<0>(args));
    } else if constexpr (I == k_glCreateProgram) {
        uint32_t name = f.next_name++;
        f.programs.insert(name);
        return name;
    } else if constexpr (I == k_glDeleteProgram) {
        f.programs.erase(std::get<0>(args));
    } else if constexpr (I == k_glShaderSource) {
        f.shader_prefixes.push_back(std::get<2>(args)[0]);
    } else if constexpr (I == k_glGetShaderiv) {
        bool vertex = f.shaders[std::get<0>(args)] == KIV_GL_VERTEX_SHADER;
        *std::get<2>(args) = vertex ? f.vertex_compiles : f.fragment_compiles;
    } else if constexpr (I == k_glGetShaderInfoLog) {
        bool vertex = f.shaders[std::get<0>(args)] == KIV_GL_VERTEX_SHADER;
        write_log(vertex ? "vertex log" : "fragment log", std::get<1>(args), std::get<2>(args), std::get<3>(args));
    } else if constexpr (I == k_glGetProgramiv) {
        *std::get<2>(args) = f.links;
    } else if constexpr (I == k_glGetProgramInfoLog) {
        write_log(f.link_log, std::get<1>(args), std::get<2>(args), std::get<3>(args));
    } else if constexpr (I == k_glBindAttribLocation) {
        f.bound_attributes.push_back({std::get<1>(args), std::get<2>(args)});
    } else if constexpr (I == k_glGetUniformLocation) {
        return strcmp(std::get<1>(args), "u_viewport") == 0 ? 3 : strcmp(std::get<1>(args), "u_tex") == 0 ? 5 : -1;
    } else if constexpr (I == k_glReadPixels) {
        size_t bytes = (size_t)std::get<2>(args) * std::get<3>(args) * 4;
        memcpy(std::get<6>(args), f.framebuffer.data(), bytes < f.framebuffer.size() ? bytes : f.framebuffer.size());
    }
    return R();
}

template <int I, typename F>
struct Stub;
template <int I, typename R, typename... A>
struct Stub<I, R (*)(A...)> {
    static R call(A... a) {
        if (g_fake->record) g_fake->calls.push_back(Call{kEntryName[I], {as_number(a)...}});
        return effect<I, R>(a...);
    }
};

struct Entry {
    const char* name;
    void* address;
};
inline const Entry kEntries[] = {
#define FAKE_ENTRY(ret, name, params) {#name, (void*)&Stub<k_##name, decltype(kiv_gl_renderer::name)>::call},
    KIV_GL_ENTRY_POINTS(FAKE_ENTRY)
#undef FAKE_ENTRY
};

inline void* fake_loader(const char* name) {
    g_fake->asked.push_back(name);
    if (g_fake->missing.count(name)) return nullptr;
    for (const Entry& e : kEntries)
        if (strcmp(e.name, name) == 0) return e.address;
    return nullptr;
}

} // namespace kivtest
