/*
 * Finds a layer's number by its name for scripts, with the tag manager doing the search, and
 * describes the managed struct with its private mask field.
 */
#include "Runtime/ScriptingAPI/LayerMask.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
int32_t LayerMask::NameToLayer(System::String* layerName)
{
    return InternalCall(LayerMask_NameToLayer)(layerName);
}

namespace LayerMaskInternalCalls
{
int32_t NameToLayer(System::String* layerName)
{
    // The converted string is a temporary that lives until this statement ends, so its c_str()
    // pointer must not be kept longer.
    return GetTagManager().FindLayerNumber(ScriptingStringToStdString(layerName).c_str());
}
}  // namespace LayerMaskInternalCalls

TAVIX_MANAGED_CLASS_METADATA(LayerMask, "TavixEngine", "TavixEngine", "LayerMask")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("m_Mask", &LayerMask::m_Mask, kScriptingFieldPrivate);
    b.Method("NameToLayer", &LayerMask::NameToLayer);
}
}  // namespace TavixEngine
