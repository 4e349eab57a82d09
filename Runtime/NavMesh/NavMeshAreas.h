#pragma once
// NavMeshAreas: the project's 32 navigation area types (global manager slot
// 15), each a name and the cost that path searches multiply its length by.

#include <string>

#include "Runtime/ObjectModel/GameManager.h"

class NavMeshAreas : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(NavMeshAreas, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    enum
    {
        kAreaCount = 32
    };

    struct NavMeshAreaData
    {
        std::string name;
        float cost = 1.0f;

        static const char* GetTypeString() { return "NavMeshAreaData"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    explicit NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode);

    // Entry 0 "Walkable", 1 "Not Walkable", 2 "Jump" (cost 2); every other
    // entry cost 1 with its name kept.
    void Reset() override;

    // The cost of an area index; an index outside 0..31 is reported and
    // answers 0.
    float GetAreaCost(int index) const;
    const NavMeshAreaData& GetArea(int index) const { return m_Areas[index]; }

protected:
    ~NavMeshAreas() override = default;

private:
    friend struct NavMeshAreasTestAccess;

    NavMeshAreaData m_Areas[kAreaCount];
};

NavMeshAreas& GetNavMeshAreas();
NavMeshAreas* GetNavMeshAreasPtr();
