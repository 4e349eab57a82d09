/*
 * Turns a triangle list into one strip that keeps the windings. Init sorts the sides of the faces
 * with RadixSorter to link neighbours. Compute then starts at the least connected face not yet
 * covered, and ComputeBestStrip lets TrackStrip grow three attempts and appends the longest to the
 * strip lists, until no face is left; JoinStrips puts the strips together with degenerate
 * triangles. m_Tags marks the covered faces across these steps. Compute fails unless the last Init
 * succeeded.
 */
#include "Foundation/Utilities/TriangleStripper.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"

namespace
{
const MemLabelIdentifier kStripperLabel = kMemNewDelete;

// Raw memory: no constructors run and the contents are undefined until the caller fills them, so T
// must be a plain type.
template <class T>
T* AllocateArray(size_t count)
{
    return static_cast<T*>(TAVIX_MALLOC(kStripperLabel, count * sizeof(T)));
}

// Nulls the caller's pointer, so a second call on it does nothing.
template <class T>
void FreeArray(T*& array)
{
    if (array != nullptr)
        TAVIX_FREE(kStripperLabel, array);
    array = nullptr;
}

const uint32_t kNoEdge = 3;

// The number of the edge {a, b} in the face, or kNoEdge.
uint32_t FindEdge(const TriangleAdjacency::Face& face, uint32_t a, uint32_t b)
{
    // Edge 0 is {A, B}, 1 is {A, C} and 2 is {B, C}, the order in which Init stores a face's
    // edges. Direction is ignored.
    const uint32_t* v = face.vertices;
    if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a))
        return 0;
    if ((v[0] == a && v[2] == b) || (v[0] == b && v[2] == a))
        return 1;
    if ((v[1] == a && v[2] == b) || (v[1] == b && v[2] == a))
        return 2;
    return kNoEdge;
}

// The vertex that is neither a nor b; a degenerate face may have none, and
// then gives its last vertex, which keeps the strip's triangle degenerate.
uint32_t OppositeVertex(const TriangleAdjacency::Face& face, uint32_t a, uint32_t b)
{
    for (uint32_t v : face.vertices)
    {
        if (v != a && v != b)
            return v;
    }
    return face.vertices[2];
}

// Whether the face runs from `from` to `to` along one of its sides A→B, C→A, B→C.
bool HasDirectedEdge(const TriangleAdjacency::Face& face, uint32_t from, uint32_t to)
{
    // Face {2, 1, 3} runs 2→1, 1→3 and 3→2. Neighbours of equal winding run along their common
    // side in opposite directions.
    const uint32_t* v = face.vertices;
    return (v[0] == from && v[1] == to) || (v[2] == from && v[0] == to) ||
           (v[1] == from && v[2] == to);
}
}  // namespace

// ---------------------------------------------------------------------------

RadixSorter::~RadixSorter()
{
    FreeArray(m_Ranks);
    FreeArray(m_Ranks2);
}

// Radix sort from the lowest byte up. It orders ranks, not keys, and starts from the order left by
// the last call with the same count, so sorting by the minor key first and the major key last
// orders by both. A new count starts from the identity order.
RadixSorter& RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    if (count != m_CurrentSize)
    {
        if (count > m_Capacity)
        {
            FreeArray(m_Ranks);
            FreeArray(m_Ranks2);
            m_Ranks = AllocateArray<uint32_t>(count);
            m_Ranks2 = AllocateArray<uint32_t>(count);
            m_Capacity = count;
        }
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
        m_CurrentSize = count;
    }

    // One histogram per key byte, filled while checking whether the keys are
    // already in order.
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool sorted = true;
    uint32_t previous = count != 0 ? keys[m_Ranks[0]] : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t key = keys[m_Ranks[i]];
        m_Histogram[key & 0xFF]++;
        m_Histogram[256 + ((key >> 8) & 0xFF)]++;
        m_Histogram[512 + ((key >> 16) & 0xFF)]++;
        m_Histogram[768 + (key >> 24)]++;
        if (signedKeys ? int32_t(key) < int32_t(previous) : key < previous)
            sorted = false;
        previous = key;
    }
    // Also taken for zero or one key, so at least two keys are counted below and the search for a
    // used byte value ends.
    if (sorted)
        return *this;

    uint32_t negatives = 0;
    if (signedKeys)
    {
        for (int k = 128; k < 256; ++k)
            negatives += m_Histogram[768 + k];
    }

    for (int pass = 0; pass < 4; ++pass)
    {
        const uint32_t* counts = m_Histogram + pass * 256;
        // Every key has the same byte here: the pass changes nothing.
        int firstUsed = 0;
        while (counts[firstUsed] == 0)
            ++firstUsed;
        if (counts[firstUsed] == count)
            continue;

        // Keys 5, −1 and 0x80000000 have the top bytes 0, 255 and 128. Then negatives is 2, so 5
        // goes to place 2, 0x80000000 to 0 and −1 to 1.
        if (pass == 3 && signedKeys)
        {
            // Bytes 128..255 (negative keys) go first.
            m_Offsets[0] = negatives;
            for (int k = 1; k < 128; ++k)
                m_Offsets[k] = m_Offsets[k - 1] + counts[k - 1];
            m_Offsets[128] = 0;
            for (int k = 129; k < 256; ++k)
                m_Offsets[k] = m_Offsets[k - 1] + counts[k - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int k = 1; k < 256; ++k)
                m_Offsets[k] = m_Offsets[k - 1] + counts[k - 1];
        }

        const int shift = pass * 8;
        for (uint32_t i = 0; i < count; ++i)
        {
            // Equal bytes are placed in reading order. This stability preserves the work of the
            // lower bytes and of earlier sorts.
            uint32_t rank = m_Ranks[i];
            m_Ranks2[m_Offsets[(keys[rank] >> shift) & 0xFF]++] = rank;
        }
        // The arrays change roles, so a pointer to the ranks taken before a sort may show an old
        // order afterwards.
        std::swap(m_Ranks, m_Ranks2);
    }
    return *this;
}

// ---------------------------------------------------------------------------

struct GrowingUInt32List::Block
{
    Block* next;
    size_t capacity;  // values
    size_t count;

    uint32_t* Values() { return reinterpret_cast<uint32_t*>(this + 1); }
};

GrowingUInt32List::~GrowingUInt32List()
{
    Clear();
}

void GrowingUInt32List::Append(uint32_t value)
{
    if (m_Last == nullptr || m_Last->count == m_Last->capacity)
    {
        // The first block holds 1024 values, the next 2048, and so on; values already stored do
        // not move.
        size_t bytes = m_Last == nullptr ? 4096 : m_Last->capacity * sizeof(uint32_t) * 2;
        Block* block = static_cast<Block*>(TAVIX_MALLOC(kStripperLabel, sizeof(Block) + bytes));
        block->next = nullptr;
        block->capacity = bytes / sizeof(uint32_t);
        block->count = 0;
        if (m_Last != nullptr)
            m_Last->next = block;
        else
            m_First = block;
        m_Last = block;
    }
    m_Last->Values()[m_Last->count++] = value;
    ++m_Count;
}

// Copies the blocks into one array that the list owns. The pointer is valid until the next
// Collapse or Clear, does not see later appends, and is null for an empty list.
const uint32_t* GrowingUInt32List::Collapse()
{
    FreeArray(m_Collapsed);
    if (m_Count == 0)
        return nullptr;
    m_Collapsed = AllocateArray<uint32_t>(m_Count);
    uint32_t* out = m_Collapsed;
    for (Block* block = m_First; block != nullptr; block = block->next)
    {
        std::memcpy(out, block->Values(), block->count * sizeof(uint32_t));
        out += block->count;
    }
    return m_Collapsed;
}

void GrowingUInt32List::Clear()
{
    for (Block* block = m_First; block != nullptr;)
    {
        Block* next = block->next;
        TAVIX_FREE(kStripperLabel, block);
        block = next;
    }
    m_First = nullptr;
    m_Last = nullptr;
    m_Count = 0;
    FreeArray(m_Collapsed);
}

// ---------------------------------------------------------------------------

namespace
{
struct AdjacencyEdge
{
    uint32_t smaller;
    uint32_t larger;
    uint32_t face;
};
}  // namespace

void TriangleAdjacency::Release()
{
    FreeArray(m_Faces);
    m_FaceCount = 0;
}

// The 16-bit indices win when both are given, and zero faces are accepted without indices. On
// failure no faces are kept.
bool TriangleAdjacency::Init(uint32_t faceCount, const uint32_t* indices32,
                             const uint16_t* indices16)
{
    Release();
    // Links keep the face in 30 bits.
    if (faceCount > kLinkFaceMask ||
        (faceCount != 0 && indices32 == nullptr && indices16 == nullptr))
        return false;

    const uint32_t edgeCount = faceCount * 3;
    m_FaceCount = faceCount;
    m_Faces = AllocateArray<Face>(faceCount);
    AdjacencyEdge* edges = AllocateArray<AdjacencyEdge>(edgeCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        uint32_t a, b, c;
        if (indices16 != nullptr)
        {
            a = indices16[f * 3];
            b = indices16[f * 3 + 1];
            c = indices16[f * 3 + 2];
        }
        else
        {
            a = indices32[f * 3];
            b = indices32[f * 3 + 1];
            c = indices32[f * 3 + 2];
        }
        m_Faces[f] = Face{{a, b, c}, {kNoLink, kNoLink, kNoLink}};
        edges[f * 3] = AdjacencyEdge{std::min(a, b), std::max(a, b), f};
        edges[f * 3 + 1] = AdjacencyEdge{std::min(a, c), std::max(a, c), f};
        edges[f * 3 + 2] = AdjacencyEdge{std::min(b, c), std::max(b, c), f};
    }

    // Order the edges by larger vertex, then smaller vertex, then face.
    uint32_t* keys = AllocateArray<uint32_t>(edgeCount);
    // The sorter carries its order from call to call, so the keys go from least to most
    // significant. With the face sorted last, equal edges would be left apart.
    RadixSorter sorter;
    for (uint32_t i = 0; i < edgeCount; ++i)
        keys[i] = edges[i].face;
    sorter.Sort(keys, edgeCount, true);
    for (uint32_t i = 0; i < edgeCount; ++i)
        keys[i] = edges[i].smaller;
    sorter.Sort(keys, edgeCount, true);
    for (uint32_t i = 0; i < edgeCount; ++i)
        keys[i] = edges[i].larger;
    sorter.Sort(keys, edgeCount, true);
    FreeArray(keys);

    // Equal edges are now next to each other: one is a border, two are linked.
    const uint32_t* ranks = sorter.GetRanks();
    bool ok = true;
    for (uint32_t i = 0; i < edgeCount && ok;)
    {
        const AdjacencyEdge& edge = edges[ranks[i]];
        uint32_t end = i + 1;
        while (end < edgeCount && edges[ranks[end]].smaller == edge.smaller &&
               edges[ranks[end]].larger == edge.larger)
            ++end;
        if (end - i == 2)
            ok = Link(edge.face, edges[ranks[i + 1]].face, edge.smaller, edge.larger);
        else if (end - i > 2)
            ok = false;  // an edge shared by more than two triangles
        i = end;
    }
    FreeArray(edges);
    if (!ok)
        Release();
    return ok;
}

bool TriangleAdjacency::Link(uint32_t face0, uint32_t face1, uint32_t vertex0, uint32_t vertex1)
{
    uint32_t edge0 = FindEdge(m_Faces[face0], vertex0, vertex1);
    uint32_t edge1 = FindEdge(m_Faces[face1], vertex0, vertex1);
    if (edge0 == kNoEdge || edge1 == kNoEdge)
        return false;
    // The top two bits name the edge on the other face. Faces {0, 1, 2} and {2, 1, 3} share {1,
    // 2}, edge 2 of the first and edge 0 of the second, so the links are 1 and 2 << 30.
    m_Faces[face0].links[edge0] = face1 | (edge1 << 30);
    m_Faces[face1].links[edge1] = face0 | (edge0 << 30);
    return true;
}

// ---------------------------------------------------------------------------

TriangleStripper::~TriangleStripper()
{
    FreeArray(m_Tags);
}

bool TriangleStripper::Init(uint32_t faceCount, const uint32_t* indices32,
                            const uint16_t* indices16)
{
    FreeArray(m_Tags);
    m_StripLengths.Clear();
    m_StripIndices.Clear();
    m_JoinedStrip.Clear();
    m_JoinedLength = 0;
    m_Initialized = m_Adjacency.Init(faceCount, indices32, indices16);
    return m_Initialized;
}

// Follows neighbours from face, writing the two start vertices and one vertex per face, and
// returns that length. Tags keep it from entering a face twice, which bounds the buffers. The
// start face's own tag is not tested, so the backward run can begin on a face that the forward run
// has tagged.
uint32_t TriangleStripper::TrackStrip(uint32_t face, uint32_t oldest, uint32_t middle,
                                      uint32_t* strip, uint32_t* faces, bool parity)
{
    const TriangleAdjacency::Face* allFaces = m_Adjacency.GetFaces();
    strip[0] = oldest;
    strip[1] = middle;
    uint32_t length = 2;
    for (;;)
    {
        parity = !parity;
        const TriangleAdjacency::Face& current = allFaces[face];
        uint32_t newest = OppositeVertex(current, oldest, middle);
        strip[length++] = newest;
        *faces++ = face;
        m_Tags[face] = 1;

        uint32_t edge = FindEdge(current, middle, newest);
        if (edge == kNoEdge || current.links[edge] == TriangleAdjacency::kNoLink)
            break;
        uint32_t neighbour = current.links[edge] & TriangleAdjacency::kLinkFaceMask;
        // Also stops at a degenerate face linked to itself, as it was tagged just above.
        if (m_Tags[neighbour] != 0)
            break;
        // The next triangle's winding alternates along the strip.
        const TriangleAdjacency::Face& next = allFaces[neighbour];
        // Face {0, 1, 2} entered by 0, 1 with parity passed as false has newest 2 and parity true
        // here: a neighbour {2, 1, 3} is accepted for its 2→1, {1, 2, 3} is not.
        if (parity ? !HasDirectedEdge(next, newest, middle)
                   : !HasDirectedEdge(next, middle, newest))
            break;
        face = neighbour;
        oldest = middle;
        middle = newest;
    }
    return length;
}

// Returns the number of faces covered, at least 1, which is what moves Compute's loop on.
uint32_t TriangleStripper::ComputeBestStrip(uint32_t face, Attempt (&attempts)[3])
{
    const uint32_t* v = m_Adjacency.GetFaces()[face].vertices;
    const uint32_t starts[3][2] = {{v[0], v[1]}, {v[2], v[0]}, {v[1], v[2]}};

    // Each attempt grows forward from one edge, then backward from the other
    // side of the start face; its tags are undone before the next attempt.
    int best = 0;
    for (int j = 0; j < 3; ++j)
    {
        Attempt& attempt = attempts[j];
        uint32_t forward =
            TrackStrip(face, starts[j][0], starts[j][1], attempt.strip, attempt.faces, false);
        // Reversing puts the start face last, so the backward run writes over its three vertices
        // and goes on past them. Forward 0, 1, 2, 3 becomes 3, 2, 1, 0, and the backward run
        // starts with 2, 1. The three vertices counted twice are subtracted below.
        std::reverse(attempt.strip, attempt.strip + forward);
        std::reverse(attempt.faces, attempt.faces + forward - 2);
        uint32_t backward =
            TrackStrip(face, attempt.strip[forward - 3], attempt.strip[forward - 2],
                       attempt.strip + forward - 3, attempt.faces + forward - 3, true);
        attempt.forwardLength = forward;
        attempt.length = forward + backward - 3;
        for (uint32_t k = 0; k < attempt.length - 2; ++k)
            m_Tags[attempt.faces[k]] = 0;
        if (attempt.length > attempts[best].length)
            best = j;
    }

    Attempt& chosen = attempts[best];
    // Taken before the winding is corrected, which may add a vertex but no face.
    const uint32_t covered = chosen.length - 2;
    for (uint32_t k = 0; k < covered; ++k)
        m_Tags[chosen.faces[k]] = 1;

    // The start face sits at position forward − 3; when that position is even
    // the strip would draw it (and so every face) with the wrong winding.
    uint32_t* strip = chosen.strip;
    uint32_t length = chosen.length;
    if ((chosen.forwardLength & 1) != 0)
    {
        if (length == 3 || length == 4)
        {
            // Strip 2, 1, 0 becomes 2, 0, 1. With four vertices the middle two belong to both
            // triangles, so one swap flips both.
            std::swap(strip[1], strip[2]);
        }
        else
        {
            std::reverse(strip, strip + length);
            // Reversing alone flips the winding when the length is odd. When it is even, the
            // triangles also change between even and odd places, which cancels the flip; doubling
            // the first vertex then shifts them by one place.
            if (((length - chosen.forwardLength) & 1) != 0)
            {
                std::memmove(strip + 1, strip, length * sizeof(uint32_t));
                ++length;
            }
        }
    }

    for (uint32_t k = 0; k < length; ++k)
        m_StripIndices.Append(strip[k]);
    m_StripLengths.Append(length);
    return covered;
}

// Can be called again after one Init. The result points into this object and lasts until the next
// Init or Compute; it is left untouched on failure.
bool TriangleStripper::Compute(StripResult& result)
{
    if (!m_Initialized)
        return false;

    const uint32_t faceCount = m_Adjacency.GetFaceCount();
    const TriangleAdjacency::Face* faces = m_Adjacency.GetFaces();
    m_StripLengths.Clear();
    m_StripIndices.Clear();
    m_JoinedStrip.Clear();
    FreeArray(m_Tags);
    m_Tags = AllocateArray<uint8_t>(faceCount);
    std::memset(m_Tags, 0, faceCount);

    // Faces with fewer neighbours start strips first; ties keep face order.
    uint32_t* connectivity = AllocateArray<uint32_t>(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        connectivity[f] = 0;
        for (uint32_t link : faces[f].links)
            connectivity[f] += link != TriangleAdjacency::kNoLink ? 1 : 0;
    }
    RadixSorter sorter;
    const uint32_t* order = sorter.Sort(connectivity, faceCount, true).GetRanks();

    // An attempt's strip takes up to faceCount + 2 vertices and one more for a doubled start, its
    // face list up to faceCount. Two faces give 7 + 4 = 11 values per attempt, 33 in total.
    uint32_t* buffers = AllocateArray<uint32_t>(size_t(faceCount + 5 + faceCount + 2) * 3);
    Attempt attempts[3];
    for (int j = 0; j < 3; ++j)
    {
        attempts[j].strip = buffers + size_t(faceCount + 5 + faceCount + 2) * j;
        attempts[j].faces = attempts[j].strip + faceCount + 5;
    }

    uint32_t stripCount = 0;
    uint32_t position = 0;
    for (uint32_t done = 0; done < faceCount; ++stripCount)
    {
        // Covered faces stay tagged, so position never has to go back, and an untagged face is
        // left while done is below faceCount.
        while (m_Tags[order[position]] != 0)
            ++position;
        done += ComputeBestStrip(order[position], attempts);
    }
    FreeArray(buffers);
    FreeArray(connectivity);

    JoinStrips(stripCount);
    result.stripCount = 1;
    result.stripLengths = &m_JoinedLength;
    result.stripIndices = m_JoinedStrip.Collapse();
    return true;
}

void TriangleStripper::JoinStrips(uint32_t stripCount)
{
    const uint32_t* lengths = m_StripLengths.Collapse();
    const uint32_t* indices = m_StripIndices.Collapse();
    uint32_t total = 0;
    const uint32_t* strip = indices;
    for (uint32_t s = 0; s < stripCount; ++s)
    {
        const uint32_t* first = strip;
        uint32_t length = lengths[s];
        if (s > 0)
        {
            // Degenerate triangles bridge the strips; the new strip must start
            // on an even position to keep its winding.
            m_JoinedStrip.Append(strip[-1]);
            m_JoinedStrip.Append(first[0]);
            bool odd = (total & 1) != 0;
            total += 2;
            if (odd)
            {
                if (first[0] == first[1])
                {
                    // The strip begins with a doubled vertex; leaving one out shifts it by one
                    // place, as adding another would.
                    ++first;
                    --length;
                }
                else
                {
                    // With 2, 0, 1 before and 3, 1, 2 next, the total is 3, so the result is 2, 0,
                    // 1, 1, 3, 3, 3, 1, 2 and the new strip starts at place 6.
                    m_JoinedStrip.Append(first[0]);
                    ++total;
                }
            }
        }
        for (uint32_t k = 0; k < length; ++k)
            m_JoinedStrip.Append(first[k]);
        total += length;
        // Advances by the stored length, since length may have been cut by one.
        strip += lengths[s];
    }
    m_JoinedLength = total;
}
