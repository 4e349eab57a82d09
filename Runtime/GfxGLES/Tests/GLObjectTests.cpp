/*
 * Checks the GL wrapper's object handling: draws, textures, samplers, renderbuffers, framebuffers
 * and buffers. Tests drive the wrapper `gl` and then compare two views, the bindings it caches and
 * what GL itself reports through raw queries. Where the interest lies in which entry point was
 * called, an entry in the function table `gl.gl` is swapped for a static recorder or a counter,
 * and raw `gl...` calls do not pass through that table. A raw call that changes a binding must
 * therefore be undone before the wrapper is used again, or its cache no longer matches the
 * context.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Records the filters of the blits it forwards.
struct BlitRecorder
{
    // Has to be set from the table before `Call` is installed there. Saved afterwards, it would
    // point at `Call` itself and the forwarding would recurse without end.
    static inline PFNGLBLITFRAMEBUFFERPROC real = nullptr;
    // Static because a GL entry point is a plain function pointer with no room for an object. It
    // outlives a test, so it is cleared before each sequence that is compared.
    static inline std::vector<GLenum> filters;

    static void GL_APIENTRY Call(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0,
                                 GLint dx1, GLint dy1, GLbitfield mask, GLenum filter)
    {
        filters.push_back(filter);
        real(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    }
};

// Records draws instead of drawing.
struct DrawRecorder
{
    // One entry per draw, in call order. The text holds just the arguments that decide the choice
    // of entry point, so first vertex, count and index offset are dropped.
    static inline std::vector<std::string> calls;
    static void GL_APIENTRY Arrays(GLenum mode, GLint, GLsizei)
    {
        calls.push_back("arrays " + std::to_string(mode));
    }
    static void GL_APIENTRY ArraysInstanced(GLenum mode, GLint, GLsizei, GLsizei instances)
    {
        calls.push_back("arrays instanced " + std::to_string(mode) + " x" +
                        std::to_string(instances));
    }
    static void GL_APIENTRY Elements(GLenum mode, GLsizei, GLenum type, const void*)
    {
        calls.push_back("elements " + std::to_string(mode) + " type " + std::to_string(type));
    }
    static void GL_APIENTRY ElementsInstanced(GLenum mode, GLsizei, GLenum, const void*,
                                              GLsizei instances)
    {
        calls.push_back("elements instanced " + std::to_string(mode) + " x" +
                        std::to_string(instances));
    }
    // Writes the instance count even when it is 1, because this entry point also serves single
    // draws that have a base vertex. Such a draw reads "x1 +100".
    static void GL_APIENTRY ElementsBaseVertex(GLenum mode, GLsizei, GLenum, const void*,
                                               GLsizei instances, GLint baseVertex)
    {
        calls.push_back("elements base " + std::to_string(mode) + " x" + std::to_string(instances) +
                        " +" + std::to_string(baseVertex));
    }
    static void GL_APIENTRY ArraysIndirect(GLenum mode, const void*)
    {
        calls.push_back("indirect " + std::to_string(mode));
    }
    // Empties the shared list first, so draws recorded earlier cannot leak into the comparison.
    // The replaced entries stay in the table afterwards.
    static void Install(GLEntryPoints& gl)
    {
        calls.clear();
        gl.glDrawArrays = &Arrays;
        gl.glDrawArraysInstanced = &ArraysInstanced;
        gl.glDrawElements = &Elements;
        gl.glDrawElementsInstanced = &ElementsInstanced;
        gl.glDrawElementsInstancedBaseVertex = &ElementsBaseVertex;
        gl.glDrawArraysIndirect = &ArraysIndirect;
    }
};

std::string Mode(GLenum mode)
{
    return std::to_string(mode);
}

// Counts the element buffer notifications, so a test can tell a bind from a delete and see how
// often each was sent.
struct Listener : GLCallsListener
{
    int bound = 0, deleted = 0;
    void OnElementBufferBound() override { ++bound; }
    void OnElementBufferDeleted() override { ++deleted; }
};
}  // namespace

using GLObjects = GLESTest;

// Issues eleven draws under changing capabilities and compares the whole recorded list at the end,
// so a missing, extra or reordered call fails as well as a wrong one.
TEST_F(GLObjects, DrawsChooseTheirEntryPoint)
{
    DrawRecorder::Install(gl.gl);
    const std::string triangles = Mode(GL_TRIANGLES), patches = Mode(GL_PATCHES);
    // The last argument is the instance count: 1 takes the plain call and 4 the instanced one.
    // Topology 0 comes out as GL_TRIANGLES.
    gl.DrawArrays(0, 0, 3, 1);
    gl.DrawArrays(0, 0, 3, 4);
    gl.DrawElements(0, 0, 3, 0, 1);
    gl.DrawElements(0, 0, 3, 0, 2);
    // The fourth argument is the base vertex. A value other than 0 selects the base vertex entry
    // point even for one instance.
    gl.DrawElements(0, 0, 3, 100, 1);
    caps->gles.supportsBaseVertex = false;
    // The same request without base vertex support falls back to plain `glDrawElements`, and the
    // recorded text has no trace of the 100.
    gl.DrawElements(0, 0, 3, 100, 1);
    caps->supportsInstancing = false;
    // With instancing off as well, five instances turn into one plain draw; the array draw below
    // does the same.
    gl.DrawElements(0, 0, 3, 100, 5);
    gl.DrawArrays(0, 0, 3, 5);
    caps->supportsInstancing = caps->gles.supportsBaseVertex = true;
    // A tessellated program draws patches; indirect draws keep the topology.
    gl.gl.glUseProgram = [](GLuint) {};
    // 12345 names no program, which is why `glUseProgram` was replaced by an empty function just
    // before. The `true` marks the program as tessellated, and the following draws depend on that
    // remembered flag.
    gl.UseProgram(12345, true);
    // Topology 3 would be lines, as the indirect draw shows, but the tessellated program overrides
    // it with patches.
    gl.DrawArrays(3, 0, 3, 1);
    gl.DrawElements(1, 0, 3, 0, 1);
    gl.DrawArraysIndirect(3, 0);
    const std::string ushort = std::to_string(GL_UNSIGNED_SHORT);
    const std::vector<std::string> expected = {
        "arrays " + triangles,
        "arrays instanced " + triangles + " x4",
        "elements " + triangles + " type " + ushort,
        "elements instanced " + triangles + " x2",
        "elements base " + triangles + " x1 +100",
        "elements " + triangles + " type " + ushort,
        "elements " + triangles + " type " + ushort,
        "arrays " + triangles,
        "arrays " + patches,
        "elements " + patches + " type " + ushort,
        "indirect " + Mode(GL_LINES),
    };
    EXPECT_EQ(DrawRecorder::calls, expected);
}

// GL by itself drops a deleted texture from the bindings of the current context. The wrapper's
// per-unit cache has to follow, otherwise a later bind of a reused name could be skipped as
// redundant.
TEST_F(GLObjects, DeletingABoundTextureUnbindsItFromEveryUnit)
{
    uint32_t texture = gl.CreateTexture(kGLTexDim2D, 1, kTexFormatRGBA32, 0, 1, 4, 4, 1, false);
    uint32_t other = gl.CreateTexture(kGLTexDim2D, 1, kTexFormatRGBA32, 0, 1, 4, 4, 1, false);
    // The texture sits on units 0 and 3, another one on unit 2, and unit 5 is active with neither.
    // The delete must clear the first two, leave unit 2 alone and end with unit 5 active again.
    gl.BindTextureUnit(0, texture, kGLTexDim2D);
    gl.BindTextureUnit(3, texture, kGLTexDim2D);
    gl.BindTextureUnit(2, other, kGLTexDim2D);
    gl.ActiveTextureUnit(5);
    // `DeleteTexture` overwrites its argument with `kGLInvalidName`, so the name is copied for the
    // `glIsTexture` check.
    uint32_t name = texture;
    gl.DeleteTexture(texture);
    EXPECT_EQ(texture, kGLInvalidName);
    EXPECT_EQ(gl.ActiveUnit(), 5);
    EXPECT_EQ(GetGLInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
    for (int unit : {0, 2, 3})
    {
        // Switches units past the wrapper, whose cache still says 5. The raw call after the loop
        // makes both agree again before the next wrapper call.
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(GetGLInteger(GL_TEXTURE_BINDING_2D), unit == 2 ? GLint(other) : 0) << unit;
        EXPECT_EQ(gl.UnitTexture(unit), unit == 2 ? other : 0u);
    }
    glActiveTexture(GL_TEXTURE5);
    EXPECT_FALSE(glIsTexture(name));
    gl.DeleteTexture(other);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

// Creating and filling a texture needs it bound for a moment. The caller's texture on the active
// unit must be back in place after each of the two operations.
TEST_F(GLObjects, TextureStorageAndUploadKeepTheCallersBinding)
{
    uint32_t bound = gl.GenTexture(kGLTexDim2D);
    gl.BindTextureUnit(1, bound, kGLTexDim2D);
    // Nine levels are the full mip chain of a 256 texel square: 256, 128, 64, 32, 16, 8, 4, 2, 1.
    uint32_t texture = gl.CreateTexture(kGLTexDim2D, 9, kTexFormatRGBA32, 0, 1, 256, 256, 1, false);
    EXPECT_EQ(GetGLInteger(GL_TEXTURE_BINDING_2D), GLint(bound));
    // Four RGBA texels, row by row: red and green, then blue and a filler that is not read back.
    // That makes 2 x 2 x 4 = 16 bytes, the size passed to the upload.
    const uint8_t pixels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
    gl.UploadTextureSubImage(texture, kGLTexDim2D, 0, kTexFormatRGBA32, 0, 10, 20, 0, 2, 2, 1,
                             sizeof(pixels), pixels);
    EXPECT_EQ(GetGLInteger(GL_TEXTURE_BINDING_2D), GLint(bound));

    // A raw bind for the queries, undone by a raw bind of `bound` so that the wrapper's cache
    // stays true.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint immutable = 0, levels = 0, minFilter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glBindTexture(GL_TEXTURE_2D, bound);
    EXPECT_EQ(immutable, GL_TRUE);
    EXPECT_EQ(levels, 9);
    // GL's defaults are a mipmapped minification filter and repeat wrapping, so these two values
    // prove that creation set the parameters.
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

    // The uploaded texels read back through a framebuffer.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(1, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // `ReadPixel` packs red into the highest byte and alpha into the lowest: opaque red is
    // 0xFF0000FF. The upload began at (10, 20), so green is one texel to the right and blue one
    // row up.
    EXPECT_EQ(ReadPixel(10, 20), 0xFF0000FFu);
    EXPECT_EQ(ReadPixel(11, 20), 0x00FF00FFu);
    EXPECT_EQ(ReadPixel(10, 21), 0x0000FFFFu);
    gl.BindFramebuffer(1, 0);
    gl.DeleteFramebuffer(framebuffer);
    gl.DeleteTexture(texture);
    gl.DeleteTexture(bound);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

TEST_F(GLObjects, SamplersTakeTheFilterAndWrapTables)
{
    // Filter 1 becomes linear, wrap 0 becomes repeat, and 8 is the anisotropy. Linear
    // magnification and repeat are also GL's defaults, so the minification filter and the
    // anisotropy are the telling checks.
    uint32_t sampler = gl.CreateSampler(1, 0, 8);
    GLint value = 0;
    glGetSamplerParameteriv(sampler, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_R, &value);
    EXPECT_EQ(value, GL_REPEAT);
    GLfloat anisotropy = 0;
    glGetSamplerParameterfv(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, 8.0f);
    gl.DeleteSampler(sampler);
    EXPECT_EQ(sampler, kGLInvalidName);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

// Asks for four samples with the capability on and then off. Without it the request has to end in
// single-sampled storage, which GL reports as 0 samples.
TEST_F(GLObjects, RenderbufferSamplesNeedMultisampling)
{
    for (bool multisampling : {true, false})
    {
        caps->supportsMultisampling = multisampling;
        uint32_t renderbuffer = gl.CreateRenderbuffer(4, GL_RGBA8, 8, 8);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // Starts at -1 so that a failed query cannot pass for the 0 expected in the second round.
        GLint samples = -1;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        EXPECT_EQ(samples, multisampling ? 4 : 0);
        EXPECT_EQ(GetGLInteger(GL_RENDERBUFFER_BINDING), GLint(renderbuffer));
        // The renderbuffer is still bound here, so the delete must also leave the binding at 0.
        gl.DeleteRenderbuffer(renderbuffer);
        EXPECT_EQ(renderbuffer, kGLInvalidName);
        EXPECT_EQ(GetGLInteger(GL_RENDERBUFFER_BINDING), 0);
    }
    caps->supportsMultisampling = true;
}

// OpenGL ES does not allow a blit from a multisampled source to change the size. The wrapper first
// resolves into the intermediate at equal size, then scales from there.
TEST_F(GLObjects, ScaledBlitFromMultisampleSourceGoesThroughTheIntermediate)
{
    // Builds a framebuffer with one colour renderbuffer and hands both names back, the
    // renderbuffer through the reference. It leaves the new framebuffer bound for drawing.
    auto makeTarget = [&](int samples, int size, GLuint& renderbuffer)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        renderbuffer = gl.CreateRenderbuffer(samples, GL_RGBA8, size, size);
        gl.BindFramebuffer(0, framebuffer);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffer);
        EXPECT_TRUE(gl.CheckFramebufferStatus(framebuffer, 1));
        return framebuffer;
    };
    GLuint sourceColor, intermediateColor, destinationColor;
    GLuint source = makeTarget(4, 256, sourceColor);
    GLuint intermediate = makeTarget(1, 256, intermediateColor);
    GLuint destination = makeTarget(1, 128, destinationColor);
    const float red[4] = {1, 0, 0, 1};
    gl.BindFramebuffer(0, source);
    gl.Clear(GL_COLOR_BUFFER_BIT, red, 0, 1);
    // Puts both bindings at 0, the values the blit is expected to restore.
    gl.BindFramebuffer(0, 0);
    gl.BindFramebuffer(1, 0);

    // The real function is saved before the table entry changes, and the blits still reach GL, so
    // the pixels can be checked too.
    BlitRecorder::real = gl.gl.glBlitFramebuffer;
    BlitRecorder::filters.clear();
    gl.gl.glBlitFramebuffer = &BlitRecorder::Call;
    gl.BlitFramebuffer(source, destination, intermediate, 0, 0, 256, 256, 0, 0, 128, 128, 0);
    // Nearest for the 256 to 256 resolve, linear for the 256 to 128 reduction, in that order.
    EXPECT_EQ(BlitRecorder::filters, (std::vector<GLenum>{GL_NEAREST, GL_LINEAR}));
    EXPECT_EQ(gl.GetFramebufferBinding(0), 0u) << "bindings restored";
    EXPECT_EQ(gl.GetFramebufferBinding(1), 0u);
    gl.BindFramebuffer(1, destination);
    EXPECT_EQ(ReadPixel(64, 64), 0xFF0000FFu);

    // Without a size change one blit, nearest.
    BlitRecorder::filters.clear();
    gl.ResolveFramebuffer(source, intermediate, 256, 256, 0);
    EXPECT_EQ(BlitRecorder::filters, std::vector<GLenum>{GL_NEAREST});
    // `destination` was bound for reading above, so this shows that the resolve restores a binding
    // other than 0.
    EXPECT_EQ(gl.GetFramebufferBinding(1), destination);

    gl.BindFramebuffer(1, 0);
    for (GLuint* framebuffer : {&source, &intermediate, &destination})
        gl.DeleteFramebuffer(*framebuffer);
    for (GLuint* renderbuffer : {&sourceColor, &intermediateColor, &destinationColor})
        gl.DeleteRenderbuffer(*renderbuffer);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

// Checks the report in three situations: nothing attached, a broken attachment with the report
// flag off, and the same with it on.
TEST_F(GLObjects, IncompleteFramebufferIsDescribed)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    {
        ConsoleCapture console;
        // The name was generated but never bound, and nothing is attached, so the description ends
        // after its heading.
        EXPECT_FALSE(gl.CheckFramebufferStatus(framebuffer, 1));
        EXPECT_EQ(console.Text(), "OPENGL ERROR, framebuffer fail: INCOMPLETE_MISSING_ATTACHMENT\n"
                                  "Detailed description:\n");
    }
    // A texture without an image and a complete depth buffer.
    uint32_t texture = gl.GenTexture(kGLTexDim2D);
    gl.BindTextureUnit(0, texture, kGLTexDim2D);  // made, with no image
    // Binding once turned the name into a texture object, which attaching requires. It is unbound
    // again so that it is only referenced by the framebuffer.
    gl.BindTextureUnit(0, 0, kGLTexDim2D);
    uint32_t depth = gl.CreateRenderbuffer(1, GL_DEPTH_COMPONENT16, 4, 4);
    gl.BindFramebuffer(0, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    gl.BindFramebuffer(0, 0);
    {
        ConsoleCapture console;
        EXPECT_FALSE(gl.CheckFramebufferStatus(framebuffer, 0));
        EXPECT_EQ(console.Text(), "") << "no report without the flag";
    }
    ConsoleCapture console;
    EXPECT_FALSE(gl.CheckFramebufferStatus(framebuffer, 1));
    // The check must not leave the framebuffer it examined bound for drawing.
    EXPECT_EQ(gl.GetFramebufferBinding(0), 0u);
    // Both attachments are listed with their object names, including the depth buffer that is
    // complete. The report does not single out the culprit.
    EXPECT_EQ(console.Text(), FormatString("OPENGL ERROR, framebuffer fail: INCOMPLETE_ATTACHMENT\n"
                                           "Detailed description:\n"
                                           "GL_COLOR_ATTACHMENT0 Type:GL_TEXTURE Value:%d\n"
                                           "GL_DEPTH_ATTACHMENT Type:GL_RENDERBUFFER Value:%d\n",
                                           int(texture), int(depth))
                                  .c_str());
    gl.DeleteFramebuffer(framebuffer);
    gl.DeleteTexture(texture);
    gl.DeleteRenderbuffer(depth);
}

TEST_F(GLObjects, DeletingABufferUnbindsItEverywhere)
{
    // A local object, which is why the wrapper is given a null listener before the test ends.
    Listener listener;
    gl.SetListener(&listener);
    uint32_t buffer = gl.CreateBuffer(kGLBufferUniform, 256, nullptr, GL_DYNAMIC_DRAW);
    // One buffer is put on the element array target and on three indexed binding points at
    // different indices, so clearing only the generic targets would not be enough.
    gl.BindElementBuffer(buffer);
    EXPECT_EQ(listener.bound, 1);
    gl.BindUniformBuffer(3, buffer);
    gl.BindStorageBuffer(5, buffer);
    gl.BindAtomicCounterBuffer(7, buffer);
    uint32_t name = buffer;
    gl.DeleteBuffer(buffer);
    EXPECT_EQ(buffer, kGLInvalidName);
    EXPECT_EQ(listener.deleted, 1);
    EXPECT_EQ(gl.BufferBinding(kGLBufferElementArray), 0u);
    EXPECT_EQ(gl.BufferBinding(kGLBufferCopyWrite), 0u);
    EXPECT_EQ(GetGLInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    // Asks GL for each indexed binding by its index; the starting value -1 tells an unanswered
    // query from a cleared binding.
    for (auto [target, index] : {std::pair<GLenum, GLuint>{GL_UNIFORM_BUFFER_BINDING, 3},
                                 {GL_SHADER_STORAGE_BUFFER_BINDING, 5},
                                 {GL_ATOMIC_COUNTER_BUFFER_BINDING, 7}})
    {
        GLint bound = -1;
        glGetIntegeri_v(target, index, &bound);
        EXPECT_EQ(bound, 0) << target;
    }
    EXPECT_FALSE(glIsBuffer(name));
    // The counter is installed after the real delete, so it sees just the second one, made with
    // `kGLInvalidName`.
    int& deletes = CountCalls<&GLEntryPoints::glDeleteBuffers>(gl.gl);
    gl.DeleteBuffer(buffer);
    EXPECT_EQ(deletes, 0) << "a deleted name is no object";
    gl.SetListener(nullptr);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}

TEST_F(GLObjects, BufferEditsAndCopies)
{
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t source = gl.CreateBuffer(kGLBufferArray, 8, data, GL_STATIC_DRAW);
    uint32_t destination = gl.CreateBuffer(kGLBufferArray, 8, nullptr, GL_STATIC_DRAW);
    const uint8_t patch[2] = {42, 43};
    // Replaces bytes 2 and 3, so 1 2 3 4 5 6 7 8 becomes 1 2 42 43 5 6 7 8 before the copy.
    // Reading the destination thus checks the edit and the copy together.
    gl.BufferSubData(source, kGLBufferArray, 2, 2, patch);
    gl.CopyBufferSubData(source, destination, 0, 0, 8);
    auto* mapped = static_cast<const uint8_t*>(
        gl.MapBufferRange(destination, kGLBufferArray, 0, 8, GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 8),
              (std::vector<uint8_t>{1, 2, 42, 43, 5, 6, 7, 8}));
    gl.UnmapBuffer(destination);
    EXPECT_EQ(gl.BufferBinding(kGLBufferCopyWrite), destination) << "edits go through copy write";
    // The array target passed to the calls describes the buffer's kind; it does not get bound.
    EXPECT_EQ(gl.BufferBinding(kGLBufferArray), 0u);
    gl.DeleteBuffer(source);
    gl.DeleteBuffer(destination);
    EXPECT_EQ(Error(), GLenum(GL_NO_ERROR));
}
