/*
 * Turns packed state values, each a literal or a property name, into plain numbers and hands them
 * to the graphics device. The Apply functions share one shape: fetch the device, resolve the
 * inputs against the given sheet and the global one, then choose the Record form or the immediate
 * form by IsRecording. They keep no state of their own between calls.
 */
#include "Runtime/Shaders/FixedFunctionState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

// A recording device takes the resolved values through its Record forms, so
// what it replays is what the sheets held when the call was made.

namespace Shadron
{
namespace FixedFunctionState
{
namespace
{
// A null global state is allowed and gives a null sheet, which goes to the lookup as it is.
const PropertySheet* GlobalSheet(const ShaderGlobalState* globalState)
{
    return globalState != nullptr ? &globalState->globalProperties : nullptr;
}
}  // namespace

float Resolve(const PackedStateValue& value, const PropertySheet* sheet,
              const ShaderGlobalState* globalState)
{
    if (value.IsLiteral())
        return value.GetLiteral();
    // The lookup demands this output, but nothing here reads it.
    int source;
    return FindFloatProperty(sheet, GlobalSheet(globalState), value.GetProperty(), source);
}

ColorRGBA Resolve(const PackedStateVector& vector, const PropertySheet* sheet,
                  const ShaderGlobalState* globalState)
{
    // A property for the whole vector wins, and the four single values are then not looked at.
    // With -1 each component is resolved by itself, so one vector can mix both kinds: three
    // property names for r, g and b beside a literal 1 for alpha.
    if (vector.vectorProperty != -1)
    {
        int source;
        const Vector4f v =
            FindVectorProperty(sheet, GlobalSheet(globalState), vector.vectorProperty, source);
        return ColorRGBA(v.x, v.y, v.z, v.w);
    }
    return ColorRGBA(Resolve(vector.values[0], sheet, globalState),
                     Resolve(vector.values[1], sheet, globalState),
                     Resolve(vector.values[2], sheet, globalState),
                     Resolve(vector.values[3], sheet, globalState));
}

void ApplyBlendState(const DeviceBlendState* blendState, const PackedStateValue& alphaTestRef,
                     const PropertySheet* sheet, const ShaderGlobalState* globalState)
{
    GfxDevice& device = GetGfxDevice();
    // Only the reference depends on the sheets; the blend block is passed on as it came. Both
    // travel in one call, so a changed reference means handing over the block again.
    const float reference = Resolve(alphaTestRef, sheet, globalState);
    if (device.IsRecording())
        device.RecordSetBlendState(blendState, reference);
    else
        device.SetBlendState(blendState, reference);
}

void ApplyMaterial(const PackedStateVector& ambient, const PackedStateVector& diffuse,
                   const PackedStateVector& specular, const PackedStateVector& emission,
                   const PackedStateValue& shininess, const PropertySheet* sheet,
                   const ShaderGlobalState* globalState)
{
    GfxDevice& device = GetGfxDevice();
    const ColorRGBA a = Resolve(ambient, sheet, globalState);
    const ColorRGBA d = Resolve(diffuse, sheet, globalState);
    const ColorRGBA s = Resolve(specular, sheet, globalState);
    const ColorRGBA e = Resolve(emission, sheet, globalState);
    const float shine = Resolve(shininess, sheet, globalState);
    if (device.IsRecording())
        device.RecordSetMaterial(a, d, s, e, shine);
    else
        device.SetMaterial(a, d, s, e, shine);
}

void ApplyColor(const PackedStateVector& color, const PropertySheet* sheet,
                const ShaderGlobalState* globalState)
{
    GfxDevice& device = GetGfxDevice();
    const ColorRGBA value = Resolve(color, sheet, globalState);
    if (device.IsRecording())
        device.RecordSetColor(value);
    else
        device.SetColor(value);
}

void ApplyFog(int mode, const PackedStateValue& start, const PackedStateValue& end,
              const PackedStateValue& density, const PackedStateVector& color,
              const PropertySheet* sheet, const ShaderGlobalState* globalState)
{
    GfxDevice& device = GetGfxDevice();
    GfxFogParams fog;
    fog.mode = mode;
    // Colour, start, end and density are resolved whatever the mode is, so the device gets numbers
    // for all of them and the choice by mode is left to it.
    const ColorRGBA c = Resolve(color, sheet, globalState);
    fog.color[0] = c.r;
    fog.color[1] = c.g;
    fog.color[2] = c.b;
    fog.color[3] = c.a;
    fog.start = Resolve(start, sheet, globalState);
    fog.end = Resolve(end, sheet, globalState);
    fog.density = Resolve(density, sheet, globalState);
    if (device.IsRecording())
        device.RecordEnableFog(fog);
    else
        device.EnableFog(fog);
}
}  // namespace FixedFunctionState
}  // namespace Shadron
