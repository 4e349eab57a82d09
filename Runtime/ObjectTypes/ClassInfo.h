#pragma once
// A registered class's record, as the class registry (Runtime/ObjectModel/
// ClassRegistry.h) keeps it per class ID and serialization reads it.

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"

class Object;

// Allocates and constructs one instance; may answer null.
using ObjectFactory = Object* (*)(MemLabelIdentifier label, ObjectCreationMode mode);

struct ClassInfo
{
    ClassInfo* base;        // null only for Object
    ObjectFactory factory;  // null for most abstract classes
    int classID;
    EngineString name;
    int size;
    bool isAbstract;
    bool flag3;  // false at registration; set by MarkClassInfoFlag3
};
