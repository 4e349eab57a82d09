#pragma once
// The binding of a draw's vertex attributes from its channel assignment, its
// channel layout and its streams.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns;
class GLCalls;
class GfxDevice;

// Points the attributes of the fed inputs at the streams and disables every
// other attribute but 0. A channel in the stream just past the given ones is
// one the mesh lacks: with a vertex count it reads the device's constant
// default stream, without one it is skipped.
void BindVertexAttributesGLES(GLCalls& gl, GfxDevice& device, const ChannelAssigns& channels,
                              const VertexChannelsLayout& layout, const VertexStreamSource* streams,
                              int streamCount, uint32_t defaultStreamVertexCount);
