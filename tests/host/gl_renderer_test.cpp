// The OpenGL renderer against a recording fake driver: what it loads and in which
// order, what it refuses and says, the GL calls a frame, a texture and a read-back
// make, and that every failure leaves no GL object behind.
#include "support/draw_builder.h"
#include "support/gl_fake.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

using kivtest::Call;
using kivtest::fake_loader;
using kivtest::FakeGl;
using kivtest::g_fake;

namespace {

// SetUp points the fake driver at this fixture's own FakeGl, which records the GL calls and the
// objects still alive. A test creates its renderer through make() or create_quietly(), or directly
// when it checks the calls of creation. One fixture holds one renderer at a time: a test that
// loops destroys it and nulls the pointer before the next round.
class GlFake : public ::testing::Test {
protected:
    void SetUp() override { g_fake = &fake; }
    void TearDown() override {
        // Must run while g_fake is still set, since deleting the GL objects calls into the fake.
        // Tests whose creation failed arrive here with null, so destroy has to accept it.
        kiv_gl_renderer_destroy(renderer);
        g_fake = nullptr;
    }

    // A renderer with the calls of its creation forgotten.
    kiv_gl_renderer* make() {
        // Overwrites the pointer without destroying an earlier renderer; the caller does that
        // first.
        renderer = kiv_gl_renderer_create(fake_loader);
        fake.calls.clear();
        return renderer;
    }
    // Creation with the error stream captured.
    std::string create_quietly() {
        // Unlike make(), this keeps the recorded calls, so tests can check how far a failed
        // creation got. The renderer, or null, is left in the member and the captured text is
        // returned.
        testing::internal::CaptureStderr();
        renderer = kiv_gl_renderer_create(fake_loader);
        return testing::internal::GetCapturedStderr();
    }

    FakeGl fake;
    kiv_gl_renderer* renderer = nullptr;
};

// The 46 entry points in the order they are loaded.
const char* const kLoadOrder[] = {
    "glEnable", "glDisable", "glBlendFunc", "glBlendEquation", "glViewport", "glScissor", "glClearColor", "glClear",
    "glGenTextures", "glDeleteTextures", "glBindTexture", "glTexParameteri", "glTexImage2D", "glTexSubImage2D",
    "glPixelStorei", "glActiveTexture", "glDrawElements", "glGetString", "glGenBuffers", "glDeleteBuffers",
    "glBindBuffer", "glBufferData", "glGenVertexArrays", "glDeleteVertexArrays", "glBindVertexArray",
    "glEnableVertexAttribArray", "glVertexAttribPointer", "glCreateShader", "glShaderSource", "glCompileShader",
    "glGetShaderiv", "glGetShaderInfoLog", "glDeleteShader", "glCreateProgram", "glAttachShader", "glLinkProgram",
    "glGetProgramiv", "glGetProgramInfoLog", "glDeleteProgram", "glUseProgram", "glGetUniformLocation",
    "glUniform1i", "glUniform2f", "glBindAttribLocation", "glReadPixels", "glFinish"};

// GLSL wants the version directive ahead of all other code, so each prefix starts with it. The
// embedded dialect also has no default float precision in fragment shaders and must state one.
constexpr char kDesktopPrefix[] = "#version 330 core\n";
constexpr char kEmbeddedPrefix[] = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

} // namespace

// ---- Creation ---------------------------------------------------------------------

TEST_F(GlFake, EveryEntryPointIsAskedForAndTheLastMissingOneIsNamed) {
    // A missing entry point does not stop the loading: the rest are still asked for, and the
    // message names the missing one that comes last in load order. With glBindTexture (11th) and
    // glGetString (18th) both missing, it names glGetString.
    struct Case {
        std::set<std::string> missing;
        const char* named;
    };
    const Case cases[] = {
        {{"glFinish"}, "glFinish"},
        {{"glEnable", "glFinish"}, "glFinish"},
        {{"glEnable"}, "glEnable"},
        {{"glBindTexture", "glGetString"}, "glGetString"},
    };
    for (const Case& c : cases) {
        // Assigning a new value resets the record in place, so the address held by g_fake stays
        // valid.
        fake = FakeGl();
        fake.missing = c.missing;
        std::string err = create_quietly();
        EXPECT_EQ(renderer, nullptr);
        EXPECT_EQ(err, std::string("kiv: OpenGL function ") + c.named + " not available\n");
        // Compares the complete list, so a name that is skipped, repeated or moved fails here.
        EXPECT_EQ(fake.asked, std::vector<std::string>(std::begin(kLoadOrder), std::end(kLoadOrder)));
        EXPECT_TRUE(fake.calls.empty()) << c.named; // not one GL call without every entry point
    }
    fake = FakeGl();
    EXPECT_EQ(create_quietly(), "");
    EXPECT_NE(renderer, nullptr);
    // Without a loader there is nothing to ask, and creation just returns null.
    EXPECT_EQ(kiv_gl_renderer_create(nullptr), nullptr);
}

TEST_F(GlFake, VersionTextsBelowThreeThreeAreRefusedWithTheWholeText) {
    struct Case {
        const char* version;
        bool accepted;
        const char* prefix; // of the shaders, when accepted
    };
    // Refusal needs a desktop text with two readable numbers below 3.3. "3.2.0" gives 3 and 2 and
    // is refused; "3" gives a single number, so it passes, as do unreadable and null texts. A text
    // that starts with "OpenGL ES" passes with any number and switches the shaders to the embedded
    // prefix.
    const Case cases[] = {
        {"3.2.0 Mesa 22.3.6", false, nullptr},
        {"2.1 Metal - 76.3", false, nullptr},
        {"3.3.0 NVIDIA 535.54.03", true, kDesktopPrefix},
        {"4.6.0 Build 31.0.101.4502", true, kDesktopPrefix},
        {"OpenGL ES 3.2 Mesa 22.3.6", true, kEmbeddedPrefix},
        {"OpenGL ES 2.0 (ANGLE 2.1)", true, kEmbeddedPrefix}, // embedded: whatever its number
        {"Version four point six", true, kDesktopPrefix},     // unreadable
        {"3", true, kDesktopPrefix},                          // one number only
        {nullptr, true, kDesktopPrefix},
    };
    for (const Case& c : cases) {
        fake = FakeGl();
        fake.version = c.version;
        std::string err = create_quietly();
        SCOPED_TRACE(c.version ? c.version : "(null)");
        if (!c.accepted) {
            EXPECT_EQ(renderer, nullptr);
            EXPECT_EQ(err, std::string("kiv: OpenGL 3.3 required, have ") + c.version + "\n");
            // The version is checked before any shader is made, so a refusal has nothing to clean
            // up.
            EXPECT_TRUE(fake.named("glCreateShader").empty());
            continue;
        }
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(err, "");
        // One prefix for the vertex shader and one for the fragment shader.
        ASSERT_EQ(fake.shader_prefixes.size(), 2u);
        for (const std::string& p : fake.shader_prefixes) EXPECT_EQ(p, c.prefix);
        kiv_gl_renderer_destroy(renderer);
        // The renderer is destroyed before the next round replaces the fake that holds its
        // objects, and nulled so that TearDown does not destroy it twice.
        renderer = nullptr;
    }
}

TEST_F(GlFake, RendererTextsNamingASoftwareRasteriserSetTheSoftwareFlag) {
    struct Case {
        const char* text;
        int software;
    };
    // The names are searched for anywhere in the text: "Gallium 0.4 on swrast" matches in its
    // tail. "LLVM" alone is not enough, since the radeonsi text of a hardware driver contains it
    // too.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"Gallium 0.4 on swrast", 1},
        {"SWRAST", 0}, // the names are matched with their case
        {"NVIDIA GeForce RTX 3080/PCIe/SSE2", 0},
        {"AMD Radeon RX 6800 (radeonsi, navi21, LLVM 15.0.6)", 0},
        {"softpipe", 1},
        {"Google SwiftShader", 1},
        {"Intel(R) Software Rasterizer", 1},
        {"GDI Generic", 1},
        {"Apple Software Renderer", 1},
        {"Microsoft Basic Render Driver", 1},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        fake = FakeGl();
        fake.renderer = c.text;
        make();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(kiv_gl_is_software(renderer), c.software) << (c.text ? c.text : "(null)");
        kiv_gl_renderer_destroy(renderer);
        renderer = nullptr;
    }
    // A null renderer counts as not software.
    EXPECT_EQ(kiv_gl_is_software(nullptr), 0);
}

TEST(GlVersion, ReadsTwoNumbersAsScanfDoes) {
    // The odd texts pin down scanf's handling of blanks and signs. "3. 3" reads both numbers
    // because %d skips blanks, while "\t3 .3" stops after the first because the dot must follow at
    // once. "+2.+1" reads as 2 and 1, and ".5" reads nothing.
    const char* const texts[] = {"3.3",   "4.6.0 NVIDIA 535", " 4.5 (Core Profile)", "3", "3.", "3.x",
                                 "x3.3",  "",                 "-1.2",                "+2.+1", "10.20.30", ".5",
                                 "\t3 .3", "3. 3"};
    for (const char* text : texts) {
        // -7 marks an output that was not written. For "3." both readers return 1 with major 3,
        // and minor must still be -7.
        int want_major = -7, want_minor = -7, major = -7, minor = -7;
        int want = sscanf(text, "%d.%d", &want_major, &want_minor);
        // sscanf reports EOF for an empty text, where the parser returns 0.
        if (want == EOF) want = 0;
        EXPECT_EQ(kiv_gl_parse_version(text, &major, &minor), want) << '"' << text << '"';
        EXPECT_EQ(major, want_major) << '"' << text << '"';
        EXPECT_EQ(minor, want_minor) << '"' << text << '"';
    }
    // Numbers beyond 32 bits saturate; null reads nothing.
    int32_t major = 0, minor = 0;
    // Checked apart from the table because sscanf's result is undefined for a number that does not
    // fit.
    EXPECT_EQ(kiv_gl_parse_version("99999999999.-99999999999", &major, &minor), 2);
    EXPECT_EQ(major, INT32_MAX);
    EXPECT_EQ(minor, INT32_MIN);
    EXPECT_EQ(kiv_gl_parse_version(nullptr, &major, &minor), 0);
    // Either output may be null; the count is still returned.
    EXPECT_EQ(kiv_gl_parse_version("4.1", nullptr, nullptr), 2);
}

TEST_F(GlFake, ShaderAndLinkFailuresLeaveNothingBehind) {
    const std::string long_log(2000, 'L');
    struct Case {
        // Whether each of the three stages succeeds in the fake driver. Each case fails exactly
        // one.
        bool vertex, fragment, links;
        std::string log;
        std::string message;
    };
    const Case cases[] = {
        {false, true, true, "", "kiv: shader compile failed: vertex log\n"},
        {true, false, true, "", "kiv: shader compile failed: fragment log\n"},
        {true, true, false, "link log", "kiv: program link failed: link log\n"},
        // A log is cut to 1,023 bytes and its terminator.
        {true, true, false, long_log, "kiv: program link failed: " + long_log.substr(0, 1023) + "\n"},
    };
    for (const Case& c : cases) {
        fake = FakeGl();
        fake.vertex_compiles = c.vertex;
        fake.fragment_compiles = c.fragment;
        fake.links = c.links;
        // Only the link log is set per case; the compile messages expected above come from the
        // fake's own logs.
        fake.link_log = c.log;
        std::string err = create_quietly();
        EXPECT_EQ(renderer, nullptr);
        EXPECT_EQ(err, c.message);
        EXPECT_FALSE(fake.named("glCreateShader").empty());
        // A failing stage has to delete what earlier stages made: a fragment failure leaves a
        // compiled vertex shader, and a link failure leaves a program as well.
        EXPECT_TRUE(fake.nothing_alive()) << c.message;
        // Buffers are generated only once the program has linked, so none of these failures gets
        // that far.
        EXPECT_TRUE(fake.named("glGenBuffers").empty());
    }
}

TEST_F(GlFake, AttributesAreBoundByNameBeforeLinkingAndDescribedAtTheirOffsets) {
    // make() would drop the calls of creation, and those are what this test reads.
    renderer = kiv_gl_renderer_create(fake_loader);
    ASSERT_NE(renderer, nullptr);
    const std::vector<std::pair<uint32_t, std::string>> names = {
        {0, "a_pos"},    {1, "a_uv"},     {2, "a_local"}, {3, "a_half"},
        {4, "a_radii"}, {5, "a_params"}, {6, "a_color"}, {7, "a_bcolor"}};
    EXPECT_EQ(fake.bound_attributes, names);
    // GL applies bound attribute locations at the next link, so binding them afterwards would
    // leave the indices to the driver.
    EXPECT_LT(fake.find("glBindAttribLocation"), fake.find("glLinkProgram"));
    // index, components, type, normalised, stride, offset
    const double described[8][6] = {
        {0, 2, KIV_GL_FLOAT, 0, 64, 0},          {1, 2, KIV_GL_FLOAT, 0, 64, 8},
        {2, 2, KIV_GL_FLOAT, 0, 64, 16},         {3, 2, KIV_GL_FLOAT, 0, 64, 24},
        {4, 4, KIV_GL_FLOAT, 0, 64, 32},         {5, 2, KIV_GL_FLOAT, 0, 64, 48},
        {6, 4, KIV_GL_UNSIGNED_BYTE, 1, 64, 56}, {7, 4, KIV_GL_UNSIGNED_BYTE, 1, 64, 60}};
    std::vector<Call> pointers = fake.named("glVertexAttribPointer");
    ASSERT_EQ(pointers.size(), 8u);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(pointers[i].args, std::vector<double>(described[i], described[i] + 6)) << i;
    EXPECT_EQ(fake.named("glEnableVertexAttribArray").size(), 8u);
    // Described with the vertex array bound, which is unbound afterwards.
    int64_t bind = fake.find("glBindVertexArray");
    // Attribute pointers are stored in whichever vertex array is bound, so the bind has to come
    // first.
    EXPECT_LT(bind, fake.find("glVertexAttribPointer"));
    EXPECT_EQ(fake.calls.back().name, "glBindVertexArray");
    EXPECT_EQ(fake.calls.back().args, std::vector<double>{0});
    EXPECT_EQ(fake.shaders.size(), 0u); // deleted once linked
    EXPECT_EQ(fake.programs.size(), 1u);
    // One buffer for vertices and one for indices.
    EXPECT_EQ(fake.buffers.size(), 2u);
    EXPECT_EQ(fake.arrays.size(), 1u);
}

// ---- Frames -----------------------------------------------------------------------

namespace {

// Draw data of four zero vertices and `index_count` zero indices; the commands are
// added as the tests need them, with any index range.
struct Frame : kivtest::DrawBuilder {
    Frame(int32_t width, int32_t height, int32_t index_count) : DrawBuilder(width, height) {
        // The contents do not matter to the recording driver. Only the sizes do: four vertices of
        // 64 bytes make the 256-byte upload checked below.
        vertices.resize(4);
        indices.resize((size_t)index_count);
    }
    void command(float x, float y, float w, float h, uint64_t texture, uint32_t first, uint32_t count) {
        commands.push_back(kiv_draw_cmd{{x, y, w, h}, texture, first, count});
    }
};

} // namespace

TEST_F(GlFake, ScissorIsTheClipRoundedOutwardCountedFromTheBottom) {
    ASSERT_NE(make(), nullptr);
    struct Case {
        float x, y, w, h;
        std::vector<double> scissor; // empty: not drawn
    };
    // The target is 100 high. In the first case x runs from 10.5 to 15.5 and widens to 10..16, so
    // the width is 6; y runs from 20.25 to 25.25 and widens to 20..26, and counted from the bottom
    // that starts at 100 - 26 = 74. The third case keeps its negative left edge of -4, so the
    // rectangle is not clamped to the target. Empty, NaN and huge clips draw nothing.
    const Case cases[] = {
        {10.5f, 20.25f, 5.0f, 5.0f, {10, 74, 6, 6}},
        {0.0f, 0.0f, 100.0f, 100.0f, {0, 0, 100, 100}},
        {-3.5f, 2.0f, 4.0f, 4.0f, {-4, 94, 5, 4}},
        {10.0f, 10.0f, 0.0f, 10.0f, {}},
        {10.2f, 10.0f, 0.5f, 0.0f, {}},
        {NAN, 10.0f, 5.0f, 5.0f, {}},
        {1e20f, 0.0f, 1e20f, 5.0f, {}},
    };
    for (const Case& c : cases) {
        Frame f(100, 100, 6);
        f.command(c.x, c.y, c.w, c.h, 0, 0, 6);
        fake.calls.clear();
        kiv_gl_render(renderer, f.data(), 0);
        std::vector<Call> scissors = fake.named("glScissor");
        std::vector<Call> draws = fake.named("glDrawElements");
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << " x " << c.h);
        // A skipped command must leave out the scissor call as well as the draw.
        if (c.scissor.empty()) {
            EXPECT_TRUE(scissors.empty());
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(scissors.size(), 1u);
        EXPECT_EQ(scissors[0].args, c.scissor);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_LT(fake.find("glScissor"), fake.find("glDrawElements"));
    }
}

TEST_F(GlFake, TexturesAreBoundOnlyWhenTheNameChanges) {
    ASSERT_NE(make(), nullptr);
    uint64_t atlas = kiv_gl_texture_create(renderer, 4, 4, 1, nullptr);
    uint64_t image = kiv_gl_texture_create(renderer, 4, 4, 4, nullptr);
    // An id is the table index plus one, which keeps 0 free to mean the default texture in a
    // command and failure in a creation.
    double atlas_name = renderer->textures[atlas - 1].name, image_name = renderer->textures[image - 1].name;
    Frame f(64, 64, 36);
    f.set_default_texture(atlas);
    f.command(0, 0, 64, 64, image, 0, 0);  // no indices: not drawn, binds nothing
    f.command(0, 0, 64, 64, 0, 0, 6);      // the default texture: the first drawn binds
    f.command(0, 0, 32, 64, atlas, 6, 6);  // the same name: no bind
    f.command(0, 0, 64, 64, image, 12, 6); // binds
    f.command(0, 0, 16, 64, image, 18, 6); // no bind
    f.command(0, 0, 64, 64, 99, 24, 6);    // outside the table: name 0
    f.command(0, 0, 64, 64, 98, 30, 6);    // name 0 again: no bind
    // Creating the two textures bound them as well, and those binds must not be counted.
    fake.calls.clear();
    kiv_gl_render(renderer, f.data(), 1);
    std::vector<Call> binds = fake.named("glBindTexture");
    // Seven commands, six of them drawn, give three binds: the atlas, the image and name 0.
    ASSERT_EQ(binds.size(), 3u);
    EXPECT_EQ(binds[0].args, (std::vector<double>{KIV_GL_TEXTURE_2D, atlas_name}));
    EXPECT_EQ(binds[1].args, (std::vector<double>{KIV_GL_TEXTURE_2D, image_name}));
    EXPECT_EQ(binds[2].args, (std::vector<double>{KIV_GL_TEXTURE_2D, 0}));
    EXPECT_EQ(fake.named("glDrawElements").size(), 6u);
}

TEST_F(GlFake, IndexRangesPastTheEndAreCutThere) {
    ASSERT_NE(make(), nullptr);
    Frame f(64, 64, 12);
    f.command(0, 0, 64, 64, 0, 3, 3);   // inside
    // 6 + 12 would end at 18 of 12 indices, so 6 remain.
    f.command(0, 0, 64, 64, 0, 6, 12);  // cut to 6
    f.command(0, 0, 64, 64, 0, 12, 6);  // starts at the end: nothing
    // The start lies far past the end, and start plus count does not fit in 32 bits, so an end
    // computed in that width would be wrong.
    f.command(0, 0, 64, 64, 0, 0xFFFFFFF0u, 0xFFFFFFFFu);
    fake.calls.clear();
    kiv_gl_render(renderer, f.data(), 0);
    std::vector<Call> draws = fake.named("glDrawElements");
    ASSERT_EQ(draws.size(), 2u);
    // mode, count, type, byte offset of the first index
    EXPECT_EQ(draws[0].args, (std::vector<double>{KIV_GL_TRIANGLES, 3, KIV_GL_UNSIGNED_INT, 12}));
    EXPECT_EQ(draws[1].args, (std::vector<double>{KIV_GL_TRIANGLES, 6, KIV_GL_UNSIGNED_INT, 24}));
}

TEST_F(GlFake, AFrameClearsPremultipliedUploadsBothArraysAndRestoresState) {
    ASSERT_NE(make(), nullptr);
    Frame f(320, 200, 6);
    f.set_clear(0x80ff8040); // R 0x40, G 0x80, B 0xff, A 0x80
    f.command(0, 0, 320, 200, 0, 0, 6);
    // Kept so that the addresses passed to glBufferData can be compared with it below.
    const kiv_draw_data* dd = f.data();
    kiv_gl_render(renderer, dd, 1);

    EXPECT_EQ(fake.calls[0].name, "glViewport");
    EXPECT_EQ(fake.calls[0].args, (std::vector<double>{0, 0, 320, 200}));
    std::vector<Call> clear = fake.named("glClearColor");
    ASSERT_EQ(clear.size(), 1u);
    const float a = 128.0f / 255.0f;
    // Each colour is multiplied by the alpha: red is 64/255 * 128/255, about 0.126. This matches
    // the ONE, ONE_MINUS_SRC_ALPHA blending checked below, which expects premultiplied colours.
    const float want[4] = {64.0f / 255.0f * a, 128.0f / 255.0f * a, 1.0f * a, a};
    for (int i = 0; i < 4; i++) EXPECT_NEAR(clear[0].args[i], want[i], 1e-6) << i;
    EXPECT_EQ(fake.named("glClear")[0].args, std::vector<double>{KIV_GL_COLOR_BUFFER_BIT});

    std::vector<Call> uploads = fake.named("glBufferData");
    ASSERT_EQ(uploads.size(), 2u);
    // The byte count and the source address show that the vertices go up straight from the draw
    // data, without a copy in between.
    EXPECT_EQ(uploads[0].args, (std::vector<double>{KIV_GL_ARRAY_BUFFER, 4 * 64, (double)(uintptr_t)dd->vertices,
                                                    KIV_GL_STREAM_DRAW}));
    EXPECT_EQ(uploads[1].args, (std::vector<double>{KIV_GL_ELEMENT_ARRAY_BUFFER, 6 * 4,
                                                    (double)(uintptr_t)dd->indices, KIV_GL_STREAM_DRAW}));
    EXPECT_EQ(fake.named("glBlendFunc")[0].args, (std::vector<double>{KIV_GL_ONE, KIV_GL_ONE_MINUS_SRC_ALPHA}));
    // The first argument of a uniform call is the location; the other two are the target size that
    // also went to glViewport.
    EXPECT_EQ(fake.named("glUniform2f")[0].args, (std::vector<double>{3, 320, 200}));
    EXPECT_EQ(fake.named("glUniform1i")[0].args, (std::vector<double>{5, 0}));
    // Afterwards: scissor test off, vertex array and program unbound, blending kept.
    size_t n = fake.calls.size();
    ASSERT_GE(n, 3u);
    EXPECT_EQ(fake.calls[n - 3].name, "glDisable");
    EXPECT_EQ(fake.calls[n - 3].args, std::vector<double>{KIV_GL_SCISSOR_TEST});
    EXPECT_EQ(fake.calls[n - 2].name, "glBindVertexArray");
    EXPECT_EQ(fake.calls[n - 1].name, "glUseProgram");
    EXPECT_EQ(fake.calls[n - 1].args, std::vector<double>{0});
    // Looks at every glDisable of the frame, not just the last one.
    for (const Call& c : fake.named("glDisable")) EXPECT_NE(c.args[0], KIV_GL_BLEND);

    // Without clearing, and without indices nothing but the viewport is set.
    fake.calls.clear();
    // Changing the builder makes the earlier dd stale, so data() is called again for the next
    // render.
    f.indices.clear();
    kiv_gl_render(renderer, f.data(), 0);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].name, "glViewport");
    fake.calls.clear();
    // A null renderer or null draw data returns before the first GL call, even when clearing is
    // asked for.
    kiv_gl_render(nullptr, f.data(), 1);
    kiv_gl_render_checked(renderer, nullptr, 1);
    EXPECT_TRUE(fake.calls.empty());
}

// ---- Textures and read-back -------------------------------------------------------------

TEST_F(GlFake, TextureCreationSetsFilteringUnpackingAndFormatByChannels) {
    ASSERT_NE(make(), nullptr);
    uint8_t px[16] = {};
    struct Case {
        int32_t channels;
        double internal, format;
    };
    for (const Case& c : {Case{1, KIV_GL_R8, KIV_GL_RED}, Case{4, KIV_GL_RGBA8, KIV_GL_RGBA}}) {
        fake.calls.clear();
        uint64_t id = kiv_gl_texture_create(renderer, 2, 2, c.channels, px);
        ASSERT_NE(id, 0u);
        double name = renderer->textures[id - 1].name;
        // The texture has to be bound before its parameters are set, because they apply to the
        // bound one. Alignment 1 matters for a 2-pixel coverage row: it is 2 bytes long, and GL's
        // default of 4 would expect padding after it. The second argument of glGenTextures is
        // copied from the recorded call because the test cannot know it.
        const std::vector<std::pair<std::string, std::vector<double>>> want = {
            {"glGenTextures", {1, fake.calls[0].args[1]}},
            {"glBindTexture", {KIV_GL_TEXTURE_2D, name}},
            {"glTexParameteri", {KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_MIN_FILTER, KIV_GL_LINEAR}},
            {"glTexParameteri", {KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_MAG_FILTER, KIV_GL_LINEAR}},
            {"glTexParameteri", {KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_WRAP_S, KIV_GL_CLAMP_TO_EDGE}},
            {"glTexParameteri", {KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_WRAP_T, KIV_GL_CLAMP_TO_EDGE}},
            {"glPixelStorei", {KIV_GL_UNPACK_ALIGNMENT, 1}},
            {"glPixelStorei", {KIV_GL_UNPACK_ROW_LENGTH, 0}},
            {"glTexImage2D",
             {KIV_GL_TEXTURE_2D, 0, c.internal, 2, 2, 0, c.format, KIV_GL_UNSIGNED_BYTE, (double)(uintptr_t)px}},
        };
        // Asserted before the loop, which would otherwise index past the recorded calls.
        ASSERT_EQ(fake.calls.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(fake.calls[i].name, want[i].first) << i;
            EXPECT_EQ(fake.calls[i].args, want[i].second) << want[i].first;
        }
        // The channel count is kept in the table because an update receives only the id and has to
        // pick its format from it.
        EXPECT_EQ(renderer->textures[id - 1].channels, c.channels);
    }
    // Two and three channels would be read as four: refused before any GL call.
    fake.calls.clear();
    EXPECT_EQ(kiv_gl_texture_create(renderer, 2, 2, 3, px), 0u);
    EXPECT_EQ(kiv_gl_texture_create(renderer, 2, 2, 2, px), 0u);
    EXPECT_EQ(kiv_gl_texture_create(nullptr, 2, 2, 4, px), 0u);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(GlFake, UpdatesTakeTheRowLengthFromTheStride) {
    ASSERT_NE(make(), nullptr);
    uint64_t rgba = kiv_gl_texture_create(renderer, 512, 64, 4, nullptr);
    uint64_t coverage = kiv_gl_texture_create(renderer, 512, 64, 1, nullptr);
    std::vector<uint8_t> source(1024 * 8);
    struct Case {
        uint64_t id;
        int32_t stride;
        double row_length, format;
    };
    // GL takes the row length in pixels while the stride is in bytes: 1024 bytes at 4 per pixel
    // give 256, and 300 bytes at 1 per pixel give 300.
    for (const Case& c : {Case{rgba, 1024, 256, KIV_GL_RGBA}, Case{coverage, 300, 300, KIV_GL_RED}}) {
        fake.calls.clear();
        kiv_gl_texture_update(renderer, c.id, 16, 8, 32, 4, source.data(), c.stride);
        double name = renderer->textures[c.id - 1].name;
        // The row length goes back to 0 at the end because it is context state and would skew
        // later uploads that rely on tightly packed rows.
        const std::vector<std::pair<std::string, std::vector<double>>> want = {
            {"glBindTexture", {KIV_GL_TEXTURE_2D, name}},
            {"glPixelStorei", {KIV_GL_UNPACK_ALIGNMENT, 1}},
            {"glPixelStorei", {KIV_GL_UNPACK_ROW_LENGTH, c.row_length}},
            {"glTexSubImage2D",
             {KIV_GL_TEXTURE_2D, 0, 16, 8, 32, 4, c.format, KIV_GL_UNSIGNED_BYTE, (double)(uintptr_t)source.data()}},
            {"glPixelStorei", {KIV_GL_UNPACK_ROW_LENGTH, 0}},
        };
        ASSERT_EQ(fake.calls.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(fake.calls[i].name, want[i].first) << i;
            EXPECT_EQ(fake.calls[i].args, want[i].second) << want[i].first;
        }
    }
    // Ids outside the table, free entries, no pixels and a stride GL cannot take
    // change nothing.
    kiv_gl_texture_destroy(renderer, coverage);
    fake.calls.clear();
    // In turn: no texture, an id one past the two created, the entry just freed, and an id too
    // large for 32 bits.
    for (uint64_t id : {(uint64_t)0, (uint64_t)3, coverage, (uint64_t)1 << 40})
        kiv_gl_texture_update(renderer, id, 0, 0, 4, 4, source.data(), 16);
    kiv_gl_texture_update(renderer, rgba, 0, 0, 4, 4, nullptr, 16);
    // The row length comes from the stride, and GL rejects a negative one.
    kiv_gl_texture_update(renderer, rgba, 0, 0, 4, 4, source.data(), -16);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(GlFake, TheTableStartsAtSixteenDoublesReusesFreeEntriesAndSurvivesAFailedGrowth) {
    ASSERT_NE(make(), nullptr);
    for (uint64_t want = 1; want <= 16; want++) ASSERT_EQ(kiv_gl_texture_create(renderer, 1, 1, 1, nullptr), want);
    EXPECT_EQ(renderer->texture_capacity, 16);

    // Full: a growth that fails creates nothing and keeps the table as it was.
    kiv_gl_texture* before = renderer->textures;
    fake.calls.clear();
    // Stands in for realloc when memory runs out: it returns null, and the old block stays as it
    // is.
    auto refuse = [](void*, size_t) -> void* { return nullptr; };
    EXPECT_EQ(kiv_gl_texture_create_with(renderer, refuse, 1, 1, 4, nullptr), 0u);
    // The table has to grow before a GL name is generated, or a failed growth would leave a
    // texture that no entry refers to.
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(renderer->textures, before);
    EXPECT_EQ(renderer->texture_count, 16);
    EXPECT_EQ(renderer->texture_capacity, 16);

    EXPECT_EQ(kiv_gl_texture_create(renderer, 1, 1, 1, nullptr), 17u);
    EXPECT_EQ(renderer->texture_capacity, 32);
    EXPECT_EQ(renderer->texture_count, 17);

    // A destroyed entry is handed out again, with a new GL name.
    uint32_t old_name = renderer->textures[4].name;
    kiv_gl_texture_destroy(renderer, 5);
    EXPECT_EQ(fake.textures.count(old_name), 0u);
    kiv_gl_texture_destroy(renderer, 5); // already free: nothing
    EXPECT_EQ(kiv_gl_texture_create(renderer, 8, 8, 4, nullptr), 5u);
    EXPECT_NE(renderer->textures[4].name, 0u);
    EXPECT_EQ(renderer->textures[4].width, 8);
    EXPECT_EQ(renderer->textures[4].channels, 4);
    // The count covers entries in use and free ones alike, so it neither dropped with the destroy
    // nor rose with the reuse.
    EXPECT_EQ(renderer->texture_count, 17);
    EXPECT_EQ(fake.textures.size(), 17u);

    // Destroying the renderer deletes every GL object it made.
    kiv_gl_renderer_destroy(renderer);
    // Keeps TearDown from destroying the renderer a second time.
    renderer = nullptr;
    EXPECT_TRUE(fake.nothing_alive());
}

TEST_F(GlFake, ReadBackTurnsRowsTopDownInPlace) {
    ASSERT_NE(make(), nullptr);
    // 3 rows; and rows longer than the renderer's swap buffer, odd and even counts.
    struct Case {
        int32_t width, height;
    };
    // GL delivers the bottom row first, so the rows are swapped in pairs from both ends. With 3 or
    // 5 rows the middle one stays where it is, with 4 every row moves, and a single row needs no
    // swap. A 700-pixel row is 2,800 bytes, which has to be swapped in pieces.
    for (const Case& c : {Case{2, 3}, Case{700, 4}, Case{700, 5}, Case{1, 1}}) {
        size_t row = (size_t)c.width * 4;
        fake.framebuffer.resize(row * c.height);
        for (size_t i = 0; i < fake.framebuffer.size(); i++)
            fake.framebuffer[i] = (uint8_t)(i / row * 31 + i % 251); // differs from row to row
        std::vector<uint8_t> out(fake.framebuffer.size());
        fake.calls.clear();
        kiv_gl_read_pixels(renderer, c.width, c.height, out.data());
        for (int32_t y = 0; y < c.height; y++)
            EXPECT_EQ(memcmp(&out[y * row], &fake.framebuffer[(c.height - 1 - y) * row], row), 0)
                << c.width << " x " << c.height << " row " << y;
        ASSERT_EQ(fake.calls.size(), 3u);
        EXPECT_EQ(fake.calls[0].name, "glFinish");
        // Alignment 1 makes GL write the rows without padding, as the caller's buffer expects.
        EXPECT_EQ(fake.calls[1].args, (std::vector<double>{KIV_GL_PACK_ALIGNMENT, 1}));
        // The address is the caller's own buffer, so the rows are turned there and not in a
        // temporary image.
        EXPECT_EQ(fake.calls[2].args, (std::vector<double>{0, 0, (double)c.width, (double)c.height, KIV_GL_RGBA,
                                                           KIV_GL_UNSIGNED_BYTE, (double)(uintptr_t)out.data()}));
    }
    fake.calls.clear();
    uint8_t px[4];
    // A zero or negative size, a null buffer and a null renderer each return before glFinish.
    kiv_gl_read_pixels(renderer, 0, 1, px);
    kiv_gl_read_pixels(renderer, 1, -1, px);
    kiv_gl_read_pixels(renderer, 1, 1, nullptr);
    kiv_gl_read_pixels(nullptr, 1, 1, px);
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(GlFake, TextureOpsAreTheRenderersHooks) {
    ASSERT_NE(make(), nullptr);
    kiv_texture_ops ops;
    memset(&ops, 0, sizeof ops);
    EXPECT_EQ(kiv_gl_texture_ops(&ops, renderer), &ops);
    // The hooks keep the renderer's pointer, so they must not be used after it is destroyed.
    EXPECT_EQ(ops.user, renderer);
    EXPECT_EQ(ops.create, &kiv_gl_texture_create);
    EXPECT_EQ(ops.update, &kiv_gl_texture_update);
    EXPECT_EQ(ops.destroy, &kiv_gl_texture_destroy);
    // Without a record to fill, the result is null, even with a valid renderer.
    EXPECT_EQ(kiv_gl_texture_ops(nullptr, renderer), nullptr);
}
