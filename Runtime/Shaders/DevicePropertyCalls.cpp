// The device's calls into property sheets and texture slots
// (ShaderPropertyCalls.h), installed at start-up.

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ShaderPropertyCalls.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertyLookup.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Overwrites count entries without looking at them, so the array must not hold live slots. Each
// entry gets its own allocation, to be given back through DestroyDeviceTextureSlots.
void MakeDeviceTextureSlots(Shadron::TexEnv** slots, int count)
{
    for (int i = 0; i < count; ++i)
        slots[i] = TAVIX_NEW(Shadron::TexEnv, kMemShader)();
}

// Last first, as an array's elements are destroyed.
void DestroyDeviceTextureSlots(Shadron::TexEnv** slots, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        // The label must stay the one MakeDeviceTextureSlots allocated with. The entry is nulled
        // afterwards so that the array keeps no pointer to a freed slot.
        TAVIX_DELETE(slots[i], kMemShader);
        slots[i] = nullptr;
    }
}

// The constant exists for its initialiser: the comma operator runs Install, drops its result and
// yields true. The table is filled by position, so the entries must keep the order in which
// ShaderPropertyCalls.h declares them. No static initialiser of another source file may count on
// the table, since the order between files is not fixed.
[[maybe_unused]] const bool s_ShaderPropertyCallsInstalled =
    (g_ShaderPropertyCalls.Install(
         "TavixShaders",
         {&Shadron::FindFloatProperty, &Shadron::FindVectorProperty, &Shadron::FindMatrixProperty,
          &Shadron::FindBufferProperty, &Shadron::FindTexEnvProperty,
          &Shadron::FindPropertyValueForBinding,
          [](Shadron::TexEnv& slot, TextureBinding& binding) { slot.GetTextureBinding(binding); },
          [](const Shadron::TexEnv& slot) { return slot.dimension; },
          [](const Shadron::TexEnv& slot) { return slot.ScaleOffset(); },
          [](const ShaderGlobalState* state) -> const Shadron::PropertySheet*
          { return state != nullptr ? &state->globalProperties : nullptr; },
          [](const Shadron::PropertySheet& sheet, int name) { return sheet.FindFloat(name); },
          [](const Shadron::PropertySheet& sheet, int name) { return sheet.FindVector(name); },
          [](const Shadron::PropertySheet& sheet, int name) { return sheet.FindMatrix(name); },
          [](const Shadron::PropertySheet& sheet, int name) { return sheet.FindBuffer(name); },
          &MakeDeviceTextureSlots, &DestroyDeviceTextureSlots,
          [](const Shadron::SubProgram& subProgram) { return subProgram.gpuProgram; }}),
     true);
}  // namespace
