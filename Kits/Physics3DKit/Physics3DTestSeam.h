#pragma once
// For tests only: make the kit's start fail at a chosen object.

namespace physics3d::testing
{
// While set, CreateFoundation (or CreatePhysics) answers null.
void FailFoundationCreation(bool fail);
void FailPhysicsCreation(bool fail);
}  // namespace physics3d::testing
