// Reading sounds: the byte sources and the decoders (WAV through libsndfile,
// MPEG through libmpg123's feed reader, tracker modules rendered by libxmp, raw
// PCM, user callbacks, and our sound bank).

#include <mpg123.h>
#include <sndfile.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "Kits/Sound/SoundBank.h"
#include "Kits/Sound/SoundInternal.h"

namespace sound
{
namespace
{
// Most frames a sample sound decodes into memory.
constexpr int64_t kMaxSampleFrames = int64_t(1) << 25;
// Most bytes a tracker module may have.
constexpr uint64_t kMaxModuleBytes = 64u << 20;
// Bytes read from the file per feed. The search limit below is tested between feeds, so for a file
// without a tag it is reached after four full chunks (4 * 16384 = 65536).
constexpr uint64_t kMpegFeedChunk = 16384;
// Bytes an MPEG stream may hold before its first frame, unless searching.
constexpr uint64_t kMpegSearchLimit = 65536;
}  // namespace

// --- KitFile ---

Result KitFile::OpenMemory(const void* data, uint64_t size)
{
    // Lets go of any earlier source, then borrows the caller's bytes without copying. They must
    // stay valid for as long as this KitFile reads from them.
    Close();
    m_Memory = static_cast<const uint8_t*>(data);
    m_Length = size;
    m_Position = 0;
    return kOK;
}

// Opens the region of the file that starts at offset. A length of 0 means up to the end of the
// file. Positions seen by the decoders count from the region's start, so data packed inside a
// larger file reads like a file of its own.
Result KitFile::OpenFile(const char* name, const FileHooks& hooks, uint64_t offset, uint64_t length)
{
    Close();
    uint64_t fileSize = 0;
    if (hooks.Complete())
    {
        unsigned int size = 0;
        // The hook reports the size as an unsigned int, which limits hooked files to 32-bit sizes.
        // m_Hooks is filled in after success, so the handle of a failed open is not passed to the
        // close hook.
        Result result = hooks.open(name, 0, &size, &m_Handle, &m_HookUserData);
        if (result != kOK)
        {
            m_Handle = nullptr;
            return result;
        }
        m_Hooks = hooks;
        fileSize = size;
    }
    else
    {
        FILE* file = std::fopen(name, "rb");
        if (!file)
            return kErrFileNotFound;
        m_Stdio = file;
        // The size comes from seeking to the end. If that fails the size stays 0 and the file
        // counts as empty, so an offset above 0 is then refused.
        if (std::fseek(file, 0, SEEK_END) == 0)
        {
            long end = std::ftell(file);
            fileSize = end > 0 ? static_cast<uint64_t>(end) : 0;
        }
    }
    // Checked before the subtraction below, which would wrap for an offset past the end. An offset
    // equal to the size is accepted and gives an empty region.
    if (offset > fileSize)
    {
        Close();
        return kErrFileBad;
    }
    m_Offset = offset;
    // The region is cut to what the file holds: with 1000 bytes, offset 200 and length 900,
    // m_Length becomes 800.
    m_Length = length ? std::min<uint64_t>(length, fileSize - offset) : fileSize - offset;
    m_Position = 0;
    // No real position matches this value, so the first Read seeks. The stdio file needs that, as
    // it stands at its end after being measured.
    m_FilePosition = UINT64_MAX;
    return kOK;
}

// Releases whichever source is open and can be called repeatedly, since the pointers are cleared.
// The close hook has to run before m_Hooks is reset. Borrowed memory is just forgotten.
void KitFile::Close()
{
    if (m_Handle && m_Hooks.close)
        m_Hooks.close(m_Handle, m_HookUserData);
    if (m_Stdio)
        std::fclose(static_cast<FILE*>(m_Stdio));
    m_Handle = nullptr;
    m_Stdio = nullptr;
    m_Memory = nullptr;
    m_Hooks = FileHooks{};
}

// Moves the logical position alone; the real file follows in the next Read. The region's end
// itself is a valid target, from which a read gives kErrFileEnd.
Result KitFile::Seek(uint64_t position)
{
    if (position > m_Length)
        return kErrFileCouldNotSeek;
    m_Position = position;
    return kOK;
}

// Copies up to size bytes and says through got how many came, which can be more than none even
// when the result is an error. With a length of 100, a position of 90 and a size of 20, got is 10
// and the result kErrFileEnd. A short read that stops before the region's end gives kErrNotReady
// instead, and the caller can read on from there.
Result KitFile::Read(void* dst, uint64_t size, uint64_t* got)
{
    *got = 0;
    // The inner min keeps the subtraction from wrapping if the position lies beyond the length.
    uint64_t wanted = std::min(size, m_Length - std::min(m_Position, m_Length));
    if (wanted > 0)
    {
        if (m_Memory)
        {
            std::memcpy(dst, m_Memory + m_Position, wanted);
            *got = wanted;
        }
        else
        {
            const uint64_t at = m_Offset + m_Position;
            // Sequential reads find the file already in place and skip the seek, which saves a
            // hook call per read.
            if (m_FilePosition != at)
            {
                Result seek = kOK;
                // The seek hook takes 32-bit positions, so a larger one is refused rather than
                // wrapped to a wrong place.
                if (m_Handle)
                    seek = at > UINT32_MAX ? kErrFileCouldNotSeek
                                           : m_Hooks.seek(m_Handle, static_cast<unsigned int>(at),
                                                          m_HookUserData);
                else if (std::fseek(static_cast<FILE*>(m_Stdio), static_cast<long>(at), SEEK_SET) !=
                         0)
                    seek = kErrFileCouldNotSeek;
                if (seek != kOK)
                    return seek;
                // Noted after the seek has succeeded, so a failed seek is tried again by the next
                // read.
                m_FilePosition = at;
            }
            if (m_Handle)
            {
                unsigned int read = 0;
                Result result =
                    m_Hooks.read(m_Handle, dst,
                                 static_cast<unsigned int>(std::min<uint64_t>(wanted, UINT32_MAX)),
                                 &read, m_HookUserData);
                // End and not-ready answers can come with some bytes, so they are not errors here;
                // the final test on m_Position decides what to report. The count is then capped,
                // so a hook that claims more than it was asked for cannot push the positions too
                // far.
                if (result != kOK && result != kErrFileEnd && result != kErrNotReady)
                    return result;
                *got = std::min<uint64_t>(read, wanted);
            }
            else
                *got = std::fread(dst, 1, wanted, static_cast<FILE*>(m_Stdio));
            m_FilePosition += *got;
        }
        m_Position += *got;
    }
    if (*got == size)
        return kOK;
    // Short of the region's end: a file still arriving.
    return m_Position < m_Length ? kErrNotReady : kErrFileEnd;
}

// Loads the whole region into out. The limit is tested before anything is allocated. When fewer
// bytes arrive than the region should hold, out is cut to those bytes and the read's result goes
// to the caller.
Result KitFile::ReadAll(KitVector<uint8_t, kMemoryStreamFile>& out, uint64_t limit)
{
    if (m_Length > limit)
        return kErrFormat;
    out.resize(m_Length);
    Seek(0);
    uint64_t got = 0;
    Result result = Read(out.data(), m_Length, &got);
    out.resize(got);
    return result == kErrFileEnd ? kOK : result;
}

namespace
{
// Converts little-endian integer samples, or floats, to floats with full scale at 1.0. The count
// is in samples, so callers pass frames times channels. The negative end reaches exactly -1.0, the
// positive end stays just below 1.0.
void ConvertPCM(const uint8_t* in, int format, size_t samples, float* out)
{
    switch (format)
    {
        // 8-bit samples are signed here, with silence at 0: byte 0x40 gives 0.5 and 0x80 gives
        // -1.0.
        case kFormatPCM8:
            for (size_t i = 0; i < samples; ++i)
                out[i] = static_cast<int8_t>(in[i]) / 128.0f;
            break;
        case kFormatPCM16:
            // Built from single bytes, low byte first, so alignment does not matter: 00 40 is
            // 16384 and gives 0.5.
            for (size_t i = 0; i < samples; ++i)
                out[i] = static_cast<int16_t>(uint16_t(in[2 * i] | in[2 * i + 1] << 8)) / 32768.0f;
            break;
        case kFormatPCM24:
            for (size_t i = 0; i < samples; ++i)
            {
                // The three bytes go into the top of the word so that the shift back by 8 carries
                // the sign along: FF FF FF becomes 0xFFFFFF00, then -1, not 16777215.
                int32_t v = int32_t(uint32_t(in[3 * i]) << 8 | uint32_t(in[3 * i + 1]) << 16 |
                                    uint32_t(in[3 * i + 2]) << 24);
                out[i] = static_cast<float>(v >> 8) / 8388608.0f;
            }
            break;
        case kFormatPCM32:
            for (size_t i = 0; i < samples; ++i)
            {
                int32_t v;
                // Copied because the input bytes need not be aligned for an int32_t.
                std::memcpy(&v, in + 4 * i, 4);
                out[i] = static_cast<float>(v) / 2147483648.0f;
            }
            break;
        default:
            // Float data can hold NaN or infinity, which would spread through any later
            // arithmetic, so such samples become silence.
            std::memcpy(out, in, samples * sizeof(float));
            for (size_t i = 0; i < samples; ++i)
                if (!std::isfinite(out[i]))
                    out[i] = 0.0f;
            break;
    }
}

class RawDecoder : public Decoder
{
public:
    // Plays PCM without a header, so the layout comes from the caller. The format must have a
    // known sample size and there must be at least one channel, because the frame size divides
    // below.
    RawDecoder(std::unique_ptr<KitFile> file, int sampleFormat, int numChannels, int frequency)
        : m_File(std::move(file))
    {
        format = sampleFormat;
        channels = numChannels;
        rate = frequency;
        type = kSoundTypeRaw;
        m_FrameBytes = channels * BytesPerSample(format);
        // Whole frames count and left-over bytes do not: 1003 bytes of 16-bit stereo, at 4 bytes a
        // frame, give 250 frames.
        length = static_cast<int64_t>(m_File->Size() / static_cast<uint64_t>(m_FrameBytes));
    }
    Result Read(float* out, int frames, int* got) override
    {
        // The buffer holds the request in file format and is kept as a member, so its memory can
        // be reused from read to read.
        m_Bytes.resize(size_t(frames) * m_FrameBytes);
        uint64_t read = 0;
        Result result = m_File->Read(m_Bytes.data(), m_Bytes.size(), &read);
        *got = static_cast<int>(read / m_FrameBytes);
        ConvertPCM(m_Bytes.data(), format, size_t(*got) * channels, out);
        // If 10 bytes of 4-byte frames arrive, two frames are handed out and the position steps
        // back by 2, so the next read starts on a frame boundary. Without this the channels would
        // shift.
        if (result == kErrNotReady)
        {
            // Keep a partial frame for the next read.
            m_File->Seek(m_File->Tell() - read % m_FrameBytes);
            return kErrNotReady;
        }
        // Any other short read, a failed one included, ends the sound.
        return *got == frames ? kOK : kErrFileEnd;
    }
    // Frames become bytes here; KitFile refuses a target past the end.
    Result Seek(uint64_t frame) override { return m_File->Seek(frame * m_FrameBytes); }

private:
    std::unique_ptr<KitFile> m_File;
    KitVector<uint8_t, kMemoryStreamFile> m_Bytes;
    int m_FrameBytes = 1;
};

class UserDecoder : public Decoder
{
public:
    // Pulls PCM from the caller's callback instead of a file. The sound is borrowed, as its handle
    // is passed to the callbacks, and the info is copied.
    UserDecoder(SoundData* sound, const CreateSoundInfo& info) : m_Sound(sound), m_Info(info)
    {
        format = info.format;
        channels = info.numChannels;
        rate = info.defaultFrequency;
        m_FrameBytes = channels * BytesPerSample(format);
        // The info gives the length in bytes: 176400 bytes of 16-bit stereo are 44100 frames. The
        // largest value stands for an open end and becomes -1.
        length = info.length == 0xffffffffu ? -1 : static_cast<int64_t>(info.length / m_FrameBytes);
    }
    Result Read(float* out, int frames, int* got) override
    {
        *got = 0;
        // With a known length the request is cut to the frames still left, and 0 left ends the
        // sound. With -1 the callback itself decides when it is over.
        if (length >= 0)
            frames = static_cast<int>(
                std::min<int64_t>(frames, std::max<int64_t>(0, length - m_Position)));
        if (frames == 0)
            return kErrFileEnd;
        if (!m_Info.pcmReadCallback)
            return kErrFileEnd;
        // Cleared before each call, so whatever part the callback leaves unwritten plays as
        // silence instead of old data.
        m_Bytes.assign(size_t(frames) * m_FrameBytes, 0);
        Result result = m_Info.pcmReadCallback(&m_Sound->handle, m_Bytes.data(),
                                               static_cast<unsigned int>(m_Bytes.size()));
        // Not ready leaves the position alone, so the same frames are asked for again. Any other
        // failure counts as the end of the sound.
        if (result == kErrNotReady)
            return kErrNotReady;
        if (result != kOK)
            return kErrFileEnd;
        ConvertPCM(m_Bytes.data(), format, size_t(frames) * channels, out);
        m_Position += frames;
        *got = frames;
        return kOK;
    }
    Result Seek(uint64_t frame) override
    {
        // The callback is asked first, with the position in PCM frames, and m_Position moves once
        // it agrees. Without a callback just the frame count moves, which sets how much Read still
        // hands out.
        if (m_Info.pcmSetPositionCallback)
        {
            Result result = m_Info.pcmSetPositionCallback(
                &m_Sound->handle, 0, static_cast<unsigned int>(frame), kTimeUnitPCM);
            if (result != kOK)
                return result;
        }
        m_Position = static_cast<int64_t>(frame);
        return kOK;
    }

private:
    // Not owned. For a stream the sound owns this decoder.
    SoundData* m_Sound;
    CreateSoundInfo m_Info;
    KitVector<uint8_t, kMemoryStreamDecode> m_Bytes;
    int m_FrameBytes = 1;
    int64_t m_Position = 0;
};

// libsndfile over a KitFile.
sf_count_t VirtualLength(void* file)
{
    return static_cast<sf_count_t>(static_cast<KitFile*>(file)->Size());
}
// Turns libsndfile's three ways of seeking into a position from the start: from 100, a SEEK_CUR
// offset of -20 gives 80. A target before the start or past the end answers -1 and leaves the
// position where it was.
sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user)
{
    KitFile* file = static_cast<KitFile*>(user);
    sf_count_t base = whence == SEEK_CUR   ? static_cast<sf_count_t>(file->Tell())
                      : whence == SEEK_END ? static_cast<sf_count_t>(file->Size())
                                           : 0;
    sf_count_t target = base + offset;
    if (target < 0 || file->Seek(static_cast<uint64_t>(target)) != kOK)
        return -1;
    return target;
}
// libsndfile's callback can return nothing but a byte count, so errors and data not yet there both
// look like a short read.
sf_count_t VirtualRead(void* ptr, sf_count_t count, void* user)
{
    uint64_t got = 0;
    if (count <= 0)
        return 0;
    static_cast<KitFile*>(user)->Read(ptr, static_cast<uint64_t>(count), &got);
    return static_cast<sf_count_t>(got);
}
// Fills the write slot of the callback table; files are opened for reading, so nothing is written.
sf_count_t VirtualWrite(const void*, sf_count_t, void*)
{
    return 0;
}
sf_count_t VirtualTell(void* user)
{
    return static_cast<sf_count_t>(static_cast<KitFile*>(user)->Tell());
}

class WavDecoder : public Decoder
{
public:
    // The SNDFILE is closed in the destructor's body, before m_Source is destroyed with the
    // members, because its callbacks use that KitFile.
    ~WavDecoder() override
    {
        if (m_File)
            sf_close(m_File);
    }
    Result Open(std::unique_ptr<KitFile> file)
    {
        // Only RIFF or RF64 WAVE data reaches libsndfile, which reads many formats.
        uint8_t head[12] = {};
        uint64_t got = 0;
        // The check consumes 12 bytes, so the file goes back to 0 before libsndfile reads the
        // header itself.
        file->Read(head, sizeof(head), &got);
        if (got < sizeof(head) ||
            (std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0) ||
            std::memcmp(head + 8, "WAVE", 4) != 0 || file->Seek(0) != kOK)
            return kErrFormat;
        // Stored before opening because libsndfile keeps the raw pointer and reads through it for
        // as long as m_File is open.
        m_Source = std::move(file);
        SF_VIRTUAL_IO io{VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};
        SF_INFO info{};
        m_File = sf_open_virtual(&io, SFM_READ, &info, m_Source.get());
        if (!m_File)
            return kErrFormat;
        // Checks what libsndfile made of the header as well, and bounds the channel count and rate
        // before buffer sizes are worked out from them.
        int major = info.format & SF_FORMAT_TYPEMASK;
        if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) ||
            info.channels < 1 || info.channels > 8 || info.samplerate < 1 ||
            info.samplerate > 384000 || info.frames < 0)
            return kErrFormat;
        // A well-formed file without frames holds no sound to play, as a
        // sample or as a stream.
        if (info.frames == 0)
            return kErrFileEnd;
        channels = info.channels;
        rate = info.samplerate;
        length = info.frames;
        type = kSoundTypeWAV;
        // Records how the file stores its samples. Read delivers floats in every case; compressed
        // and floating-point kinds are reported as float.
        switch (info.format & SF_FORMAT_SUBMASK)
        {
            case SF_FORMAT_PCM_U8:
            case SF_FORMAT_PCM_S8:
                format = kFormatPCM8;
                break;
            case SF_FORMAT_PCM_16:
                format = kFormatPCM16;
                break;
            case SF_FORMAT_PCM_24:
                format = kFormatPCM24;
                break;
            case SF_FORMAT_PCM_32:
                format = kFormatPCM32;
                break;
            default:
                format = kFormatPCMFloat;
                break;
        }
        return kOK;
    }
    Result Read(float* out, int frames, int* got) override
    {
        // Counts in frames, not samples, and scales integer data to the range of -1 to 1.
        sf_count_t read = sf_readf_float(m_File, out, frames);
        *got = static_cast<int>(std::max<sf_count_t>(0, read));
        // A float WAV can carry NaN or infinity, which become silence as in ConvertPCM.
        for (int i = 0; i < *got * channels; ++i)
            if (!std::isfinite(out[i]))
                out[i] = 0.0f;
        return *got == frames ? kOK : kErrFileEnd;
    }
    Result Seek(uint64_t frame) override
    {
        return sf_seek(m_File, static_cast<sf_count_t>(frame), SEEK_SET) < 0 ? kErrFileCouldNotSeek
                                                                             : kOK;
    }

private:
    std::unique_ptr<KitFile> m_Source;
    SNDFILE* m_File = nullptr;
};

class MpegDecoder : public Decoder
{
public:
    ~MpegDecoder() override
    {
        if (m_Handle)
            mpg123_delete(m_Handle);
    }
    // Sets up a decoder that is fed by hand and runs it up to the first frame header, so that
    // channels and rate are known before any sound is asked for. With search set, the hunt for
    // that frame may go through the whole file.
    Result Open(std::unique_ptr<KitFile> file, bool search)
    {
        static std::once_flag once;
        // The library's setup runs once per process, even if several sounds open at the same
        // moment.
        std::call_once(once, [] { mpg123_init(); });
        m_File = std::move(file);
        int error = 0;
        m_Handle = mpg123_new(nullptr, &error);
        if (!m_Handle)
            return kErrMemory;
        mpg123_param(m_Handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
        // -1 removes the limit on how many bytes may be skipped to find a frame.
        mpg123_param(m_Handle, MPG123_RESYNC_LIMIT, search ? -1 : 4096, 0.0);
        // All output formats are cleared and then float alone is allowed, at each rate the library
        // knows and in mono or stereo. The output so keeps the file's own rate and always fits the
        // float buffers of Read.
        mpg123_format_none(m_Handle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(m_Handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_open_feed(m_Handle) != MPG123_OK)
            return kErrFormat;
        // The search for the first frame starts after a leading ID3v2 tag,
        // which holds cover art in most music files.
        const uint64_t searchLimit = kMpegSearchLimit + LeadingTagSize();
        // Feed until the first frame says its format.
        for (;;)
        {
            size_t done = 0;
            // Reading into no buffer parses the data without taking any sound, so the first frames
            // are still there for Read.
            int status = mpg123_read(m_Handle, nullptr, 0, &done);
            if (status == MPG123_NEW_FORMAT)
                break;
            if (status != MPG123_NEED_MORE && status != MPG123_OK)
                return kErrFormat;
            // Tell gives the bytes fed so far. Without this limit, data that is not MPEG would be
            // fed to its end before being refused.
            if (!search && m_File->Tell() >= searchLimit)
                return kErrFormat;
            Result fed = Feed();
            if (fed == kErrNotReady)
                return kErrNotReady;
            if (fed != kOK)
                return kErrFormat;
        }
        long frequency = 0;
        int numChannels = 0, encoding = 0;
        mpg123_frameinfo frame{};
        // Layers 2 and 3 are accepted; a layer 1 file is refused.
        if (mpg123_getformat(m_Handle, &frequency, &numChannels, &encoding) != MPG123_OK ||
            mpg123_info(m_Handle, &frame) != MPG123_OK || (frame.layer != 2 && frame.layer != 3))
            return kErrFormat;
        channels = numChannels;
        rate = static_cast<int>(frequency);
        type = kSoundTypeMPEG;
        format = kFormatPCMFloat;
        return kOK;
    }
    // Decodes straight into out, feeding more bytes whenever the library runs dry. When it stops
    // early, got holds the frames decoded until then.
    Result Read(float* out, int frames, int* got) override
    {
        *got = 0;
        const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels);
        int idle = 0;
        while (*got < frames)
        {
            size_t done = 0;
            unsigned char* at = reinterpret_cast<unsigned char*>(out + size_t(*got) * channels);
            // The size and done are in bytes, and the output starts behind the frames already
            // written.
            int status = mpg123_read(m_Handle, at, size_t(frames - *got) * frameBytes, &done);
            *got += static_cast<int>(done / frameBytes);
            // A decoder that keeps answering without output has ended.
            idle = done == 0 && status == MPG123_OK ? idle + 1 : 0;
            if (idle > 64)
                return kErrFileEnd;
            // Once more bytes are in, the loop simply reads again. Bytes still on their way give
            // kErrNotReady, so the caller can try later; any other failure to feed is the end.
            if (status == MPG123_NEED_MORE)
            {
                Result fed = Feed();
                if (fed == kErrNotReady)
                    return kErrNotReady;
                if (fed != kOK)
                    return kErrFileEnd;
            }
            else if (status == MPG123_NEW_FORMAT)
            {
                // The library also announces a format that equals the present one, for example
                // before the first samples, so the values are compared rather than taken as a
                // change.
                long frequency = 0;
                int numChannels = 0, encoding = 0;
                mpg123_getformat(m_Handle, &frequency, &numChannels, &encoding);
                // A change of layout or of rate ends the sound.
                if (numChannels != channels || frequency != rate)
                    return kErrFileEnd;
            }
            else if (status != MPG123_OK)
                return kErrFileEnd;
        }
        return kOK;
    }
    Result Seek(uint64_t frame) override
    {
        off_t inputOffset = 0;
        // In feed mode the library cannot move the file. It says at which byte feeding must go on,
        // and the file is set there; otherwise the next Feed would hand over bytes from the wrong
        // place.
        off_t at = mpg123_feedseek(m_Handle, static_cast<off_t>(frame), SEEK_SET, &inputOffset);
        if (at < 0 || inputOffset < 0)
            return kErrFileCouldNotSeek;
        return m_File->Seek(static_cast<uint64_t>(inputOffset));
    }

private:
    // The bytes of an ID3v2 tag at the start (its 10-byte header, the size it
    // gives there and a footer when flagged), else 0; the file stays at its start.
    uint64_t LeadingTagSize()
    {
        uint8_t head[10] = {};
        uint64_t got = 0;
        m_File->Read(head, sizeof(head), &got);
        m_File->Seek(0);
        // A real tag has no 0xFF in its two version bytes and a clear top bit in each size byte.
        // Anything else is not skipped as a tag.
        if (got < sizeof(head) || std::memcmp(head, "ID3", 3) != 0 || head[3] == 0xFF ||
            head[4] == 0xFF || ((head[6] | head[7] | head[8] | head[9]) & 0x80) != 0)
            return 0;
        // Each size byte carries 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257, which makes 267 bytes
        // with the header.
        const uint64_t size = uint64_t(head[6]) << 21 | uint64_t(head[7]) << 14 |
                              uint64_t(head[8]) << 7 | uint64_t(head[9]);
        const bool footer = (head[5] & 0x10) != 0;
        return sizeof(head) + size + (footer ? 10 : 0);
    }
    // Gives the decoder the next bytes: kErrFileEnd when there are none left.
    Result Feed()
    {
        uint8_t chunk[kMpegFeedChunk];
        uint64_t got = 0;
        Result result = m_File->Read(chunk, sizeof(chunk), &got);
        // Bytes that came with an error or the end are still fed. The error shows on the next
        // call, when nothing more arrives.
        if (got > 0)
            mpg123_feed(m_Handle, chunk, got);
        if (got > 0)
            return kOK;
        return result == kOK ? kErrFileEnd : result;
    }
    std::unique_ptr<KitFile> m_File;
    mpg123_handle* m_Handle = nullptr;
};

class ModuleDecoder : public Decoder
{
public:
    ~ModuleDecoder() override
    {
        // Taken down in the reverse order of Open. m_Loaded tells whether there is a module to
        // release, since Open can fail before that point.
        if (m_Context)
        {
            if (m_Loaded)
            {
                xmp_end_player(m_Context);
                xmp_release_module(m_Context);
            }
            xmp_free_context(m_Context);
        }
    }
    // Loads the whole module and starts its player. The file is passed by reference because its
    // bytes are not needed after loading. Data that cannot be read in full gives kErrFormat too,
    // which lets OpenDecoders go on to try MPEG.
    Result Open(KitFile& file, int outputRate)
    {
        KitVector<uint8_t, kMemoryStreamFile> data;
        if (file.ReadAll(data, kMaxModuleBytes) != kOK || data.empty())
            return kErrFormat;
        m_Context = xmp_create_context();
        if (!m_Context)
            return kErrMemory;
        if (xmp_load_module_from_memory(m_Context, data.data(), static_cast<long>(data.size())) !=
            0)
            return kErrFormat;
        m_Loaded = true;
        // A module is rendered, not decoded, so it has no rate of its own: it takes the output's
        // rate, held to the range libxmp accepts.
        rate = std::clamp(outputRate, XMP_MIN_SRATE, XMP_MAX_SRATE);
        if (xmp_start_player(m_Context, rate, 0) != 0)
            return kErrFormat;
        xmp_frame_info info{};
        xmp_get_frame_info(m_Context, &info);
        channels = 2;
        format = kFormatPCM16;
        type = kSoundTypeMOD;
        // The time is in milliseconds: 90500 at a rate of 48000 gives 4344000 frames. The 64-bit
        // product keeps long modules from overflowing. -1 marks an unknown length.
        length = info.total_time > 0 ? int64_t(info.total_time) * rate / 1000 : -1;
        return kOK;
    }
    // Plays the module frame by frame, so that it ends with its own last
    // frame rather than a block padded with silence.
    Result Read(float* out, int frames, int* got) override
    {
        *got = 0;
        while (*got < frames)
        {
            if (m_Next == m_Buffer.size())
            {
                // m_Ended stays set, so further reads keep reporting the end instead of playing
                // the module's loop.
                if (m_Ended || !PlayFrame())
                {
                    m_Ended = true;
                    return kErrFileEnd;
                }
                // Back to the test, because the new frame may itself be empty.
                continue;
            }
            // Counts samples, two per stereo frame. With 100 samples left and 30 frames wanted it
            // takes 60, and the other 40 wait for the next read.
            const size_t take = std::min(m_Buffer.size() - m_Next, size_t(frames - *got) * 2);
            for (size_t i = 0; i < take; ++i)
                out[size_t(*got) * 2 + i] = m_Buffer[m_Next + i] / 32768.0f;
            m_Next += take;
            *got += int(take / 2);
        }
        return kOK;
    }
    Result Seek(uint64_t frame) override
    {
        // The player is restarted, which resets its loop count, so a module that had ended can
        // play again.
        xmp_end_player(m_Context);
        if (xmp_start_player(m_Context, rate, 0) != 0)
            return kErrFileCouldNotSeek;
        // Samples left from the old place would otherwise be heard first after the seek.
        m_Buffer.clear();
        m_Next = 0;
        m_Ended = false;
        // libxmp seeks by milliseconds: frame 72000 at 48000 is 1500 ms. Frame 0 needs no seek
        // after the restart.
        if (frame > 0)
            xmp_seek_time(m_Context,
                          static_cast<int>(std::min<uint64_t>(frame * 1000 / rate, INT32_MAX)));
        return kOK;
    }

private:
    // The next frame's samples into the buffer; false once the module has
    // played to its end (libxmp then starts its first loop).
    bool PlayFrame()
    {
        if (xmp_play_frame(m_Context) != 0)
            return false;
        xmp_frame_info info{};
        xmp_get_frame_info(m_Context, &info);
        // A loop count above 0 means the frame just rendered already belongs to the repeat, so it
        // is thrown away.
        if (info.loop_count > 0 || info.buffer_size < 0)
            return false;
        // The buffer belongs to libxmp and is reused for the next frame, hence the copy below. A
        // size of 3528 bytes gives 882 stereo frames, or 1764 samples.
        const int16_t* samples = static_cast<const int16_t*>(info.buffer);
        // Whole stereo frames of 16-bit samples.
        const size_t count = size_t(info.buffer_size) / 4 * 2;
        m_Buffer.assign(samples, samples + count);
        m_Next = 0;
        return true;
    }

    xmp_context m_Context = nullptr;
    bool m_Loaded = false;
    bool m_Ended = false;
    // The last played frame's samples, interleaved, from m_Next on not yet read.
    KitVector<int16_t, kMemoryStreamDecode> m_Buffer;
    size_t m_Next = 0;
};

// Where a sound's bytes come from, so each decoder opens its own KitFile.
struct Source
{
    // When set, memory is used and the name and hooks are ignored. Both pointers are borrowed; the
    // bytes must outlive each KitFile opened on them.
    const uint8_t* memory = nullptr;
    uint64_t memorySize = 0;
    const char* name = nullptr;
    FileHooks hooks;
    uint64_t offset = 0;
    uint64_t length = 0;  // 0: to the end

    // Opens the whole source or the part of size bytes at position at, as needed for the entries
    // of a sound bank. A size of 0 means the rest of the source.
    Result Open(std::unique_ptr<KitFile>& file, uint64_t at = 0, uint64_t size = 0) const
    {
        file = std::make_unique<KitFile>();
        if (memory)
        {
            // The start is held to the end of the memory so that the subtraction cannot wrap; a
            // part beyond it opens empty.
            uint64_t start = std::min(offset + at, memorySize);
            uint64_t available = memorySize - start;
            return file->OpenMemory(memory + start, size ? std::min(size, available) : available);
        }
        uint64_t regionLength = size ? size : (length > at ? length - at : 0);
        // At the exact end the remaining length would be 0, which OpenFile takes as "to the end of
        // the file", and bytes outside the region would be read.
        if (length && at >= length)
            return kErrFileBad;
        return file->OpenFile(name, hooks, offset + at, regionLength);
    }
};

// The four tracker formats share ModuleDecoder.
bool IsTrackerType(int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M ||
           type == kSoundTypeXM;
}

// Opens a fresh KitFile for the one decoder that fits the type, so a failed try leaves nothing
// behind for the next. The decoder is handed out even when its Open failed; callers must look at
// the result first.
Result OpenOne(const Source& source, int type, uint32_t mode, int outputRate,
               std::unique_ptr<Decoder>& decoder)
{
    std::unique_ptr<KitFile> file;
    Result result = source.Open(file);
    if (result != kOK)
        return result;
    if (type == kSoundTypeWAV)
    {
        auto wav = std::make_unique<WavDecoder>();
        result = wav->Open(std::move(file));
        decoder = std::move(wav);
        return result;
    }
    if (type == kSoundTypeMPEG)
    {
        auto mpeg = std::make_unique<MpegDecoder>();
        result = mpeg->Open(std::move(file), (mode & kModeMPEGSearch) != 0);
        decoder = std::move(mpeg);
        return result;
    }
    if (IsTrackerType(type))
    {
        auto module = std::make_unique<ModuleDecoder>();
        result = module->Open(*file, outputRate);
        decoder = std::move(module);
        return result;
    }
    return kErrFormat;
}

// Which decoder reads the data, by its first bytes when no type is suggested.
int DetectType(const Source& source, Result* result)
{
    // This KitFile serves the look at the first bytes and is closed on return. A failed open is
    // told apart from unknown data through result.
    std::unique_ptr<KitFile> file;
    *result = source.Open(file);
    if (*result != kOK)
        return kSoundTypeUnknown;
    uint8_t head[12] = {};
    uint64_t got = 0;
    file->Read(head, sizeof(head), &got);
    // Each signature is compared once enough bytes are there; the zeroed buffer covers short
    // files.
    if (got >= 4 && std::memcmp(head, "TXSB", 4) == 0)
        return kSoundTypeSoundBank;
    if (got >= 12 && (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0) &&
        std::memcmp(head + 8, "WAVE", 4) == 0)
        return kSoundTypeWAV;
    // Recognised so that OpenDecoders can refuse it at once, without trying the module and MPEG
    // decoders on it.
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return kSoundTypeOggVorbis;
    if (got >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return kSoundTypeMPEG;
    return kSoundTypeUnknown;
}

// Reads the decoder to its end, growing the interleaved buffer by 4096 frames a time and trimming
// it at the end. Since the length is counted here, decoders that do not know theirs work too.
Result DecodeAll(Decoder& decoder, SampleBuffer& samples, int64_t* frames)
{
    const int chunk = 4096;
    int64_t total = 0;
    samples.clear();
    for (;;)
    {
        // Tested before the buffer grows, so a user callback that does not end stops here as well.
        if (total + chunk > kMaxSampleFrames)
            return kErrFormat;  // too long to hold in memory
        samples.resize(size_t(total + chunk) * decoder.channels);
        int got = 0;
        Result result =
            decoder.Read(samples.data() + size_t(total) * decoder.channels, chunk, &got);
        // Added before the result is looked at, because the last read brings frames together with
        // kErrFileEnd.
        total += got;
        // A read that succeeds without frames also stops the loop, which could otherwise run
        // forever.
        if (result == kErrFileEnd || (result == kOK && got == 0))
            break;
        // A sample needs all its data now, so data still missing counts as a bad file.
        if (result != kOK)
            return result == kErrNotReady ? kErrFileBad : result;
    }
    samples.resize(size_t(total) * decoder.channels);
    samples.shrink_to_fit();
    *frames = total;
    // A sound without a single frame is refused.
    return total > 0 ? kOK : kErrFormat;
}

// Makes `sound` hold `decoder`'s frames (a sample) or the decoder itself (a stream).
Result Adopt(SoundData* sound, std::unique_ptr<Decoder> decoder)
{
    // The description is taken before the decoder is moved or read out.
    sound->type = decoder->type;
    sound->format = decoder->format;
    sound->channels = decoder->channels;
    sound->rate = decoder->rate;
    sound->defaultFrequency = static_cast<float>(decoder->rate);
    if (sound->stream)
    {
        // May be -1 when the decoder cannot tell its length.
        sound->length = decoder->length;
        sound->decoder = std::move(decoder);
    }
    else
    {
        int64_t frames = 0;
        // The decoder is dropped on return; the sample plays from memory.
        Result result = DecodeAll(*decoder, sound->samples, &frames);
        if (result != kOK)
            return result;
        sound->length = frames;
    }
    sound->loopStart = 0;
    // A stream of unknown length loops at its end once it finds it.
    sound->loopEnd = sound->length > 0 ? static_cast<uint64_t>(sound->length) - 1 : UINT64_MAX;
    return kOK;
}

// Opens a bank as a parent with one sub-sound per record. The parent gets its type but no audio of
// its own; each sub-sound goes through Adopt with its own part of the source.
Result OpenBank(const Source& source, SoundData* sound, int outputRate)
{
    std::unique_ptr<KitFile> file;
    Result result = source.Open(file);
    if (result != kOK)
        return result;
    uint8_t fixed[kSoundBankHeaderSize];
    uint64_t got = 0;
    file->Read(fixed, sizeof(fixed), &got);
    if (got < sizeof(fixed) || std::memcmp(fixed, "TXSB", 4) != 0)
        return kErrFormat;
    uint32_t count = uint32_t(fixed[8]) | uint32_t(fixed[9]) << 8 | uint32_t(fixed[10]) << 16 |
                     uint32_t(fixed[11]) << 24;
    // Bounds the count read from the file before the header's buffer is sized from it.
    if (count > kSoundBankMaxEntries)
        return kErrFormat;
    KitVector<uint8_t, kMemoryStreamFile> header(kSoundBankHeaderSize +
                                                 size_t(count) * kSoundBankEntrySize);
    // The full header includes the fixed part, so reading starts over at 0.
    file->Seek(0);
    file->Read(header.data(), header.size(), &got);
    std::vector<SoundBankRecord> records;
    // Gets the bytes that really arrived and the size of the source, so that it can judge both.
    if (!ReadSoundBankHeader(header.data(), static_cast<size_t>(got), file->Size(), records))
        return kErrFormat;
    sound->type = kSoundTypeSoundBank;
    for (const SoundBankRecord& record : records)
    {
        SoundData* sub = KitNew<SoundData>();
        KitLink::Bind(sub->handle, sub);
        sub->core = sound->core;
        sub->parent = sound;
        // Mode and stream flag come from the parent, so all the sub-sounds are samples or all are
        // streams.
        sub->mode = sound->mode;
        sub->stream = sound->stream;
        sub->userData = nullptr;
        // Listed before the steps that can fail, so that after an early return the parent still
        // holds it.
        sound->subSounds.push_back(sub);
        std::unique_ptr<KitFile> part;
        result = source.Open(part, record.offset, record.size);
        if (result != kOK)
            return result;
        std::unique_ptr<Decoder> decoder;
        // Raw records carry their own layout; every other record is opened as MPEG.
        if (record.type == kSoundTypeRaw)
        {
            decoder = std::make_unique<RawDecoder>(std::move(part), static_cast<int>(record.format),
                                                   static_cast<int>(record.channels),
                                                   static_cast<int>(record.rate));
            // The record's frame count can shorten the length worked out from the bytes, not
            // extend it.
            if (record.frames && decoder->length > int64_t(record.frames))
                decoder->length = record.frames;
        }
        else
        {
            auto mpeg = std::make_unique<MpegDecoder>();
            result = mpeg->Open(std::move(part), false);
            if (result != kOK)
                return result;
            decoder = std::move(mpeg);
        }
        result = Adopt(sub, std::move(decoder));
        if (result != kOK)
            return result;
        sub->type = static_cast<int>(record.type);
        // Marked ready last, once its format, length and data are in place.
        sub->openState.store(kOpenStateReady);
    }
    (void)outputRate;
    return kOK;
}
}  // namespace

// Fills request.sound by the first way that applies: user callback, raw PCM, then a type that is
// suggested or found from the data. The mode bits and the info must be set on the sound
// beforehand.
Result OpenDecoders(OpenRequest& request)
{
    SoundData* sound = request.sound;
    const uint32_t mode = sound->mode;
    const CreateSoundInfo* info = sound->hasInfo ? &sound->info : nullptr;
    const int suggested = info ? info->suggestedSoundType : kSoundTypeUnknown;
    if (suggested == kSoundTypeOggVorbis)
        return kErrFormat;
    // No bytes are opened in this mode. The info has to be there, as it holds the callbacks and
    // the layout.
    if (mode & kModeOpenUser)
        return Adopt(sound, std::make_unique<UserDecoder>(sound, *info));

    Source source;
    if (mode & kModeOpenMemory)
    {
        // Without a memory pointer the data is taken from the bytes of the request's name. Its
        // size comes from the info in both cases.
        source.memory = request.memory ? static_cast<const uint8_t*>(request.memory)
                                       : reinterpret_cast<const uint8_t*>(request.name.data());
        source.memorySize = info ? info->length : 0;
        // A stream reads its memory later: it keeps a copy.
        if (sound->stream)
        {
            sound->memoryCopy.assign(source.memory, source.memory + source.memorySize);
            // The source must point at the copy, not at the caller's memory, before any decoder is
            // opened on it.
            source.memory = sound->memoryCopy.data();
        }
    }
    else
    {
        // Borrowed from the request, which outlives this local source.
        source.name = request.name.c_str();
        source.hooks = request.hooks;
        source.offset = info ? info->fileOffset : 0;
        source.length = info ? info->length : 0;
    }

    if ((mode & kModeOpenRaw) || suggested == kSoundTypeRaw)
    {
        // RawDecoder divides by the frame size, so a layout that would make it 0 has to stop here.
        if (!info || info->numChannels < 1 || info->numChannels > 8 ||
            info->defaultFrequency <= 0 || BytesPerSample(info->format) == 0)
            return kErrInvalidParam;
        std::unique_ptr<KitFile> file;
        Result result = source.Open(file);
        if (result != kOK)
            return result;
        // At least one whole frame is needed, which is 4 bytes for 16-bit stereo.
        if (file->Size() < uint64_t(info->numChannels) * BytesPerSample(info->format))
            return kErrFormat;
        return Adopt(sound,
                     std::make_unique<RawDecoder>(std::move(file), info->format, info->numChannels,
                                                  info->defaultFrequency));
    }

    Result result = kOK;
    // A missing file shows here, before any decoder is tried.
    int detected = DetectType(source, &result);
    if (result != kOK)
        return result;
    // A suggested type wins over the detected one, but a suggested bank must also carry the bank's
    // signature.
    int type = suggested;
    if (type == kSoundTypeUnknown)
        type = detected;
    else if (type == kSoundTypeSoundBank && detected != kSoundTypeSoundBank)
        return kErrFormat;
    if (type == kSoundTypeOggVorbis)
        return kErrFormat;
    if (type == kSoundTypeSoundBank)
        return OpenBank(source, sound, request.outputRate);

    std::unique_ptr<Decoder> decoder;
    if (type != kSoundTypeUnknown)
        result = OpenOne(source, type, mode, request.outputRate, decoder);
    else
    {
        // Unknown by the first bytes: a tracker module, else MPEG.
        result = OpenOne(source, kSoundTypeMOD, mode, request.outputRate, decoder);
        // MPEG comes second because its test is the looser one, searching for a frame among other
        // bytes. Errors other than kErrFormat, such as lack of memory, end the attempt.
        if (result == kErrFormat)
            result = OpenOne(source, kSoundTypeMPEG, mode, request.outputRate, decoder);
    }
    if (result != kOK)
        return result == kErrNotReady ? kErrFileBad : result;
    // ModuleDecoder reports every module as kSoundTypeMOD, so a caller who named another tracker
    // type gets that one back.
    if (IsTrackerType(suggested))
        decoder->type = suggested;
    return Adopt(sound, std::move(decoder));
}
}  // namespace sound
