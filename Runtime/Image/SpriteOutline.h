#pragma once
// Closed outlines around the pixels of a sprite whose alpha exceeds a
// threshold, with a controllable number of vertices, and a triangle mesh of
// the area they enclose. Coordinates are in pixels, y growing with the row.
//
// The method: threshold and dilate the alpha into a grid of pixel corners,
// trace each boundary on that grid (holes come out as outlines of sign '-'),
// keep the outlines that matter, reduce each to its corners pushed outward,
// remove vertices one at a time in order of the area each removal adds without
// letting an edge cross the outline, then clip outer outlines to their bounds
// and round to whole pixels.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"

// (W + 1) x (H + 1) pixel corners as bits, row by row.
class CornerGrid
{
public:
    // Sets the four corners of every pixel whose alpha (the fourth byte of
    // RGBA32 pixels) is above the threshold, after growing the solid pixels by
    // extrude pixels of city-block distance.
    void BuildFromAlpha(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold,
                        int extrude);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // False outside the grid; Toggle and Clear do nothing there.
    bool Get(int x, int y) const;
    void Toggle(int x, int y);
    void Clear(int x, int y);
    // The first set corner in bit order at or after bit index from; false when none.
    bool FindFirstSet(int64_t from, int& x, int& y) const;
    int64_t CountSet() const;

private:
    int m_Width = 0;  // corners across: image width + 1
    int m_Height = 0;
    std::vector<uint32_t> m_Bits;
};

struct OutlinePoint
{
    float x, y;
    float normalX = 0, normalY = 0;
    int32_t side = 0;  // -1 convex, +1 concave, as seen from the solid side
    float accumulatedCost = 0;
    float removalCost = 0;  // negative: the vertex may not be removed
    float removalShift = 0;

    OutlinePoint() : x(0), y(0) {}
    OutlinePoint(float inX, float inY) : x(inX), y(inY) {}
};

class OutlinePath
{
public:
    enum
    {
        kOuter = '+',
        kHole = '-',
    };

    // Reduces the traced points to their corners moved offset pixels outward,
    // and sets the bounds.
    OutlinePath(const std::vector<OutlinePoint>& traced, int width, int height, int sign,
                float area, float offset);

    // Restarts from the saved points and removes vertices until a fraction d
    // of them is gone (at least 4 remain), then clips outer outlines to their bounds.
    void Simplify(float d);
    // Every point to (floor (x + 0.5), floor (y + 0.5)).
    void Round();

    const std::vector<OutlinePoint>& GetPoints() const { return m_Points; }
    // The points as construction left them; every simplification starts from them.
    const std::vector<OutlinePoint>& GetSavedPoints() const { return m_SavedPoints; }
    int GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    Rectf GetBounds() const { return Rectf(m_MinX, m_MinY, m_MaxX - m_MinX, m_MaxY - m_MinY); }

    // Steps of ReduceToCorners and Simplify, public for their tests.
    void ReduceToCorners(float offset);
    void UpdateBounds();
    bool RemoveCheapestVertex();
    bool SegmentCrossesPath(const OutlinePoint& a, const OutlinePoint& b) const;
    void ClipToBounds();
    static Vector2f ComputeVertexNormal(const OutlinePoint& previous, const OutlinePoint& point,
                                        const OutlinePoint& next);

private:
    void SubdivideByDeviation(const std::vector<int>& corners,
                              std::vector<OutlinePoint>& kept) const;
    float ComputeConcaveRemovalCost(int index) const;
    float ComputeConvexRemovalCost(int index);
    void UpdateDirtyVertices();
    int Wrap(int index) const;

    std::vector<OutlinePoint> m_Points;
    int m_Width, m_Height;
    int m_Sign;
    float m_Area;
    float m_MinX = 0, m_MinY = 0, m_MaxX = 0, m_MaxY = 0;
    std::vector<OutlinePoint> m_SavedPoints;
    std::vector<int> m_Dirty;
};

// Drops points within 0.0001 of the segment joining their neighbours.
void RemoveCollinearPoints(std::vector<OutlinePoint>& points);

class SpriteOutlineBuilder
{
public:
    // detail: below 0 automatic, else the fraction of vertices to remove (0..1);
    // offset: how far outlines move outward, in pixels.
    void Build(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, bool keepHoles,
               int extrude, float detail, float offset);

    int GetPathCount() const { return int(m_Paths.size()); }
    const OutlinePath& GetPathRecord(int index) const { return m_Paths[size_t(index)]; }
    // Path index without its near-collinear points.
    std::vector<OutlinePoint> GetPath(int index) const;
    // Triangles (three indices each) of the area the paths enclose, by the
    // non-zero winding rule, over vertices welded within 0.00001 and rounded.
    void Triangulate(std::vector<uint32_t>& indices, std::vector<Vector2f>& vertices) const;
    // The union of the paths' bounds; false when there is no path.
    bool GetBounds(Rectf& rect) const;

    // One traced outline of the search grid; false when no corner is left.
    // Outlines of an area below 4 are skipped.
    bool TraceNextOutline(std::vector<OutlinePoint>& points, int& sign, float& area);

private:
    bool FindNextCorner(int x, int y, int previousX, int previousY, int& nextX, int& nextY) const;
    void RemoveTracedRegion(const std::vector<OutlinePoint>& points);

    std::vector<OutlinePath> m_Paths;
    CornerGrid m_Reference;
    CornerGrid m_Search;
    int64_t m_SearchFrom = 0;
};
