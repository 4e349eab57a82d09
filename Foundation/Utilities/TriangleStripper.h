#pragma once
// Turns an indexed triangle list into one triangle strip: the triangles' edge
// adjacency comes from radix-sorting their edges, strips grow greedily from the
// least connected triangles keeping every triangle's winding, and all strips
// are joined into one with degenerate triangles.

#include <cstddef>
#include <cstdint>

// Least-significant-byte-first radix sort of 32-bit keys into a rank array
// (key positions in ascending key order). The ranks survive between sorts of
// the same count, so each sort refines the order of the one before: sorting
// by the minor key first and the major key last orders by both.
class RadixSorter
{
public:
    RadixSorter() = default;
    RadixSorter(const RadixSorter&) = delete;
    RadixSorter& operator=(const RadixSorter&) = delete;
    ~RadixSorter();

    // Signed keys order as int32 (negative first). Keys already in order in
    // the current ranks leave them as they are. A count other than the last
    // one starts from the identity order.
    RadixSorter& Sort(const uint32_t* keys, uint32_t count, bool signedKeys);
    const uint32_t* GetRanks() const { return m_Ranks; }

private:
    uint32_t m_Histogram[4 * 256];
    uint32_t m_Offsets[256];
    uint32_t* m_Ranks = nullptr;
    uint32_t* m_Ranks2 = nullptr;
    uint32_t m_CurrentSize = 0;
    uint32_t m_Capacity = 0;
};

// A list of 32-bit values in a chain of blocks (4 KB, then each twice the one
// before): appending never moves stored values. Collapse copies everything
// once into one array, which the list owns until the next collapse.
class GrowingUInt32List
{
public:
    GrowingUInt32List() = default;
    GrowingUInt32List(const GrowingUInt32List&) = delete;
    GrowingUInt32List& operator=(const GrowingUInt32List&) = delete;
    ~GrowingUInt32List();

    void Append(uint32_t value);
    size_t GetCount() const { return m_Count; }
    // All values in order; null for an empty list.
    const uint32_t* Collapse();
    // Drops the values and the collapsed array.
    void Clear();

private:
    struct Block;
    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    size_t m_Count = 0;
    uint32_t* m_Collapsed = nullptr;
};

// Which triangles share which edges. The edges of a face (A, B, C) are
// numbered 0 for {A, B}, 1 for {A, C} and 2 for {B, C}, either direction.
class TriangleAdjacency
{
public:
    // A link holds the neighbour face in its low 30 bits and the number of the
    // shared edge within the neighbour in its top 2 bits.
    static constexpr uint32_t kNoLink = 0xFFFFFFFF;
    static constexpr uint32_t kLinkFaceMask = 0x3FFFFFFF;

    struct Face
    {
        uint32_t vertices[3];
        uint32_t links[3];
    };

    TriangleAdjacency() = default;
    TriangleAdjacency(const TriangleAdjacency&) = delete;
    TriangleAdjacency& operator=(const TriangleAdjacency&) = delete;
    ~TriangleAdjacency() { Release(); }

    // From 16-bit indices when given, else 32-bit ones. Fails when an edge
    // joins more than two faces, or the faces do not fit 30-bit links.
    bool Init(uint32_t faceCount, const uint32_t* indices32, const uint16_t* indices16);
    void Release();

    uint32_t GetFaceCount() const { return m_FaceCount; }
    const Face* GetFaces() const { return m_Faces; }

private:
    bool Link(uint32_t face0, uint32_t face1, uint32_t vertex0, uint32_t vertex1);

    uint32_t m_FaceCount = 0;
    Face* m_Faces = nullptr;
};

// The stripper's answer: always one strip after Compute.
struct StripResult
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr;
    const uint32_t* stripIndices = nullptr;  // all strips one after the other
};

class TriangleStripper
{
public:
    TriangleStripper() = default;
    TriangleStripper(const TriangleStripper&) = delete;
    TriangleStripper& operator=(const TriangleStripper&) = delete;
    ~TriangleStripper();

    // Three indices per face; the 16-bit ones are used when both are given.
    bool Init(uint32_t faceCount, const uint32_t* indices32, const uint16_t* indices16);
    // False when Init did not succeed. The result's arrays belong to the
    // stripper until it is destroyed or initialised again.
    bool Compute(StripResult& result);

private:
    // One attempt's buffers: strip vertices and the faces they cover.
    struct Attempt
    {
        uint32_t* strip;
        uint32_t* faces;
        uint32_t length;
        uint32_t forwardLength;
    };

    uint32_t TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle, uint32_t* strip,
                        uint32_t* faces, bool parity);
    uint32_t ComputeBestStrip(uint32_t face, Attempt (&attempts)[3]);
    void JoinStrips(uint32_t stripCount);

    TriangleAdjacency m_Adjacency;
    bool m_Initialized = false;
    uint8_t* m_Tags = nullptr;  // set once a face is in a strip
    GrowingUInt32List m_StripLengths;
    GrowingUInt32List m_StripIndices;
    GrowingUInt32List m_JoinedStrip;
    uint32_t m_JoinedLength = 0;
};
