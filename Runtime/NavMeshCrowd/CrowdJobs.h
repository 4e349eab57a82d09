#pragma once
// The crowd's per-agent phases, each run once per job range (index) of the
// crowd passed as user data. A job writes only the agents of its own range.

struct CrowdJobs
{
    static void PathValidity(void* crowd, unsigned job);
    static void NeighboursAndBoundary(void* crowd, unsigned job);
    static void CornersAndSteering(void* crowd, unsigned job);
    static void Avoidance(void* crowd, unsigned job);
    static void Integration(void* crowd, unsigned job);
    static void MoveAlongCorridor(void* crowd, unsigned job);
    static void ActualVelocity(void* crowd, unsigned job);
};
