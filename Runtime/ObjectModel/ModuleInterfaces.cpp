/*
 * Expands each entry of the interface list into a process-wide pointer with its getter and setter.
 * The setter stores the pointer as given and takes no ownership.
 */
#include "Runtime/ObjectModel/ModuleInterfaces.h"

// An entry (T, X) yields s_X, GetX and SetX. constinit makes the slot null before dynamic
// initialisation begins, so a setter called from a static constructor is not overwritten later.
#define MODULE_INTERFACE(type, name)                                                               \
    static constinit type* s_##name = nullptr;                                                     \
    type* Get##name()                                                                              \
    {                                                                                              \
        return s_##name;                                                                           \
    }                                                                                              \
    void Set##name(type* implementation)                                                           \
    {                                                                                              \
        s_##name = implementation;                                                                 \
    }
#include "Runtime/ObjectModel/ModuleInterfaces.def"
#undef MODULE_INTERFACE
