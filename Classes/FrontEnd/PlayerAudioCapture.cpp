/*
 * Records the game's sound by mixing as many sample frames as the host clock has advanced since
 * the last call. AfterFrame appends to one growing buffer, and Write saves it whole at the end.
 */
#include "Classes/FrontEnd/PlayerAudioCapture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Kits/Sound/Sound.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Audio/AudioManager.h"

PlayerAudioCapture::PlayerAudioCapture(std::string path) : m_Path(std::move(path))
{
    AudioManager::SetInitialOutput(sound::kOutputMemory);
}

void PlayerAudioCapture::AfterFrame()
{
    AudioManager* manager = GetAudioManagerPtr();
    sound::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    const double now = HostClockSeconds();
    // The first call only sets the starting time. While there is no sound system the mark keeps
    // moving, so that time is not mixed later.
    if (system == nullptr || m_LastSeconds < 0.0)
    {
        m_LastSeconds = now;
        return;
    }
    int rate = 0, format = 0, outputs = 0, inputs = 0, resampler = 0, bits = 0;
    system->getSoftwareFormat(&rate, &format, &outputs, &inputs, &resampler, &bits);
    m_Rate = rate;
    m_PendingFrames += (now - m_LastSeconds) * rate;
    m_LastSeconds = now;
    // Only whole frames are mixed and the fraction is carried over. At 22050 Hz a 1/60 s step is
    // 367.5 frames: 367 now, 368 next time.
    const unsigned int frames = unsigned(m_PendingFrames);
    m_PendingFrames -= frames;
    if (frames == 0)
        return;
    const size_t start = m_Samples.size();
    m_Samples.resize(start + size_t(frames) * 2);
    // A failed mix takes its space back, leaving no gap of silence.
    if (system->mixToMemory(m_Samples.data() + start, frames) != sound::kOK)
        m_Samples.resize(start);
}

bool PlayerAudioCapture::Write() const
{
    // Cleared first so that an older error isn't reported as the reason.
    errno = 0;
    const sound::Result result =
        sound::WriteWavFile(m_Path.c_str(), m_Samples.data(), unsigned(m_Samples.size() / 2), 2,
                            m_Rate > 0 ? m_Rate : 48000);
    if (result == sound::kOK)
        return true;
    // The system's reason when it gave one (a folder that is missing or closed).
    const int error = errno;
    std::fprintf(stderr, "The audio capture could not be written to %s (%s)\n", m_Path.c_str(),
                 error != 0 ? std::strerror(error) : sound::ErrorText(result));
    return false;
}
