#pragma once
// Camera-facing ribbons: the parameters a line or trail renderer keeps and the
// builder that turns n world points into 2n view-space vertices of a triangle
// strip, with width, colour and u following the point index.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"

// One strip vertex: view-space position, colour and first texture coordinate
// (channel mask 13), 24 bytes.
struct LineStripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LineStripVertex) == 24, "strip vertices are 24 bytes");

// Box that a build widens, minimum and maximum.
struct LineBounds
{
    Vector3f min, max;
};

struct LineParameters
{
    LineParameters() { viewMatrix.SetIdentity(); }

    // Set by the caller before each build.
    LineStripVertex* output = nullptr;
    LineBounds* bounds = nullptr;
    // Five colours from head to tail; null takes the two colours below.
    const ColorRGBA32* colorTable = nullptr;
    ColorRGBA32 startColor{0, 0, 0, 0};
    ColorRGBA32 endColor{0, 0, 0, 0};
    // World-to-camera matrix of the camera being rendered.
    Matrix4x4f viewMatrix;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

// Channel mask of strip vertices: position, colour, first texture coordinate.
constexpr uint32_t kLineStripChannelMask = 13;
// Callers keep the point array on the stack while n * 12 + 15 bytes stay at
// or below this.
constexpr int kLineStackPointBytes = 1999;
constexpr int kLineStackPointCount = (kLineStackPointBytes - 15) / 12;

// Writes 2n vertices at params.output (n >= 2) and widens *params.bounds by
// the points.
void BuildLineStrip(const LineParameters& params, const Vector3f* points, int n);

// The colour between table[position >> 16] and the next entry, with the top
// eight bits of the 16-bit fraction as weight.
ColorRGBA32 InterpolatePackedColor(const ColorRGBA32* table, uint32_t position);
