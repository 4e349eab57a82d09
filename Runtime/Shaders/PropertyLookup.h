#pragma once
// Where program binding finds a property's value, in this order: the device's
// built-in values, the sheet drawn with, the global sheet, a default. Every
// lookup reports where the value came from. Either sheet may be null.

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertyCalls.h"  // PropertySource

struct ShaderGlobalState;

namespace Shadron
{
class PropertySheet;
class TexEnv;

float FindFloatProperty(const PropertySheet* sheet, const PropertySheet* globalSheet, int name,
                        int& source);
Vector4f FindVectorProperty(const PropertySheet* sheet, const PropertySheet* globalSheet, int name,
                            int& source);
Matrix4x4f FindMatrixProperty(const PropertySheet* sheet, const PropertySheet* globalSheet,
                              int name, int& source);
ComputeBufferID FindBufferProperty(const PropertySheet* sheet, const PropertySheet* globalSheet,
                                   int name, int& source);
// The slot to bind for a texture property of the given dimension (kTexDimAny
// takes every kind): a slot fits when it holds a texture of that dimension.
// A sheet slot that does not fit tries its fallback texture name next; when
// nothing fits, the default slot of the dimension is answered.
TexEnv& FindTexEnvProperty(const PropertySheet* sheet, const PropertySheet* globalSheet, int name,
                           int dimension, int& source);
// The dimension of the property's slot (built-in, sheet, then global sheet);
// -1 when there is none.
int GetTexturePropertyDimension(const PropertySheet* sheet, const PropertySheet* globalSheet,
                                int name);
// The texture slot that a fixed-function texture stage binds.
TexEnv& FindPropertyValueForBinding(int name, const PropertySheet* sheet,
                                    const ShaderGlobalState* globalState);

// The default slot of a dimension code 0 to 5.
TexEnv& GetDefaultTexEnv(int dimension);

// The shader system's one-time set-up with graphics: the default slots and the
// global maximum level of detail. CleanupOnce undoes it.
void InitializeOnce();
void CleanupOnce();
int GetGlobalMaximumLOD();
}  // namespace Shadron
