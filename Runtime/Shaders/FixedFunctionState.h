#pragma once
// The fixed-function parts of a pass's render state handed to the device:
// the alpha reference with the blend block, material colours, colour and
// fog. Values naming shader properties are resolved from the sheets first.

#include "Runtime/Shaders/PassRenderState.h"

struct DeviceBlendState;
struct ShaderGlobalState;
struct ColorRGBA;

namespace Shadron
{
class PropertySheet;

namespace FixedFunctionState
{
float Resolve(const PackedStateValue& value, const PropertySheet* sheet,
              const ShaderGlobalState* globalState);
ColorRGBA Resolve(const PackedStateVector& vector, const PropertySheet* sheet,
                  const ShaderGlobalState* globalState);

void ApplyBlendState(const DeviceBlendState* blendState, const PackedStateValue& alphaTestRef,
                     const PropertySheet* sheet, const ShaderGlobalState* globalState);
void ApplyMaterial(const PackedStateVector& ambient, const PackedStateVector& diffuse,
                   const PackedStateVector& specular, const PackedStateVector& emission,
                   const PackedStateValue& shininess, const PropertySheet* sheet,
                   const ShaderGlobalState* globalState);
void ApplyColor(const PackedStateVector& color, const PropertySheet* sheet,
                const ShaderGlobalState* globalState);
void ApplyFog(int mode, const PackedStateValue& start, const PackedStateValue& end,
              const PackedStateValue& density, const PackedStateVector& color,
              const PropertySheet* sheet, const ShaderGlobalState* globalState);
}  // namespace FixedFunctionState
}  // namespace Shadron
