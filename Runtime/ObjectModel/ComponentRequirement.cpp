/*
 * Answers dependency queries from tables indexed by class ID, which the first valid query fills.
 * Rules are written for base classes and AddRules spreads them to the registered derived classes,
 * so a query made before the classes are registered would fix incomplete tables for good. The
 * tables are allocated and freed by a registered pair of functions, and queries with a valid ID
 * belong between those two calls. An ID out of range gets an empty set or false and never reaches
 * the tables.
 */
#include "Runtime/ObjectModel/ComponentRequirement.h"

#include <algorithm>
#include <initializer_list>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/ObjectTypes/Object.h"

namespace
{
struct ComponentDependencyData
{
    ClassIDSet required[kClassIDCount];
    ClassIDSet conflicting[kClassIDCount];
    bool allowsMultiple[kClassIDCount] = {};
    // Set once the rules are in; GetDependencyData tests it so that the build runs a single time.
    bool built = false;
};

ComponentDependencyData* s_Data = nullptr;

void CreateDependencyData(void*)
{
    s_Data = TAVIX_NEW(ComponentDependencyData, kMemBaseObject);
}

void DestroyDependencyData(void*)
{
    TAVIX_DELETE(s_Data, kMemBaseObject);
    s_Data = nullptr;
}

InitCleanupRegistration s_DependencyDataRegistration(&CreateDependencyData, &DestroyDependencyData,
                                                     0);

// Enters every rule "class of `classes` (and each registered class deriving from
// it) -> each class of `targets`" into the table.
void AddRules(ClassIDSet (&table)[kClassIDCount], std::initializer_list<int> classes,
              std::initializer_list<int> targets)
{
    // One scratch list serves all classes of the rule, so it is cleared at the start of each
    // round.
    ClassIDSet derived(kMemTempAlloc);
    for (int classID : classes)
    {
        derived.clear();
        // The class itself goes in first, so that the rule holds for the named class as well as
        // for those deriving from it.
        derived.push_back(classID);
        Object::FindAllDerivedClasses(classID, derived, false);
        // Just the left side is expanded. Targets are stored as given, so a set that holds
        // Collider2D does not list the classes deriving from it.
        for (int each : derived)
            for (int target : targets)
                table[each].push_back(target);
    }
}

void BuildDependencyData(ComponentDependencyData& data)
{
    auto& req = data.required;
    // Rules add up: a class reached by its own name and again through a base receives the target
    // twice, and the pass after the rules removes the repeat.
    AddRules(req,
             {ClassID(Renderer), ClassID(MeshFilter), ClassID(ParticleAnimator),
              ClassID(EllipsoidParticleEmitter), ClassID(WorldParticleCollider),
              ClassID(ParticleSystem), ClassID(ParticleSystemRenderer), ClassID(Camera),
              ClassID(Light), ClassID(SpriteRenderer), ClassID(Rigidbody), ClassID(Rigidbody2D),
              ClassID(Collider2D)},
             {ClassID(Transform)});
    AddRules(req, {ClassID(Joint2D)}, {ClassID(Transform), ClassID(Rigidbody2D)});
    AddRules(req, {ClassID(ConstantForce2D)}, {ClassID(Rigidbody2D)});
    AddRules(req,
             {ClassID(GUIElement), ClassID(AudioSource), ClassID(AudioListener),
              ClassID(AudioReverbZone)},
             {ClassID(Transform)});
    AddRules(req,
             {ClassID(AudioLowPassFilter), ClassID(AudioEchoFilter), ClassID(AudioDistortionFilter),
              ClassID(AudioReverbFilter), ClassID(AudioHighPassFilter), ClassID(AudioChorusFilter)},
             {ClassID(AudioBehaviour)});
    AddRules(req, {ClassID(TextMesh)}, {ClassID(Transform), ClassID(MeshRenderer)});
    AddRules(req, {ClassID(Collider)}, {ClassID(Transform)});
    AddRules(req, {ClassID(Joint), ClassID(ConstantForce)}, {ClassID(Rigidbody)});
    AddRules(req, {ClassID(FlareLayer), ClassID(GUILayer)}, {ClassID(Camera)});
    AddRules(req, {ClassID(Halo)}, {ClassID(Transform)});
    AddRules(req, {ClassID(Canvas)}, {ClassID(RectTransform)});
    AddRules(req, {ClassID(Cloth)}, {ClassID(Transform), ClassID(SkinnedMeshRenderer)});

    auto& con = data.conflicting;
    // A rule works in one direction, so a pair that must exclude each other is entered from both
    // sides: MeshFilter names TextMesh here, and the next rule has TextMesh name MeshFilter.
    AddRules(con, {ClassID(MeshFilter)}, {ClassID(TextMesh), ClassID(SpriteRenderer)});
    AddRules(con, {ClassID(TextMesh)}, {ClassID(MeshFilter)});
    AddRules(con, {ClassID(MeshRenderer)}, {ClassID(SpriteRenderer)});
    AddRules(con, {ClassID(SpriteRenderer)}, {ClassID(MeshFilter), ClassID(MeshRenderer)});
    AddRules(con, {ClassID(Rigidbody), ClassID(Collider), ClassID(Joint), ClassID(ConstantForce)},
             {ClassID(Rigidbody2D), ClassID(Collider2D), ClassID(Joint2D)});
    AddRules(con, {ClassID(Rigidbody2D), ClassID(Collider2D), ClassID(Joint2D)},
             {ClassID(Rigidbody), ClassID(Collider), ClassID(Joint), ClassID(ConstantForce)});
    AddRules(con, {ClassID(PhysicsUpdateBehaviour2D)},
             {ClassID(Rigidbody), ClassID(Collider), ClassID(Joint)});
    // Effector2D is on both sides, so its own ID lands in its conflict set and in that of each
    // registered class deriving from it.
    AddRules(con, {ClassID(Effector2D)},
             {ClassID(Rigidbody), ClassID(Collider), ClassID(Effector2D)});

    // std::unique drops equal neighbours only, so the sort has to come first. A set collected as
    // 54, 4, 4 is sorted to 4, 4, 54, and the resize then cuts it to the two values 4, 54.
    for (int i = 0; i < kClassIDCount; ++i)
    {
        for (ClassIDSet* set : {&req[i], &con[i]})
        {
            std::sort(set->begin(), set->end());
            set->resize_uninitialized(
                static_cast<size_t>(std::unique(set->begin(), set->end()) - set->begin()));
        }
    }

    // These flags are set directly and not through AddRules, so they do not spread to derived
    // classes; a class missing from this list stays at false.
    for (int classID :
         {ClassID(SpringJoint2D),     ClassID(DistanceJoint2D), ClassID(HingeJoint2D),
          ClassID(SliderJoint2D),     ClassID(WheelJoint2D),    ClassID(ConstantForce2D),
          ClassID(HingeJoint),        ClassID(FixedJoint),      ClassID(CharacterJoint),
          ClassID(ConfigurableJoint), ClassID(SpringJoint),     ClassID(AudioSource),
          ClassID(OffMeshLink),       ClassID(Skybox),          ClassID(MonoBehaviour),
          ClassID(NetworkView),       ClassID(BoxCollider),     ClassID(SphereCollider),
          ClassID(CapsuleCollider),   ClassID(MeshCollider),    ClassID(CircleCollider2D),
          ClassID(BoxCollider2D),     ClassID(EdgeCollider2D),  ClassID(PolygonCollider2D)})
        data.allowsMultiple[classID] = true;
    data.built = true;
}

ComponentDependencyData& GetDependencyData()
{
    if (!s_Data->built)
        BuildDependencyData(*s_Data);
    return *s_Data;
}

// The empty set is made on the first call and lives on, so the getters can return a reference to
// it for any invalid ID.
const ClassIDSet& EmptySet()
{
    static const ClassIDSet empty(kMemDynamicArray);
    return empty;
}

bool IsValidClassID(int classID)
{
    return classID >= 0 && classID < kClassIDCount;
}
}  // namespace

const ClassIDSet& GetRequiredComponents(int classID)
{
    // The range test comes first, so an invalid ID neither builds the tables nor indexes them.
    // Both choices are existing objects, so the returned reference binds to the stored set and not
    // to a temporary.
    return IsValidClassID(classID) ? GetDependencyData().required[classID] : EmptySet();
}

const ClassIDSet& GetConflictingComponents(int classID)
{
    return IsValidClassID(classID) ? GetDependencyData().conflicting[classID] : EmptySet();
}

bool AllowsMultipleComponents(int classID)
{
    // The && stops at an invalid ID before the array is indexed.
    return IsValidClassID(classID) && GetDependencyData().allowsMultiple[classID];
}
