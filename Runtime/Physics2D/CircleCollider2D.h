#pragma once
// CircleCollider2D: a circle of m_Radius around the offset, built as one Box2D
// circle; the larger of the x and y world scales scales the radius.

#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    TAVIX_DECLARE_OBJECT_CLASS(CircleCollider2D, Collider2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit CircleCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // The radius within [0.0001, 1000000].
    void CheckConsistency() override;
    void Reset() override;
    // The radius and offset of the renderer's bounds.
    void ResetFromContext() override;
    void Create(const Rigidbody2D* ignore) override;

    float GetRadius() const { return m_Radius; }
    // Stores the radius clamped; rebuilds a collider that has fixtures.
    void SetRadius(float radius);

protected:
    ~CircleCollider2D() override = default;

private:
    friend struct Collider2DTestAccess;

    float m_Radius;
};
