/*
 * Records display lists through a client and checks what playing them does to the device, to the
 * client's cached state and to reference counts. One group of tests replays at once on the calling
 * thread and compares the device's call log; another reads the raw command stream that a client
 * writes, with nobody replaying it. EndRecording itself plays the new list once, so tests either
 * clear the log after it or count that play. The last tests cover the dynamic vertex buffer, first
 * as stream bytes and then by comparing a direct client with a threaded one.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestFrame.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestReader.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedWorkerFixture.h"
#include "Runtime/GfxDevice/Threaded/ThreadedCommandWriter.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/Threaded/ThreadedPayloads.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
enum
{
    kFloatName = 9001,
    kMatrixName = 9002,
    kFogStartName = 9003,
};

// Copies into std::string so that a whole log can be compared with one EXPECT_EQ, order included.
std::vector<std::string> Strings(const RecordingGfxDevice::CallList& calls)
{
    std::vector<std::string> out;
    for (const EngineString& call : calls)
        out.emplace_back(call.c_str());
    return out;
}

// Uses the recording device's own float formatting, so the expected text matches the logged text
// digit for digit.
std::string MatrixText(const Matrix4x4f& matrix)
{
    std::string text = "[";
    for (int i = 0; i < 16; ++i)
        text +=
            (i != 0 ? ", " : "") + std::string(RecordingGfxDevice::FormatFloat(matrix[i]).c_str());
    return text + "]";
}

// A client that plays its lists at once on this thread, through its worker
// over a recording device.
class DisplayLists : public ThreadedWorkerTest
{
protected:
    // The device pointer is read from s_Live only after Create has returned a client, and the
    // assertion stops the test if there is none.
    void SetUp() override
    {
        ThreadedWorkerTest::SetUp();
        client = Create(0);
        ASSERT_NE(client, nullptr);
        device = WorkerTestDevice::s_Live;
    }
    void TearDown() override
    {
        Destroy(client);
        ThreadedWorkerTest::TearDown();
    }

    // A list of SetLODFade and SetWorldMatrix, their values patched from the
    // float and matrix properties (or from the direct values given).
    ThreadedDisplayList* RecordPatchedList(const float* directFloat = nullptr)
    {
        // The list must be built between BeginRecording and EndRecording, with its patches added
        // before the end. The caller owns one reference to the result and has to release it.
        EXPECT_TRUE(client->BeginRecording());
        CommandStreamBuffer& recording = client->GetCurrentQueue();
        client->SetLODFade(0.5f);
        // The value just written is the last thing in the stream, so its offset is the size less
        // its own length. Here the command takes 4 bytes and the float 4, giving 8 - 4 = 4; the
        // matrix, 64 bytes behind another 4-byte command, ends at 76 and starts at 12.
        const uint32_t floatOffset = client->GetCurrentQueue().GetCurrentSize() - 4;
        client->SetWorldMatrix(TestMatrix(1));
        const uint32_t matrixOffset = recording.GetCurrentSize() - 64;
        PatchSet& patches = client->GetCurrentContext().patches;
        patches.Add(PatchSet::kFloat, {kFloatName, directFloat, floatOffset});
        patches.Add(PatchSet::kMatrix, {kMatrixName, nullptr, matrixOffset});
        GfxDisplayList* list = nullptr;
        EXPECT_TRUE(client->EndRecording(&list, nullptr));
        return static_cast<ThreadedDisplayList*>(list);
    }

    GfxDeviceClient* client = nullptr;
    WorkerTestDevice* device = nullptr;
};

TEST_F(DisplayLists, MissingPropertiesTakeDefaultsAndDirectValuesWin)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    Shadron::PropertySheet props;
    props.SetFloat(kFloatName, 0.25f);
    props.SetMatrix(kMatrixName, TestMatrix(7));
    const float direct = 0.75f;
    struct Case
    {
        const char* name;
        const float* direct;
        const Shadron::PropertySheet* props;
        std::string fade;
        Matrix4x4f world;
    };
    // The recorded values, 0.5 and TestMatrix(1), are expected in no case, since a patched value
    // replaces them even when no property sheet is given. The direct value covers the float alone,
    // so the matrix of the third case still comes from the properties.
    const Case cases[] = {
        {"absent", nullptr, nullptr, "0", identity},
        {"from properties", nullptr, &props, "0.25", TestMatrix(7)},
        {"direct", &direct, &props, "0.75", TestMatrix(7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThreadedDisplayList* list = RecordPatchedList(c.direct);
        // Drops the calls made while EndRecording played the list, leaving those of the explicit
        // play.
        device->ClearCalls();
        list->Play(c.props);
        EXPECT_EQ(Strings(device->GetCalls()),
                  (std::vector<std::string>{"SetLODFade(" + c.fade + ")",
                                            "SetWorldMatrix(" + MatrixText(c.world) + ")"}));
        list->Release(kMemGfxThread);
    }
}

TEST_F(DisplayLists, PlayingBringsTheClientsCachedFogAlong)
{
    GfxFogParams fog;
    fog.mode = 1;
    fog.start = 2;
    fog.end = 9;

    // The last fog call disabled fog: every play disables the cached fog.
    client->BeginRecording();
    client->EnableFog(fog);
    client->DisableFog();
    GfxDisplayList* disabling = nullptr;
    ASSERT_TRUE(client->EndRecording(&disabling, nullptr));
    for (int play = 0; play < 2; ++play)
    {
        // Fog is turned on again before each play, so a mode of 0 afterwards can only come from
        // the list.
        client->EnableFog(fog);
        disabling->Play(nullptr);
        EXPECT_EQ(client->GetFogParams().mode, 0);
    }
    disabling->Release(kMemGfxThread);

    // The fog start comes from a property: the cached record gets its value.
    client->BeginRecording();
    client->EnableFog(fog);
    const int32_t fogOffset = client->GetCurrentContext().fogParamsOffset;
    // A negative offset would mean that no enabled fog was recorded, and it would wrap to a huge
    // value in the cast to uint32_t below.
    ASSERT_GE(fogOffset, 0);
    // The fog record's offset plus the member's offset inside it aims the patch at start alone, so
    // mode and end keep their recorded 1 and 9.
    client->GetCurrentContext().patches.Add(
        PatchSet::kFloat,
        {kFogStartName, nullptr, uint32_t(fogOffset) + uint32_t(offsetof(GfxFogParams, start))});
    GfxDisplayList* enabling = nullptr;
    ASSERT_TRUE(client->EndRecording(&enabling, nullptr));
    // Clears the cached fog that recording left behind, so the values checked below must come from
    // the play.
    client->DisableFog();
    Shadron::PropertySheet props;
    props.SetFloat(kFogStartName, 4.5f);
    device->ClearCalls();
    enabling->Play(&props);
    EXPECT_EQ(client->GetFogParams().mode, 1);
    EXPECT_EQ(client->GetFogParams().start, 4.5f);
    EXPECT_EQ(client->GetFogParams().end, 9.0f);
    // Bringing the cached fog up to date adds no second device call.
    ASSERT_EQ(device->GetCalls().size(), 1u);
    EXPECT_NE(std::string(device->GetCalls()[0].c_str()).find("start 4.5"), std::string::npos);
    enabling->Release(kMemGfxThread);
}

TEST_F(DisplayLists, AListWithoutFogOrProgramsChangesOnlyTheStencilBits)
{
    client->BeginRecording();
    client->SetViewport({1, 2, 3, 4});
    client->SetStencilRefBits(6);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));

    // All this state is set after the recording, with values that differ from anything the list
    // holds. Only the stencil bits were recorded, so they go from 1 to 6 while the fog and the
    // active vertex stage stay.
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 0.5f;
    client->EnableFog(fog);
    client->SetStencilRefBits(1);
    client->GetCurrentContext().stageActive[kShaderVertex] = true;
    list->Play(nullptr);
    EXPECT_EQ(client->GetStencilRefBits(), 6);
    EXPECT_EQ(client->GetFogParams().mode, 2);
    EXPECT_EQ(client->GetFogParams().density, 0.5f);
    EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
    list->Release(kMemGfxThread);
}

TEST_F(DisplayLists, NestedListsReturnToTheListThatCalledThem)
{
    client->BeginRecording();
    client->SetViewport({2, 2, 2, 2});
    GfxDisplayList* inner = nullptr;
    ASSERT_TRUE(client->EndRecording(&inner, nullptr));

    client->BeginRecording();
    client->SetViewport({1, 1, 1, 1});
    // While the client records, playing a list puts a call to it into the recording, so its
    // viewport comes out between those of the outer list.
    inner->Play(nullptr);
    client->SetViewport({3, 3, 3, 3});
    device->ClearCalls();
    GfxDisplayList* outer = nullptr;
    ASSERT_TRUE(client->EndRecording(&outer, nullptr));
    EXPECT_EQ(Strings(device->GetCalls()),
              (std::vector<std::string>{"SetViewport({1, 1, 1, 1})", "SetViewport({2, 2, 2, 2})",
                                        "SetViewport({3, 3, 3, 3})"}));
    GfxDeviceWorker* worker = client->GetWorker();
    EXPECT_EQ(worker->GetDepth(), 0);
    // Depth 0 and the main queue as current stream show that each nested call restored the stream
    // it interrupted.
    EXPECT_EQ(worker->GetCurrentStream(), &client->GetMainQueue());
    // The outer list holds the inner one; each replay took and gave back its own.
    EXPECT_EQ(inner->GetRefCount(), 2);
    EXPECT_EQ(outer->GetRefCount(), 1);
    device->ClearCalls();
    outer->Play(nullptr);
    outer->Play(nullptr);
    // Two plays of three viewports each.
    EXPECT_EQ(device->GetCalls().size(), 6u);
    EXPECT_EQ(inner->GetRefCount(), 2);
    // The last reference to the outer list goes, and with it the one it held on the inner list,
    // whose count falls from 2 to 1.
    outer->Release(kMemGfxThread);
    EXPECT_EQ(inner->GetRefCount(), 1);
    inner->Release(kMemGfxThread);
}

TEST_F(DisplayLists, ARecordingWithAnUploadPlaysOnceAndGivesNoList)
{
    client->BeginRecording();
    // A 2 by 2 RGBA32 image takes 2 * 2 * 4 = 16 bytes; those not listed are zero.
    const uint8_t pixels[16] = {1, 2, 3, 4};
    client->UploadTexture2D(12, kTexDim2D, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    device->ClearCalls();
    // Starts as a non-null dummy, so the null check below proves that EndRecording wrote the
    // pointer even though it returned false.
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(uintptr_t(1));
    EXPECT_FALSE(client->EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(device->GetCalls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(std::string(device->GetCalls()[0].c_str()).rfind("UploadTexture2D(12,", 0), 0u);
    EXPECT_FALSE(client->IsRecording());
}

TEST_F(DisplayLists, AFifthNestedListIsReportedAndSkipped)
{
    // Five lists, each calling the next; the last one clears the scissor.
    ThreadedDisplayList* lists[5] = {};
    DisplayListContext context;
    CommandStreamBuffer data(CommandStreamBuffer::kModeGrowable, 0);
    // Built from the last list to the first, because each call command needs the address of the
    // list it calls.
    for (int i = 4; i >= 0; --i)
    {
        data.ResetGrowable();
        if (i == 4)
            ThreadedCommandWriter(data, kGfxCmdDisableScissor).End();
        else
        {
            ThreadedCommandWriter call(data, kGfxCmdDisplayListCall);
            call.Pointer(lists[i + 1]);
            call.End();
        }
        ThreadedCommandWriter(data, kGfxCmdDisplayListEnd).End();
        lists[i] = TAVIX_NEW(ThreadedDisplayList, kMemGfxThread)(*client, data.GetBuffer(),
                                                                 data.GetCurrentSize(), context);
    }
    device->ClearCalls();
    // The expected error is registered before the call that logs it. Lists 0 to 3 fill the four
    // allowed levels and list 4 is skipped; as it alone holds a device command, the log stays
    // empty.
    TestLog::ExpectError("Gfx display list skipped: more than 4 nested");
    client->GetWorker()->CallDisplayListImmediate(lists[0]);
    EXPECT_TRUE(device->GetCalls().empty());
    EXPECT_EQ(client->GetWorker()->GetDepth(), 0);
    for (ThreadedDisplayList* list : lists)
    {
        // The calls were written as raw pointers with an empty context, so no list holds a
        // reference on the next, and the skipped call must not change a count either.
        EXPECT_EQ(list->GetRefCount(), 1);
        list->Release(kMemGfxThread);
    }
}

using DisplayListStream = ClientStream;

TEST_F(DisplayListStream, AListWithoutPatchesSendsOnlyItsCall)
{
    client.BeginRecording();
    client.SetViewport({1, 2, 3, 4});
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, nullptr));
    list->Play(nullptr);
    // Two calls are expected from a single Play, the first being the one EndRecording sent.
    for (int play = 0; play < 2; ++play)
    {
        EXPECT_EQ(Next(), kGfxCmdDisplayListCall);
        EXPECT_EQ(reader.Field(), Pack(list));
    }
    ExpectNothingMore();
    // Nobody replays: the two calls' references are dropped here.
    EXPECT_EQ(list->GetRefCount(), 3);
    list->Release(kMemGfxThread);
    list->Release(kMemGfxThread);
    list->Release(kMemGfxThread);
}

TEST_F(DisplayListStream, PatchValuesFollowTheCallKindByKind)
{
    client.BeginRecording();
    client.SetLODFade(0.5f);
    client.SetWorldMatrix(TestMatrix(1));
    PatchSet& patches = client.GetCurrentContext().patches;
    // Added matrix first on purpose: the values are sent by kind, not in the order of adding, so
    // the float still leads. With no property sheet they are the defaults, zero and identity.
    patches.Add(PatchSet::kMatrix, {kMatrixName, nullptr, 12});
    patches.Add(PatchSet::kFloat, {kFloatName, nullptr, 4});
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list, nullptr));
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(Next(), kGfxCmdDisplayListCall);
    EXPECT_EQ(reader.Field(), Pack(list));
    const uint8_t* value = reader.Raw(4, 1);
    EXPECT_EQ(ByteString(value, value + 4), Pack(0.0f));  // the float first
    value = reader.Raw(64, 1);
    EXPECT_EQ(ByteString(value, value + 64), Pack(identity));
    ExpectNothingMore();
    // One reference is the caller's and the other belongs to the call sent by EndRecording, which
    // is never replayed.
    list->Release(kMemGfxThread);
    list->Release(kMemGfxThread);
}

// The threaded dynamic vertex buffer.

TEST_F(DisplayListStream, ChunksAreSentAsTheirCommitsSay)
{
    auto& vbo = static_cast<ThreadedDynamicVBO&>(client.GetDynamicVBO());
    void* vertices = nullptr;
    // A marker value: reserving zero indices must leave the caller's pointer untouched.
    void* indices = reinterpret_cast<void*>(uintptr_t(0x10));

    // No indices: drawable, vertices only.
    ASSERT_TRUE(vbo.ReserveChunk(20, 100, 0, kPrimitiveTriangles, &vertices, &indices));
    EXPECT_EQ(indices, reinterpret_cast<void*>(uintptr_t(0x10)));
    for (int i = 0; i < 200; ++i)
        static_cast<uint8_t*>(vertices)[i] = uint8_t(i);
    // Of the 100 vertices reserved only 10 are committed, so 10 * 20 = 200 bytes are sent rather
    // than 2000.
    vbo.CommitChunk(10, 0);
    EXPECT_TRUE(vbo.IsDrawable());
    EXPECT_EQ(Next(), kGfxCmdDynamicVBOChunk);
    EXPECT_EQ(reader.Field(), Pack(DynamicVBOChunkPayload{20, 10, 0, kPrimitiveTriangles}));
    ByteString sent(200);
    // The vertex bytes follow the payload as a chunked block, which has to be read with the size,
    // alignment and chunk size it was written with.
    client.GetMainQueue().ReadChunkedBlock(sent.data(), 200, 4, kThreadedChunkSize);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(sent[i], uint8_t(i));
    ChannelAssigns channels;
    vbo.DrawCommittedChunk(&channels, nullptr);
    EXPECT_EQ(Next(), kGfxCmdDynamicVBODraw);
    // Consumes the draw's payload, so that the check for an empty stream at the end also covers
    // the two undrawable chunks.
    reader.Field();

    // No vertices: nothing sent, and the draw does nothing.
    ASSERT_TRUE(vbo.ReserveChunk(20, 4, 6, kPrimitiveTriangles, &vertices, &indices));
    vbo.CommitChunk(0, 6);
    EXPECT_FALSE(vbo.IsDrawable());
    vbo.DrawCommittedChunk(&channels, nullptr);

    // Indices reserved but none used: not drawable, nothing sent.
    ASSERT_TRUE(vbo.ReserveChunk(20, 4, 6, kPrimitiveTriangles, &vertices, &indices));
    vbo.CommitChunk(4, 0);
    EXPECT_FALSE(vbo.IsDrawable());
    vbo.DrawCommittedChunk(&channels, nullptr);
    ExpectNothingMore();
}

using ThreadedDynamicBuffer = ThreadedWorkerTest;

// The same chunks drawn by a client that owns the device on this thread and
// by a threaded one: the device's buffer sees the same.
TEST_F(ThreadedDynamicBuffer, TheWorkerRepeatsTheChunksOnTheRealBuffer)
{
    // The lambda returns void because ASSERT_TRUE needs that; a failed assertion leaves only the
    // lambda, not the test.
    auto script = [](GfxDeviceClient& client)
    {
        DynamicVBO& vbo = client.GetDynamicVBO();
        VertexChannelsLayout layout;
        // Three floats make a 12-byte vertex, hence 36 bytes for the three vertices below and 48
        // for the four of the second chunk.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(vbo.ReserveChunk(12, 3, 3, kPrimitiveTriangles, &vertices, &indices));
        std::memset(vertices, 0, 36);
        const uint16_t triangle[3] = {0, 1, 2};
        std::memcpy(indices, triangle, sizeof(triangle));
        vbo.CommitChunk(3, 3);
        vbo.DrawCommittedChunk(&channels, declaration);
        // With no indices reserved, the index pointer may be null.
        ASSERT_TRUE(vbo.ReserveChunk(12, 4, 0, kPrimitiveTriangles, &vertices, nullptr));
        std::memset(vertices, 0, 48);
        vbo.CommitChunk(4, 0);
        vbo.DrawCommittedChunk(&channels, declaration);
    };
    GfxDeviceClient* direct = Create(0);
    ASSERT_NE(direct, nullptr);
    script(*direct);
    Destroy(direct);
    // Kept as a copy, since the threaded run below reads Saved() again for its own calls.
    const RecordingGfxDevice::CallList expected = Saved();
    // Without this, two empty logs would compare equal and the test would prove nothing.
    ASSERT_FALSE(expected.empty());

    GfxDeviceClient* threaded = Create(kGfxCreateThreaded);
    ASSERT_NE(threaded, nullptr);
    script(*threaded);
    Destroy(threaded);
    EXPECT_EQ(Joined(Forwarded(Saved())), Joined(Forwarded(expected)));
}
}  // namespace
