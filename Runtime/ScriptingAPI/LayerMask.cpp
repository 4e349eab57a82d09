#include "Runtime/ScriptingAPI/LayerMask.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
TAVIX_MANAGED_CLASS_METADATA(LayerMask, "TavixEngine", "TavixEngine", "LayerMask")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("m_Mask", &LayerMask::m_Mask, kScriptingFieldPrivate);
}
}  // namespace TavixEngine
