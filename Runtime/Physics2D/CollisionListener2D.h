#pragma once
// The 2D world's contact listener. Contact records and the collision and
// trigger messages come with their own issue; until then a step has nothing
// to report.

#include <box2d/b2_world_callbacks.h>

class Collider2D;

class CollisionListener2D : public b2ContactListener
{
public:
    // Sends the messages of the contacts of the last step.
    void ReportContacts() {}
    // The collider's fixtures are about to go; with recreating, its contacts
    // that the rebuild keeps are not reported as ended.
    void MarkColliderContacts(Collider2D&, bool) {}
    // The collider is going away: its contacts are forgotten.
    void RemoveColliderContacts(Collider2D&) {}
};
