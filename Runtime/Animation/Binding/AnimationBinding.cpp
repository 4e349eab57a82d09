/*
 * Resolves animation bindings to places in live objects, then reads and writes animated values
 * there. Binding picks a route: a registered custom binding when the custom type is nonzero,
 * otherwise a script field, the game object's activity or a component field. Field layouts come
 * from type trees, are turned into tables sorted by path hash on first use and stay in one shared
 * cache. A successful bind fills a record with a kind and a target, and the read and write
 * functions work from that record without searching again.
 */
#include "Runtime/Animation/Binding/AnimationBinding.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Animation/Assets/AnimationClipRecords.h"
#include "Runtime/Animation/Constants/ValueArray.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
AnimationBindingCache* s_Cache = nullptr;

const InitCleanupRegistration s_Registration(&InitializeAnimationBindingCache,
                                             &CleanupAnimationBindingCache);

// Bit 31 of a node's byte offset marks a field of the managed object; the other bits are the
// distance from its start. For example 0x80000018 is offset 0x18 in the script instance.
constexpr uint32_t kManagedOffset = 0x80000000u;
constexpr uint32_t kBoolByte = 0x100u;
constexpr int32_t kManagedClassType = 0x12;

uint32_t Crc(const char* text)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), text, std::strlen(text)));
}

// Both limits are exclusive: 0.001 and -0.001 are false, -0.002 is true. NaN fails both
// comparisons and is false.
bool IsTrue(float value)
{
    return value > 0.001f || value < -0.001f;
}

// The entries share the header's block, so this one free releases them too. The label has to match
// the one used in BuildBindablePropertyTable. Class slots not yet used pass null.
void FreeTable(BindablePropertyTable* table)
{
    if (table != nullptr)
        TAVIX_FREE(kMemAnimation, table);
}

// The kind a field node binds as: 5 float, 6 bool, else 0.
int32_t ClassifyBindableNode(const TypeTree& tree, int node)
{
    const TypeTreeNode& record = tree.GetNode(node);
    if ((record.metaFlags & kFieldNotAnimatable) != 0)
        return kUnboundProperty;
    const char* type = tree.GetTypeName(node);
    if (std::strcmp(type, "float") == 0)
        return kFloatFieldProperty;
    if (std::strcmp(type, "bool") == 0)
        return kBoolFieldProperty;
    if (std::strcmp(type, "UInt8") == 0 && (record.metaFlags & kBoolByte) != 0)
        return kBoolFieldProperty;
    // Structures such as a colour end here; their float children get entries of their own.
    return kUnboundProperty;
}

// The node (its children follow it, one level deeper) and its subtree.
void CollectBindableProperties(const TypeTree& tree, int node, ScriptingClassPtr scriptClass,
                               uint32_t parentState, std::vector<BindableProperty>& entries)
{
    // The CRC state is carried down unfinished, so each level feeds only its own part of the path.
    // For m_Tint and its child r, the child adds ".r" to the parent's state and gets the same hash
    // as the whole string m_Tint.r. A top-level field starts from the initial state and takes no
    // dot.
    uint32_t state = parentState;
    if (parentState != CRC32Begin())
        state = CRC32Feed(state, ".", 1);
    state = CRC32Feed(state, tree.GetFieldName(node), std::strlen(tree.GetFieldName(node)));
    const uint32_t hash = CRC32Done(state);
    const int32_t offset = tree.GetByteOffset(node);
    // Script tables take managed fields (bit 31, also set in -1), component tables native ones.
    const bool managed = (uint32_t(offset) & kManagedOffset) != 0;
    if (managed == (scriptClass != nullptr))
    {
        const int32_t kind = ClassifyBindableNode(tree, node);
        // For scripts an offset of -1 passes the managed test above, so it is ruled out here; with
        // bit 31 stripped it would become the offset 0x7FFFFFFF.
        if (offset != -1 && kind != kUnboundProperty)
            entries.push_back({hash, uint32_t(offset) & ~kManagedOffset, kind, -1});
        else if (scriptClass != nullptr && tree.GetNode(node).level == 1)
        {
            // A top-level field holding an engine object.
            ScriptingFieldPtr field =
                ScriptingClassGetFieldByName(scriptClass, tree.GetFieldName(node));
            ScriptingTypePtr type = field != nullptr ? ScriptingFieldGetType(field) : nullptr;
            if (type != nullptr && ScriptingTypeGetType(type) == kManagedClassType)
            {
                const int32_t classID = ScriptingClassToClassID(ScriptingClassFromType(type));
                // References to other scripts, and to classes with ID -1 or 0, get no entry. The
                // ID is kept because SetBoundObjectReference checks new objects against it.
                if (classID != -1 && classID != 0 && classID != ClassID(MonoBehaviour))
                    entries.push_back({hash, uint32_t(ScriptingFieldGetOffset(field)),
                                       kObjectReferenceFieldProperty, classID});
            }
        }
    }
    const int level = tree.GetNode(node).level;
    // The subtree ends at the first node no deeper than this one. With levels 1, 2, 3, 2, 1 the
    // first node recurses into both level 2 nodes, the level 3 node is left to its own parent, and
    // the last node stops the loop.
    for (int child = node + 1; child < tree.GetNodeCount() && tree.GetNode(child).level > level;
         ++child)
        if (tree.GetNode(child).level == level + 1)
            CollectBindableProperties(tree, child, scriptClass, state, entries);
}

// Reads the layout off a live object, so one must exist before its class can have a table. The
// caller owns the result and has to store it in the cache, where cleanup finds it.
BindablePropertyTable* BuildBindablePropertyTable(int classID, ScriptingClassPtr scriptClass,
                                                  Object& object)
{
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, kNoTransferOptions);
    std::vector<BindableProperty> entries;
    for (int node = 1; node < tree.GetNodeCount(); ++node)
        if (tree.GetNode(node).level == 1)
            CollectBindableProperties(tree, node, scriptClass, CRC32Begin(), entries);
    // BindFromPropertyTable does a binary search, which would miss entries in an unsorted table.
    std::sort(entries.begin(), entries.end(),
              [](const BindableProperty& a, const BindableProperty& b) { return a.hash < b.hash; });
    // With a 16-byte header, three fields need 16 + 3 * 16 = 64 bytes.
    void* block = TAVIX_MALLOC_ALIGNED(
        kMemAnimation, sizeof(BindablePropertyTable) + sizeof(BindableProperty) * entries.size(),
        16);
    // An object without bindable fields still gives a table, with count 0, so its type tree is not
    // generated again for the next binding.
    auto* table = new (block) BindablePropertyTable();
    table->owner = scriptClass;
    table->classID = classID;
    table->count = uint32_t(entries.size());
    std::copy(entries.begin(), entries.end(), table->Entries());
    return table;
}

// Offsets count from base, while target is who gets notified. For a script these differ: the
// managed instance and its component.
bool BindFromPropertyTable(const BindablePropertyTable& table, const GenericBinding& binding,
                           Object& target, void* base, BoundProperty& record)
{
    const BindableProperty* begin = table.Entries();
    const BindableProperty* end = begin + table.count;
    const BindableProperty* found = std::lower_bound(
        begin, end, binding.attribute,
        [](const BindableProperty& entry, uint32_t hash) { return entry.hash < hash; });
    // The search may stop at the end or at a larger hash, so the hash is compared again. The curve
    // type must agree too: a reference curve on a float field fails, as does a float curve on a
    // reference field.
    const bool matches = found != end && found->hash == binding.attribute &&
                         (binding.isPPtrCurve != 0 ? found->kind == kObjectReferenceFieldProperty
                                                   : found->kind == kFloatFieldProperty ||
                                                         found->kind == kBoolFieldProperty);
    if (!matches)
    {
        record = BoundProperty();
        return false;
    }
    record = {static_cast<uint8_t*>(base) + found->offset, found->kind, found->classID, nullptr,
              &target};
    return true;
}

// The script component running the binding's script, or the first component
// derived from its class.
Component* FindTarget(const GenericBinding& binding, GameObject& gameObject)
{
    if (binding.classID != ClassID(MonoBehaviour))
        return gameObject.QueryComponentDerivedFrom(binding.classID);
    Object* script = binding.script.Deref();
    if (script == nullptr || script->GetClassID() != ClassID(MonoScript))
        return nullptr;
    return gameObject.QueryComponentOfClassOrScript(binding.classID,
                                                    static_cast<MonoScript*>(script));
}

bool BindCustomProperty(AnimationBindingCache& cache, const GenericBinding& binding,
                        GameObject& gameObject, BoundProperty& record)
{
    Component* target = FindTarget(binding, gameObject);
    IAnimationBinding* custom = binding.customType < AnimationBindingCache::kCustomSlots
                                    ? cache.customBindings[binding.customType]
                                    : nullptr;
    if (target == nullptr || custom == nullptr)
        return false;
    void* value = nullptr;
    // Bind answers -1 when it refuses the binding; the record is filled only after that test.
    if (custom->Bind(*target, binding, value) == -1)
        return false;
    // The custom type becomes the kind, so a record of type 21 falls to the default branches of
    // the read and write functions, which call the binding stored here. The value is whatever Bind
    // supplied and need not be an address.
    record = {value, int32_t(binding.customType), -1, custom, target};
    return true;
}

bool BindScriptProperty(AnimationBindingCache& cache, const GenericBinding& binding,
                        GameObject& gameObject, BoundProperty& record)
{
    MonoBehaviour* behaviour = MonoBehaviour::FromObject(FindTarget(binding, gameObject));
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return false;
    ScriptingClassPtr klass = behaviour->GetClass();
    BindablePropertyTable* table = nullptr;
    // Tables are matched by class pointer, so the list has to be cleared when the script classes
    // are reloaded.
    for (BindablePropertyTable* candidate : cache.scriptTables)
        if (candidate->owner == klass)
        {
            table = candidate;
            break;
        }
    if (table == nullptr)
    {
        table = BuildBindablePropertyTable(binding.classID, klass, *behaviour);
        cache.scriptTables.push_back(table);
    }
    return BindFromPropertyTable(*table, binding, *behaviour, instance, record);
}

bool BindComponentProperty(AnimationBindingCache& cache, const GenericBinding& binding,
                           GameObject& gameObject, BoundProperty& record)
{
    Component* component = gameObject.QueryComponentDerivedFrom(binding.classID);
    if (component == nullptr)
        return false;
    // Keyed by the component's own class: a derived class has fields of its own.
    const int classID = component->GetClassID();
    // The slots cover IDs 0 to 302. The component found may be of a derived class whose ID lies
    // outside them, even though the binding's own ID was accepted.
    if (classID < 0 || classID >= AnimationBindingCache::kClassSlots)
        return false;
    BindablePropertyTable*& table = cache.classTables[classID];
    if (table == nullptr)
        table = BuildBindablePropertyTable(classID, nullptr, *component);
    return BindFromPropertyTable(*table, binding, *component, component, record);
}

// The transform's game object; null also when the binding's class ID, read
// from a clip, names no engine class.
GameObject* BindingGameObject(const GenericBinding& binding, Transform& transform)
{
    if (binding.classID >= AnimationBindingCache::kClassSlots)
        return nullptr;
    return transform.GetGameObjectPtr();
}

ScriptingObjectPtr HeldObject(const BoundProperty& record)
{
    ScriptingObjectPtr held;
    std::memcpy(&held, record.m_Value, sizeof held);
    return held;
}

// Notifies each target once per run of changed records on it.
template <class Write>
void WriteRecords(const BoundProperty* records, size_t count, Write write)
{
    // The target whose changes are not announced yet. With changed records on a, a, b, a, the
    // calls go to a, b, a.
    Object* pending = nullptr;
    for (size_t j = 0; j < count; ++j)
    {
        const BoundProperty& record = records[j];
        // Skipped records leave pending alone, so an unchanged one between two changes of a target
        // does not split the run.
        if (record.m_Kind == kUnboundProperty || !write(record, j))
            continue;
        if (record.m_Target != pending)
        {
            if (pending != nullptr)
                pending->OnAfterLoad(kAnimationAwakeFromLoad);
            pending = record.m_Target;
        }
    }
    if (pending != nullptr)
        pending->OnAfterLoad(kAnimationAwakeFromLoad);
}
}  // namespace

AnimationBindingCache* GetAnimationBindingCache()
{
    return s_Cache;
}

void ClearScriptPropertyTables()
{
    if (s_Cache == nullptr)
        return;
    for (BindablePropertyTable* table : s_Cache->scriptTables)
        FreeTable(table);
    // The freed pointers must go as well, or BindScriptProperty would compare against dead tables.
    s_Cache->scriptTables.clear_dealloc();
}

void InitializeAnimationBindingCache(void*)
{
    void* block = TAVIX_MALLOC_ALIGNED(kMemAnimation, sizeof(AnimationBindingCache), 16);
    // Constructed in place in the aligned block, so cleanup has to call the destructor itself
    // before freeing.
    s_Cache = new (block) AnimationBindingCache();
    s_Cache->isActiveID = Crc("m_IsActive");
    GetGlobalCallbacks().notRun1.Register(&ClearScriptPropertyTables);
}

void CleanupAnimationBindingCache(void*)
{
    if (s_Cache == nullptr)
        return;
    for (BindablePropertyTable* table : s_Cache->classTables)
        FreeTable(table);
    // Must come before the destructor and the reset, since it reaches the tables through s_Cache.
    ClearScriptPropertyTables();
    s_Cache->~AnimationBindingCache();
    TAVIX_FREE(kMemAnimation, s_Cache);
    s_Cache = nullptr;
    GetGlobalCallbacks().notRun1.Unregister(&ClearScriptPropertyTables);
}

// The class ID is ignored: the custom type alone selects the binding. The cache stores the pointer
// without owning it, so the binding has to outlive its slot and the records bound through it.
void RegisterAnimationBinding(AnimationBindingCache& cache, int, int customType,
                              IAnimationBinding* binding)
{
    if (customType >= 0 && customType < AnimationBindingCache::kCustomSlots)
        cache.customBindings[customType] = binding;
}

bool BindFloatProperty(AnimationBindingCache& cache, const GenericBinding& binding,
                       Transform& transform, BoundProperty& record)
{
    GameObject* gameObject = BindingGameObject(binding, transform);
    if (gameObject == nullptr)
        return false;
    if (binding.customType != 0)
        return BindCustomProperty(cache, binding, *gameObject, record);
    switch (binding.classID)
    {
        case ClassID(MonoBehaviour):
            return BindScriptProperty(cache, binding, *gameObject, record);
        case ClassID(Animator):
            return false;  // parameters and muscles, inside the evaluation
        case ClassID(GameObject):
            // The avatar root's own activity is never animated.
            if (binding.attribute != cache.isActiveID || binding.path == 0)
                return false;
            // Activity has no address to write; it is switched through the game object, which is
            // therefore the target.
            record = {nullptr, kGameObjectActiveProperty, -1, nullptr, gameObject};
            return true;
        default:
            return BindComponentProperty(cache, binding, *gameObject, record);
    }
}

bool BindObjectReference(AnimationBindingCache& cache, const GenericBinding& binding,
                         Transform& transform, BoundProperty& record)
{
    GameObject* gameObject = BindingGameObject(binding, transform);
    if (gameObject == nullptr)
        return false;
    // Without a custom type only script fields take references, since component tables get no kind
    // 9 entries.
    return binding.customType != 0 ? BindCustomProperty(cache, binding, *gameObject, record)
           : binding.classID == ClassID(MonoBehaviour)
               ? BindScriptProperty(cache, binding, *gameObject, record)
               : false;
}

float GetBoundFloat(const BoundProperty& record)
{
    switch (record.m_Kind)
    {
        case kFloatFieldProperty:
        {
            float value;
            std::memcpy(&value, record.m_Value, sizeof value);
            return value;
        }
        case kBoolFieldProperty:
            return *static_cast<const uint8_t*>(record.m_Value) != 0 ? 1.0f : 0.0f;
        case kGameObjectActiveProperty:
            return static_cast<GameObject*>(record.m_Target)->IsSelfActive() ? 1.0f : 0.0f;
        default:
            return record.m_Binding != nullptr ? record.m_Binding->GetFloat(record) : 0.0f;
    }
}

bool SetBoundFloat(const BoundProperty& record, float value)
{
    switch (record.m_Kind)
    {
        case kGameObjectActiveProperty:
            static_cast<GameObject*>(record.m_Target)->SetActive(IsTrue(value));
            // Reported as unchanged even when the activity switches, so WriteBoundFloats sends no
            // notification for it.
            return false;
        case kBoolFieldProperty:
        {
            auto* field = static_cast<uint8_t*>(record.m_Value);
            const uint8_t stored = IsTrue(value) ? 1 : 0;
            // The byte is compared with exactly 0 or 1, so a stored 2 set to true becomes 1 and
            // counts as changed.
            const bool changed = *field != stored;
            *field = stored;
            return changed;
        }
        case kFloatFieldProperty:
        {
            float previous;
            std::memcpy(&previous, record.m_Value, sizeof previous);
            std::memcpy(record.m_Value, &value, sizeof value);
            // Writing 0 over -0 counts as unchanged, while NaN differs from everything and reports
            // a change on each write.
            return previous != value;
        }
        default:
            if (record.m_Binding != nullptr)
                record.m_Binding->SetFloat(record, value);
            // Custom bindings report no change here, so WriteRecords does not notify their
            // targets.
            return false;
    }
}

int32_t GetBoundObjectReference(const BoundProperty& record)
{
    if (record.m_Kind == kObjectReferenceFieldProperty)
    {
        ScriptingObjectPtr held = HeldObject(record);
        return held != nullptr ? ScriptingObjectGetInstanceID(held) : 0;
    }
    return record.m_Binding != nullptr ? record.m_Binding->GetObjectReference(record) : 0;
}

bool SetBoundObjectReference(const BoundProperty& record, int32_t instanceID)
{
    if (record.m_Kind != kObjectReferenceFieldProperty)
    {
        if (record.m_Binding != nullptr)
            record.m_Binding->SetObjectReference(record, instanceID);
        return false;
    }
    // An object of another class than the field's (a material for a transform
    // field) is not written: the script would hold a reference of the wrong class.
    if (instanceID != 0)
        if (Object* referenced = PPtr<Object>(instanceID).Deref())
            if (!IsDerivedFromClassID(referenced->GetClassID(), record.m_ClassID))
                return false;
    // Also reached with ID 0 or an ID that loads nothing, since the class test applies only to an
    // object that was found.
    ScriptingObjectPtr object = InstanceIDToScriptingObject(instanceID);
    const bool changed = HeldObject(record) != object;
    std::memcpy(record.m_Value, &object, sizeof object);
    return changed;
}

void WriteBoundFloats(const BoundProperty* records, size_t count, const movira::ValueArray& values)
{
    // Records beyond the values are left untouched: five records with one value write only the
    // first.
    const size_t available = std::min<size_t>(count, values.m_FloatCount);
    WriteRecords(
        records, available,
        [&values](const BoundProperty& record, size_t j)
        {
            if (!SetBoundFloat(record, values.m_FloatValues[j]))
                return false;
            // Only a changed field gets here, and the flag is set before WriteRecords notifies the
            // target.
            if (IsDerivedFromClassID(record.m_Target->GetClassID(), ClassID(RectTransform)))
                static_cast<RectTransform*>(record.m_Target)->SetPendingPositionChange();
            return true;
        });
}

void WriteBoundObjectReferences(const BoundProperty* records, size_t count,
                                const movira::ValueArray& values)
{
    const size_t available = std::min<size_t>(count, values.m_IntCount);
    WriteRecords(records, available,
                 [&values](const BoundProperty& record, size_t j)
                 { return SetBoundObjectReference(record, values.m_IntValues[j]); });
}
