// Bytes opened by the sound kit as each sound type, as a sample and as a
// stream, and mixed for a moment: a sound either opens and plays or fails with a
// result, without a crash.

#include <cstring>
#include <vector>

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Fuzz/FuzzSeeds.h"
#include "Kits/Sound/Sound.h"
#include "Kits/Sound/SoundBank.h"
#include "Kits/Sound/Tests/SoundFixtures.h"

namespace
{
sound::System* s_System = nullptr;

sound::System* KitSystem()
{
    if (s_System == nullptr && (sound::System_Create(&s_System) != sound::kOK ||
                                s_System->setOutput(sound::kOutputMemory) != sound::kOK ||
                                s_System->init(8, 0, nullptr) != sound::kOK))
        __builtin_trap();
    return s_System;
}

// The kit's mixer and loader threads end with the runtime, before the process exits.
InitCleanupRegistration s_KitRelease(nullptr,
                                     [](void*)
                                     {
                                         if (s_System != nullptr)
                                             s_System->release();
                                         s_System = nullptr;
                                     });

// The first byte chooses the suggested type and the mode; the rest is the file.
const int kTypes[] = {sound::kSoundTypeUnknown, sound::kSoundTypeWAV,
                      sound::kSoundTypeMPEG,    sound::kSoundTypeMOD,
                      sound::kSoundTypeXM,      sound::kSoundTypeSoundBank,
                      sound::kSoundTypeRaw,     sound::kSoundTypeOggVorbis};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    sound::System* system = KitSystem();
    const uint8_t choice = data[0];
    const int type = kTypes[choice % (sizeof(kTypes) / sizeof(kTypes[0]))];
    // Modules render as they play: opened whole they could last for minutes.
    const bool stream = (choice & 0x80) != 0 || type == sound::kSoundTypeMOD ||
                        type == sound::kSoundTypeXM || type == sound::kSoundTypeUnknown;
    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    info.length = static_cast<unsigned int>(size - 1);
    info.suggestedSoundType = type;
    info.numChannels = 1 + (choice >> 3) % 2;
    info.defaultFrequency = 22050;
    info.format = sound::kFormatPCM16;
    uint32_t mode = sound::kModeOpenMemory | sound::kModeLoopNormal |
                    (stream ? sound::kModeCreateStream : sound::kModeCreateSample);
    sound::Sound* s = nullptr;
    sound::Result result =
        system->createSound(reinterpret_cast<const char*>(data + 1), mode, &info, &s);
    if (result != sound::kOK)
    {
        if (s)
            __builtin_trap();  // a failed open leaves no sound
        return 0;
    }
    int count = 0;
    if (s->getNumSubSounds(&count) != sound::kOK)
        __builtin_trap();
    std::vector<sound::Sound*> playable = {s};
    for (int i = 0; i < count; ++i)
    {
        sound::Sound* sub = nullptr;
        if (s->getSubSound(i, &sub) != sound::kOK)
            __builtin_trap();
        playable.push_back(sub);
    }
    for (sound::Sound* one : playable)
    {
        sound::Channel* channel = nullptr;
        if (system->playSound(sound::kChannelFree, one, false, &channel) == sound::kOK)
            channel->setFrequency(30000.0f);
    }
    static std::vector<float> out(2 * 4096);
    system->mixToMemory(out.data(), 4096);
    for (float v : out)
        if (!(v == v))
            __builtin_trap();  // no NaN reaches the mix
    s->release();
    system->update();
    return 0;
}

// A file of each type the kit reads, as sample and stream, cut short, and a bank.
FuzzSeeds MakeFuzzSeeds()
{
    using namespace soundtest;
    const std::vector<float> sine = Sine(1000.0f, 0.5f, kRate, 2400);
    struct Named
    {
        const char* name;
        uint8_t choice;
        std::vector<uint8_t> bytes;
    };
    sound::SoundBankEntry pcm;
    pcm.type = sound::kSoundTypeRaw;
    pcm.format = sound::kFormatPCM16;
    pcm.channels = 1;
    pcm.data.assign(400, 0x11);
    sound::SoundBankEntry mpeg;
    mpeg.type = sound::kSoundTypeMPEG;
    mpeg.data = MakeMp3(sine, kRate);
    const std::vector<Named> files = {
        {"wav", 1, MakeWav(sine, kRate)},
        {"mp3", 2, MakeMp3(sine, kRate)},
        {"mod", 3, MakeMod()},
        {"bank", 5, sound::WriteSoundBank({pcm, mpeg})},
        {"raw", 6, std::vector<uint8_t>(256, 0x40)},
        {"auto-wav", 0, MakeWav(sine, kRate)},
    };
    FuzzSeeds seeds;
    for (const Named& file : files)
        for (uint8_t stream : {uint8_t(0), uint8_t(0x80)})
        {
            std::string suffix = stream ? "-stream" : "";
            seeds.push_back({std::string(file.name) + suffix,
                             FuzzJoin({uint8_t(file.choice | stream)}, file.bytes)});
            std::vector<uint8_t> cut(file.bytes.begin(),
                                     file.bytes.begin() + file.bytes.size() / 2);
            seeds.push_back({std::string(file.name) + suffix + "-cut",
                             FuzzJoin({uint8_t(file.choice | stream)}, cut)});
        }
    return seeds;
}
