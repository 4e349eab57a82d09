/*
 * Clones an object, or a whole game object hierarchy, in separate phases tied together by a table
 * of source and copy IDs. Empty copies of everything are made first and the table is sorted by
 * source; then each source is serialized into memory and read back into its copy, and references
 * within the cloned set are turned towards the copies. Waking comes last, after naming and any
 * placement, so that awake code meets finished objects. The NoAwake variant stops before that
 * step, and its caller must pass the same table to AwakeAndActivateClonedObjects.
 */
#include "Runtime/GameCode/CloneObject.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
enum
{
    kReservedTablePairs = 64
};

// Answers the copy's ID for a source in the table, else the ID unchanged.
class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    // Keeps a reference, so the table must outlive the functor and be sorted by source before the
    // first lookup.
    explicit RemapFunctorTempRemapTable(const CloneRemapTable& table) : m_Table(table) {}
    int RemapID(int instanceID, uint32_t) override
    {
        // With pairs 10 to 31 and 20 to 32, ID 20 gives 32. ID 15 also stops at the pair for 20,
        // fails the equality test and comes back as 15, so references to objects outside the
        // cloned set still point at the originals.
        auto it = std::lower_bound(m_Table.begin(), m_Table.end(), instanceID,
                                   [](const ClonePair& pair, int id) { return pair.source < id; });
        return it != m_Table.end() && it->source == instanceID ? it->copy : instanceID;
    }

private:
    const CloneRemapTable& m_Table;
};

Object* FindCopy(const CloneRemapTable& table, int sourceID)
{
    RemapFunctorTempRemapTable remap(table);
    const int copyID = remap.RemapID(sourceID, 0);
    // An unchanged ID means that the source is not in the table.
    return copyID != sourceID ? Object::IDToPointer(copyID) : nullptr;
}

void RenameClone(Object& copy)
{
    EngineString name = copy.GetName();
    name += "(Clone)";
    copy.SetName(name.c_str());
}

// Null for an object that is neither game object nor component, and for a component without a game
// object.
Transform* FindTransform(Object& object)
{
    const int classID = object.GetClassID();
    if (IsDerivedFromClassID(classID, ClassID(GameObject)))
        return static_cast<GameObject&>(object).GetTransform();
    if (IsDerivedFromClassID(classID, ClassID(Component)))
    {
        GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    }
    return nullptr;
}
}  // namespace

// The copy has the source's class but none of its values. It is created without taking the object
// map lock, which CollectAndProduceClonedIsland holds around these calls.
Object* ProduceClone(Object& source)
{
    return CreateObjectFromClassID(source.GetClassID(), 0, kMemBaseObject,
                                   kCreateObjectDefaultNoLock);
}

// Walks depth first and adds a pair for each game object and component. Returns the transform's
// copy so that the caller one level up can link it as a child.
Transform* CloneGameObjectHierarchy(GameObject& gameObject, Transform* transform,
                                    CloneRemapTable& table)
{
    auto& copy = *static_cast<GameObject*>(ProduceClone(gameObject));
    table.push_back({gameObject.GetInstanceID(), copy.GetInstanceID()});
    // CloneObject's transfer loop skips game objects, so their fields have to be copied here.
    gameObject.CopyFieldsForClone(copy);

    ComponentContainer& components = copy.GetComponentContainerInternal();
    components.reserve(gameObject.GetComponentCount());
    for (const ComponentPair& pair : gameObject.GetComponentContainer())
    {
        auto* component = static_cast<Component*>(ProduceClone(*pair.component));
        components.push_back({pair.classID, component});
        component->SetGameObjectInternal(&copy);
        table.push_back({pair.component->GetInstanceID(), component->GetInstanceID()});
    }
    if (transform == nullptr)
        return nullptr;
    // Found among the components just added, so this must follow the loop above.
    Transform* transformCopy = copy.GetTransform();
    transformCopy->CopyLocalValues(*transform);
    auto& children = transformCopy->GetChildrenInternal();
    children.reserve(transform->GetChildrenCount());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform& child = transform->GetChild(i);
        Transform* childCopy = CloneGameObjectHierarchy(child.GetGameObject(), &child, table);
        // Both directions are linked by hand, parent here and child list next. The topmost copy
        // gets no parent in this function.
        childCopy->SetParentInternal(transformCopy);
        children.push_back(childCopy);
    }
    return transformCopy;
}

// A component brings its whole game object and all descendants along; an object without a game
// object is copied alone.
void CollectAndProduceClonedIsland(Object& source, CloneRemapTable& table)
{
    table.reserve(kReservedTablePairs);
    GameObject* root = nullptr;
    const int classID = source.GetClassID();
    if (IsDerivedFromClassID(classID, ClassID(GameObject)))
        root = static_cast<GameObject*>(&source);
    else if (IsDerivedFromClassID(classID, ClassID(Component)))
        root = static_cast<Component&>(source).GetGameObjectPtr();

    Object::LockObjectMap();
    if (root != nullptr)
    {
        CloneGameObjectHierarchy(*root, root->GetTransform(), table);
    }
    else
    {
        Object* copy = ProduceClone(source);
        table.push_back({source.GetInstanceID(), copy->GetInstanceID()});
    }
    Object::UnlockObjectMap();
    // Needed by the binary search in RemapID. It also means that the copies are later filled in ID
    // order, not hierarchy order.
    std::sort(table.begin(), table.end(),
              [](const ClonePair& a, const ClonePair& b) { return a.source < b.source; });
}

Object* CloneObject(Object& source, CloneRemapTable& table)
{
    // Every copy exists before any field is transferred, so references can be remapped whichever
    // side is filled first.
    CollectAndProduceClonedIsland(source, table);

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable remap(table);
    PPtrRemapTransfer remapTransfer(kIsCloningObject, true);
    remapTransfer.SetGenerateIDFunctor(&remap);

    // The copies of script components get their managed instances first: the
    // copies are filled in the order of the sources' IDs, and a script field
    // that points at a copy filled later must find that copy's instance.
    for (const auto& [sourceID, copyID] : table)
        if (Object* original = Object::IDToPointer(sourceID))
            if (const int script = GetScriptComponentScriptInstanceID(*original))
                ProduceScriptComponent(*Object::IDToPointer(copyID), script,
                                       Object::IDToPointer(script));

    for (const auto& [sourceID, copyID] : table)
    {
        Object* original = Object::IDToPointer(sourceID);
        // A source that is no longer in memory is loaded again; if that fails, its copy is left
        // unfilled.
        if (original == nullptr)
            original = LoadObjectByInstanceID(sourceID);
        if (original == nullptr)
            continue;
        const int classID = original->GetClassID();
        // CloneGameObjectHierarchy has already handled these. The test is for the exact class, so
        // a RectTransform still goes through the transfer.
        if (classID == ClassID(GameObject) || classID == ClassID(Transform))
            continue;
        Object* copy = Object::IDToPointer(copyID);

        BinaryWriteTransfer write(kIsCloningObject);
        write.GetCachedWriter().InitWriting(writer);
        original->VirtualTransfer(write);
        write.GetCachedWriter().CompleteWriting();

        const size_t length = writer.GetFileLength();
        MemoryCacherReadBlocks reader(writer.GetCacheBlocks(), static_cast<int>(length),
                                      BlockMemoryCacheWriter::kBlockSize);
        BinaryReadTransfer read(kIsCloningObject | kIsCloneReadBack, copy->GetMemoryLabel());
        read.GetCachedReader().InitRead(reader, 0, length);
        copy->VirtualTransfer(read);
        read.GetCachedReader().EndRead();

        // Must follow the read, which has just filled the copy with the source's reference IDs.
        copy->VirtualTransfer(remapTransfer);
    }
    // The copy of the object passed in: for a component, the component's copy and not its game
    // object.
    return FindCopy(table, source.GetInstanceID());
}

void AwakeAndActivateClonedObjects(const CloneRemapTable& table)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(table.size());
    for (const auto& [sourceID, copyID] : table)
    {
        if (Object* copy = Object::IDToPointer(copyID))
        {
            // A copy does not inherit flags that hide its source.
            copy->SetHideFlags(kHideFlagNone);
            queue.Add(*copy);
        }
    }
    // Starts only once all copies are queued, so the queue can order the whole set.
    queue.AwakeInOrder(kInstantiateOrCreateFromCodeAwakeFromLoad, false);
}

Object* InstantiateObject(Object& source)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* copy = CloneObject(source, table);
    // Renamed before waking, so awake code already sees the "(Clone)" name.
    if (copy != nullptr)
        RenameClone(*copy);
    AwakeAndActivateClonedObjects(table);
    return copy;
}

Object* InstantiateObjectAtNoAwake(Object& source, const Vector3f& position,
                                   const Quaternionf& rotation, CloneRemapTable& table)
{
    Object* copy = CloneObject(source, table);
    if (copy == nullptr)
        return nullptr;
    RenameClone(*copy);
    // For a component, this is the transform of its game object's copy, so the whole cloned
    // hierarchy is placed.
    if (Transform* transform = FindTransform(*copy))
    {
        if (transform->GetClassID() == ClassID(RectTransform))
            transform->OnAfterLoad(kDefaultAwakeFromLoad);
        transform->SetPosition(position);
        transform->SetRotationSafe(rotation);
    }
    return copy;
}

Object* InstantiateObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* copy = InstantiateObjectAtNoAwake(source, position, rotation, table);
    AwakeAndActivateClonedObjects(table);
    return copy;
}
