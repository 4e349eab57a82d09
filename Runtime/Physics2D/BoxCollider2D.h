#pragma once
// BoxCollider2D: a rectangle of m_Size around the offset, built as one Box2D
// polygon in the body's frame (a parallelogram under a skewed parent).

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    TAVIX_DECLARE_OBJECT_CLASS(BoxCollider2D, Collider2D)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit BoxCollider2D(MemLabelIdentifier label, ObjectCreationMode mode);

    // A non-finite size becomes (1, 1); sides not above 0.0001 become 0.0001.
    void CheckConsistency() override;
    void Reset() override;
    // The size and offset of the renderer's bounds.
    void ResetFromContext() override;
    void Create(const Rigidbody2D* ignore) override;

    const Vector2f& GetSize() const { return m_Size; }
    // Rebuilds unless the change is below 0.00001.
    void SetSize(const Vector2f& size);

protected:
    ~BoxCollider2D() override = default;

private:
    friend struct Collider2DTestAccess;

    Vector2f m_Size;
};
