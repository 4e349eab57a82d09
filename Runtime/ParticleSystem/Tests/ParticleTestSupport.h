#pragma once
// A 3D physics module that only answers gravity, installed for a test's scope.

#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Testing/NullPhysics.h"

class ScopedGravityPhysics : public NullPhysics
{
public:
    explicit ScopedGravityPhysics(const Vector3f& gravity) : m_Gravity(gravity)
    {
        SetIPhysics(this);
    }
    ~ScopedGravityPhysics() override { SetIPhysics(nullptr); }
    ScopedGravityPhysics(const ScopedGravityPhysics&) = delete;
    ScopedGravityPhysics& operator=(const ScopedGravityPhysics&) = delete;

    Vector3f GetGravity() override { return m_Gravity; }

private:
    Vector3f m_Gravity;
};
