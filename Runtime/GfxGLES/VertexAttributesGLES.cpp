/*
 * Walks the shader inputs named by the channel assignment's target map and finds, for each fed
 * one, a mesh channel, then its stream, then a buffer, stride and offset. The input number also
 * decides the attribute location and how values are converted. Inputs that pass the checks are
 * sent through GLCalls and recorded in a bit mask, and the final call uses that mask to disable
 * the rest.
 */
#include "Runtime/GfxGLES/VertexAttributesGLES.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/GLCalls.h"

void BindVertexAttributesGLES(GLCalls& gl, GfxDevice& device, const ChannelAssigns& channels,
                              const VertexChannelsLayout& layout, const VertexStreamSource* streams,
                              int streamCount, uint32_t defaultStreamVertexCount)
{
    const int maxAttributes = std::min<int>(gl.Caps().gles.maxVertexAttribs, kGLMaxVertexAttribs);
    uint32_t bound = 1;  // attribute 0 is never disabled
    const uint32_t targets = channels.GetTargetMap();
    for (int input = 0; input < kVertexInputCount && (targets >> input) != 0; ++input)
    {
        if ((targets & (1u << input)) == 0)
            continue;
        int meshChannel = channels.GetSourceForTarget(input);
        if (meshChannel >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = layout.channels[meshChannel];
        // A dimension of 0 means the mesh has no such channel; the other two tests keep malformed
        // layouts away from GL.
        if (info.dimension == 0 || info.dimension > 4 || info.format > kChannelFormatUInt32)
            continue;

        VertexBuffer* buffer = nullptr;
        uint32_t stride = 0;
        uintptr_t offset = info.offset;
        if (info.stream > streamCount ||
            (info.stream == streamCount && defaultStreamVertexCount == 0))
            continue;
        if (info.stream == streamCount)
        {
            bool normalLike =
                meshChannel == kShaderChannelNormal || meshChannel == kShaderChannelTangent;
            buffer = device.GetDefaultVertexStream(normalLike ? 1 : 0, defaultStreamVertexCount);
            stride = 8;
        }
        else
        {
            buffer = streams[info.stream].buffer;
            stride = streams[info.stream].stride;
            offset += streams[info.stream].offset;
        }
        if (buffer == nullptr)
            continue;

        // A colour-format channel is sent as four components whatever its dimension says.
        int components = info.format == kChannelFormatColor ? 4 : info.dimension;
        int location = input;
        int kind = kGLAttribFloat;
        if (input == kVertexInputColor)
            kind = kGLAttribNormalized;
        else if (input == kVertexInputTexCoord)
        {
            PrintfConsole("Warning: unspecified texcoord bound\n");
            continue;
        }
        else if (input >= kVertexInputGeneric0)
        {
            location = input - kVertexInputGeneric0;
            kind = kGLAttribNormalized;
        }
        else if (input >= kVertexInputTexCoord0)
            location = input - 1;
        // Comes after the choice by input, so integer data overrides the normalized or float kind
        // picked above.
        if (info.format == kChannelFormatUInt32)
            kind = kGLAttribInteger;
        // Checked before the shift below, which keeps the bit inside the mask. With 16 attributes,
        // location 15 is the last one accepted.
        if (location >= maxAttributes)
        {
            PrintfConsole("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        uint32_t glBuffer = static_cast<VertexBufferGLES*>(buffer)->GetGLBuffer();
        gl.SetVertexAttrib(location, glBuffer, kind, components, info.format, int(stride), offset);
        // Set only for an attribute really pointed at a buffer; a skipped input leaves its bit
        // clear and is disabled below.
        bound |= 1u << location;
    }
    gl.DisableVertexAttribsExcept(bound, maxAttributes);
}
