/*
 * Has each FormerFieldName register its old and current names from an init callback; the object
 * itself is the callback's data, so it must still exist when that runs.
 */
#include "Runtime/UI/ComponentAttributes.h"

#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace TavixEngine::UI
{
FormerFieldName::FormerFieldName(const char* oldName_, const char* currentName_)
    : oldName(oldName_), currentName(currentName_)
{
    // Script fields are read under the component's root.
    RegisterInitCleanupPair(
        [](void* data)
        {
            auto* self = static_cast<FormerFieldName*>(data);
            RegisterRenamedField("MonoBehaviour", self->oldName, self->currentName);
        },
        nullptr, 0, this);
}
}  // namespace TavixEngine::UI
