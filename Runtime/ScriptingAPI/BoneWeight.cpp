#include "Runtime/ScriptingAPI/BoneWeight.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
bool BoneWeight::Equals(System::Object* other) const
{
    const BoneWeight* w = UnboxIf<BoneWeight>(other);
    return w != nullptr && SameIndices(*w) && Weights().EqualsValue(w->Weights());
}
}  // namespace TavixEngine

using TavixEngine::BoneWeight;

TAVIX_MANAGED_CLASS_METADATA(BoneWeight, "TavixEngine", "TavixEngine", "BoneWeight")
{
    b.Field("m_Weight0", &BoneWeight::m_Weight0, kScriptingFieldPrivate);
    b.Field("m_Weight1", &BoneWeight::m_Weight1, kScriptingFieldPrivate);
    b.Field("m_Weight2", &BoneWeight::m_Weight2, kScriptingFieldPrivate);
    b.Field("m_Weight3", &BoneWeight::m_Weight3, kScriptingFieldPrivate);
    b.Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, kScriptingFieldPrivate);
    b.Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, kScriptingFieldPrivate);
    b.Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, kScriptingFieldPrivate);
    b.Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, kScriptingFieldPrivate);
    b.Method("Equals", &BoneWeight::Equals);
    b.Method("GetHashCode", &BoneWeight::GetHashCode);
}
