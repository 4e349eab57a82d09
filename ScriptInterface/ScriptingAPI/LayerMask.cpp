#include "ScriptInterface/ScriptingAPI/LayerMask.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
int32_t LayerMask::NameToLayer(System::String* layerName)
{
    return InternalCall(LayerMask_NameToLayer)(layerName);
}

System::String* LayerMask::LayerToName(int32_t layer)
{
    return InternalCall(LayerMask_LayerToName)(layer);
}

int32_t LayerMask::GetMask(System::ArrayOf<System::String*>* layerNames)
{
    int32_t mask = 0;
    for (System::String* name : *RaiseIfNull(layerNames))
    {
        const int32_t layer = NameToLayer(name);
        if (layer != -1)
            mask |= int32_t(1u << (uint32_t(layer) % 32));
    }
    return mask;
}

namespace LayerMaskInternalCalls
{
int32_t NameToLayer(System::String* layerName)
{
    return GetTagManager().FindLayerNumber(ScriptingStringToStdString(layerName).c_str());
}

System::String* LayerToName(int32_t layer)
{
    return System::String::New(GetTagManager().GetLayerName(layer));
}
}  // namespace LayerMaskInternalCalls

TAVIX_MANAGED_CLASS_REGISTRATION(LayerMask, "TavixEngine", "TavixEngine", "LayerMask",
                                 LAYER_MASK_MEMBERS);
}  // namespace TavixEngine
