/*
 * Exercises the behaviour shared by graphics devices on devices that render nothing: immediate
 * drawing, custom index draws, built-in shader values, vertex jobs, statistics, object records and
 * VR hooks. The recording device turns calls into text in which a buffer appears as a number such
 * as #1, and tests compare that text or the frame statistics. Small subclasses override a single
 * method to look at a draw or to make one step fail. An expected error is announced before the
 * call that logs it, and the log is cleared before a step whose calls are counted.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ImmediateModeDrawer.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/ObjectModel/Tests/RecordingVRDevice.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Keeps the first two vertices of every draw from its vertex stream.
class VertexPeekingDevice : public RecordingGfxDevice
{
public:
    // Looks at the vertices during the draw, because the next chunk overwrites the same buffer.
    // The read is a qualified call to the null device, so it does not add to the logged locks that
    // the test counts. The draw is then passed on so that it is still recorded. It needs at least
    // one stream, with two vertices at the start of its buffer.
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        ImmediateVertexData first[2];
        std::memcpy(first,
                    NullGfxDevice::BeginVertexBufferWrite(streams[0].buffer, 0, sizeof(first)),
                    sizeof(first));
        firstPositions.push_back({first[0].position[0], first[1].position[0]});
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                        declaration, channels);
    }

    std::vector<std::pair<float, float>> firstPositions;
};

// Parses the first vertexCount in a logged draw, so for a draw of several ranges it reports the
// first range only. The 12 skips the label and its space, and std::stoul stops at the comma after
// the number. A call without the label gives 0.
uint32_t DrawnVertexCount(const EngineString& call)
{
    size_t at = call.find("vertexCount ");
    return at == EngineString::npos ? 0 : uint32_t(std::stoul(std::string(call.substr(at + 12))));
}

TEST(GfxDeviceImmediate, LongStripsContinueInChunksOf768)
{
    VertexPeekingDevice device;
    device.ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
    // Counting from 1 makes each x position the ordinal of its vertex, so a repeated vertex can be
    // recognised by value.
    for (int i = 1; i <= 1000; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    device.ImmediateEnd();

    RecordingGfxDevice::CallList draws = device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(DrawnVertexCount(draws[0]), 768u);
    // After 768 vertices 232 remain. The new chunk repeats the last two so that the strip goes on
    // without a missing triangle, which makes 234.
    EXPECT_EQ(DrawnVertexCount(draws[1]), 234u);
    // The second chunk starts again with the 767th and 768th vertices.
    ASSERT_EQ(device.firstPositions.size(), 2u);
    EXPECT_EQ(device.firstPositions[1], std::make_pair(767.0f, 768.0f));
    // Each chunk was written through one lock of the drawer's own buffer.
    EXPECT_EQ(device.GetCalls("BeginVertexBufferWrite").size(), 2u);
    // The buffer is specified once, and the second chunk reuses it at the same size.
    EXPECT_EQ(device.GetCalls("UpdateVertexBuffer"),
              RecordingGfxDevice::CallList{"UpdateVertexBuffer(#1, 1, 1, 67584, null, 0)"});
    // The two repeated vertices are counted again, so 1000 submitted vertices become 1002.
    EXPECT_EQ(device.GetFrameStats().vertices, 1002u);
    // A strip of n vertices has n - 2 triangles. 766 + 232 is 998, the same as for one unbroken
    // strip of 1000.
    EXPECT_EQ(device.GetFrameStats().primitives, 766u + 232u);
}

TEST(GfxDeviceImmediate, DrawsWithTheGivenAssignmentOrTheDrawersOwn)
{
    class AssignmentDevice : public RecordingGfxDevice
    {
    public:
        void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams,
                         int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                         VertexDeclaration* declaration, const ChannelAssigns* channels) override
        {
            // Keeps the pointer, not a copy, so that the test can tell which assignment object was
            // used, not merely an equal one.
            drawnWith.push_back(channels);
            RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                            declaration, channels);
        }
        std::vector<const ChannelAssigns*> drawnWith;
    };
    AssignmentDevice device;
    ChannelAssigns positionOnly;
    positionOnly.Bind(kShaderChannelVertex, kVertexInputPosition);
    // A null assignment makes the draw fall back to the device's own immediate assignment.
    const ChannelAssigns* const givens[] = {&positionOnly, nullptr};
    for (const ChannelAssigns* given : givens)
    {
        device.ImmediateBegin(kPrimitiveTriangles, given);
        for (int i = 0; i < 3; ++i)
            device.ImmediateVertex(float(i), 0.0f, 0.0f);
        device.ImmediateEnd();
    }
    EXPECT_EQ(device.drawnWith, (std::vector<const ChannelAssigns*>{
                                    &positionOnly, &device.GetImmediateChannelAssigns()}));
}

TEST(GfxDeviceImmediate, QuadsBecomeIndexedTriangles)
{
    RecordingGfxDevice device;
    device.ImmediateBegin(kPrimitiveQuads, nullptr);
    for (int i = 0; i < 8; ++i)
        device.ImmediateVertex(float(i), 0.0f, 0.0f);
    device.ImmediateEnd();

    RecordingGfxDevice::CallList draws = device.GetCalls("DrawBuffers");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("{topology 0, firstIndexByte 0, indexCount 12, baseVertex 0, "
                            "firstVertex 0, vertexCount 8, instanceCount 0}"),
              EngineString::npos)
        << draws[0];
    // The quad pattern 1, 2, 0, 2, 3, 0 repeats every four vertices.
    RecordingGfxDevice::CallList updates = device.GetCalls("UpdateIndexBuffer");
    ASSERT_EQ(updates.size(), 1u);
    // The index buffer is made for a full chunk and not just for these eight vertices: 768
    // vertices are 192 quads, and 192 times 6 indices of 2 bytes is 2304.
    EXPECT_NE(updates[0].find(", 2304, "), EngineString::npos) << updates[0];
    // Primitives are counted as the triangles drawn, so two quads count as 4.
    EXPECT_EQ(device.GetFrameStats().primitives, 4u);
}

TEST(GfxDeviceImmediate, CallsOutsideBeginEndAreIgnoredAndShapesDraw)
{
    RecordingGfxDevice device;
    // No ImmediateBegin has been called, so the vertex is dropped and the end draws nothing.
    device.ImmediateVertex(1.0f, 2.0f, 3.0f);
    device.ImmediateEnd();
    EXPECT_TRUE(device.GetCalls("DrawBuffers").empty());

    device.ImmediateShape(kImmediateShapeCube, 0.0f, 0.0f, 0.0f, 1.0f);
    device.ImmediateShape(kImmediateShapeDodecahedron, 0.0f, 0.0f, 0.0f, 1.0f);
    // A cube has 6 faces of two triangles. A dodecahedron has 12 pentagons, each cut into three
    // triangles, which makes 36.
    EXPECT_EQ(device.GetFrameStats().primitives, 12u + 36u);
    // The cube uses four vertices for each face, 24 in all. The dodecahedron shares none between
    // triangles: 36 times 3 is 108.
    EXPECT_EQ(device.GetFrameStats().vertices, 24u + 108u);

    TestLog::ExpectError("Unknown ImmediateShape");
    // A shape number outside the known ones logs an error instead of drawing.
    device.ImmediateShape(2, 0.0f, 0.0f, 0.0f, 1.0f);
}

// Three 16-bit indices take 6 bytes. The buffer is asked for 8, while the lock and its end keep to
// the 6 bytes really written.
TEST(GfxDeviceCustomIndex, ThreeIndicesAskForEightBytes)
{
    RecordingGfxDevice device;
    const uint16_t indices[3] = {0, 2, 1};
    VertexStreamSource stream;
    device.DrawCustomIndexed(indices, 3, &stream, 1, 0, 3, nullptr);

    RecordingGfxDevice::CallList calls = device.GetCalls();
    // The outer call is logged first, followed by the calls it makes itself. The order matters:
    // the buffer must have its size before it is locked, and the write must end before the draw.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0],
              "DrawCustomIndexed([0, 2, 1], 3, [{null, stride 0, offset 0}], 1, 0, 3, null)");
    EXPECT_EQ(calls[1], "CreateIndexBuffer()");
    EXPECT_EQ(calls[2], "UpdateIndexBuffer(#1, 1, 1, 8, null, 0)");
    EXPECT_EQ(calls[3], "BeginIndexBufferWrite(#1, 0, 6)");
    EXPECT_EQ(calls[4], "EndIndexBufferWrite(#1, 6)");
    EXPECT_EQ(calls[5], "DrawBuffers(#1, [{null, stride 0, offset 0}], 1, [{topology 0, "
                        "firstIndexByte 0, indexCount 3, baseVertex 0, firstVertex 0, "
                        "vertexCount 3, instanceCount 0}], 1, null, null)");

    // A second draw of the same size reuses the buffer.
    device.ClearCalls();
    device.DrawCustomIndexed(indices, 3, &stream, 1, 0, 3, nullptr);
    // The 6 bytes needed still fit the 8 already there, so the size is not set again.
    EXPECT_TRUE(device.GetCalls("UpdateIndexBuffer").empty());
}

// Index buffers that never grow, or never lock.
class StuckIndexDevice : public NullGfxDevice
{
public:
    // Ignoring the update leaves the buffer at its old size, which the draw must notice before it
    // writes.
    void UpdateIndexBuffer(IndexBuffer*, int, int, uint64_t, const void*, uint32_t) override {}
};
class UnlockableIndexDevice : public NullGfxDevice
{
public:
    // Here the buffer gets its size but the lock yields null, which reaches the later of the two
    // failure checks.
    void* BeginIndexBufferWrite(IndexBuffer*, uint64_t, uint64_t) override { return nullptr; }
};

TEST(GfxDeviceCustomIndex, FailuresSkipTheDraw)
{
    const uint16_t indices[3] = {0, 1, 2};
    StuckIndexDevice stuck;
    TestLog::ExpectError("Could not create custom index buffer of size 8");
    // The draw is given no streams; it is abandoned before they matter, and a skipped draw must
    // not be counted in the statistics.
    stuck.DrawCustomIndexed(indices, 3, nullptr, 0, 0, 3, nullptr);
    EXPECT_EQ(stuck.GetFrameStats().drawCalls, 0u);

    UnlockableIndexDevice unlockable;
    TestLog::ExpectError("Failed to lock custom index buffer");
    unlockable.DrawCustomIndexed(indices, 3, nullptr, 0, 0, 3, nullptr);
    EXPECT_EQ(unlockable.GetFrameStats().drawCalls, 0u);
}

TEST(GfxDeviceBase, LODFadeQuantisesInSixteenths)
{
    struct Case
    {
        float fade;
        float quantized;
    };
    // The quantised value is rounded down to a sixteenth and held at 15/16. 0.1 is 1.6 sixteenths,
    // so it becomes 1/16 or 0.0625; 0.99 is 15.84 sixteenths and becomes 0.9375, as do 1 and 2.
    // Sixteenths are exact in binary, so comparing with EXPECT_EQ works.
    const Case cases[] = {{1.0f, 0.9375f}, {0.5f, 0.5f}, {0.99f, 0.9375f},
                          {0.1f, 0.0625f}, {0.0f, 0.0f}, {2.0f, 0.9375f}};
    NullGfxDevice device;
    for (const Case& c : cases)
    {
        device.SetLODFade(c.fade);
        const Vector4f& v = device.GetBuiltinVector(kShaderVecLODFade);
        // x keeps the fade as given, even the 2.0 that lies above the range of y.
        EXPECT_EQ(v.x, c.fade);
        EXPECT_EQ(v.y, c.quantized) << c.fade;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.w, 0.0f);
    }
}

TEST(GfxDeviceBase, InvertingTheProjectionTwiceWithTheSameFlagChangesNothing)
{
    NullGfxDevice device;
    // A reference to the device's live matrix, so each later call shows its effect here without
    // another fetch.
    Matrix4x4f& projection = device.GetBuiltinMatrix(kShaderMatProj);
    projection.SetIdentity();
    // Identity has 0 in this place, where a change of sign would not show.
    projection[13] = 0.25f;
    device.SetInvertProjectionMatrix(true);
    // The flip negates the matrix in place, so acting on a repeated flag would turn it back. The
    // second call must therefore do nothing.
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(projection[5], -1.0f);
    EXPECT_EQ(projection[13], -0.25f);
    // The x of the projection parameters follows the flag, so shaders can read the sign of the
    // flip.
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecProjectionParams).x, -1.0f);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(projection[5], 1.0f);
    EXPECT_EQ(projection[13], 0.25f);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecProjectionParams).x, 1.0f);
}

TEST(GfxDeviceBase, DeviceProjectionMapsDepthToZeroOne)
{
    NullGfxDevice device;
    Matrix4x4f matrix;
    matrix.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    Matrix4x4f original = matrix;
    // With the second argument true the matrix stays the same bit for bit, although the third
    // argument is also true.
    device.CalculateDeviceProjectionMatrix(matrix, true, true);
    EXPECT_EQ(std::memcmp(&matrix, &original, sizeof(matrix)), 0);

    // Now the y row is negated and the z row becomes half of z plus half of w. That turns a depth
    // range of -w to w into 0 to w. Elements are stored by column, so column * 4 + 1 is in the y
    // row and column * 4 + 2 in the z row.
    device.CalculateDeviceProjectionMatrix(matrix, false, true);
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(matrix[column * 4 + 1], -original[column * 4 + 1]);
        EXPECT_EQ(matrix[column * 4 + 2],
                  0.5f * original[column * 4 + 2] + 0.5f * original[column * 4 + 3]);
    }
    // A point on the near plane lands at depth 0, on the far plane at 1.
    auto depth = [&](float z)
    { return (matrix[10] * z + matrix[14]) / (matrix[11] * z + matrix[15]); };
    // The lambda takes a point on the view axis, so only its z matters, and divides by the
    // resulting w. The view looks along negative z, which puts the near plane at -1 and the far
    // plane at -100. The division rounds, hence the tolerance.
    EXPECT_NEAR(depth(-1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(depth(-100.0f), 1.0f, 1e-6f);
}

TEST(GfxDeviceBase, LightmapScaleOffsetAndLights)
{
    NullGfxDevice device;
    // x and y are the scale and land on the diagonal; z and w are the offset and land in the
    // translation column.
    device.SetLightmapScaleOffset(Vector4f(2.0f, 3.0f, 0.5f, 0.25f));
    const Matrix4x4f& lightmap = device.GetBuiltinMatrix(kShaderMatLightmap);
    EXPECT_EQ(lightmap[0], 2.0f);
    EXPECT_EQ(lightmap[5], 3.0f);
    EXPECT_EQ(lightmap[10], 1.0f);
    EXPECT_EQ(lightmap[12], 0.5f);
    EXPECT_EQ(lightmap[13], 0.25f);

    // Light positions start at (1, 0, 0, 0).
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecLightPosition0 + 7).x, 1.0f);

    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -10.0f));
    // The view comes before the lights because light positions are stored in view space: z 2 moved
    // by -10 gives -8.
    device.SetViewMatrix(view);
    GfxVertexLight point;
    point.type = kLightPoint;
    point.position[2] = 2.0f;
    point.range = 3.0f;
    point.quadAtten = 0.5f;
    device.SetLight(1, point);
    const Vector4f& position = device.GetBuiltinVector(kShaderVecLightPosition0 + 1);
    EXPECT_EQ(position.z, -8.0f);
    // w tells the kinds of light apart: 1 for a position, 0 for a direction.
    EXPECT_EQ(position.w, 1.0f);
    const Vector4f& atten = device.GetBuiltinVector(kShaderVecLightAtten0 + 1);
    // The x and y values -1 and 1 are what a light without a spot cone gets. z is the quadratic
    // attenuation, and w is the squared range, 3 times 3.
    EXPECT_EQ(atten.x, -1.0f);
    EXPECT_EQ(atten.y, 1.0f);
    EXPECT_EQ(atten.z, 0.5f);
    EXPECT_EQ(atten.w, 9.0f);
    EXPECT_EQ(device.GetBuiltinVector(kShaderVecSpotDirection0 + 1).z, 1.0f);

    GfxVertexLight directional;
    directional.type = kLightDirectional;
    directional.position[1] = 1.0f;
    device.SetLight(2, directional);
    const Vector4f& direction = device.GetBuiltinVector(kShaderVecLightPosition0 + 2);
    // The stored vector is the negated direction. The view's translation leaves it alone, since a
    // direction has w 0.
    EXPECT_EQ(direction.y, -1.0f);
    EXPECT_EQ(direction.w, 0.0f);
}

TEST(GfxDeviceBase, RecordingFormsReportThatTheDeviceCannotRecord)
{
    NullGfxDevice device;
    const char* message = "GfxDevice does not support recording";
    // One expected error for each of the four recording calls below.
    for (int i = 0; i < 4; ++i)
        TestLog::ExpectError(message);
    device.RecordSetBlendState(nullptr, 0.5f);
    device.RecordSetColor(ColorRGBA(1.0f, 1.0f, 1.0f));
    device.RecordEnableFog(GfxFogParams());
    ColorRGBA black(0.0f, 0.0f, 0.0f);
    device.RecordSetMaterial(black, black, black, black, 1.0f);
}

TEST(GfxDeviceBase, InvalidateStateForgetsFogAndCulling)
{
    NullGfxDevice device;
    device.SetUserBackfaceMode(true);
    device.SetForceCullMode(kCullFront);
    // Invalidating does not bring back defaults. It leaves values outside the normal range, such
    // as mode -1 and density -1, which stand for a state that is not known.
    device.InvalidateState();
    EXPECT_FALSE(device.GetUserBackfaceMode());
    EXPECT_EQ(device.GetForceCullMode(), kCullUnknown);
    EXPECT_EQ(device.GetFogParams().mode, -1);
    EXPECT_EQ(device.GetFogParams().density, -1.0f);
    EXPECT_EQ(device.GetFogParams().color[3], -1.0f);
}

TEST(GfxDeviceBase, DefaultVertexStreamsHoldConstantElements)
{
    NullGfxDevice device;
    VertexBuffer* stream1 = device.GetDefaultVertexStream(1, 5);
    ASSERT_NE(stream1, nullptr);
    EXPECT_EQ(stream1->GetBufferSize(), 64u);  // 5 raised to 8 elements of 8 bytes
    const auto* words = static_cast<const uint32_t*>(device.BeginVertexBufferWrite(stream1, 0, 64));
    // Words 14 and 15 are the eighth and last element, so this also shows that the fill reached
    // the end of the enlarged buffer and did not stop at the five elements asked for.
    EXPECT_EQ(words[14], 255u);
    EXPECT_EQ(words[15], 0x00FF0000u);
    // A request for no vertices still gets one element of 8 bytes.
    VertexBuffer* stream0 = device.GetDefaultVertexStream(0, 0);
    EXPECT_EQ(stream0->GetBufferSize(), 8u);
    words = static_cast<const uint32_t*>(device.BeginVertexBufferWrite(stream0, 0, 8));
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0xFFFFFFFFu);
    // Smaller requests keep the buffer.
    EXPECT_EQ(device.GetDefaultVertexStream(1, 3), stream1);
    // Three elements would need less space, but the buffer does not shrink, so a pointer handed
    // out earlier keeps its contents.
    EXPECT_EQ(stream1->GetBufferSize(), 64u);
}

// Runs as the job, so the device must have set vertices to the mapped range before it starts. It
// fills exactly size bytes with a value that is easy to tell from fresh memory.
void FillVertexJob(GfxAsyncVertexJob* job)
{
    std::memset(job->vertices, 0xAB, size_t(job->size));
}

TEST(GfxDeviceBase, AsyncVertexJobsCompleteThroughTheirFences)
{
    // The queue must exist before jobs are started. The inner block ends the device's life before
    // the queue is destroyed.
    CreateJobQueue(1);
    {
        RecordingGfxDevice device;
        VertexBuffer* buffer = device.CreateVertexBuffer();
        device.UpdateVertexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 32, nullptr, 0);
        GfxAsyncVertexJob jobs[2];
        for (int i = 0; i < 2; ++i)
        {
            // Both fences are taken before ExecuteAsync, because inserting a fence completes the
            // jobs then pending. The two jobs cover separate halves of the 32 bytes, 0 to 15 and
            // 16 to 31.
            jobs[i].fence = device.InsertCPUFence();
            jobs[i].buffer = buffer;
            jobs[i].offset = i * 16;
            jobs[i].size = 16;
        }
        device.ExecuteAsync(&FillVertexJob, jobs, 2);
        device.ClearCalls();

        device.WaitOnCPUFence(jobs[0].fence);
        // Waiting on one fence finishes just the job that carries it, so a single write of 16
        // bytes ends.
        EXPECT_EQ(device.GetCalls("EndVertexBufferWrite"),
                  RecordingGfxDevice::CallList{"EndVertexBufferWrite(#1, 16)"});
        // This pointer is kept and read again after the second job, so it relies on the buffer
        // staying in place until it is deleted.
        const auto* bytes =
            static_cast<const uint8_t*>(device.BeginVertexBufferWrite(buffer, 0, 32));
        EXPECT_EQ(bytes[0], 0xAB);
        EXPECT_EQ(bytes[15], 0xAB);

        // A fence already waited on does nothing.
        device.ClearCalls();
        device.WaitOnCPUFence(jobs[0].fence);
        EXPECT_TRUE(device.GetCalls("EndVertexBufferWrite").empty());

        // A new fence completes every pending job first.
        device.InsertCPUFence();
        // Only the second job was still pending; the first must not be completed again.
        EXPECT_EQ(device.GetCalls("EndVertexBufferWrite").size(), 1u);
        EXPECT_EQ(bytes[31], 0xAB);
        device.DeleteVertexBuffer(buffer);
    }
    DestroyJobQueue();
}

TEST(GfxDeviceStatistics, AKnownFrame)
{
    RecordingGfxDevice device;
    device.ResetFrameStats();
    // The first range is indexed, so its 6 indices make two triangles. The second has no indices,
    // so its 5 strip vertices make three.
    DrawBuffersRange ranges[2];
    ranges[0].topology = kPrimitiveTriangles;
    ranges[0].indexCount = 6;
    ranges[0].vertexCount = 4;
    ranges[1].topology = kPrimitiveTriangleStrip;
    ranges[1].vertexCount = 5;
    device.DrawBuffers(nullptr, nullptr, 0, ranges, 2, nullptr, nullptr);
    device.ImmediateBegin(kPrimitiveLines, nullptr);
    for (int i = 0; i < 4; ++i)
        device.ImmediateVertex(0.0f, 0.0f, 0.0f);
    device.ImmediateEnd();
    device.AddBatchStats(10, 20, 3);
    device.AddBatchStats2(4, 8, 2);
    device.AddSetPassCall();
    device.AddSetPassCall();

    const GfxDeviceStats& stats = device.GetFrameStats();
    // A call with two ranges is one draw call, and the immediate lines are the other. Ranges are
    // counted separately, 2 + 1.
    EXPECT_EQ(stats.drawCalls, 2u);
    EXPECT_EQ(stats.ranges, 3u);
    // Two triangles, three strip triangles and two lines from four vertices.
    EXPECT_EQ(stats.primitives, 2u + 3u + 2u);
    EXPECT_EQ(stats.primitives2, stats.primitives);
    EXPECT_EQ(stats.vertices, 4u + 5u + 4u);
    // Each of the two batch calls adds one batch. Their arguments are primitives, vertices and
    // objects, in that order; the first form counts as static, the second as dynamic.
    EXPECT_EQ(stats.staticBatches, 1u);
    EXPECT_EQ(stats.staticBatchedObjects, 3u);
    EXPECT_EQ(stats.staticBatchedPrimitives, 10u);
    EXPECT_EQ(stats.staticBatchedVertices, 20u);
    EXPECT_EQ(stats.dynamicBatches, 1u);
    EXPECT_EQ(stats.dynamicBatchedObjects, 2u);
    EXPECT_EQ(stats.dynamicBatchedPrimitives, 4u);
    EXPECT_EQ(stats.dynamicBatchedVertices, 8u);
    EXPECT_EQ(stats.setPassCalls, 2u);

    device.SaveDrawStats();
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().drawCalls, 0u);
    // Restoring brings back the saved counters after a reset, so work in between can be left out
    // of the frame's numbers.
    device.RestoreDrawStats();
    EXPECT_EQ(device.GetFrameStats().drawCalls, 2u);
    EXPECT_EQ(device.GetFrameStats().setPassCalls, 2u);
}

TEST(GfxDeviceStatistics, ScreenMemory)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenMemory, 49152);
    // -1 asks for the default of a parameter: 4 bytes for each format and no multisampling. Zero
    // samples still count as one stored sample, which gives 4 + 4 + 4 bytes a pixel.
    stats.SetScreenParams(1024, 768, -1, -1, -1, -1);
    EXPECT_EQ(stats.colorBytesPerSample, 4);
    EXPECT_EQ(stats.singleSampledBytesPerPixel, 4);
    EXPECT_EQ(stats.depthBytesPerSample, 4);
    EXPECT_EQ(stats.antiAliasingSamples, 0);
    EXPECT_EQ(stats.screenMemory, 1024 * 768 * 12);
    // The single-sampled bytes count once whatever the sample count.
    stats.SetScreenParams(100, 50, 4, 4, 4, 4);
    // With four samples, colour and depth take 8 bytes a sample: 4 + 4 * 8 is 36 bytes a pixel, or
    // 180000 in all.
    EXPECT_EQ(stats.screenMemory, 100 * 50 * (4 + 4 * 8));
    stats.SetScreenParams(100, 50, 2, 1, -1, 1);
    // Depth is left at its default of 4, so a pixel takes 1 + 2 + 4 bytes, or 35000 in all.
    EXPECT_EQ(stats.screenMemory, 100 * 50 * (1 + 1 * (2 + 4)));
}

TEST(GfxDeviceStatistics, ResetKeepsScreenParamsMemoryAndTimes)
{
    GfxDeviceStats stats;
    stats.SetScreenParams(320, 200, -1, -1, -1, 2);
    stats.renderTextureMemory = 4096;
    stats.drawCalls = 7;
    stats.shadowCasters = 3;
    stats.BeginTiming();
    stats.EndTiming();
    float first = stats.clientTime;
    stats.EndTiming();  // again from the same start
    // EndTiming adds the time since BeginTiming and does not move the start. The second call
    // therefore adds at least as much as the first did.
    EXPECT_GE(stats.clientTime, 2.0f * first);
    float accumulated = stats.clientTime;

    stats.Reset();
    EXPECT_EQ(stats.drawCalls, 0u);
    EXPECT_EQ(stats.shadowCasters, 0u);
    EXPECT_EQ(stats.screenWidth, 320);
    EXPECT_EQ(stats.antiAliasingSamples, 2);
    EXPECT_EQ(stats.renderTextureMemory, 4096);
    // Times survive Reset and have a reset of their own, because they are accumulated apart from
    // the counters.
    EXPECT_EQ(stats.clientTime, accumulated);
    stats.ResetFrameTimes();
    EXPECT_EQ(stats.clientTime, 0.0f);
}

TEST(GfxDeviceRecords, TextureIDsAndTheTextureIdMap)
{
    NullGfxDevice device;
    // The map has to exist before a texture is registered in it.
    TextureIdMap::Create();
    TextureID first = device.CreateTextureID();
    TextureID second = device.CreateTextureID();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(device.CreateComputeBufferID(), 0u);

    size_t before = TextureIdMap::Size();
    device.RegisterNativeTexture(first, intptr_t(0x1234567890));
    // The lookup returns 32 bits, so the upper part of a wider native handle is lost: 0x1234567890
    // comes back as 0x34567890.
    EXPECT_EQ(device.GetNativeTextureID(first), 0x34567890u);
    device.RegisterNativeTexture(first, 77);  // replaces
    EXPECT_EQ(device.GetNativeTextureID(first), 77u);
    // 0 is the answer for an id that was not registered, which is why created ids must differ from
    // 0.
    EXPECT_EQ(device.GetNativeTextureID(second), 0u);
    device.DeleteTexture(second);  // never registered: the map is unchanged
    // Registering the same id twice leaves one entry, and deleting the unregistered one removes
    // nothing.
    EXPECT_EQ(TextureIdMap::Size(), before + 1);
    device.DeleteTexture(first);
    EXPECT_EQ(TextureIdMap::Size(), before);
    EXPECT_EQ(device.GetNativeTextureID(first), 0u);
}

// Kept outside the object, because the object cannot be asked once it has been destroyed.
int g_SharedDestroyed = 0;
class SharedThing : public ThreadSharedObject
{
public:
    ~SharedThing() override { ++g_SharedDestroyed; }
};

TEST(GfxDeviceRecords, ReleasingSharedDataDestroysOnTheLastReference)
{
    NullGfxDevice device;
    SharedThing* thing = TAVIX_NEW(SharedThing, kMemVertexData)();
    // The object starts with one reference, so this makes two and the first release must leave it
    // alive.
    thing->AddRef();
    g_SharedDestroyed = 0;
    device.ReleaseSharedData(thing);
    EXPECT_EQ(thing->GetRefCount(), 1);
    EXPECT_EQ(g_SharedDestroyed, 0);
    device.ReleaseSharedData(thing);
    // The pointer is dead from here on; only the counter may be read.
    EXPECT_EQ(g_SharedDestroyed, 1);
}

TEST(GfxDeviceRecords, VertexDeclarationsAreMadeOncePerLayout)
{
    NullGfxDevice device;
    VertexChannelsLayout a;
    a.channels[0] = {0, 0, 0, 3};
    VertexChannelsLayout b = a;
    b.channels[2] = {0, 12, 2, 4};
    // Declarations are looked up by the content of the layout. Asking again yields the same
    // pointer, so identity can stand for equality; b differs in one channel and gets its own.
    VertexDeclaration* first = device.GetVertexDeclaration(a);
    EXPECT_EQ(device.GetVertexDeclaration(a), first);
    EXPECT_NE(device.GetVertexDeclaration(b), first);
    EXPECT_EQ(std::memcmp(&first->GetLayout(), &a, sizeof(a)), 0);
}

TEST(GfxDeviceRecords, StateObjectsAreSharedByEqualDescriptors)
{
    NullGfxDevice device;
    GfxBlendState blend;
    // Equal descriptors share one object, so comparing pointers is enough to tell whether two
    // states are the same.
    const DeviceBlendState* object = device.CreateBlendState(blend);
    EXPECT_EQ(device.CreateBlendState(blend), object);
    // The zero bytes are part of the key, so callers clear them.
    GfxBlendState dirty = blend;
    dirty.zero1[0] = 1;
    EXPECT_NE(device.CreateBlendState(dirty), object);
    GfxRasterState raster;
    GfxRasterState other = raster;
    other.depthBias = 1;
    // A separately built default descriptor finds the same object, so the contents decide and not
    // the address of the descriptor.
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(GfxRasterState()));
    EXPECT_NE(device.CreateRasterState(other), device.CreateRasterState(raster));
}
// Each of the three hooks passes its value to its own hook of the VR device,
// and without a VR device nothing happens.
TEST(GfxDeviceVRHooks, EachValueReachesItsOwnHook)
{
    RecordingGfxDevice device;
    device.VRDeviceHookA(1);  // no VR device
    // Constructing it is enough to make the hooks reach it; nothing else here connects the two.
    // The earlier call with 1 must therefore be absent from its list.
    RecordingVRDevice vr;
    device.VRDeviceHookB(2);
    device.VRDeviceHookA(3);
    device.VRDeviceHookC(4);
    EXPECT_EQ(vr.calls, (std::vector<std::string>{"GfxDeviceHookB 2", "GfxDeviceHookA 3",
                                                  "GfxDeviceHookC 4"}));
}
}  // namespace
