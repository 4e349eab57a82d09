#pragma once
// Engine classes in test executables: started and cleaned up as the player
// does it, and the live objects of a class.

#include <vector>

// What engine initialisation does for classes, for test executables: registers
// every class (after any test classes the caller registered first), builds the
// derivation table, the message handler and the manager context's slot
// classes, and runs the class initialisers and post-initialisers.
void InitializeClassesForTests();

// What engine shutdown does for classes: destroys the objects that the engine
// made for itself (hidden and never saved: the renderers' identity transform,
// shared materials, ...), as the player's shutdown destroys every object before
// the class cleanups, then runs the class cleanups and frees the registry.
// Managers and the objects that tests made are left to the tests.
void CleanupClassesForTests();

// The instance IDs of the live objects of the class and the classes derived
// from it.
std::vector<int> LiveObjectIDsForTests(int classID);

// The objects of the class alive when it was made; Destroy destroys those
// made since: assets that scripts make and the game leaves to the unused-asset
// collector (textures, material copies).
class ObjectsSinceForTests
{
public:
    explicit ObjectsSinceForTests(int classID);
    void Destroy() const;

private:
    int m_ClassID;
    std::vector<int> m_Before;
};
