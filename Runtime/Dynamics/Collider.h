#pragma once
// Collider: the base of the 3D collision components. A collider owns at most
// one kit shape, on the actor of the nearest active rigid body (its own game
// object's, else a parent's) or on a static actor of its own. Subclasses give
// the geometry; the base places the shape, gives it its material, flags and
// filter words, and keeps them in step with the game object. Main thread only.

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"

class PhysicMaterial;
struct RaycastHitRecord;
struct RaycastRay;
class Rigidbody;
class Transform;

// The change-mask bit a collider sends itself when its own centre, direction
// or geometry changed.
constexpr int kColliderGeometryChanged = int(0x80000000u);
// The mask a moved centre sends: the geometry bit with position and rotation.
constexpr int kColliderCenterChanged = int(0x80000003u);

class Collider : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(Collider, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    Collider(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    // Transform changes reach it.
    uint32_t GetSupportedMessages() override { return 8; }
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The rigid body whose actor carries the shape; null without a shape or on
    // the collider's own static actor.
    virtual Rigidbody* GetRigidbody() const;
    virtual AABB GetBounds() const;
    // This collider's own hit by the ray within maxDistance (+infinity: the
    // largest float); a ray starting on or in it at distance 0 misses.
    bool Raycast(const RaycastRay& ray, float maxDistance, RaycastHitRecord& hit) const;
    // Releases an existing shape, then makes the shape from the fields and scale.
    virtual void Create(Rigidbody* ignore) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    virtual void CreateIfActive();
    // The shape frame's world matrix, without scale.
    virtual Matrix4x4f GetTransformMatrix(const Transform& transform) const;
    virtual void TransformChanged(int mask);
    virtual void UpdateStaticPose();

    void FinalizeCreate(const physics3d::Geometry& geometry, Rigidbody* ignore);
    void CreateShape(const physics3d::Geometry& geometry, physics3d::RigidActor& actor,
                     int collisionDetection, bool collisionsDisabled);
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignore) const;
    bool CalculateRelativeMatrix(const Transform& bodyTransform, Matrix4x4f& matrix) const;
    void SetShapeLocalPose(const Matrix4x4f& matrix);
    void UpdateRigidbodyMass();
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetDisableCollisions(bool disable);
    // The game object's layer (word 0's low byte) and this collider's address
    // (words 1 and 3) on the shape's simulation and query filter words.
    void WriteLayerFilterWords();
    void ReCreateWithoutRigidbody(Rigidbody* ignore);
    // Collision with `other` ignored or not; a collider never ignores itself.
    void SetIgnoreCollision(Collider* other, bool ignore);
    bool IsIgnoringCollision(const Collider* other) const;
    const dynamic_array<Collider*>& GetIgnoredCollisions() const { return m_IgnoredCollisions; }

    physics3d::Shape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }
    bool IsActiveAndEnabled() const;

protected:
    ~Collider() override;
    // The kit material for the shape: the physic material's, else the default.
    physics3d::Material* ChooseKitMaterial() const;
    // After a size field changed: the shape's scale and the body's mass follow.
    void SizeChanged();
    // After the centre changed: the shape's pose follows.
    void CenterChanged();

    PPtr<PhysicMaterial> m_Material;
    physics3d::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    dynamic_array<Collider*> m_IgnoredCollisions{kMemPhysics};
    float m_ContactOffset = 0.0f;
};

// The contact-report request of filter word 0 for a supported-message mask.
uint32_t ContactReportRequest(uint32_t supportedMessages);
