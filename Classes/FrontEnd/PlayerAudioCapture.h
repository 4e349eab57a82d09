#pragma once
// --audio-capture: the sound kit mixes into memory instead of a device; after
// each frame the frames that the host clock advanced are mixed and kept, and
// the whole mix is written as a WAV file when the player stops.

#include <string>
#include <vector>

class PlayerAudioCapture
{
public:
    // Chooses the memory output; call before the engine starts.
    explicit PlayerAudioCapture(std::string path);

    // Mixes the time since the last frame (nothing before the kit runs).
    void AfterFrame();
    // Writes what was mixed; false (reported on standard error) when it cannot.
    bool Write() const;

private:
    std::string m_Path;
    std::vector<float> m_Samples;  // interleaved stereo
    int m_Rate = 0;
    double m_LastSeconds = -1.0;
    double m_PendingFrames = 0.0;
};
