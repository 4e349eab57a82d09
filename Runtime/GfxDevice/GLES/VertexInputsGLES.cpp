/*
 * Turns a table of shader inputs and mesh channels into GL vertex attribute bindings for a draw.
 * Each used input is followed through its mesh channel to a stream, which supplies the buffer,
 * stride and offset, and is then mapped to an attribute location. Inputs that cannot be bound are
 * skipped, and a final pass disables the locations nobody claimed, so no binding from an earlier
 * draw stays enabled there.
 */
#include "Runtime/GfxDevice/GLES/VertexInputsGLES.h"

#include <algorithm>

#include "Runtime/GfxDevice/GLES/DrawBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GLCalls.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
constexpr int kInputColor = 1;
constexpr int kInputUnsetTexCoord = 3;
constexpr int kInputTexCoord0 = 4;
constexpr int kInputGeneric0 = 12;
}  // namespace

const VertexInputsGLES& DefaultVertexInputsGLES()
{
    // Built once, on the first call, and shared from then on.
    static const VertexInputsGLES inputs = []
    {
        VertexInputsGLES made;
        made.Assign(0, kShaderChannelVertex);
        made.Assign(kInputColor, kShaderChannelColor);
        made.Assign(2, kShaderChannelNormal);
        for (int set = 0; set < 4; ++set)
            made.Assign(kInputTexCoord0 + set, kShaderChannelTexCoord0 + set);
        return made;
    }();
    return inputs;
}

void BindVertexAttributesGLES(GLCalls& gl, GfxDevice& device, const VertexInputsGLES& inputs,
                              const VertexChannelsLayout& layout, const VertexStreamSource* streams,
                              int streamCount, uint32_t defaultStreamVertexCount)
{
    const int maxAttributes = std::min<int>(gl.Caps().gles.maxVertexAttribs, kGLMaxVertexAttribs);
    uint32_t bound = 1;  // attribute 0 is never disabled
    // The shift ends the loop after the highest used input.
    for (int input = 0; input < VertexInputsGLES::kInputCount && (inputs.mask >> input) != 0;
         ++input)
    {
        if ((inputs.mask & (1u << input)) == 0)
            continue;
        int meshChannel = inputs.channel[input];
        if (meshChannel >= kShaderChannelCount)
            continue;
        const ChannelInfo& info = layout.channels[meshChannel];
        if (info.dimension == 0 || info.dimension > 4 || info.format > kChannelFormatUInt32)
            continue;

        VertexBuffer* buffer = nullptr;
        uint32_t stride = 0;
        uintptr_t offset = info.offset;
        // Has to precede the lookup in streams, which has only streamCount entries.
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

        // A colour is packed, so it is always read as four components, whatever its dimension
        // says.
        int components = info.format == kChannelFormatColor ? 4 : info.dimension;
        // Input 3 has no location, so texture coordinates 4-11 move down to locations 3-10, while
        // generic inputs 12-27 start again at 0-15. Input 15 therefore shares location 3 with
        // input 4, and being later in the loop it is set last.
        int location = input;
        int kind = kGLAttribFloat;
        if (input == kInputColor)
            kind = kGLAttribNormalized;
        else if (input == kInputUnsetTexCoord)
        {
            PrintfConsole("Warning: unspecified texcoord bound\n");
            continue;
        }
        else if (input >= kInputGeneric0)
        {
            location = input - kInputGeneric0;
            kind = kGLAttribNormalized;
        }
        else if (input >= kInputTexCoord0)
            location = input - 1;
        // Comes after the choice by input because it overrides it: integer data stays integer even
        // for a colour or generic input.
        if (info.format == kChannelFormatUInt32)
            kind = kGLAttribInteger;
        if (location >= maxAttributes)
        {
            PrintfConsole("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        uint32_t glBuffer = static_cast<VertexBufferGLES*>(buffer)->GetGLBuffer();
        gl.SetVertexAttrib(location, glBuffer, kind, components, info.format, int(stride), offset);
        // Marked only after a successful bind, so a location whose inputs were all skipped gets
        // disabled below.
        bound |= 1u << location;
    }
    for (int location = 1; location < maxAttributes; ++location)
        if ((bound & (1u << location)) == 0)
            gl.DisableVertexAttrib(location);
}
