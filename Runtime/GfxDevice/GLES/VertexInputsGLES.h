#pragma once
// Which mesh channel feeds each shader input of a draw, and the binding of
// the vertex attributes from a channel layout and its streams.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GLCalls;
class GfxDevice;

// Shader inputs: 0 position, 1 colour, 2 normal, 3 a texture coordinate
// without a set, 4-11 texture coordinates 0-7, 12-27 generic attributes 0-15.
struct VertexInputsGLES
{
    enum
    {
        kInputCount = 28
    };
    uint32_t mask = 0;
    uint8_t channel[kInputCount] = {};

    void Assign(int input, int meshChannel)
    {
        mask |= 1u << input;
        channel[input] = uint8_t(meshChannel);
    }
};


// Each mesh channel feeding its own input: position, colour, normal and the
// four texture coordinate sets.
const VertexInputsGLES& DefaultVertexInputsGLES();

// Points the attributes of the used inputs at the streams and disables every
// other attribute but 0. A channel in the stream just past the given ones is
// one the mesh lacks: with a vertex count it reads the device's constant
// default stream, without one it is skipped.
void BindVertexAttributesGLES(GLCalls& gl, GfxDevice& device, const VertexInputsGLES& inputs,
                              const VertexChannelsLayout& layout, const VertexStreamSource* streams,
                              int streamCount, uint32_t defaultStreamVertexCount);
