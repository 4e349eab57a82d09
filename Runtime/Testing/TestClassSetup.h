#pragma once
// What engine initialisation does for classes, for test executables: registers
// every class (after any test classes the caller registered first), builds the
// derivation table, the message handler and the manager context's slot
// classes, and runs the class initialisers and post-initialisers.
void InitializeClassesForTests();
