#pragma once
// TavixEngine.LayerMask: a 32-bit set of layers, and the lookups between a
// layer's index and its name.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ManagedClass.h"

namespace TavixEngine
{
#define LAYER_MASK_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, m_Mask, kScriptingFieldPrivate)                                              \
    X(Methods, NameToLayer, LayerToName, GetMask, get_value, set_value)                            \
    X(MethodAs, "op_Implicit", static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit))       \
    X(MethodAs, "op_Implicit", static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit))

struct LayerMask
{
    TAVIX_MANAGED_STRUCT(LayerMask)

    // The index (0 to 31) of the layer of exactly that name; -1 when none has it.
    static int32_t NameToLayer(System::String* layerName);
    // The layer's name; empty for an unnamed layer, and empty with an error
    // logged outside 0 to 31.
    static System::String* LayerToName(int32_t layer);
    // The layers of the names (a name no layer has adds nothing); a null
    // array raises System.NullReferenceException.
    static int32_t GetMask(System::ArrayOf<System::String*>* layerNames);

    int32_t get_value() const { return m_Mask; }
    void set_value(int32_t value) { m_Mask = value; }
    static int32_t op_Implicit(LayerMask mask) { return mask.m_Mask; }
    static LayerMask op_Implicit(int32_t mask) { return LayerMask{mask}; }

    TAVIX_MANAGED_MEMBERS(LAYER_MASK_MEMBERS)
};

namespace LayerMaskInternalCalls
{
int32_t NameToLayer(System::String* layerName);
System::String* LayerToName(int32_t layer);
}  // namespace LayerMaskInternalCalls
}  // namespace TavixEngine
