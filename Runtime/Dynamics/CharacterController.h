#pragma once
// CharacterController: a collider that moves its game object as a kinematic
// capsule of the kit's controller manager rather than as a rigid body. A move
// slides the capsule through the scene (filtered by the layer matrix, the
// ignored pairs and the character's own children), tells scripts of every
// hit ("OnControllerColliderHit") and puts the transform where the capsule
// ended. Animators move it with root motion and gravity through
// "OnAnimatorMoveBuiltin". Main thread only.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Kits/Physics3DKit/Physics3D.h"
#include "Runtime/Dynamics/Collider.h"

namespace physics3d
{
class Controller;
}
struct AnimatorMoveBuiltinData;

// The scene-query filter of a controller's moves: not its own shape, not
// what the layer matrix or an ignored pair keeps apart, not the colliders of
// the character's own children.
class ControllerContactFilter final : public physics3d::QueryFilterCallback
{
public:
    int preFilter(const physics3d::FilterData& queryData, const physics3d::Shape& shape,
                  const physics3d::RigidActor& actor) override;
    int postFilter(const physics3d::FilterData&, const physics3d::QueryHit&) override
    {
        return physics3d::kQueryBlock;
    }
    void SetOwnShape(physics3d::Shape* shape) { m_OwnShape = shape; }
    physics3d::Shape* GetOwnShape() const { return m_OwnShape; }

private:
    physics3d::Shape* m_OwnShape = nullptr;
};

// One hit of a move, as the hit report collects it.
struct ControllerHitRecord
{
    Collider* collider;  // for a hit controller, its CharacterController
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

class CharacterController : public Collider
{
    TAVIX_DECLARE_OBJECT_CLASS(CharacterController, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    CharacterController(MemLabelIdentifier label, ObjectCreationMode mode);
    // Registers the root-motion handler.
    static void InitializeClass();
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    void Reset() override;
    // Sized from the renderer's bounds; radius 0.5 and height 2 without them.
    void ResetFromContext() override;
    // Always false: a true value is refused with an error.
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() const override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    // Bit 8 resizes the capsule; bit 1 puts it where the transform is and
    // stops the fall.
    void TransformChanged(int mask) override;

    // Moves by a world displacement and tells scripts of the hits; the
    // collision flags (1 sides, 2 above, 4 below), 0 without a controller.
    uint8_t Move(const Vector3f& motion);
    // Root motion with gravity; leaves the record unconsumed while disabled.
    void OnAnimatorMoveBuiltin(AnimatorMoveBuiltinData& move);

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    float GetStepOffset() const { return m_StepOffset; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetCenter() const { return m_Center; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    physics3d::Controller* GetController() const { return m_Controller; }

    // The capsule under the world scale: radius r and the cylinder's height
    // h between the caps, each at least 0.00001.
    void GetScaledCapsule(float& radius, float& height) const;
    // Logs why the settings cannot make a controller; true when none fires.
    bool ValidateParameters();

protected:
    ~CharacterController() override;

private:
    void ResizeController();

    physics3d::Controller* m_Controller = nullptr;
    ControllerContactFilter m_ContactFilter;
    float m_MinMoveDistance = 0.001f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center{0, 0, 0};
    float m_VerticalSpeed = 0.0f;
    double m_LastMoveTime = 0.0;
};

// The kit's controller manager of the physics scene: made at physics start,
// made again for every new scene (its controllers go with the old one) and
// released at physics shutdown.
void CreateControllerManager();
void RecreateControllerManager();
void ReleaseControllerManager();
