/*
 * Turns curve keys (path, class, attribute, script) into records that a sampler can write through
 * without looking up names again. Keys go into a set that gives each a dense index;
 * BuildBoundCurves then walks the set, finds each key's transform and target object, and has
 * BindLegacyCurve work out an address and a packed binding type. Fixed cases such as transforms,
 * blend shapes and materials are tried by name, and what remains is looked up in the target's type
 * tree, cached by class except for scripts. SetBoundCurveFloatValue later unpacks the binding
 * type, so its bit layout must match what the binding functions pack.
 */
#include "Runtime/Animation/Legacy/LegacyCurveBinding.h"

#include <cstring>
#include <new>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeIterator.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The top bit of a type tree byte offset says that the field lies in the script's managed
// instance; the other 31 bits are then the offset from that instance.
constexpr uint32_t kManagedOffset = 0x80000000u;
// The meta flag that lets a UInt8 node count as a bool; without it a UInt8 field stays unbound.
constexpr uint32_t kBoolByte = 0x100u;
// The bound mark: object flag 0x2000, the second temporary flag.
constexpr int kBoundMark = 2;
constexpr size_t kCurveIDSetRoom = 1024;

LegacyTypeTreeCache* s_TypeTreeCache = nullptr;

void CreateTypeTreeCache(void*)
{
    // Allocated by hand and built in place, so DestroyTypeTreeCache has to run the destructor
    // itself before it frees the memory under the same label.
    s_TypeTreeCache =
        new (TAVIX_MALLOC(kMemAnimation, sizeof(LegacyTypeTreeCache))) LegacyTypeTreeCache();
}

void DestroyTypeTreeCache(void*)
{
    if (s_TypeTreeCache == nullptr)
        return;
    s_TypeTreeCache->~LegacyTypeTreeCache();
    TAVIX_FREE(kMemAnimation, s_TypeTreeCache);
    s_TypeTreeCache = nullptr;
}

const InitCleanupRegistration s_Registration(&CreateTypeTreeCache, &DestroyTypeTreeCache);

// Each byte shifts the hash up by four bits and is added. The top four bits are then cleared and
// folded into bits 4 to 7, so the result stays below 0x10000000 and the next shift loses nothing.
// "ab" gives 0x61, then 0x610 + 0x62 = 0x672. Bytes from 0x80 up count as negative: 0xFF adds -1.
uint32_t ElfHash(const EngineString& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
        const uint32_t g = h & 0xF0000000u;
        h = h ^ g ^ (g >> 24);
    }
    return h;
}

// Turns a sampled float into a switch: 0.0005 is off, 0.5 and -0.5 are on, and NaN is off because
// both comparisons fail.
bool IsTrue(float value)
{
    return value > 0.001f || value < -0.001f;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Removes the mark from the whole hierarchy and leaves the other temporary flags as they are.
// Marks of an earlier binding would otherwise be collected as affected roots again.
void ClearBoundMarks(Transform& transform)
{
    transform.SetTemporaryFlags(transform.GetTemporaryFlags() & ~kBoundMark);
    for (Transform* child : transform.GetChildren())
        ClearBoundMarks(*child);
}

// Marked transforms without a marked ancestor, depth first.
void CollectAffectedRoots(Transform& transform, dynamic_array<Transform*>& roots)
{
    if ((transform.GetTemporaryFlags() & kBoundMark) != 0)
    {
        // The descent ends here, so a marked child of a marked parent is not listed: the parent
        // stands for its whole subtree.
        roots.push_back(&transform);
        return;
    }
    for (Transform* child : transform.GetChildren())
        CollectAffectedRoots(*child, roots);
}

// A material attribute: ["[" n "]" "."] name ["." suffix].
bool BindMaterialCurve(const char* attribute, void*& address, uint32_t& type)
{
    // Without a leading index the curve addresses material 0. "[2]._Color.g" gives slot 2, name
    // "_Color" and component 1.
    uint32_t slot = 0;
    const char* rest = attribute;
    if (attribute[0] == '[')
    {
        // Once the slot reaches 100000000 further digits are ignored, which keeps it at 999999999
        // or less and the multiplication from overflowing 32 bits.
        for (const char* digit = attribute + 1; *digit >= '0' && *digit <= '9'; ++digit)
            slot = slot < 100000000u ? slot * 10 + uint32_t(*digit - '0') : slot;
        const char* dot = std::strchr(attribute, '.');
        if (dot == nullptr)
            return false;
        rest = dot + 1;
    }
    const char* dot = std::strchr(rest, '.');
    uint32_t kind = kBindMaterialFloat;
    uint32_t component = 0;
    EngineString name;
    // No suffix means a plain float property; with one, its first letter selects a colour
    // component or a part of the texture scale and offset.
    if (dot == nullptr)
    {
        name = rest;
    }
    else
    {
        name.assign(rest, size_t(dot - rest));
        const char* suffix = dot + 1;
        // Taken from the end of the whole attribute, since scale and offset suffixes name their
        // axis last: "_MainTex.offset.y" has the suffix letter 'o' and the last letter 'y', which
        // gives component 3.
        const char last = attribute[std::strlen(attribute) - 1];
        kind = kBindMaterialColor;
        switch (suffix[0])
        {
            case 'r':
                // 'r' counts as a component only when it stands alone; a longer suffix that begins
                // with it is refused.
                if (suffix[1] != '\0')
                {
                    address = nullptr;
                    type = kUnbound;
                    return false;
                }
                [[fallthrough]];
            case 'x':
                component = 0;
                break;
            case 'y':
            case 'g':
                component = 1;
                break;
            case 'z':
            case 'b':
                component = 2;
                break;
            case 'w':
            case 'a':
                component = 3;
                break;
            case 's':
                // Scale and offset share one four-component value: scale x and y are components 0
                // and 1, offset x and y are 2 and 3.
                kind = kBindMaterialScaleOffset;
                component = last == 'x' ? 0 : 1;
                break;
            case 'o':
                kind = kBindMaterialScaleOffset;
                component = last == 'x' ? 2 : 3;
                break;
            default:
                address = nullptr;
                type = kUnbound;
                return false;
        }
    }
    // The name ID is cut to 24 bits to fit between the kind and the component. Kind 12, component
    // 2 and name ID 0x25 pack to 0x2000025C.
    const uint32_t nameID = uint32_t(FastPropertyName::NameToIndex(name.c_str())) & 0xFFFFFFu;
    type = kind | (component << 28) | (nameID << 4);
    // The slot travels in the address field as a number and must not be dereferenced. It is not
    // checked against the renderer here; SetBoundCurveFloatValue does that at each write.
    address = reinterpret_cast<void*>(uintptr_t(slot));
    return true;
}

// A float, bool, material or sprite field by its dotted path in the target's
// type tree.
bool BindTypeTreeField(LegacyTypeTreeCache& cache, int32_t classID, Object& target,
                       const char* attribute, void*& address, uint32_t& type)
{
    address = nullptr;
    type = kUnbound;
    TypeTree scriptTree;
    const TypeTree* tree = nullptr;
    if (classID == ClassID(MonoBehaviour))
    {
        // Scripts share one class ID but have different fields, so their tree is generated from
        // the target itself and not taken from the cache, which is keyed by class.
        GenerateObjectTypeTree(target, scriptTree, kNoTransferOptions);
        tree = &scriptTree;
    }
    else
    {
        tree = &cache.GetTree(target);
    }
    if (tree->GetNodeCount() == 0)
        return false;
    const TypeTreeIterator node = FindTypeTreeNodeByPath(TypeTreeIterator(tree, 0), attribute);
    // The offset -1 has to be refused before the managed bit is tested: as an unsigned number it
    // has that bit set and would pass for a managed field.
    if (node.IsNull() || node.GetByteOffset() == -1)
        return false;
    const char* typeName = node.GetTypeName();
    if (std::strcmp(typeName, "float") == 0)
        type = kBindFloat;
    else if (std::strcmp(typeName, "bool") == 0 ||
             (std::strcmp(typeName, "UInt8") == 0 && (node.GetNode().metaFlags & kBoolByte) != 0))
        type = kBindBool;
    else if (std::strcmp(typeName, "PPtr<Material>") == 0)
        type = kBindMaterialReference;
    else if (std::strcmp(typeName, "PPtr<Sprite>") == 0)
        type = kBindSpriteReference;
    // The path leads to a field, but of a type that no binding kind covers, such as an int.
    if (type == kUnbound)
        return false;
    const uint32_t offset = uint32_t(node.GetByteOffset());
    // An offset of 0x80000018 means 0x18 bytes into the managed instance; 0x18 alone means 0x18
    // bytes into the native object.
    if ((offset & kManagedOffset) != 0)
    {
        MonoBehaviour* behaviour = MonoBehaviour::FromObject(&target);
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
        {
            // The type was already set from the node, so it is taken back to match the failed
            // result.
            type = kUnbound;
            return false;
        }
        address = reinterpret_cast<char*>(instance) + (offset & ~kManagedOffset);
    }
    else
    {
        address = reinterpret_cast<char*>(&target) + offset;
    }
    return true;
}

Object* FindTarget(const CurveID& key, GameObject& gameObject)
{
    switch (key.classID)
    {
        // Material curves bind to the renderer and not to a material, so the target of their
        // records is a Renderer, which SetBoundCurveFloatValue relies on when it casts.
        case ClassID(Material):
            return gameObject.QueryComponentDerivedFrom(ClassID(Renderer));
        case ClassID(GameObject):
            return &gameObject;
        default:
            return gameObject.QueryComponentOfClassOrScript(key.classID, key.script);
    }
}
}  // namespace

CurveIDSet::CurveIDSet() : DenseHashSet(2 * kCurveIDSetRoom, kMemAnimation)
{
    // The two reserved keys differ from real ones by their hashes 0 and 1, which
    // ComputeCurveIDHash does not return.
    CurveID empty;
    empty.hash = 0;
    SetEmptyKey(empty);
    CurveID deleted;
    deleted.hash = 1;
    SetDeletedKey(deleted);
}

uint32_t ComputeCurveIDHash(const CurveID& key)
{
    // Class and script do not enter the hash; keys that differ only there collide and are told
    // apart by CurveID's comparison. Path "a" and attribute "e" give 0x61 ^ 4 ^ 0x65 = 0, which is
    // raised to 2 to stay clear of the reserved values.
    const uint32_t hash = ElfHash(key.path) ^ 4u ^ ElfHash(key.attribute);
    return hash < 2 ? 2 : hash;
}

int32_t InsertCurveID(CurveIDSet& set, const CurveID& key)
{
    TAVIX_ASSERT(key.hash >= 2);
    CurveID inserted = key;
    // The current size is the next free index, so indices run from 0 without gaps as long as no
    // key is erased. For a key already in the set, the stored entry and its older index are
    // returned.
    inserted.index = int32_t(set.size());
    return set.Insert(inserted).first->index;
}

LegacyTypeTreeCache::~LegacyTypeTreeCache()
{
    for (auto& entry : m_Trees)
    {
        entry.second->~TypeTree();
        TAVIX_FREE(kMemAnimation, entry.second);
    }
}

const TypeTree& LegacyTypeTreeCache::GetTree(Object& object)
{
    // Keyed by the object's own class: a derived class never reads another's offsets.
    const int32_t classID = object.GetClassID();
    auto found = m_Trees.find(classID);
    if (found != m_Trees.end())
        return *found->second;
    auto* tree = new (TAVIX_MALLOC(kMemAnimation, sizeof(TypeTree))) TypeTree();
    // The first object seen of a class supplies the tree for all later ones, so the byte offsets
    // must be the same for every object of that class.
    GenerateObjectTypeTree(object, *tree, kNoTransferOptions);
    m_Trees.emplace(classID, tree);
    return *tree;
}

LegacyTypeTreeCache& GetLegacyTypeTreeCache()
{
    TAVIX_ASSERT(s_TypeTreeCache != nullptr);
    return *s_TypeTreeCache;
}

bool BindLegacyCurve(LegacyTypeTreeCache& cache, int32_t classID, Object& target,
                     const char* attribute, void*& address, uint32_t& type)
{
    switch (classID)
    {
        case ClassID(SkinnedMeshRenderer):
        {
            // A blend shape of the renderer's mesh by name; another name binds
            // through the type tree or not at all.
            constexpr char kPrefix[] = "blendShape.";
            const auto* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
            const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
            // A missing mesh or another attribute leaves the switch and goes on to the type tree
            // lookup at the end.
            if (mesh == nullptr || std::strncmp(attribute, kPrefix, sizeof(kPrefix) - 1) != 0)
                break;
            const int channel =
                mesh->GetBlendShapeData().GetChannelIndex(attribute + sizeof(kPrefix) - 1);
            if (channel < 0)
                break;
            address = nullptr;
            // The channel sits above the four kind bits: channel 3 gives (3 << 4) | 7 = 0x37, and
            // shifting right by four gives 3 back. There is no address, as the weight is set
            // through the renderer.
            type = (uint32_t(channel) << 4) | kBindBlendShape;
            return true;
        }
        case ClassID(GameObject):
            if (std::strcmp(attribute, "m_IsActive") == 0)
            {
                address = nullptr;
                type = kBindGameObjectActive;
                return true;
            }
            break;
        case ClassID(Transform):
        {
            // The cast relies on the class ID: the caller must pass a Transform as the target for
            // this class.
            auto& transform = static_cast<Transform&>(target);
            if (std::strcmp(attribute, "m_LocalPosition") == 0)
            {
                // The address is that of the transform's own member, so a write through it
                // bypasses the setters. BuildBoundCurves therefore also reports the affected
                // transforms and change bits.
                address = const_cast<Vector3f*>(&transform.GetLocalPosition());
                type = kBindTransformPosition;
                return true;
            }
            if (std::strcmp(attribute, "m_LocalScale") == 0)
            {
                address = const_cast<Vector3f*>(&transform.GetLocalScale());
                type = kBindTransformScale;
                return true;
            }
            if (std::strcmp(attribute, "m_LocalRotation") == 0)
            {
                address = const_cast<Quaternionf*>(&transform.GetLocalRotation());
                type = kBindTransformRotation;
                return true;
            }
            // Only whole vectors match above. A single component such as "m_LocalPosition.x" goes
            // to the type tree and can bind there as a plain float.
            break;
        }
        case ClassID(Material):
            // A material attribute that does not parse is final; it is not tried in the type tree,
            // since the target is the renderer.
            return BindMaterialCurve(attribute, address, type);
        default:
            break;
    }
    return BindTypeTreeField(cache, classID, target, attribute, address, type);
}

void BuildBoundCurves(LegacyTypeTreeCache& cache, const CurveIDSet& set, Transform& root,
                      dynamic_array<BoundCurve>& bound, dynamic_array<Transform*>& affectedRoots,
                      int32_t& transformChangeMask)
{
    bound.resize_initialized(set.size());
    affectedRoots.clear();
    transformChangeMask = 0;
    ClearBoundMarks(root);
    for (const CurveID& key : set)
    {
        // The set is walked in bucket order, so the key's index and not the loop position picks
        // the entry. It is reset first, so that each early continue leaves an unbound entry.
        BoundCurve& curve = bound[size_t(key.index)];
        curve = BoundCurve();
        Transform* transform =
            key.path.empty() ? &root : root.FindRelativeTransform(key.path.c_str(), false);
        if (transform == nullptr)
            continue;
        // Switching off the component's own game object or an ancestor would
        // free these bound curves while the sampler writes them.
        if (key.classID == ClassID(GameObject) && key.attribute == "m_IsActive" &&
            root.IsChildOf(*transform))
            continue;
        GameObject& gameObject = transform->GetGameObject();
        Object* target = FindTarget(key, gameObject);
        if (target == nullptr)
            continue;
        void* address = nullptr;
        uint32_t type = kUnbound;
        if (!BindLegacyCurve(cache, key.classID, *target, key.attribute.c_str(), address, type))
            continue;
        if (key.classID == ClassID(Transform))
        {
            // Only curves on the Transform itself mark it; one that animates a field of another
            // component moves nothing.
            transform->SetTemporaryFlags(transform->GetTemporaryFlags() | kBoundMark);
            const char* attribute = key.attribute.c_str();
            // Compared by prefix, so that a component curve like "m_LocalRotation.x" sets the bit
            // as well. The bit is tested first to skip the comparison once it is set.
            if ((transformChangeMask & kBoundRotationChanged) == 0 &&
                StartsWith(attribute, "m_LocalRotation"))
                transformChangeMask |= kBoundRotationChanged;
            if ((transformChangeMask & kBoundPositionChanged) == 0 &&
                StartsWith(attribute, "m_LocalPosition"))
                transformChangeMask |= kBoundPositionChanged;
            if ((transformChangeMask & kBoundScaleChanged) == 0 &&
                StartsWith(attribute, "m_LocalScale"))
                transformChangeMask |= kBoundScaleChanged;
        }
        curve = BoundCurve{target->GetInstanceID(), address, type, 0, target};
    }
    // Runs after all keys are bound: with marks still missing, a child could be listed although
    // its parent gets marked later.
    CollectAffectedRoots(root, affectedRoots);
}

// Erasing an entry would shift the later ones, and the indices given out by InsertCurveID would
// then point at other curves.
void RemoveUnboundCurves(const CurveIDSet& set, dynamic_array<BoundCurve>& bound)
{
    // Binding leaves one entry per key; unbound ones stay, type 0, in place.
    TAVIX_ASSERT(bound.size() == set.size());
    (void)set;
    (void)bound;
}

// The kind decides how address and target are read, and the target is cast without a check. It
// must still exist: the instance ID in the record is not compared here.
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value)
{
    const uint32_t kind = bound.bindingType & kBindTypeMask;
    switch (kind)
    {
        case kBindFloat:
            *static_cast<float*>(bound.address) = value;
            return true;
        case kBindBool:
            *static_cast<uint8_t*>(bound.address) = IsTrue(value) ? 1 : 0;
            return true;
        case kBindGameObjectActive:
            static_cast<GameObject*>(bound.target)->SetActive(IsTrue(value));
            return true;
        case kBindBlendShape:
            static_cast<SkinnedMeshRenderer*>(bound.target)
                ->SetBlendShapeWeight(bound.bindingType >> 4, value);
            return true;
        case kBindMaterialFloat:
        case kBindMaterialColor:
        case kBindMaterialScaleOffset:
        {
            auto* renderer = static_cast<Renderer*>(bound.target);
            const uintptr_t slot = reinterpret_cast<uintptr_t>(bound.address);
            // The slot was not checked at binding and the renderer's material count may have
            // changed since, so it is tested before each write.
            if (slot >= uintptr_t(renderer->GetMaterialCount()))
                return false;
            Material* material = renderer->GetInstantiatedMaterial(int(slot));
            if (material == nullptr)
                return false;
            // Undoes the packing of BindMaterialCurve: 0x2000025C gives name ID 0x25 and component
            // 2.
            const int nameID = int((bound.bindingType >> 4) & 0xFFFFFFu);
            const int component = int((bound.bindingType >> 28) & 3u);
            if (kind == kBindMaterialScaleOffset)
                material->SetTextureScaleOffsetComponent(nameID, component, value);
            else if (kind == kBindMaterialColor)
                material->SetColorComponent(nameID, component, value);
            else
                material->SetFloat(nameID, value);
            return true;
        }
        default:
            // Transforms are written by the sampler; object references take
            // no float.
            return false;
    }
}
