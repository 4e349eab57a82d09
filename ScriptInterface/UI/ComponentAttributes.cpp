#include "ScriptInterface/UI/ComponentAttributes.h"

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TypeConverter.h"

namespace TavixEngine::UI
{
FormerFieldName::FormerFieldName(const char* oldName_, const char* currentName_,
                                 const char* typeName_)
    : oldName(oldName_), currentName(currentName_), typeName(typeName_)
{
    RegisterInitCleanupPair(
        [](void* data)
        {
            auto* self = static_cast<FormerFieldName*>(data);
            RegisterRenamedField(self->typeName, self->oldName, self->currentName);
        },
        nullptr, 0, this);
}
}  // namespace TavixEngine::UI
