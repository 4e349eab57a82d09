// The navigation mesh runtime: the sliced A* search across a 64 x 64 grid of
// unit squares in four tiles, in nodes per second, beside a plain Dijkstra
// over the same adjacency with std::priority_queue; and adding 256 tiles to a
// mesh beside memcpy of the same bytes. The benchmark main prints the ratios
// (for nodes per second above 1 the engine is faster).

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Runtime/NavMeshRuntime/NavMeshQuery.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"

namespace
{
// A tile of cell (tx, ty) and size `size` holding n x n squares.
std::vector<unsigned char> GridTile(int tx, int ty, float size, int n)
{
    std::vector<dtTileWriterPolygon> polys;
    // Both uses in these benchmarks, 32 over 32 and 4 over 4, give squares of side 1.
    const float step = size / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            polys.push_back(NavQuad(tx * size + i * step, ty * size + j * step,
                                    tx * size + (i + 1) * step, ty * size + (j + 1) * step));
    dtTileWriterParams params = NavTileParams(tx, ty, size);
    // This must agree with the cell size in Params, which describes the mesh that receives the
    // tile.
    params.cellSize = 0.25f;
    return WriteNavTile(params, polys);
}

NavMeshParams Params(float tileSize)
{
    NavMeshParams params;
    params.tileSize = tileSize;
    params.walkableHeight = 2;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.9f;
    params.cellSize = 0.25f;
    return params;
}

const int kGrid = 64;
// Two tiles of 32 squares in each direction make up the 64 of kGrid.
const int kTileSquares = 32;

// The four tiles of the 64 x 64 grid, loaded once.
struct GridMesh
{
    GridMesh()
    {
        // The mesh is initialised before tiles are added, and the query is attached last, once the
        // mesh is complete.
        mesh.init(Params((float)kTileSquares));
        for (int ty = 0; ty < 2; ++ty)
            for (int tx = 0; tx < 2; ++tx)
                blocks.push_back(GridTile(tx, ty, (float)kTileSquares, kTileSquares));
        // Tiles are added only after all blocks exist, so the addresses handed over are not
        // disturbed by the outer vector growing.
        for (std::vector<unsigned char>& block : blocks)
            mesh.addTile(block.data(), (int)block.size(), 0, 1, nullptr);
        // The limit of 8,192 search nodes is twice the 64 x 64 = 4,096 squares, so the search does
        // not run out of nodes.
        query.init(&mesh, 8192);
    }

    dtPolyRef at(float x, float z) const
    {
        const float center[3] = {x, 0, z};
        // These are half extents. Around the centre of a square, 0.1 keeps the box well inside it,
        // so no neighbour can be picked.
        const float extents[3] = {0.1f, 1, 0.1f};
        return mesh.findNearestPoly(center, extents, nullptr);
    }

    // Declared before the mesh so that it is destroyed after it, keeping the tile data alive for
    // the mesh's whole lifetime.
    std::vector<std::vector<unsigned char>> blocks;
    dtNavMesh mesh;
    dtNavMeshQuery query;
};

GridMesh& Grid()
{
    static GridMesh grid;
    return grid;
}

void BM_NavMesh_SlicedFindPath(benchmark::State& state)
{
    GridMesh& grid = Grid();
    dtQueryFilter filter;
    const float startPos[3] = {0.5f, 0, 0.5f};
    // The centre of the last square, (63.5, 63.5), diagonally opposite the start at (0.5, 0.5).
    const float endPos[3] = {kGrid - 0.5f, 0, kGrid - 0.5f};
    const dtPolyRef start = grid.at(startPos[0], startPos[2]);
    const dtPolyRef end = grid.at(endPos[0], endPos[2]);
    // A shortest route crosses 63 squares one way and 63 the other, 127 with the start, so 256
    // entries leave ample room.
    dtPolyRef path[256];
    int64_t nodes = 0;
    for (auto _ : state)
    {
        dtStatus status = grid.query.initSlicedFindPath(start, end, startPos, endPos, &filter);
        while (dtStatusInProgress(status))
        {
            int done = 0;
            // Each slice expands at most 64 nodes and reports how many it did. The sum over all
            // slices is what the rate is computed from.
            status = grid.query.updateSlicedFindPath(64, &done);
            nodes += done;
        }
        int count = 0;
        grid.query.finalizeSlicedFindPath(&count);
        grid.query.getPathResult(path, &count, 256);
        // A search that fails to reach the goal can still return a partial path, so the last
        // polygon is compared with the goal as well.
        if (count == 0 || path[count - 1] != end)
            state.SkipWithError("no path");
        benchmark::DoNotOptimize(path);
    }
    // The library divides a rate counter by the elapsed time, so the raw total is passed.
    state.counters["nodes_per_second"] =
        benchmark::Counter((double)nodes, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NavMesh_SlicedFindPath);

// The same adjacency as plain arrays: square i of row j is node j * 64 + i.
struct GridGraph
{
    GridGraph()
    {
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i)
            {
                std::vector<int>& n = neighbours[j * kGrid + i];
                // The border tests keep a row's end from linking to the next row's start. A corner
                // gets two neighbours, an edge square three and an inner one four; node 0 gets 1
                // and 64.
                if (i > 0)
                    n.push_back(j * kGrid + i - 1);
                if (i + 1 < kGrid)
                    n.push_back(j * kGrid + i + 1);
                if (j > 0)
                    n.push_back((j - 1) * kGrid + i);
                if (j + 1 < kGrid)
                    n.push_back((j + 1) * kGrid + i);
            }
    }
    std::vector<std::vector<int>> neighbours = std::vector<std::vector<int>>(kGrid * kGrid);
};

void BM_NavMesh_PlainDijkstra(benchmark::State& state)
{
    static const GridGraph graph;
    const int start = 0;
    // Nodes 0 and 4,095 are the same opposite corners that the navigation mesh search uses.
    const int goal = kGrid * kGrid - 1;
    std::vector<float> cost(kGrid * kGrid);
    std::vector<int> parent(kGrid * kGrid);
    std::vector<int> path;
    int64_t nodes = 0;
    using Entry = std::pair<float, int>;
    for (auto _ : state)
    {
        // Only the costs need a reset. A parent is written whenever a cost drops, and the walk
        // back visits only nodes reached in this iteration.
        std::fill(cost.begin(), cost.end(), 1e30f);
        // std::greater turns the queue into a min-heap, so the cheapest entry comes out first;
        // equal costs are ordered by node number.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        cost[start] = 0;
        parent[start] = -1;
        open.push({0.0f, start});
        while (!open.empty())
        {
            const Entry top = open.top();
            open.pop();
            // The queue cannot lower an entry in place, so an improved node is pushed again. An
            // older, dearer entry is dropped here and not counted as a node.
            if (top.first > cost[top.second])
                continue;
            ++nodes;
            // The goal's cost is final only when it is taken from the queue, so the search stops
            // here and not when it is first pushed.
            if (top.second == goal)
                break;
            for (int next : graph.neighbours[top.second])
            {
                // Neighbouring centres are one unit apart, so each step costs 1.
                const float c = top.first + 1.0f;
                if (c < cost[next])
                {
                    cost[next] = c;
                    parent[next] = top.second;
                    open.push({c, next});
                }
            }
        }
        path.clear();
        // The walk runs from the goal back to the start, where the parent of -1 ends it. The path
        // is therefore in reverse order.
        for (int n = goal; n != -1; n = parent[n])
            path.push_back(n);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["nodes_per_second"] =
        benchmark::Counter((double)nodes, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NavMesh_PlainDijkstra);
// The extra argument names the counter to compare, which both benchmarks must set under the same
// name.
TAVIX_BENCHMARK_COMPARE("BM_NavMesh_SlicedFindPath", "BM_NavMesh_PlainDijkstra",
                        {"nodes_per_second"});

// 256 tiles of 4 x 4 squares in a 16 x 16 grid of cells.
std::vector<std::vector<unsigned char>>& ManyTiles()
{
    // The tiles are written once, on the first call, and shared by both benchmarks below. Each
    // holds 16 unit squares.
    static std::vector<std::vector<unsigned char>> blocks = []
    {
        std::vector<std::vector<unsigned char>> out;
        for (int ty = 0; ty < 16; ++ty)
            for (int tx = 0; tx < 16; ++tx)
                out.push_back(GridTile(tx, ty, 4, 4));
        return out;
    }();
    return blocks;
}

void BM_NavMesh_AddTiles(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>>& blocks = ManyTiles();
    for (auto _ : state)
    {
        // Creating and destroying the mesh happen with the clock stopped, so only the 256 addTile
        // calls are measured. Each iteration needs an empty mesh, as the cells would otherwise be
        // occupied.
        state.PauseTiming();
        dtNavMesh* mesh = dtCreateNavMesh();
        mesh->init(Params(4));
        state.ResumeTiming();
        for (std::vector<unsigned char>& block : blocks)
            mesh->addTile(block.data(), (int)block.size(), 0, 1, nullptr);
        state.PauseTiming();
        // The results of addTile are not looked at in the loop; the tile count shows afterwards
        // whether any was refused.
        if (mesh->getTileCount() != (int)blocks.size())
            state.SkipWithError("a tile was refused");
        dtDestroyNavMesh(mesh);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavMesh_AddTiles);

void BM_NavMesh_MemcpyTiles(benchmark::State& state)
{
    std::vector<std::vector<unsigned char>>& blocks = ManyTiles();
    size_t total = 0;
    for (const std::vector<unsigned char>& block : blocks)
        total += block.size();
    // Allocated once at the full size before the loop, so the timing holds only the copies.
    std::vector<unsigned char> out(total);
    for (auto _ : state)
    {
        size_t at = 0;
        for (const std::vector<unsigned char>& block : blocks)
        {
            std::memcpy(out.data() + at, block.data(), block.size());
            // The blocks are packed end to end, and the offset reaches total after the last one.
            at += block.size();
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_NavMesh_MemcpyTiles);
// Neither benchmark sets a counter, so none is named here, unlike for the searches above.
TAVIX_BENCHMARK_COMPARE("BM_NavMesh_AddTiles", "BM_NavMesh_MemcpyTiles");
}  // namespace
