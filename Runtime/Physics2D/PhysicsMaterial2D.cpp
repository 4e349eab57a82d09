/*
 * Stores a surface's friction and bounciness, bounds them after loading or editing, and resolves
 * which values a collider uses. GetPhysicsMaterial2DValues copies the numbers out, so a later
 * change to a material does not reach values already fetched.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(PhysicsMaterial2D);
TAVIX_IMPLEMENT_TRANSFER(PhysicsMaterial2D);

namespace
{
constexpr float kDefaultFriction = 0.4f;
constexpr float kDefaultBounciness = 0.0f;
constexpr float kMaximum = 100000.0f;

// For example, -1 becomes 0 and 250000 becomes 100000.
float Bounded(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > kMaximum)
        return kMaximum;
    return value;
}
}  // namespace

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Friction(kDefaultFriction), m_Bounciness(kDefaultBounciness)
{
}

template <class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", kFieldScript);
    transfer.Transfer(m_Bounciness, "bounciness", kFieldScript);
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = Bounded(m_Friction);
    m_Bounciness = Bounded(m_Bounciness);
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = kDefaultFriction;
    m_Bounciness = kDefaultBounciness;
}

// The fallback runs in steps: a null argument leads to the default material, and missing settings
// or an unset default leads to the built-in constants. The settings are fetched by pointer so that
// the call also works before they exist.
PhysicsMaterial2DValues GetPhysicsMaterial2DValues(const PhysicsMaterial2D* own)
{
    const PhysicsMaterial2D* material = own;
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial();
    if (material == nullptr)
        return PhysicsMaterial2DValues{kDefaultFriction, kDefaultBounciness};
    return PhysicsMaterial2DValues{material->GetFriction(), material->GetBounciness()};
}
