#pragma once
// Physics2DManager: the 2D physics module's IPhysics2D. It steps the world once
// per fixed step and writes every awake body's pose back into its transform,
// parents before children (64 lists by hierarchy depth, depths of 63 and more
// sharing the last), and once per frame interpolates or extrapolates the poses
// of the bodies that ask for it. While it writes, the colliders' transform
// messages are switched off. Main thread only.

#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DenseHashMap.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/IPhysics2D.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/Physics2DList.h"

class Collider2D;
class Effector2D;
class Rigidbody2D;

class Physics2DManager : public IPhysics2D
{
public:
    enum
    {
        kDepthListCount = 64
    };

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void FixedStep() override;
    void Interpolate() override;
    ScriptingObjectPtr CreateScriptingCollision2D(ContactPair2D& contact) override;

    // Queries (Physics2DQueries.cpp). Each admits colliders on the mask's
    // layers whose transform z lies in the depth range (either order; infinite
    // ends become the largest floats) and trigger colliders only while the
    // settings' m_RaycastsHitTriggers is set. Rays lists each collider once,
    // with its nearest hit, sorted by fraction; a ray that starts inside
    // colliders (when forced or the settings say so) lists them first. An
    // infinite distance reaches 100000 and gives fractions in world units.
    int Raycast(const Vector2f& origin, const Vector2f& direction, int layerMask,
                bool forceStartInside, RaycastHit2D* hits, int count, float distance,
                float minDepth, float maxDepth);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                   bool forceStartInside, dynamic_array<RaycastHit2D>& hits, float distance,
                   float minDepth, float maxDepth);
    int RaycastBetween(const Vector2f& start, const Vector2f& end, int layerMask,
                       bool forceStartInside, dynamic_array<RaycastHit2D>& hits, float minDepth,
                       float maxDepth);
    // The colliders holding the point, by transform z ascending.
    int OverlapPoint(const Vector2f& point, int layerMask, dynamic_array<Collider2D*>& colliders,
                     float minDepth, float maxDepth);
    // A 3D ray through the planes of the colliders, in the order it crosses
    // them; a ray along the plane hits nothing.
    int RaycastRay3DAll(const Vector3f& origin, const Vector3f& direction, int layerMask,
                        dynamic_array<RaycastHit2D>& hits, float distance);
    int RaycastRay3D(const Vector3f& origin, const Vector3f& direction, int layerMask,
                     RaycastHit2D* hits, int count, float distance);
    bool RaycastRay3DFirst(const Vector3f& origin, const Vector3f& direction, int layerMask,
                           RaycastHit2D& hit, float distance) override;
    void RaycastAll(const Vector2f& origin, const Vector2f& direction, int layerMask,
                    float distance, dynamic_array<RaycastHit2D>& hits) override;
    GameObject* GetHitReceiver(const RaycastHit2D& hit) override;
    GameObject* GetHitColliderGameObject(const RaycastHit2D& hit) override;
    // A circle of the radius swept along the ray: each collider it meets once,
    // with the circle's position at the impact as the centroid and the normal
    // pointing from the collider to the circle. A radius of at most 0.0001
    // meets nothing.
    int CircleCast(const Vector2f& origin, const Vector2f& direction, int layerMask,
                   RaycastHit2D* hits, int count, float radius, float distance, float minDepth,
                   float maxDepth);

    // (Re)links the effector at the end of the effector list, which runs at
    // the start of every fixed step (effectors without contacts are passed over).
    void AddEffector(Effector2D& effector);
    void RemoveEffector(Effector2D& effector);

    // (Re)links the body at the end of the list of its transform's depth.
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);

    // Pairs of colliders that never touch, whichever way round they are given.
    // A change refilters both colliders, so that touching pairs part (or may
    // touch again) at the next step. Null or identical colliders do nothing.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(Collider2D* a, Collider2D* b) const;
    // Forgets the collider's pairs, without refiltering (it is going away).
    void RemoveIgnoredPairs(const Collider2D& collider);
    size_t GetIgnoredPairCount() const { return size_t(m_IgnoredPairs.size()); }

    // The world's contact listener's, for colliders whose fixtures go.
    void MarkColliderContacts(Collider2D& collider, bool recreating);
    void RemoveColliderContacts(Collider2D& collider);
    void RemoveRigidbodyContacts(Rigidbody2D& rigidbody);

    // Switches "OnTransformChanged" of every collider class.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    // The frame's time past the last fixed step: the two clocks are subtracted
    // as doubles, so that the fraction survives hours of play.
    static float InterpolationDeltaTime(double frameTime, double fixedTime)
    {
        return static_cast<float>(frameTime - fixedTime);
    }
    // Interpolate's pose pass for a time deltaTime past the last fixed step.
    void InterpolatePoses(float deltaTime, float fixedDeltaTime);

    // For tests: the depth list index of a body's node, or -1.
    int FindDepthList(const Rigidbody2D& body);
    bool IsInterpolated(const Rigidbody2D& body);
    const dynamic_array<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

private:
    void WriteBack(Rigidbody2D& body);

    DenseHashMap<ColliderPair2D, int32_t, ColliderPairHash> m_IgnoredPairs;

    Physics2DList<Effector2D> m_Effectors;
    Physics2DList<Rigidbody2D> m_DepthLists[kDepthListCount];
    Physics2DList<Rigidbody2D> m_InterpolationList;
    dynamic_array<int> m_ColliderClassIDs;
    bool m_TransformMessagesEnabled;
    bool m_InterpolationListDirty;
};
