#pragma once
// Legacy curve binding: the legacy Animation component samples its clips'
// curves by attribute name. Every distinct curve of its states' clips is one
// CurveID in a set; binding ties each to the memory or object it animates
// under the component's game object (a transform's local position, rotation
// or scale, a float or bool field found by its dotted path in the target's
// type tree, a game object's activity, or a material property of the first
// renderer), and the sampler then writes through the BoundCurve records.
// Main thread only.

#include <cstdint>
#include <map>

#include "Foundation/Utilities/DenseHashSet.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"

class MonoScript;
class Object;
class Transform;
class TypeTree;

// One distinct curve: equal when hash, class, path, attribute and script are.
struct CurveID
{
    EngineString path;  // below the component's game object, "" for itself
    int32_t classID = -1;
    EngineString attribute;
    const MonoScript* script = nullptr;
    uint32_t hash = 0;  // ComputeCurveIDHash; 0 marks empty buckets, 1 deleted ones
    int32_t index = 0;  // the key's place in the bound-curve array

    bool operator==(const CurveID& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path &&
               attribute == other.attribute && script == other.script;
    }
};

struct CurveIDHash
{
    size_t operator()(const CurveID& key) const { return key.hash; }
};

// The key set, with room for 1024 keys before it grows.
class CurveIDSet : public DenseHashSet<CurveID, CurveIDHash>
{
public:
    CurveIDSet();
};

// The ELF hash of the path XOR 4 XOR that of the attribute (bytes taken as
// signed); never below 2.
uint32_t ComputeCurveIDHash(const CurveID& key);
// The index of the key in the set (inserted with the next index when absent).
// The key's hash must be set.
int32_t InsertCurveID(CurveIDSet& set, const CurveID& key);

// The low four bits of a binding type; material types keep the property name
// ID in bits 4-27 and the component in bits 28-29, blend shapes their index
// from bit 4.
enum LegacyBindingType : uint32_t
{
    kUnbound = 0,
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindFloat = 5,
    kBindBool = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialReference = 9,
    kBindSpriteReference = 10,
    kBindMaterialFloat = 11,
    kBindMaterialColor = 12,
    kBindMaterialScaleOffset = 13,
    kBindTypeMask = 0xF,
};

// Transform change bits of the bound curves.
enum : int32_t
{
    kBoundPositionChanged = 1,
    kBoundRotationChanged = 2,
    kBoundScaleChanged = 8,
};

struct BoundCurve
{
    int32_t targetInstanceID = 0;  // at binding time: a destroyed target is told apart
    void* address = nullptr;       // the animated memory; material types: the material index
    uint32_t bindingType = kUnbound;
    uint32_t activeStateMask = 0;  // the sampler's
    Object* target = nullptr;
};

// Type trees with byte offsets by class ID, made on first use and kept until
// shutdown (a script's tree is made for each binding instead).
class LegacyTypeTreeCache
{
public:
    LegacyTypeTreeCache() = default;
    ~LegacyTypeTreeCache();
    LegacyTypeTreeCache(const LegacyTypeTreeCache&) = delete;
    LegacyTypeTreeCache& operator=(const LegacyTypeTreeCache&) = delete;

    // The tree of the object's own class.
    const TypeTree& GetTree(Object& object);

private:
    std::map<int32_t, TypeTree*> m_Trees;
};
LegacyTypeTreeCache& GetLegacyTypeTreeCache();

// Binds every key of the set under the root: one entry per key, at the key's
// index (type 0 when it does not bind). Fills the topmost transforms that
// bound curves animate and the change bits they need.
void BuildBoundCurves(LegacyTypeTreeCache& cache, const CurveIDSet& set, Transform& root,
                      dynamic_array<BoundCurve>& bound, dynamic_array<Transform*>& affectedRoots,
                      int32_t& transformChangeMask);
// Unbound keys keep their entry (type 0) and every key its index.
void RemoveUnboundCurves(const CurveIDSet& set, dynamic_array<BoundCurve>& bound);
// Binds one attribute of the target (for material curves the renderer).
bool BindLegacyCurve(LegacyTypeTreeCache& cache, int32_t classID, Object& target,
                     const char* attribute, void*& address, uint32_t& type);
// Writes one sampled float; false when the bound curve takes no float or
// its material slot is missing.
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);
