#pragma once
// What the device asks of the property sheets, texture slots and programs of
// the shaders above it: where a program's value comes from (built-ins, the sheet
// drawn with, the global sheet, a default; the source is a
// Shadron::PropertySource), a slot's binding, and a sheet's own values. The
// shaders' library (TavixShaders), which every executable with the device has,
// installs every entry at start-up (Runtime/Shaders/DevicePropertyCalls.cpp).

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GpuProgram;
struct ShaderGlobalState;
namespace Shadron
{
class PropertySheet;
class SubProgram;
class TexEnv;

// Where a looked-up value came from.
enum PropertySource : int
{
    kPropertyFromSheet = 0,
    kPropertyFromGlobalSheet = 1,
    kPropertyFromBuiltin = 2,
    kPropertyNoName = 3,    // the ID is -1
    kPropertyNotFound = 4,  // the default is answered
};
}  // namespace Shadron

struct ShaderPropertyCalls
{
    using Sheet = Shadron::PropertySheet;

    float (*findFloat)(const Sheet* sheet, const Sheet* globalSheet, int name, int& source);
    Vector4f (*findVector)(const Sheet* sheet, const Sheet* globalSheet, int name, int& source);
    Matrix4x4f (*findMatrix)(const Sheet* sheet, const Sheet* globalSheet, int name, int& source);
    ComputeBufferID (*findBuffer)(const Sheet* sheet, const Sheet* globalSheet, int name,
                                  int& source);
    // The slot to bind for a texture property of the dimension.
    Shadron::TexEnv& (*findTexture)(const Sheet* sheet, const Sheet* globalSheet, int name,
                                    int dimension, int& source);
    // The slot that a fixed-function texture stage binds.
    Shadron::TexEnv& (*findStageTexture)(int name, const Sheet* sheet,
                                         const ShaderGlobalState* globalState);
    void (*textureBinding)(Shadron::TexEnv& slot, TextureBinding& binding);
    int (*slotDimension)(const Shadron::TexEnv& slot);
    // The slot's scale times its texture's UV scale (x, y) and its offset (z, w).
    Vector4f (*slotScaleOffset)(const Shadron::TexEnv& slot);
    // The global state's sheet; null for a null state.
    const Sheet* (*globalSheet)(const ShaderGlobalState* globalState);

    // The sheet's own value of a name; null when it has none.
    const float* (*sheetFloat)(const Sheet& sheet, int name);
    const Vector4f* (*sheetVector)(const Sheet& sheet, int name);
    const Matrix4x4f* (*sheetMatrix)(const Sheet& sheet, int name);
    const ComputeBufferID* (*sheetBuffer)(const Sheet& sheet, int name);

    // Makes and destroys the device's built-in texture slots, one a pointer.
    void (*makeTextureSlots)(Shadron::TexEnv** slots, int count);
    void (*destroyTextureSlots)(Shadron::TexEnv** slots, int count);

    // The device's program of a sub-program; null when it has none.
    GpuProgram* (*gpuProgram)(const Shadron::SubProgram& subProgram);
};
extern constinit CallTable<ShaderPropertyCalls> g_ShaderPropertyCalls;
