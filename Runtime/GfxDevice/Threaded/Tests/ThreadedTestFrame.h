#pragma once
// A scripted frame that tests run on a device directly and through the
// threaded client, and the log filters that make the two comparable.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/ComputeDeviceTypes.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/Threaded/Tests/ThreadedTestReader.h"
#include "Runtime/Image/TextureFormat.h"

// Compute bindings with a few entries of each kind, one output an image.
inline ComputeResourceBindings FewComputeBindings()
{
    ComputeResourceBindings bindings;
    bindings.textureCount = 2;
    bindings.textures[0] = {7, 0, kTexDim2D, 4};
    bindings.textures[1] = {8, 3, kTexDim3D, 1};
    bindings.bufferCount = 1;
    bindings.buffers[0] = {5, 2, 6};
    bindings.outputCount = 2;
    bindings.outputs[0] = {9, ComputeResourceBindings::kImageBit | 1u, -1};
    bindings.outputs[1] = {5, 4, 3};
    return bindings;
}

// A frame as a renderer draws it; the back buffers are passed in so that the
// script asks the device nothing it does not forward.
inline void RunFrame(GfxDevice& device, RenderSurfaceHandle backColor,
                     RenderSurfaceHandle backDepth)
{
    device.BeginFrame();
    GfxBlendState blendDesc;
    blendDesc.srcBlend = kBlendSrcAlpha;
    GfxDepthState depthDesc;
    depthDesc.depthWrite = 0;
    GfxRasterState rasterDesc;
    rasterDesc.cullMode = kCullOff;
    GfxStencilState stencilDesc;
    stencilDesc.stencilEnable = 1;
    const DeviceBlendState* blend = device.CreateBlendState(blendDesc);
    const DeviceDepthState* depthState = device.CreateDepthState(depthDesc);
    const DeviceRasterState* raster = device.CreateRasterState(rasterDesc);
    const DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);
    device.SetBlendState(blend, 0.5f);
    device.SetDepthState(depthState);
    device.SetRasterState(raster);
    device.SetStencilState(stencil, 1);

    device.SetViewMatrix(TestMatrix(1));
    device.SetProjectionMatrix(TestMatrix(2));
    device.SetWorldMatrix(TestMatrix(3));
    device.SetViewport({0, 0, 64, 48});
    device.SetScissorRect({4, 4, 32, 16});

    const uint8_t vertices[36] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const uint16_t indices[3] = {0, 1, 2};
    VertexBuffer* vertexBuffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(vertexBuffer, kGfxBufferDynamic, kGfxBufferModeDynamic,
                              sizeof(vertices), vertices, 0);
    IndexBuffer* indexBuffer = device.CreateIndexBuffer();
    device.UpdateIndexBuffer(indexBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                             sizeof(indices), indices, 0);
    void* written = device.BeginVertexBufferWrite(vertexBuffer, 12, 12);
    ASSERT_NE(written, nullptr);
    std::memset(written, 0x7F, 12);
    device.EndVertexBufferWrite(vertexBuffer, 12);
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);

    RenderSurfaceHandle color = device.CreateRenderColorSurface(41, 64, 64, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(41, 64, 64, 1, 2, 1, 0);
    RenderTargetSetup target;
    target.color[0] = color;
    target.depth = depth;
    target.colorCount = 1;
    device.SetRenderTargets(target);
    device.Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);

    const uint8_t pixels[16] = {255, 0, 0, 255};
    device.UploadTexture2D(1234, kTexDim2D, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    device.SetTextureParams(1234, kTexDim2D, TextureSamplingSettings{});
    device.SetTexture(kShaderFragment, 0, 0, 1234, kTexDim2D, 0.0f);
    TextureCombinerDesc stage;
    TextureCombiners* combiners = device.CreateTextureCombiners(1, &stage, nullptr, false, false);
    device.SetTextureCombiners(combiners, nullptr, nullptr);

    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexInputPosition);
    const VertexStreamSource streams[1] = {{vertexBuffer, 12, 0}};
    const DrawBuffersRange ranges[1] = {{kPrimitiveTriangles, 0, 3, 0, 0, 3, 0}};
    device.DrawBuffers(indexBuffer, streams, 1, ranges, 1, declaration, &channels);

    RenderTargetSetup back;
    back.color[0] = backColor;
    back.depth = backDepth;
    back.colorCount = 1;
    device.SetRenderTargets(back);
    device.ImmediateBegin(kPrimitiveTriangles, nullptr);
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateVertex(0, 1, 0);
    device.ImmediateEnd();
    device.DisableScissor();
    device.EndFrame();
    device.PresentFrame();

    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    device.DeleteVertexBuffer(vertexBuffer);
    device.DeleteIndexBuffer(indexBuffer);
    device.DeleteTextureCombiners(combiners);
}

// The log without the questions the client asks the device on its own
// account (the seed it caches, the back buffers it stands in for, the combine
// modes it checks), without the hand-over of the device between threads, and
// without
// PresentFrame, which the client turns into the device's PresentToScreen.
inline RecordingGfxDevice::CallList Forwarded(const RecordingGfxDevice::CallList& calls)
{
    RecordingGfxDevice::CallList kept;
    for (const EngineString& call : calls)
    {
        if (call != "GetCacheKeySeed()" && call != "GetBackBufferColorSurface()" &&
            call != "GetBackBufferDepthSurface()" && call != "PresentFrame()" &&
            call != "ClaimThreadContext()" && call != "ReleaseThreadContext()" &&
            call.rfind("IsCombineModeSupported(", 0) != 0 && call.rfind("OnDeviceCreated(", 0) != 0)
            kept.push_back(call);
    }
    return kept;
}

inline std::string Joined(const RecordingGfxDevice::CallList& calls)
{
    std::string text;
    for (const EngineString& call : calls)
        text.append(call.c_str()).append("\n");
    return text;
}
