/*
 * Pairs the value kinds of script fields with engine types and supplies named transfers for those
 * that need one here. The forms for RectOffset and GUIStyle hold a reference, so a transfer run on
 * a temporary form reads from and writes to the original field. FormOf picks such a form or hands
 * back the value itself, which lets one handler template serve the different kinds.
 * FillValueKindHandlers expands the kind table into the two handler tables of a backend. Names and
 * order of the transfer calls are part of the stored layout, so changing them changes generated
 * trees and what a read by name finds.
 */
#pragma once
// The engine value of each script field kind, as the type-tree backends see it:
// a type whose named transfer gives the field's nodes (type tree generation)
// and reads them back by name (type-tree-matched read). Managed values and
// their engine forms have the same bytes, so value fields are used in place.

#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Gradient.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/GameCode/GUIStyleValue.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/ScriptFields/ScriptFieldBackend.h"
#include "Runtime/Serialize/StoredBitField.h"

class Object;
// Only compared as a type in this header, so a declaration is enough. Code that runs
// TransferStyleReference with it needs the full class.
class TypeTreeTransfer;

// A LayerMask: one "m_Bits".
using ScriptLayerMask = StoredBitField;

// A Color32: "rgba" as one hidden 32-bit value (read through TransferColor32).
struct ScriptColor32
{
    // Must stay the only data member: a managed colour is used in place as this struct, so another
    // member would reach into the bytes behind it.
    ColorRGBA32 color;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // The transfer works on a packed local copy. A read changes only rgba, so the colour has
        // to be unpacked from it again afterwards.
        uint32_t rgba = color.AsUInt32();
        transfer.Transfer(rgba, "rgba", kFieldHidden);
        color = ColorRGBA32::FromUInt32(rgba);
    }
};
// Guards the in-place use of managed fields: with any other size, the elements of a managed array
// would no longer line up with these types.
static_assert(sizeof(ScriptLayerMask) == 4 && sizeof(ScriptColor32) == 4);

// A reference held as an instance ID inside a style: "PPtr<Texture2D>" or
// "PPtr<Font>" when generating, read by its "m_FileID" and "m_PathID".
template <class TransferFunction>
void TransferStyleReference(TransferFunction& transfer, int32_t& instanceID, const char* name,
                            const char* typeName)
{
    // The generator must be told the type name, because a PPtr<Object> does not say whether a
    // texture or a font is meant. The branch not taken is never instantiated, so other transfers
    // need no TransferObjectReference.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        transfer.TransferObjectReference(name, typeName, &instanceID, kNoFieldMetaFlags);
    else
    {
        // The style holds a bare instance ID, so a temporary reference stands in for it. Without
        // the copy back after the transfer, the ID that was read would be lost.
        PPtr<Object> reference(instanceID);
        transfer.Transfer(reference, name);
        instanceID = reference.GetInstanceID();
    }
}

// Holds a reference and no data of its own, so a form must not outlive the value it was made from.
struct RectOffsetForm
{
    ::RectOffset& value;

    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.m_Left, "m_Left");
        transfer.Transfer(value.m_Right, "m_Right");
        transfer.Transfer(value.m_Top, "m_Top");
        transfer.Transfer(value.m_Bottom, "m_Bottom");
    }
};

struct GUIStyleStateForm
{
    GUIStyleState& value;

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Here typeName matters only for tree generation; a read goes by the field name alone.
        TransferStyleReference(transfer, value.m_Background, "m_Background", "PPtr<Texture2D>");
        transfer.Transfer(value.m_TextColor, "m_TextColor");
    }
};

struct GUIStyleForm
{
    GUIStyleValue& value;

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Indexed like m_States: i = 4 names "m_OnNormal" and fills m_States[4]. The order must
        // follow that array. A surplus name fails to compile, but a missing one would leave a null
        // pointer at the end.
        static const char* const kStates[GUIStyleValue::kStateCount] = {
            "m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
            "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        static const char* const kOffsets[GUIStyleValue::kOffsetCount] = {
            "m_Border", "m_Margin", "m_Padding", "m_Overflow"};
        GUIStyleValue& s = value;
        transfer.Transfer(s.m_Name, "m_Name");
        // The name can have any length, so the position is aligned again before the first state.
        transfer.Align();
        for (int i = 0; i < GUIStyleValue::kStateCount; ++i)
        {
            // Wraps the element by reference: what is read lands directly in m_States[i], with
            // nothing to copy back.
            GUIStyleStateForm state{s.m_States[i]};
            transfer.Transfer(state, kStates[i]);
        }
        for (int i = 0; i < GUIStyleValue::kOffsetCount; ++i)
        {
            RectOffsetForm offset{s.m_Offsets[i]};
            transfer.Transfer(offset, kOffsets[i]);
        }
        TransferStyleReference(transfer, s.m_Font, "m_Font", "PPtr<Font>");
        transfer.Transfer(s.m_FontSize, "m_FontSize");
        transfer.Transfer(s.m_FontStyle, "m_FontStyle");
        transfer.Transfer(s.m_Alignment, "m_Alignment");
        transfer.Transfer(s.m_WordWrap, "m_WordWrap");
        transfer.Transfer(s.m_RichText, "m_RichText");
        // Ends the run of word wrap and rich text, so that m_TextClipping starts on an aligned
        // position.
        transfer.Align();
        transfer.Transfer(s.m_TextClipping, "m_TextClipping");
        transfer.Transfer(s.m_ImagePosition, "m_ImagePosition");
        // The flag is passed by hand, since kValueNodeMetaFlags is 0 for GUIStyleValue and says
        // nothing about its members.
        transfer.Transfer(s.m_ContentOffset, "m_ContentOffset", kFieldVectorOrColor);
        transfer.Transfer(s.m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(s.m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(s.m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(s.m_StretchHeight, "m_StretchHeight");
        // Aligns after the stretch values, so that whatever follows the style starts on an aligned
        // position.
        transfer.Align();
    }
};

// The named form of a value: itself, or a form around it.
template <class Value>
Value& FormOf(Value& value)
{
    // Serves the types that have their own named transfer. For a non-const RectOffset or
    // GUIStyleValue, the plain overloads below match equally well and win, because C++ then
    // prefers a non-template.
    return value;
}
inline RectOffsetForm FormOf(::RectOffset& value)
{
    return RectOffsetForm{value};
}
// Returned by value, unlike the template's reference, so callers must accept both a temporary and
// an lvalue.
inline GUIStyleForm FormOf(GUIStyleValue& value)
{
    return GUIStyleForm{value};
}

// Vectors, quaternions and float colours mark their node.
template <class Value>
constexpr uint32_t kValueNodeMetaFlags = std::is_same_v<Value, Vector2f> ||
                                                 std::is_same_v<Value, Vector3f> ||
                                                 std::is_same_v<Value, Vector4f> ||
                                                 std::is_same_v<Value, Quaternionf> ||
                                                 std::is_same_v<Value, ColorRGBA>
                                             ? uint32_t(kFieldVectorOrColor)
                                             : 0u;

// The value kinds (every kind but nested runs) with their engine values.
#define TAVIX_SCRIPT_FIELD_VALUE_KINDS(X)                                                          \
    X(kScriptFieldSInt8, int8_t)                                                                   \
    X(kScriptFieldUInt8, uint8_t)                                                                  \
    X(kScriptFieldSInt16, int16_t)                                                                 \
    X(kScriptFieldUInt16, uint16_t)                                                                \
    X(kScriptFieldSInt32, int32_t)                                                                 \
    X(kScriptFieldUInt32, uint32_t)                                                                \
    X(kScriptFieldSInt64, int64_t)                                                                 \
    X(kScriptFieldUInt64, uint64_t)                                                                \
    X(kScriptFieldFloat, float)                                                                    \
    X(kScriptFieldDouble, double)                                                                  \
    X(kScriptFieldString, TempString)                                                              \
    X(kScriptFieldVector3, Vector3f)                                                               \
    X(kScriptFieldVector2, Vector2f)                                                               \
    X(kScriptFieldVector4, Vector4f)                                                               \
    X(kScriptFieldRect, Rectf)                                                                     \
    X(kScriptFieldQuaternion, Quaternionf)                                                         \
    X(kScriptFieldMatrix4x4, Matrix4x4f)                                                           \
    X(kScriptFieldBounds, AABB)                                                                    \
    X(kScriptFieldColor, ColorRGBA)                                                                \
    X(kScriptFieldColor32, ScriptColor32)                                                          \
    X(kScriptFieldLayerMask, ScriptLayerMask)                                                      \
    X(kScriptFieldAnimationCurve, AnimationCurve)                                                  \
    X(kScriptFieldGradient, Gradient)                                                              \
    X(kScriptFieldRectOffset, ::RectOffset)                                                        \
    X(kScriptFieldGUIStyle, GUIStyleValue)                                                         \
    X(kScriptFieldObjectReference, PPtr<Object>)

// Fills a backend's single-field and array-element handlers of every value
// kind from Handlers<Value>::Field and Handlers<Value>::Array.
template <template <class> class Handlers>
constexpr void FillValueKindHandlers(ScriptFieldBackend& backend)
{
// One row gives two assignments: the kScriptFieldFloat row sets fieldHandlers[kScriptFieldFloat]
// to Handlers<float>::Field and the same arrayHandlers entry to Handlers<float>::Array.
#define TAVIX_FILL_VALUE_KIND(kind, Value)                                                         \
    backend.fieldHandlers[kind] = &Handlers<Value>::Field;                                         \
    backend.arrayHandlers[kind] = &Handlers<Value>::Array;
    // kScriptFieldNested has no row, so its two entries, arrayCommand and callback keep what the
    // backend's definition gave them.
    TAVIX_SCRIPT_FIELD_VALUE_KINDS(TAVIX_FILL_VALUE_KIND)
#undef TAVIX_FILL_VALUE_KIND
}
