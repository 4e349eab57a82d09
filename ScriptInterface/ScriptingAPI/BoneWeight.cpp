/*
 * Holds the equality test for boxed bone weights and the struct's registration.
 */
#include "ScriptInterface/ScriptingAPI/BoneWeight.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
bool BoneWeight::Equals(System::Object* other) const
{
    // A null w means other holds no BoneWeight, which counts as unequal, not as an error.
    const BoneWeight* w = UnboxIf<BoneWeight>(other);
    return w != nullptr && SameIndices(*w) && Weights().EqualsValue(w->Weights());
}
}  // namespace TavixEngine

using TavixEngine::BoneWeight;

TAVIX_MANAGED_CLASS_REGISTRATION(BoneWeight, "TavixEngine", "TavixEngine", "BoneWeight",
                                 BONE_WEIGHT_MEMBERS);
