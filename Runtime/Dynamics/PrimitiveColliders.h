#pragma once
// The three primitive colliders: a box, a sphere and a capsule whose kit
// geometry comes from a few stored numbers and the transform's scale (never a
// pose: scale is baked into half extents and radii).

#include "Foundation/Math/Vector3.h"
#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    TAVIX_DECLARE_OBJECT_CLASS(BoxCollider, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void ResetFromContext() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    Matrix4x4f GetTransformMatrix(const Transform& transform) const override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The half extents: |scale × size / 2|, each at least the float epsilon.
    Vector3f GetGlobalExtents(const Vector3f& extraScale) const;

protected:
    ~BoxCollider() override = default;

private:
    Vector3f m_Center{0, 0, 0};
    Vector3f m_Size{1, 1, 1};
};

class SphereCollider : public Collider
{
    TAVIX_DECLARE_OBJECT_CLASS(SphereCollider, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void ResetFromContext() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    AABB GetBounds() const override;
    Matrix4x4f GetTransformMatrix(const Transform& transform) const override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // |radius × the largest absolute scale|, at least 0.00001.
    float GetGlobalRadius(const Vector3f& extraScale) const;
    Vector3f GetGlobalCenter() const;

protected:
    ~SphereCollider() override = default;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center{0, 0, 0};
};

class CapsuleCollider : public Collider
{
    TAVIX_DECLARE_OBJECT_CLASS(CapsuleCollider, Collider)
    TAVIX_DECLARE_TRANSFER()
public:
    CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void ResetFromContext() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    AABB GetBounds() const override;
    Matrix4x4f GetTransformMatrix(const Transform& transform) const override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // The radius and the cylinder's length between the caps, each at least 0.00001.
    void GetGlobalCapsule(const Vector3f& extraScale, float& radius, float& cylinderLength) const;
    Matrix4x4f GetGlobalMatrix() const;
    // Turns the kit's x axis onto the capsule's direction.
    static Quaternionf AxisRotation(int direction);

protected:
    ~CapsuleCollider() override = default;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center{0, 0, 0};
};
