#pragma once
// The navigation tile block: a 72-byte header and six arrays, used in place by
// the mesh (the in-memory layout is the stored one), and the references that
// name polygons and off-mesh connections.

#include <cstdint>

static const int DT_VERTS_PER_POLYGON = 6;
static const unsigned int DT_NAVMESH_MAGIC = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
static const int DT_NAVMESH_VERSION = 16;
// A neighbour entry with this bit lies on the tile border; its low byte is the side.
static const unsigned short DT_EXT_LINK = 0x8000;
// The side of links inside a tile and of links to and from connections.
static const unsigned char DT_NULL_LINK_SIDE = 0xff;
static const int DT_MAX_AREAS = 32;

typedef uint64_t dtPolyRef;
typedef uint64_t dtTileRef;

struct dtMeshHeader
{
    unsigned int magic;
    int version;
    int x;
    int y;
    unsigned int reserved;
    int polyCount;
    int vertCount;
    int detailMeshCount;
    int detailVertCount;
    int detailTriCount;
    int bvNodeCount;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

struct dtPoly
{
    unsigned short verts[DT_VERTS_PER_POLYGON];
    unsigned short neis[DT_VERTS_PER_POLYGON];
    unsigned int flags;
    unsigned char vertCount;
    unsigned char area;
    unsigned char reserved[2];
};

struct dtPolyDetail
{
    unsigned int vertBase;
    unsigned int triBase;
    unsigned short vertCount;
    unsigned short triCount;
};

struct dtBVNode
{
    unsigned short bmin[3];
    unsigned short bmax[3];
    int i;
};

static_assert(sizeof(dtMeshHeader) == 72, "tile header layout");
static_assert(sizeof(dtPoly) == 32, "polygon layout");
static_assert(sizeof(dtPolyDetail) == 12, "detail mesh layout");
static_assert(sizeof(dtBVNode) == 16, "BV node layout");

// Byte offsets of the arrays of a block, from its header's counts, and the size
// the block must have. Counts are checked first: false for a negative one.
struct dtTileLayout
{
    int64_t verts;
    int64_t polys;
    int64_t detailMeshes;
    int64_t detailVerts;
    int64_t detailTris;
    int64_t bvTree;
    int64_t size;
};

bool dtCalcTileLayout(const dtMeshHeader& header, dtTileLayout& layout);

// Converts a 72-byte header between byte orders; false (nothing changed) when
// it is not a version-16 tile header in either order.
bool dtNavMeshHeaderSwapEndian(unsigned char* data, int dataSize);
// Converts the arrays of a block whose header is already native; false
// (nothing changed) when the header is not native or the size differs.
bool dtNavMeshDataSwapEndian(unsigned char* data, int dataSize);

// Reference fields: index bits 0-15, kind 16-19, tile slot 20-47, salt 48-63.
static const int DT_POLY_BITS = 16;
static const int DT_KIND_BITS = 4;
static const int DT_TILE_BITS = 28;
static const int DT_SALT_BITS = 16;
static const unsigned int DT_REF_KIND_POLYGON = 0;
static const unsigned int DT_REF_KIND_OFFMESH = 1;

inline dtPolyRef dtEncodePolyRef(unsigned int salt, unsigned int tile, unsigned int poly)
{
    return ((dtPolyRef)salt << (DT_POLY_BITS + DT_KIND_BITS + DT_TILE_BITS)) |
           ((dtPolyRef)tile << (DT_POLY_BITS + DT_KIND_BITS)) | (dtPolyRef)poly;
}

inline dtPolyRef dtEncodeOffMeshRef(unsigned int salt, unsigned int index)
{
    return ((dtPolyRef)salt << (DT_POLY_BITS + DT_KIND_BITS + DT_TILE_BITS)) |
           ((dtPolyRef)DT_REF_KIND_OFFMESH << DT_POLY_BITS) | (dtPolyRef)index;
}

inline unsigned int dtDecodeRefSalt(dtPolyRef ref)
{
    return (unsigned int)((ref >> (DT_POLY_BITS + DT_KIND_BITS + DT_TILE_BITS)) & 0xffff);
}

inline unsigned int dtDecodeRefTile(dtPolyRef ref)
{
    return (unsigned int)((ref >> (DT_POLY_BITS + DT_KIND_BITS)) & ((1u << DT_TILE_BITS) - 1));
}

inline unsigned int dtDecodeRefIndex(dtPolyRef ref)
{
    return (unsigned int)(ref & 0xffff);
}

inline bool dtIsOffMeshRef(dtPolyRef ref)
{
    return (ref & 0xf0000) == ((dtPolyRef)DT_REF_KIND_OFFMESH << DT_POLY_BITS);
}

// The next salt of a slot after a removal: 0xFFFF wraps to 1, never 0.
inline unsigned int dtNextSalt(unsigned int salt)
{
    salt = (salt + 1) & 0xffff;
    return salt == 0 ? 1 : salt;
}
