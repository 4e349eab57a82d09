#pragma once
// The 2D world's contact listener. Contact records and the collision and
// trigger messages come with the colliders; until then a step has nothing to
// report.

#include <box2d/b2_world_callbacks.h>

class CollisionListener2D : public b2ContactListener
{
public:
    // Sends the messages of the contacts of the last step.
    void ReportContacts() {}
};
