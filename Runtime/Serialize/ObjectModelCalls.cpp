#include "Runtime/Serialize/ObjectModelCalls.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

namespace
{
// Takes nothing: what a loader hands it stays where the loader left it.
class NoLoadedObjectQueue final : public LoadedObjectQueue
{
public:
    void Reserve(size_t) override {}
    void Add(Object&) override {}
    void RegisterObjects() override {}
};
}  // namespace

ObjectModelCalls& GetObjectModelCalls()
{
    static ObjectModelCalls calls = {
        [](int) -> const ClassInfo* { return nullptr; },
        [](int, int) { return false; },
        [] {},
        [] {},
        [](int) -> Object* { return nullptr; },
        [](Object*) {},
        [](int*, int) {},
        [] {},
        [](int, int, MemLabelIdentifier, ObjectCreationMode) -> Object* { return nullptr; },
        [](Object*) {},
        [](int) -> Object* { return nullptr; },
        [](Object&, AwakeMode) {},
        [](void (*fill)(LoadedObjectQueue&, void*), void* userData)
        {
            NoLoadedObjectQueue queue;
            fill(queue, userData);
        },
    };
    return calls;
}

const char* RegisteredClassName(int classID)
{
    const ClassInfo* info = GetObjectModelCalls().findClassInfo(classID);
    return info != nullptr ? info->name.c_str() : "";
}
