#pragma once
// The user-authorization dialog: the immediate-mode GUI asks for its script
// component on every event pass. Nothing in the player requests such a
// dialog, so there never is one.

class MonoBehaviour;

inline MonoBehaviour* GetUserAuthorizationDialog()
{
    return nullptr;
}
