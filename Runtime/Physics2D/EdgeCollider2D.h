#pragma once
// EdgeCollider2D: an open line through m_Points (moved by the offset), built as
// one two-sided Box2D edge per pair of consecutive points; points that nearly
// coincide with the one kept before them are dropped. Edges have no area, so
// they add no mass.

#include "Runtime/Physics2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
    TAVIX_DECLARE_OBJECT_CLASS(EdgeCollider2D, Collider2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit EdgeCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    // A line across the renderer's bounds.
    void ResetFromContext() override;
    void Create(const Rigidbody2D* ignore) override;

    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }

protected:
    ~EdgeCollider2D() override = default;

private:
    friend struct Collider2DTestAccess;

    dynamic_array<Vector2f> m_Points;
};
