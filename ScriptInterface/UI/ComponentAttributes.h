#pragma once
// Attribute set-ups shared by the UI components' registration blocks.

#include <cstdint>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/ComponentAttributes.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"

namespace TavixEngine::UI
{
// The component's menu path, and its place in the menu.
template <const char* Path, int32_t Order = 0>
void InitMenuPath(System::Object* attribute)
{
    static_cast<MenuPathAttribute*>(attribute)->ctor(System::String::New(Path), Order);
}

// The component needs a rect transform on its game object.
inline void InitNeedsRectTransform(System::Object* attribute)
{
    static_cast<NeedsComponentsAttribute*>(attribute)->ctor(System::TypeOf<RectTransform>());
}

// The component needs a rect transform and a canvas renderer (graphics).
inline void InitNeedsRectTransformAndRenderer(System::Object* attribute)
{
    static_cast<NeedsComponentsAttribute*>(attribute)->ctor(System::TypeOf<RectTransform>(),
                                                            System::TypeOf<CanvasRenderer>());
}

// The field's former serialized name.
template <const char* OldName>
void InitFormerName(System::Object* attribute)
{
    static_cast<FormerlySerializedAsAttribute*>(attribute)->ctor(System::String::New(OldName));
}

// The editor's range of a numeric field.
template <int32_t Min, int32_t Max>
void InitRange(System::Object* attribute)
{
    static_cast<ValueRange*>(attribute)->ctor(static_cast<float>(Min), static_cast<float>(Max));
}

// Space the editor leaves above a field.
template <int32_t Height>
void InitSpacing(System::Object* attribute)
{
    static_cast<SpacingAmount*>(attribute)->ctor(static_cast<float>(Height));
}

// Script data stored under the old field name is read into the current one;
// a static of this type registers that at start-up. Fields of a stored record
// are read under the record's class name.
struct FormerFieldName
{
    FormerFieldName(const char* oldName_, const char* currentName_,
                    const char* typeName_ = "MonoBehaviour");

    const char* oldName;
    const char* currentName;
    const char* typeName;
};
}  // namespace TavixEngine::UI
