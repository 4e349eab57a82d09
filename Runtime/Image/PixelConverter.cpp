/*
 * Picks and runs the routine that turns one row of source pixels into one row of destination
 * pixels. PixelConverter::Setup reduces the two layouts to shifts and masks for each channel, or
 * finds a routine whose shifts are fixed at compile time, and leaves a function pointer in
 * rowFunction. That routine takes the converter and a ConvertRowArgs, reads each pixel as a
 * little-endian word, moves or filters its channels and writes the result. Rows change nothing in
 * the converter, so one Setup serves many rows, but it has to come first.
 */
#include "Runtime/Image/PixelConverter.h"

#include <bit>
#include <cstring>
#include <initializer_list>

// ReadPixel and WritePixel copy 2- and 4-byte pixels straight to and from a word but assemble
// 3-byte ones from the low byte up; one set of masks fits both ways on a little-endian machine
// only.
static_assert(std::endian::native == std::endian::little, "pixels are little-endian words");

namespace
{
// Each product is truncated on its own, so the three weights of a pixel always sum to a value that
// fits a byte: full white gives 76 + 149 + 29 = 254, not 255.
constexpr LuminanceWeightTable MakeLuminanceWeights()
{
    LuminanceWeightTable table{};
    for (int i = 0; i < 256; ++i)
    {
        table.entry[i][0] = uint8_t(float(i) * 0.114f);
        table.entry[i][1] = uint8_t(float(i) * 0.587f);
        table.entry[i][2] = uint8_t(float(i) * 0.299f);
    }
    return table;
}
}  // namespace

// constinit forces the table to be computed at compile time, so static initialisers elsewhere can
// read it before any dynamic initialisation has run.
constinit const LuminanceWeightTable LuminanceWeights = MakeLuminanceWeights();

namespace
{
// N is the pixel size in bytes, 1 to 4. Three-byte pixels are read byte by byte so that the last
// one of a row does not touch a fourth byte beyond it; memcpy lets the wider ones sit at any
// alignment.
template <int N>
inline uint32_t ReadPixel(const uint8_t* p)
{
    if constexpr (N == 1)
        return p[0];
    else if constexpr (N == 3)
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    else
    {
        std::conditional_t<N == 2, uint16_t, uint32_t> v;
        std::memcpy(&v, p, N);
        return v;
    }
}

// Stores exactly N bytes and drops the bits above them. A 4-byte store for a 3-byte pixel would
// spill into the next pixel, or past the end of the row at the last one.
template <int N>
inline void WritePixel(uint8_t* p, uint32_t value)
{
    if constexpr (N == 1)
        p[0] = uint8_t(value);
    else if constexpr (N == 3)
    {
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
    }
    else
    {
        std::conditional_t<N == 2, uint16_t, uint32_t> v = decltype(v)(value);
        std::memcpy(p, &v, N);
    }
}

// L(m): index of the highest set bit plus 1; 0 for an empty mask.
constexpr int TopBits(uint32_t mask)
{
    return std::bit_width(mask);
}
constexpr uint32_t Width(uint32_t mask)
{
    return GetMaskBitRange(mask).width;
}

// The channel mappings and fill of one conversion, for generic and fast paths.
struct Mappings
{
    ChannelMapping red, green, blue, alpha, grey;
    uint32_t fill;
};

// Lines up the top bits of the two masks, so widening shifts left and narrowing drops low bits.
// For s = 0x1F and d = 0xFF the shift is 8 - 5 = 3, sourceMask is 0xF8 and repeatShift is 5: a
// full 0x1F becomes 0xF8, and Repeated adds 0xF8 >> 5 = 7 to reach 0xFF. A channel absent on
// either side gives the zero mapping.
constexpr ChannelMapping ConversionMapping(uint32_t s, uint32_t d)
{
    if (s == 0 || d == 0)
        return {};
    const int shift = TopBits(d) - TopBits(s);
    const uint32_t left = shift > 0 ? uint32_t(shift) : 0,
                   right = shift <= 0 ? uint32_t(-shift) : 0;
    return {left, right, Width(s), ((s >> right) << left) & d, d};
}

// A source channel brought to an 8-bit value (for luminance).
constexpr ChannelMapping ToByteMapping(uint32_t s)
{
    if (s == 0)
        return {};
    const int shift = 8 - TopBits(s);
    const uint32_t left = shift > 0 ? uint32_t(shift) : 0, right = shift > 0 ? 0 : uint32_t(-shift);
    // The 0xFF mask keeps the extracted value a valid index into LuminanceWeights, which has 256
    // entries.
    return {left, right, Width(s), ((s >> right) << left) & 0xFF, 0xFF};
}

// An 8-bit value brought to the destination's grey channel g.
constexpr ChannelMapping FromByteMapping(uint32_t g)
{
    if (g == 0)
        return {};
    const int shift = TopBits(g) - 8;
    const uint32_t left = shift > 0 ? uint32_t(shift) : 0, right = shift > 0 ? 0 : uint32_t(-shift);
    return {left, right, 8, ((0xFFu >> right) << left) & g, g};
}

// Takes the destination first. A grey source holds its value in blueMask, which then feeds all
// three colours. For a grey destination the colours are mapped to bytes for the luminance sum, and
// grey maps that sum into the destination's own field; otherwise each channel goes straight from
// field to field and grey stays zero.
constexpr Mappings MakeConversionMappings(const PixelLayout& dest, const PixelLayout& source)
{
    const bool greySource = source.Is(kPixelLayoutGrey);
    const uint32_t sr = greySource ? source.blueMask : source.redMask;
    const uint32_t sg = greySource ? source.blueMask : source.greenMask;
    Mappings m{};
    if (dest.Is(kPixelLayoutGrey))
    {
        m.red = ToByteMapping(sr);
        m.green = ToByteMapping(sg);
        m.blue = ToByteMapping(source.blueMask);
        m.grey = FromByteMapping(dest.blueMask);
    }
    else
    {
        m.red = ConversionMapping(sr, dest.redMask);
        m.green = ConversionMapping(sg, dest.greenMask);
        m.blue = ConversionMapping(source.blueMask, dest.blueMask);
    }
    m.alpha = ConversionMapping(source.alphaMask, dest.alphaMask);
    // A source without alpha counts as opaque: BGR24 to BGRA32 ORs in 0xFF000000. If the
    // destination has no alpha either, its mask is 0 and nothing is added.
    m.fill = source.alphaMask == 0 ? dest.alphaMask : 0;
    return m;
}

// Describes an 8-bit window whose top bit is the channel's top bit. BilinearRow applies the shifts
// one way to read the window and the other way to store it. For 0xF800 rightShift is 8 and
// sourceMask cuts the result back to the upper five bits; for 0x1F leftShift is 3. repeatShift and
// destMask play no part.
constexpr ChannelMapping BilinearMapping(uint32_t mask)
{
    if (mask == 0)
        return {};
    const int shift = 8 - TopBits(mask);
    const uint32_t left = shift > 0 ? uint32_t(shift) : 0, right = shift > 0 ? 0 : uint32_t(-shift);
    return {left, right, 0, ((0xFFu >> left) << right) & mask, mask};
}

// sourceMask is applied after the shifts, so it is expressed in destination bit positions; it
// strips the neighbouring channels that were shifted along.
inline uint32_t Extract(const ChannelMapping& m, uint32_t p)
{
    return ((p >> m.rightShift) << m.leftShift) & m.sourceMask;
}

// Copies the channel's high bits into the empty bits below: 4-bit 0xA, widened to 0xA0, becomes
// 0xAA. One copy is made, so it fills at most twice the source width. When narrowing, the copy
// falls below destMask and is cut off. The shift is done in 64 bits because repeatShift is 32 for
// a channel that fills the word.
inline uint32_t Repeated(const ChannelMapping& m, uint32_t v)
{
    return m.destMask & (v | uint32_t(uint64_t(v) >> m.repeatShift));
}

// One pixel of the conversion. Repeat: widened channels repeat their bits
// below (plain conversion); otherwise they are zero-filled (nearest sampling).
template <bool Repeat, bool RepeatAlpha = Repeat>
inline uint32_t ConvertPixel(const Mappings& m, uint32_t p)
{
    uint32_t r = Extract(m.red, p), g = Extract(m.green, p), b = Extract(m.blue, p),
             a = Extract(m.alpha, p);
    if constexpr (Repeat)
        r = Repeated(m.red, r), g = Repeated(m.green, g), b = Repeated(m.blue, b);
    if constexpr (RepeatAlpha)
        a = Repeated(m.alpha, a);
    return r | g | b | a | m.fill;
}

// Channels are not repeated before weighting, so RGB565 white enters as 248, 252, 248 and comes
// out as 74 + 147 + 28 = 249. Alpha is zero-filled here too, in plain as in nearest conversion.
inline uint32_t ConvertPixelToGrey(const Mappings& m, uint32_t p)
{
    const uint32_t y = LuminanceOf(Extract(m.red, p), Extract(m.green, p), Extract(m.blue, p));
    return (((y >> m.grey.rightShift) << m.grey.leftShift) & m.grey.sourceMask) |
           Extract(m.alpha, p) | m.fill;
}

// Hands ConvertRow the mappings that Setup stored in the converter. FixedMappings offers the same
// Get, which lets one row template serve both generic and fast paths.
struct RuntimeMappings
{
    static Mappings Get(const PixelConverter& c)
    {
        return {c.red, c.green, c.blue, c.alpha, c.grey, c.fill};
    }
};

// Conversion row: generic when MappingSource reads the converter, a fast path
// when it hands back mappings fixed at compile time.
template <int S, int D, bool Nearest, bool Grey, typename MappingSource,
          bool RepeatAlpha = !Nearest>
void ConvertRow(const PixelConverter& converter, const ConvertRowArgs& args)
{
    // Locals: the byte writes below may alias anything the compiler cannot see.
    const Mappings m = MappingSource::Get(converter);
    const uint8_t* const source = args.sourceRow;
    uint8_t* dest = args.destRow;
    const uint64_t count = args.count;
    const uint32_t xStep = args.xStep;
    uint32_t x = args.xStart;
    for (uint64_t i = 0; i < count; ++i, dest += D)
    {
        uint64_t column = i;
        if constexpr (Nearest)
        {
            // The column is taken before the step: xStart 0x8000 with xStep 0x18000 visits columns
            // 0, 2, 3, 5. lastSourceColumn is not consulted, so start, step and count must keep
            // every position inside the source row.
            column = x >> 16;
            x += xStep;
        }
        const uint32_t p = ReadPixel<S>(source + column * S);
        if constexpr (Grey)
            WritePixel<D>(dest, ConvertPixelToGrey(m, p));
        else
            WritePixel<D>(dest, ConvertPixel<!Nearest, RepeatAlpha>(m, p));
    }
}

// Same-layout scaling moves whole pixels without decoding them, so only the pixel size matters and
// the converter is not read.
template <int N>
void NearestCopyRow(const PixelConverter&, const ConvertRowArgs& args)
{
    const uint8_t* const source = args.sourceRow;
    const uint64_t count = args.count;
    const uint32_t xStep = args.xStep;
    uint32_t x = args.xStart;
    uint8_t* dest = args.destRow;
    for (uint64_t i = 0; i < count; ++i, dest += N, x += xStep)
        std::memcpy(dest, source + uint64_t(x >> 16) * N, N);
}

// The row pointers and sampling of one bilinear row, held in locals.
struct BilinearRowState
{
    const uint8_t* row;
    const uint8_t* next;
    uint8_t* dest;
    uint64_t count;
    uint32_t x, xStep, yFraction, lastColumn;

    explicit BilinearRowState(const ConvertRowArgs& args)
        : row(args.sourceRow), next(args.nextSourceRow), dest(args.destRow), count(args.count),
          x(args.xStart), xStep(args.xStep), yFraction(args.yFraction),
          lastColumn(args.lastSourceColumn)
    {
    }
    // The right-hand neighbour of column j: the last column is its own
    // neighbour (its weight there is 0), so no read goes past the row.
    uint32_t Neighbour(uint32_t j) const { return j < lastColumn ? j + 1 : lastColumn; }
};

// Bilinear row over up to four channels of 8-bit windows with 16-bit weights.
template <int N, bool Grey>
void BilinearRow(const PixelConverter& c, const ConvertRowArgs& args)
{
    // Unused slots hold a zero mapping, whose sourceMask of 0 lets nothing into q. A grey layout
    // thus filters its grey field and alpha only.
    const ChannelMapping channels[4] = {Grey ? c.grey : c.red, c.alpha,
                                        Grey ? ChannelMapping{} : c.green,
                                        Grey ? ChannelMapping{} : c.blue};
    BilinearRowState r(args);
    const uint32_t fy = r.yFraction;
    for (uint64_t i = 0; i < r.count; ++i, r.dest += N, r.x += r.xStep)
    {
        // Position 0x28000 gives column 2, neighbour 3 (if the row has one) and weight 0x8000, one
        // half.
        const uint32_t j = r.x >> 16, k = r.Neighbour(j), fx = r.x & 0xFFFF;
        const uint32_t a = ReadPixel<N>(r.row + uint64_t(j) * N),
                       b = ReadPixel<N>(r.row + uint64_t(k) * N);
        const uint32_t cc = ReadPixel<N>(r.next + uint64_t(j) * N),
                       d = ReadPixel<N>(r.next + uint64_t(k) * N);
        uint32_t q = 0;
        for (const ChannelMapping& m : channels)
        {
            auto window = [&m](uint32_t p) { return ((p >> m.rightShift) << m.leftShift) & 0xFF; };
            // The two weights add up to 0x10000, so equal inputs come back unchanged and the sum
            // is at most 255 * 0x10000, which fits 32 bits. Each step truncates: 0 and 255 at one
            // half give 127.
            const uint32_t top = (window(a) * (0x10000 - fx) + window(b) * fx) >> 16;
            const uint32_t bottom = (window(cc) * (0x10000 - fx) + window(d) * fx) >> 16;
            const uint32_t v = (top * (0x10000 - fy) + bottom * fy) >> 16;
            // Reverses the window's shifts, then masks off window bits that lie outside the
            // channel's own field.
            q |= ((v >> m.leftShift) << m.rightShift) & m.sourceMask;
        }
        WritePixel<N>(r.dest, q);
    }
}

// The layouts that have fast paths.
struct NamedLayout
{
    int bytes;
    uint32_t red, green, blue, alpha;

    constexpr PixelLayout Layout() const
    {
        // Yields the same flags as the integer layouts GetPixelLayoutForFormat builds with
        // MakePixelLayout, which SameAs requires. The grey flag is never set, so grey layouts do
        // not match a fast path.
        return MakePixelLayout(uint32_t(bytes) * 8, red, green, blue, alpha, kPixelLayoutInteger);
    }
};

constexpr NamedLayout kRGB565{2, 0xF800, 0x07E0, 0x001F, 0};
constexpr NamedLayout kARGB4444{2, 0x0F00, 0x00F0, 0x000F, 0xF000};
constexpr NamedLayout kRGBA4444{2, 0xF000, 0x0F00, 0x00F0, 0x000F};
constexpr NamedLayout kBGR24{3, 0xFF0000, 0x00FF00, 0x0000FF, 0};
constexpr NamedLayout kRGB24{3, 0x0000FF, 0x00FF00, 0xFF0000, 0};
constexpr NamedLayout kBGRA32{4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr NamedLayout kRGBA32{4, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};

// Takes the destination first, like MakeConversionMappings, whereas kFastConvert takes the source
// first; swapping them would still compile but reverse the mapping.
template <NamedLayout Dest, NamedLayout Source>
struct FixedMappings
{
    static constexpr Mappings kMappings = MakeConversionMappings(Dest.Layout(), Source.Layout());
    static Mappings Get(const PixelConverter&) { return kMappings; }
};

template <NamedLayout Source, NamedLayout Dest, bool Nearest, bool RepeatAlpha = !Nearest>
constexpr ConvertRowFunction kFastConvert =
    &ConvertRow<Source.bytes, Dest.bytes, Nearest, false, FixedMappings<Dest, Source>, RepeatAlpha>;

// Bilinear with K-bit weights on each channel at its own width.
template <NamedLayout L, int K>
uint32_t KBitBilinearPixel(uint32_t pa, uint32_t pb, uint32_t pc, uint32_t pd, uint32_t f,
                           uint32_t g)
{
    constexpr uint32_t kOne = 1u << K;
    if constexpr (K == 8)
    {
        // Byte channels two at a time: alternate bytes in 16-bit lanes, whose
        // products with 8-bit weights cannot reach the next lane.
        auto lerp = [](uint32_t a, uint32_t b, uint32_t w)
        {
            auto lanes = [&](int shift)
            {
                const uint32_t la = (a >> shift) & 0x00FF00FF, lb = (b >> shift) & 0x00FF00FF;
                return (((la * (kOne - w) + lb * w) >> K) & 0x00FF00FF) << shift;
            };
            return lanes(0) | lanes(8);
        };
        // Blends along the upper and lower rows, then between them. The masks of L are not
        // consulted here: all four bytes are filtered alike, and for BGR24 the top byte is 0 from
        // ReadPixel and stays 0.
        return lerp(lerp(pa, pb, f), lerp(pc, pd, f), g);
    }
    else
    {
        uint32_t q = 0;
        for (uint32_t mask : {L.red, L.green, L.blue, L.alpha})
        {
            // countr_zero of an empty mask is 32, and shifting a 32-bit word by that much is
            // undefined.
            if (mask == 0)
                continue;
            // Each field is brought down to bit 0 at its real width, so no neighbouring bits take
            // part: 5-bit values 0 and 31 with f = 16 of 32 give 15.
            const int low = std::countr_zero(mask);
            auto channel = [mask, low](uint32_t p) { return (p & mask) >> low; };
            const uint32_t top = (channel(pa) * (kOne - f) + channel(pb) * f) >> K;
            const uint32_t bottom = (channel(pc) * (kOne - f) + channel(pd) * f) >> K;
            q |= ((top * (kOne - g) + bottom * g) >> K) << low;
        }
        return q;
    }
}

// Keeps the top K bits of each 16-bit fraction: with K = 5, 0x8000 becomes 16 out of 32. The
// weights f and g therefore stay below 1 << K.
template <NamedLayout L, int K>
void FastBilinearRow(const PixelConverter&, const ConvertRowArgs& args)
{
    constexpr int N = L.bytes;
    BilinearRowState r(args);
    const uint32_t g = r.yFraction >> (16 - K);
    for (uint64_t i = 0; i < r.count; ++i, r.dest += N, r.x += r.xStep)
    {
        const uint32_t j = r.x >> 16, k = r.Neighbour(j), f = (r.x >> (16 - K)) & ((1u << K) - 1);
        const uint32_t q = KBitBilinearPixel<L, K>(
            ReadPixel<N>(r.row + uint64_t(j) * N), ReadPixel<N>(r.row + uint64_t(k) * N),
            ReadPixel<N>(r.next + uint64_t(j) * N), ReadPixel<N>(r.next + uint64_t(k) * N), f, g);
        WritePixel<N>(r.dest, q);
    }
}

struct FastConversion
{
    NamedLayout source, dest;
    ConvertRowFunction convert, convertNearest;  // null where the pair has none
};

// Fast paths by layout pair. ARGB4444 to BGRA32 with nearest sampling repeats
// its alpha (a * 17) while its colour channels are zero-filled.
constexpr FastConversion kFastConversions[] = {
    {kRGB565, kBGR24, kFastConvert<kRGB565, kBGR24, false>, kFastConvert<kRGB565, kBGR24, true>},
    {kRGB565, kARGB4444, kFastConvert<kRGB565, kARGB4444, false>,
     kFastConvert<kRGB565, kARGB4444, true>},
    {kRGB565, kBGRA32, kFastConvert<kRGB565, kBGRA32, false>, kFastConvert<kRGB565, kBGRA32, true>},
    {kRGB565, kRGB24, kFastConvert<kRGB565, kRGB24, false>, nullptr},
    {kBGR24, kRGB565, kFastConvert<kBGR24, kRGB565, false>, kFastConvert<kBGR24, kRGB565, true>},
    {kBGR24, kARGB4444, kFastConvert<kBGR24, kARGB4444, false>,
     kFastConvert<kBGR24, kARGB4444, true>},
    {kBGR24, kBGRA32, kFastConvert<kBGR24, kBGRA32, false>, kFastConvert<kBGR24, kBGRA32, true>},
    {kARGB4444, kRGB565, kFastConvert<kARGB4444, kRGB565, false>,
     kFastConvert<kARGB4444, kRGB565, true>},
    {kARGB4444, kBGR24, kFastConvert<kARGB4444, kBGR24, false>,
     kFastConvert<kARGB4444, kBGR24, true>},
    {kARGB4444, kBGRA32, kFastConvert<kARGB4444, kBGRA32, false>,
     kFastConvert<kARGB4444, kBGRA32, true, true>},
    {kARGB4444, kRGBA32, kFastConvert<kARGB4444, kRGBA32, false>, nullptr},
    {kBGRA32, kRGB565, kFastConvert<kBGRA32, kRGB565, false>, kFastConvert<kBGRA32, kRGB565, true>},
    {kBGRA32, kBGR24, kFastConvert<kBGRA32, kBGR24, false>, kFastConvert<kBGRA32, kBGR24, true>},
    {kBGRA32, kARGB4444, kFastConvert<kBGRA32, kARGB4444, false>,
     kFastConvert<kBGRA32, kARGB4444, true>},
    {kRGBA4444, kBGRA32, kFastConvert<kRGBA4444, kBGRA32, false>, nullptr},
    {kRGBA4444, kRGBA32, kFastConvert<kRGBA4444, kRGBA32, false>, nullptr},
};

struct FastBilinear
{
    NamedLayout layout;
    ConvertRowFunction row;
};

constexpr FastBilinear kFastBilinears[] = {
    {kRGB565, FastBilinearRow<kRGB565, 5>},
    {kARGB4444, FastBilinearRow<kARGB4444, 4>},
    {kBGR24, FastBilinearRow<kBGR24, 8>},
    {kBGRA32, FastBilinearRow<kBGRA32, 8>},
    // 16-bit weights: the generic routine's results, with the channels fixed.
    {kRGBA32, FastBilinearRow<kRGBA32, 16>},
};

// Generic routines by [source bytes - 1][dest bytes - 1].
template <bool Nearest, bool Grey, int S, int D>
constexpr ConvertRowFunction kGeneric = &ConvertRow<S, D, Nearest, Grey, RuntimeMappings>;

template <bool Nearest, bool Grey, int S>
constexpr ConvertRowFunction kGenericRow[4] = {
    kGeneric<Nearest, Grey, S, 1>, kGeneric<Nearest, Grey, S, 2>, kGeneric<Nearest, Grey, S, 3>,
    kGeneric<Nearest, Grey, S, 4>};

template <bool Nearest, bool Grey>
constexpr const ConvertRowFunction* kGenericTable[4] = {
    kGenericRow<Nearest, Grey, 1>, kGenericRow<Nearest, Grey, 2>, kGenericRow<Nearest, Grey, 3>,
    kGenericRow<Nearest, Grey, 4>};

constexpr ConvertRowFunction kNearestCopy[4] = {NearestCopyRow<1>, NearestCopyRow<2>,
                                                NearestCopyRow<3>, NearestCopyRow<4>};
constexpr ConvertRowFunction kBilinear[2][4] = {
    {BilinearRow<1, false>, BilinearRow<2, false>, BilinearRow<3, false>, BilinearRow<4, false>},
    {BilinearRow<1, true>, BilinearRow<2, true>, BilinearRow<3, true>, BilinearRow<4, true>}};

// Both sizes must be 1 to 4, which Setup checks beforehand; the two flags choose among four 4 by 4
// tables.
ConvertRowFunction GenericConversion(bool nearest, bool grey, int sourceBytes, int destBytes)
{
    const ConvertRowFunction* const* table =
        nearest ? (grey ? kGenericTable<true, true> : kGenericTable<true, false>)
                : (grey ? kGenericTable<false, true> : kGenericTable<false, false>);
    return table[sourceBytes - 1][destBytes - 1];
}
}  // namespace

void PixelConverter::Setup(const PixelLayout& dest, const PixelLayout& source, uint32_t convertMode,
                           bool fastPaths)
{
    *this = PixelConverter{};
    // The object has just been cleared, so returning here leaves rowFunction null, and callers
    // must test it before converting a row. A layout under 8 bits, such as the all-zero one for an
    // unsupported format, counts as 0 bytes and is refused. Past this check the table indices
    // below stay within 0 to 3.
    const uint32_t destBytes = dest.BytesPerPixel(), sourceBytes = source.BytesPerPixel();
    if (dest.BitsPerPixel() > 32 || source.BitsPerPixel() > 32 || destBytes == 0 ||
        sourceBytes == 0)
        return;
    mode = convertMode;
    destLayout = dest;
    sourceLayout = source;

    switch (convertMode)
    {
        case kConvertScale:
            // Chosen by source size alone; the destination layout is not compared, so it must be
            // the same one.
            rowFunction = kNearestCopy[sourceBytes - 1];
            return;
        case kConvertLayout:
        case kConvertLayout | kConvertScale:
        {
            const bool nearest = convertMode & kConvertScale;
            for (const FastConversion& fast : kFastConversions)
            {
                if (fastPaths && fast.source.Layout().SameAs(source) &&
                    fast.dest.Layout().SameAs(dest))
                {
                    // A pair listed without a nearest routine, such as RGB565 to RGB24, lets the
                    // search run out and ends at the generic one.
                    if (ConvertRowFunction row = nearest ? fast.convertNearest : fast.convert)
                    {
                        // The channel fields stay zero on this path, since the routine carries its
                        // own mappings.
                        rowFunction = row;
                        return;
                    }
                }
            }
            const Mappings m = MakeConversionMappings(dest, source);
            red = m.red, green = m.green, blue = m.blue, alpha = m.alpha, grey = m.grey,
            fill = m.fill;
            rowFunction = GenericConversion(nearest, dest.Is(kPixelLayoutGrey), int(sourceBytes),
                                            int(destBytes));
            return;
        }
        case kConvertScale | kConvertBilinear:
        {
            for (const FastBilinear& fast : kFastBilinears)
            {
                // Bilinear sampling keeps the layout, so only the source is matched and the
                // destination must equal it.
                if (fastPaths && fast.layout.Layout().SameAs(source))
                {
                    rowFunction = fast.row;
                    return;
                }
            }
            const bool greyLayout = source.Is(kPixelLayoutGrey);
            // For Alpha8 blueMask is 0, which makes the grey mapping empty and leaves alpha as the
            // one channel filtered.
            if (greyLayout)
                grey = BilinearMapping(source.blueMask);
            else
            {
                red = BilinearMapping(source.redMask);
                green = BilinearMapping(source.greenMask);
                blue = BilinearMapping(source.blueMask);
            }
            alpha = BilinearMapping(source.alphaMask);
            rowFunction = kBilinear[greyLayout][sourceBytes - 1];
            return;
        }
        // Bilinear combined with a layout change, or requested without kConvertScale, ends here:
        // mode is recorded but rowFunction stays null.
        default:
            return;
    }
}
