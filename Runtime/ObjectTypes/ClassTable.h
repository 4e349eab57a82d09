#pragma once
// ClassIDTable.def as constant data, for the registration code and for checks
// at compile time. Only registration code needs this header.

#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/EngineModules.h"

enum ClassCallbackFlags : unsigned
{
    kClassInit = 1,
    kClassPostInit = 2,
    kClassCleanup = 4,
};

struct ClassTableRow
{
    int classID;
    const char* name;
    int baseClassID;  // -1 for Object
    bool isAbstract;
    ModuleID registeredBy;
    unsigned callbacks;  // ClassCallbackFlags
};

inline constexpr ClassTableRow kClassTable[] = {
#define CLASS_ROW(id, name, base, abstract, registeredBy, callbacks)                               \
    {id, #name, CLASS_##base, abstract, kModule##registeredBy, callbacks},
#include "Runtime/ObjectTypes/ClassIDTable.def"
#undef CLASS_ROW
};

inline constexpr int kClassTableSize = sizeof(kClassTable) / sizeof(kClassTable[0]);

// The index of a class ID's row, or -1 when the table has none.
constexpr int FindClassTableIndex(int classID)
{
    for (int i = 0; i < kClassTableSize; ++i)
        if (kClassTable[i].classID == classID)
            return i;
    return -1;
}

// The row of a class ID, or null when the table has none.
constexpr const ClassTableRow* FindClassTableRow(int classID)
{
    int index = FindClassTableIndex(classID);
    return index >= 0 ? &kClassTable[index] : nullptr;
}

namespace ClassTableChecks
{
constexpr bool RowsAreSortedAndInRange()
{
    for (int i = 0; i < kClassTableSize; ++i)
    {
        if (kClassTable[i].classID < 0 || kClassTable[i].classID >= kClassIDCount)
            return false;
        if (i > 0 && kClassTable[i - 1].classID >= kClassTable[i].classID)
            return false;
    }
    return true;
}

// Every class but Object has a base in the table, and no chain of bases loops.
constexpr bool BasesAreWellFormed()
{
    for (const ClassTableRow& row : kClassTable)
    {
        if (row.classID == ClassID(Object))
        {
            if (row.baseClassID != -1)
                return false;
            continue;
        }
        int steps = 0;
        for (int base = row.baseClassID; base != -1;
             base = kClassTable[FindClassTableIndex(base)].baseClassID)
            if (FindClassTableIndex(base) < 0 || ++steps > kClassTableSize)
                return false;
    }
    return true;
}

static_assert(RowsAreSortedAndInRange(), "ClassIDTable.def: IDs must ascend and lie in 0..302");
static_assert(BasesAreWellFormed(), "ClassIDTable.def: every base must be a row, without loops");
}  // namespace ClassTableChecks
