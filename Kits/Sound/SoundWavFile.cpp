// Mixed samples out as a WAV file, through libsndfile.

#include <sndfile.h>

#include "Kits/Sound/Sound.h"
#include "Kits/Sound/SoundTestSeam.h"

namespace sound
{
// Stores interleaved samples as a 32-bit float WAV, so that values reach the file unrounded, once
// the seam has let the call through and the arguments have passed their check.
Result WriteWavFile(const char* path, const float* samples, unsigned int frames, int channels,
                    int rate)
{
    if (Result seam = testing::EnterCall("WriteWavFile"); seam != kOK)
        return seam;
    if (!path || (!samples && frames > 0) || channels < 1 || channels > 8 || rate < 1)
        return kErrInvalidParam;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (!file)
        return 24;  // could not be opened
    sf_count_t written = sf_writef_float(file, samples, frames);
    sf_close(file);
    // libsndfile returns the number of frames it wrote, so a disk that fills up midway shows as a
    // smaller count.
    return written == sf_count_t(frames) ? kOK : kErrFileBad;
}
}  // namespace sound
