#pragma once
// Small sound files made in code: sines and impulses, WAV and MPEG layer III
// written with libsndfile, a four-row tracker module written by hand.

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest
{
constexpr int kRate = 48000;

std::vector<float> Sine(float frequency, float amplitude, int rate, size_t frames,
                        int channels = 1);
std::vector<float> Impulse(size_t frames);
std::vector<uint8_t> MakeWav(const std::vector<float>& mono, int rate);
std::vector<uint8_t> MakeMp3(const std::vector<float>& mono, int rate);
std::vector<uint8_t> MakeMod();
}  // namespace soundtest
