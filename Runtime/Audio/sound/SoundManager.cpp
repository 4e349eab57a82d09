/*
 * Opens kit sounds, shares them through counted weak handles, and starts, defers and ends the
 * channels that play them. Each sound is an instance whose single list node moves from the loading
 * list to the loaded one and then to the disposed one, where it waits to be destroyed; a blocking
 * open skips the loading list. Update drives this movement: it advances load states, starts
 * pending channels and destroys disposed sounds, so nothing deferred progresses unless it is
 * called regularly. Dispose merely cuts the handles off, stops the channels and queues the
 * instance, while Destroy releases the kit sound and frees the memory. Operations that need the
 * kit look its system up on the spot and cope with there being none.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include "Runtime/Audio/AudioClip.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitResult.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"

// A macro, so that __PRETTY_FUNCTION__ expands in the checked function and the error message names
// that function rather than the checker.
#define SOUND_MAIN_THREAD_CHECK() CheckSoundMainThread(__PRETTY_FUNCTION__)

namespace
{
constexpr const char* kSource = "Runtime/Audio/sound/SoundManager";
constexpr float kCompressedLoopStart = 2112;
constexpr int kCompressionFormatWithPriming = 7;

SoundManager::WatchdogClock s_WatchdogClock = nullptr;

// Both the start time and the later checks of a watchdog come from here. Swapping the clock while
// a guarded loop runs would subtract times of two different clocks.
double WatchdogNow()
{
    return s_WatchdogClock != nullptr ? s_WatchdogClock() : GetTimeSinceStartup();
}

// Null while there is no audio manager, so callers test the result before use.
sound::System* KitSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

void OnExitPlayModeStatic()
{
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}

bool IsNonBlocking(uint32_t mode)
{
    return (mode & sound::kModeNonBlocking) != 0;
}
}  // namespace

void CheckSoundMainThread(const char* function)
{
    if (CurrentThreadIsMainThread())
        return;
    ErrorString(FormatString("Function %s may only be called from main thread!", function).c_str());
    std::abort();
}

SoundLoopWatchdog::SoundLoopWatchdog(int line) : m_Start(WatchdogNow()), m_Line(line)
{
}

void SoundLoopWatchdog::Check() const
{
    // Exactly 15 seconds still passes: a loop begun at 100.0 goes on at 115.0 and is stopped at
    // 115.1.
    if (WatchdogNow() - m_Start <= 15.0)
        return;
    EngineString text = FormatString("Stuck in loop at %s line %d", kSource, m_Line);
    PrintfConsole("%s\n", text.c_str());
    ErrorString(text.c_str());
    // Without static destruction or exit handlers: the kit's threads may still
    // be running. The process's quick-exit handlers still run (a fuzz target's
    // child hands its coverage back in one).
    std::fflush(nullptr);
    std::quick_exit(1);
}

void SoundManager::SetWatchdogClock(WatchdogClock clock)
{
    s_WatchdogClock = clock;
}

SoundManager* GetSoundManager()
{
    SOUND_MAIN_THREAD_CHECK();
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

// --- Handles ---

SoundHandle::SoundHandle(Instance* instance)
    : m_Reference(instance != nullptr ? instance->m_Shared : nullptr)
{
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    // Assign has already lowered the old record's count when it returns, so the check on the
    // dropped instance sees the handles that are really left. A null answer means there was no
    // reference or its target had already gone.
    if (Instance* dropped = m_Reference.Assign(other.m_Reference))
        dropped->ReleaseIfNotReferenced();
    return *this;
}

void SoundHandle::Release()
{
    if (Instance* dropped = m_Reference.Reset())
        dropped->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::Get() const
{
    SOUND_MAIN_THREAD_CHECK();
    return m_Reference.GetTarget();
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = Get();
    return instance != nullptr ? instance->CreateChannel(*this, paused) : SoundChannel();
}

SoundHandle::LoadState SoundHandleAPI::GetLoadState(const SoundHandle& handle)
{
    SoundHandle::Instance* instance = handle.Get();
    // A handle whose instance was disposed answers "none", not the last state that instance had,
    // because disposal clears the shared target.
    return instance != nullptr ? instance->m_LoadState : SoundHandle::kLoadStateNone;
}

// --- Instances ---

SoundHandle::Instance::Instance(const SoundClipInfo& clip, uint32_t mode, uint32_t flags)
    : m_UserData(SoundUserDataGeneric::For(this)), m_Mode(mode), m_Clip(clip), m_Flags(flags),
      m_Shared(TAVIX_NEW(SoundWeakTarget<Instance>, kMemAudio)(this))
{
}

SoundHandle::Instance::~Instance()
{
    // The record can outlive the instance. Clearing the target makes the remaining handles yield
    // null, and the release gives back only the instance's own reference; the last handle to go
    // frees the record.
    m_Shared->target = nullptr;
    m_Shared->Release();
}

// Siblings form a ring, and an instance on its own points at itself both ways. With a ring A, B,
// joining X after A gives A, X, B and back to A. The old neighbour is read through
// instance.m_NextSibling before that link is overwritten, so the order of these lines matters.
void SoundHandle::Instance::JoinSiblingsAfter(Instance& instance)
{
    LeaveSiblings();
    m_PreviousSibling = &instance;
    m_NextSibling = instance.m_NextSibling;
    instance.m_NextSibling->m_PreviousSibling = this;
    instance.m_NextSibling = this;
}

void SoundHandle::Instance::LeaveSiblings()
{
    // Needs no test for being alone: the neighbours are then this instance itself and the writes
    // change nothing.
    m_PreviousSibling->m_NextSibling = m_NextSibling;
    m_NextSibling->m_PreviousSibling = m_PreviousSibling;
    m_PreviousSibling = m_NextSibling = this;
}

// Moves the state on by at most one step per call. A bank with sub-sounds goes from loading to
// loading-sub-sound to loaded and so needs two calls; a plain sound needs one. Settled states are
// left as they are, so calling it again on a loaded or failed instance does nothing.
void SoundHandle::Instance::UpdateLoadState()
{
    SOUND_MAIN_THREAD_CHECK();
    int state = 0;
    if (m_LoadState == kLoadStateLoading)
    {
        if (m_FSB == nullptr || m_FSB->getOpenState(&state) != sound::kOK)
            return;
        if (state == sound::kOpenStateReady)
        {
            // The kit keeps a pointer into this instance, which therefore has to outlive the kit
            // sound.
            AUDIO_KIT_CHECK(kSource, m_FSB->setUserData(&m_UserData),
                            "m_FSB->setUserData(&m_UserData)");
            int numSubSounds = 0;
            AUDIO_KIT_CHECK(kSource, m_FSB->getNumSubSounds(&numSubSounds),
                            "m_FSB->getNumSubSounds(&numSubSounds)");
            if (numSubSounds < 1)
            {
                // Without sub-sounds the opened file is itself the sound to play. Clearing m_FSB
                // leaves one pointer to it, so Destroy releases it once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateLoaded;
            }
            else if (m_FSB->getSubSound(m_SubSoundIndex, &m_Sound) == sound::kOK)
                m_LoadState = kLoadStateLoadingSubSound;
        }
        else if (state == sound::kOpenStateError)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateLoadingSubSound)
    {
        if (m_Sound == nullptr || m_Sound->getOpenState(&state) != sound::kOK)
            return;
        if (state == sound::kOpenStateReady)
        {
            AUDIO_KIT_CHECK(kSource, m_Sound->setUserData(&m_UserData),
                            "m_Sound->setUserData(&m_UserData)");
            m_LoadState = kLoadStateLoaded;
        }
        else if (state == sound::kOpenStateError)
            m_LoadState = kLoadStateFailed;
    }
}

// Takes one of four paths: an empty channel on failure, a sibling when the single channel is
// taken, a pending channel while the sound is opening, or an immediate start.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    SOUND_MAIN_THREAD_CHECK();
    SoundManager* manager = GetSoundManager();
    if (m_LoadState == kLoadStateFailed || manager == nullptr)
        return SoundChannel();
    TAVIX_FAIL_IF(m_Disposed, "Error: Trying to play disposed sound!\n", SoundChannel());
    if ((m_Flags & kSoundHandleOneChannel) && !m_Channels.empty())
    {
        // forceNew is true because a lookup could hand back this same, already busy instance.
        SoundHandle sibling =
            manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* other = sibling.Get();
        if (other == nullptr)
            return SoundChannel();
        // Joining the ring lets DynamicUnload reach this extra instance later from whichever
        // sibling the clip refers to.
        other->JoinSiblingsAfter(*this);
        if (other->m_LoadState == kLoadStateFailed)
        {
            other->Dispose();
            return SoundChannel();
        }
        // From here the caller's handle means the sibling, and the channel is created with that
        // handle. The recursive call below goes no deeper, since the new instance has no channels
        // yet.
        handle = sibling;
        if (other->m_LoadState == kLoadStateLoaded)
            return other->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        other->m_PendingChannels.push_back(channel->m_PendingNode);
        other->m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    if (m_LoadState != kLoadStateLoaded)
    {
        SoundChannel channel = SoundChannel::Create(handle, paused);
        // The channel sits in two lists through two nodes: the pending list, which Update works
        // through, and the list of all the instance's channels, which Dispose and Destroy use.
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_SoundNode);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    // Listed before the start attempt, because StartPending may delete the channel and deletion
    // takes it out of its lists. Adding it afterwards could touch freed memory.
    m_Channels.push_back(channel->m_SoundNode);
    // False means the kit is busy, so the channel is queued and Update tries again. True also
    // covers a channel that was deleted; the returned reference then has no target.
    if (!manager->StartPending(*this, *channel.Get()))
        m_PendingChannels.push_back(channel->m_PendingNode);
    return channel;
}

void SoundHandle::Instance::Dispose()
{
    SOUND_MAIN_THREAD_CHECK();
    // Handles yield nothing from here on, so the channels' handles let go quietly.
    m_Shared->target = nullptr;
    m_Channels.ForEach([](SoundChannelInstance* channel) { channel->Stop(); });
    LeaveSiblings();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(*this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    SOUND_MAIN_THREAD_CHECK();
    // The count leaves out the instance's own reference, so a record with one reference has zero
    // handles. An instance that is still opening is not disposed here, even with no handles.
    if (GetHandleCount() == 0 &&
        (m_LoadState == kLoadStateLoaded || m_LoadState == kLoadStateFailed))
        Dispose();
}

// --- The manager ---

SoundManager::SoundManager()
{
    GetGlobalCallbacks().notRun17.Register(&OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    SOUND_MAIN_THREAD_CHECK();
    GetGlobalCallbacks().notRun17.Unregister(&OnExitPlayModeStatic);
    sound::System* system = KitSystem();
    SoundLoopWatchdog watchdog(__LINE__);
    // Each round lets Update move finished instances to the loaded or disposed list, and the kit
    // update lets opening go on. Only then are the loaded sounds disposed and flushed, so that
    // sounds which finished opening late are included.
    while (!m_Loading.empty())
    {
        watchdog.Check();
        Update();
        if (system != nullptr)
            system->update();
    }
    m_Loaded.ForEach([](SoundHandle::Instance* instance) { instance->Dispose(); });
    FlushDisposedSounds();
    m_Channels.Clear();
    m_Loaded.Clear();
    m_Disposed.Clear();
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subSoundIndex,
                                    uint32_t mode, uint32_t flags, const SoundClipInfo& clip,
                                    bool forceNew)
{
    SOUND_MAIN_THREAD_CHECK();
    if (!forceNew)
    {
        // Sharing looks at the loaded list alone, so a second request made while the first is
        // still opening in the background creates its own instance. Resource, sub-sound and mode
        // must match exactly, and the shared flag is read from the existing instance, not from the
        // request.
        SoundHandle::Instance* found = m_Loaded.FindIf(
            [&](SoundHandle::Instance* instance)
            {
                return instance->m_Resource == resource &&
                       instance->m_SubSoundIndex == subSoundIndex && instance->m_Mode == mode &&
                       (instance->m_Flags & kSoundHandleShared);
            });
        if (found != nullptr)
            return SoundHandle(found);
    }
    sound::System* system = KitSystem();
    if (system == nullptr)
        return SoundHandle();
    auto* instance = TAVIX_NEW(SoundHandle::Instance, kMemAudio)(clip, mode, flags);
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_Resource = resource;
    // Listed before the kit is asked, so a failure below can go through Destroy like any other
    // instance.
    instance->m_LoadState = SoundHandle::kLoadStateLoading;
    (IsNonBlocking(mode) ? m_Loading : m_Loaded).push_back(instance->m_ManagerNode);

    sound::CreateSoundInfo info{};
    info.size = sizeof(info);
    // Length and offset select the part of the source that holds this sound, since one file may
    // hold many.
    info.length = unsigned(resource.m_Size);
    info.fileOffset = unsigned(resource.m_Offset);
    info.userData = &instance->m_UserData;
    info.suggestedSoundType =
        IsNonBlocking(mode) ? sound::kSoundTypeUnknown : sound::kSoundTypeSoundBank;
    sound::Result result =
        system->createSound(resource.m_Source.c_str(), mode, &info, &instance->m_FSB);
    if (result == sound::kErrFormat)
    {
        // The data was not accepted as a sound bank, so the kit is asked again and left to detect
        // the type.
        info.suggestedSoundType = sound::kSoundTypeUnknown;
        result = system->createSound(resource.m_Source.c_str(), mode, &info, &instance->m_FSB);
    }
    if (result != sound::kOK)
    {
        ErrorString(FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                                 resource.m_Source.c_str(), sound::ErrorText(result))
                        .c_str());
        Destroy(instance);
        return SoundHandle();
    }
    if (!IsNonBlocking(mode) && !AwaitLoading(*instance))
    {
        Destroy(instance);
        return SoundHandle();
    }
    // Has to follow AwaitLoading, which fills in m_Sound for a blocking open; without m_Sound the
    // call returns at once.
    SetLoopPoints(*instance);
    return SoundHandle(instance);
}

void SoundManager::SetLoopPoints(SoundHandle::Instance& instance)
{
    if (instance.m_Clip.compressionFormat != kCompressionFormatWithPriming ||
        instance.m_Sound == nullptr)
        return;
    // The end is shifted by the same amount as the start, which keeps the loop as long as the
    // clip. A clip of 2 seconds at 44100 Hz loops from 2112 to 88200 + 2112 = 90312.
    unsigned int end =
        unsigned(instance.m_Clip.length * float(instance.m_Clip.frequency) + kCompressedLoopStart);
    instance.m_Sound->setLoopPoints(unsigned(kCompressedLoopStart), sound::kTimeUnitPCM, end,
                                    sound::kTimeUnitPCM);
}

// Opens a sound straight into m_Sound, without the container and sub-sound steps of GetHandle. On
// failure the caller's handle is emptied and the kit's result returned.
sound::Result SoundManager::createSound(const char* nameOrData, uint32_t mode,
                                        sound::CreateSoundInfo* info, SoundHandle& handle,
                                        uint32_t flags, const SoundClipInfo& clip)
{
    SOUND_MAIN_THREAD_CHECK();
    sound::System* system = KitSystem();
    if (system == nullptr)
    {
        handle = SoundHandle();
        return sound::kErrInvalidHandle;
    }
    auto* instance = TAVIX_NEW(SoundHandle::Instance, kMemAudio)(clip, mode, flags);
    // Marked loaded even when the kit opens it in the background. Playing it too early is caught
    // by StartPending, where a not-ready answer keeps the channel pending. The next Update moves
    // such an instance on to the loaded list.
    instance->m_LoadState = SoundHandle::kLoadStateLoaded;
    (IsNonBlocking(mode) ? m_Loading : m_Loaded).push_back(instance->m_ManagerNode);
    // Writes into the caller's structure, so its userData field is changed by the call.
    if (info != nullptr)
        info->userData = &instance->m_UserData;
    sound::Result result = system->createSound(nameOrData, mode, info, &instance->m_Sound);
    if (result != sound::kOK)
    {
        // Nothing would ever release a listed instance without a sound.
        Destroy(instance);
        handle = SoundHandle();
        return result;
    }
    SetLoopPoints(*instance);
    if (!IsNonBlocking(mode) && !AwaitLoading(*instance))
    {
        Destroy(instance);
        handle = SoundHandle();
        return sound::kErrFileNotFound;
    }
    handle = SoundHandle(instance);
    return sound::kOK;
}

SoundHandle SoundManager::GetHandleFromFMODSound(sound::Sound* kitSound, uint32_t flags,
                                                 const SoundClipInfo& clip)
{
    SOUND_MAIN_THREAD_CHECK();
    if (kitSound == nullptr)
        return SoundHandle();
    // Wrapping the same kit sound twice yields the same instance while it is loaded, which keeps
    // the sound from being released twice.
    SoundHandle::Instance* found = m_Loaded.FindIf([&](SoundHandle::Instance* instance)
                                                   { return instance->m_Sound == kitSound; });
    if (found != nullptr)
        return SoundHandle(found);
    auto* instance = TAVIX_NEW(SoundHandle::Instance, kMemAudio)(clip, 0, flags);
    // The instance takes the kit sound over: Destroy will release it, so the caller must not do so
    // as well.
    instance->m_Sound = kitSound;
    AUDIO_KIT_CHECK(kSource, kitSound->getMode(&instance->m_Mode),
                    "sound->getMode(&instance->m_Mode)");
    instance->m_LoadState = SoundHandle::kLoadStateLoaded;
    m_Loaded.push_back(instance->m_ManagerNode);
    return SoundHandle(instance);
}

// Does not wait. It takes up to two load steps, enough for a container and its sub-sound once the
// kit has finished opening them. The answer is true for anything but a failure, so true alone does
// not prove that the sound is loaded.
bool SoundManager::AwaitLoading(SoundHandle::Instance& instance)
{
    SOUND_MAIN_THREAD_CHECK();
    auto settled = [&]
    {
        return instance.m_LoadState == SoundHandle::kLoadStateLoaded ||
               instance.m_LoadState == SoundHandle::kLoadStateFailed;
    };
    if (!settled())
    {
        instance.UpdateLoadState();
        if (!settled())
            instance.UpdateLoadState();
    }
    return instance.m_LoadState != SoundHandle::kLoadStateFailed;
}

bool SoundManager::StartPending(SoundHandle::Instance& instance, SoundChannelInstance& channel)
{
    // A missing system counts as an invalid handle and ends the channel like other errors. After a
    // true answer the channel may have been deleted, so callers must not use the reference again.
    sound::System* system = KitSystem();
    sound::Channel* kitChannel = nullptr;
    sound::Result result =
        system != nullptr
            ? system->playSound(sound::kChannelFree, instance.m_Sound, true, &kitChannel)
            : sound::kErrInvalidHandle;
    if (result == sound::kOK)
    {
        // The kit channel was started paused, so nothing is heard before SetFMODChannel receives
        // it.
        channel.m_PendingNode.RemoveFromList();
        channel.SetFMODChannel(kitChannel);
        return true;
    }
    if (result == sound::kErrNotReady)
    {
        WarningStringObject(
            FormatString("Streaming system overload -- deferring playback. FMOD Error: %s",
                         sound::ErrorText(result))
                .c_str(),
            instance.m_Clip.instanceID);
        // No list is touched here: a channel already pending stays queued, and a new one is queued
        // by CreateChannel.
        return false;
    }
    if (result == sound::kErrNoFreeChannel)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.",
                            instance.m_Clip.instanceID);
    else
        ErrorString(
            FormatString("Sound could not be played. FMOD Error: %s", sound::ErrorText(result))
                .c_str());
    // It never plays: the channel ends here (and leaves every list).
    TAVIX_DELETE(&channel, kMemAudio);
    return true;
}

void SoundManager::Update()
{
    SOUND_MAIN_THREAD_CHECK();
    UpdateChannels();

    // Starts the pending channels of a loaded instance; false when every one of
    // them had been stopped before it could start.
    auto startPending = [this](SoundHandle::Instance* instance)
    {
        // Noted before the walk, because starting or deleting channels empties the list.
        bool anyPending = !instance->m_PendingChannels.empty();
        bool allStopped = true;
        instance->m_PendingChannels.ForEach(
            [&](SoundChannelInstance* channel)
            {
                if (channel->m_StoppedWhilePending)
                {
                    // Such a channel was never given to the kit, so it is deleted here. Its handle
                    // goes with it, which can dispose the instance when that was the last one.
                    TAVIX_DELETE(channel, kMemAudio);
                    return;
                }
                allStopped = false;
                StartPending(*instance, *channel);
            });
        // With no pending channels the answer is true, so an idle sound is kept. Two stopped
        // channels give false; one stopped and one live give true.
        return !(anyPending && allStopped);
    };

    // The callbacks take the current node out of the list being walked, here and in the passes
    // below, so they depend on ForEach allowing that.
    m_Loading.ForEach(
        [&](SoundHandle::Instance* instance)
        {
            instance->UpdateLoadState();
            if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
                instance->Dispose();
            else if (instance->m_LoadState == SoundHandle::kLoadStateLoaded)
            {
                if (!startPending(instance))
                    instance->Dispose();
                else if (!instance->m_Disposed)
                {
                    // Reached only if starting the channels did not dispose the instance. Its node
                    // would then already be in the disposed list, and moving it here would bring a
                    // dead sound back.
                    instance->m_ManagerNode.RemoveFromList();
                    m_Loaded.push_back(instance->m_ManagerNode);
                }
            }
        });
    // Channels deferred by a busy stream are retried while their sound lives.
    m_Loaded.ForEach(
        [&](SoundHandle::Instance* instance)
        {
            if (!instance->m_PendingChannels.empty() && !startPending(instance))
                instance->Dispose();
        });

    // Released once they finished opening; one still opening waits.
    m_Disposed.ForEach(
        [&](SoundHandle::Instance* instance)
        {
            // Disposed sounds still need their load state advanced, or one that was opening would
            // never count as finished. A sound that failed in the first pass can be destroyed here
            // in the same call.
            instance->UpdateLoadState();
            if (instance->m_LoadState == SoundHandle::kLoadStateLoaded ||
                instance->m_LoadState == SoundHandle::kLoadStateFailed ||
                instance->m_LoadState == SoundHandle::kLoadStateNone)
                Destroy(instance);
        });
}

void SoundManager::UpdateChannels()
{
    SOUND_MAIN_THREAD_CHECK();
    m_Channels.ForEach([](SoundChannelInstance* channel) { channel->Update(); });
}

void SoundManager::FlushDisposedSounds()
{
    SOUND_MAIN_THREAD_CHECK();
    sound::System* system = KitSystem();
    SoundLoopWatchdog watchdog(__LINE__);
    // Runs whole updates, so channels and the other lists advance too. With a pause of 10 ms per
    // round, the 15 second limit allows roughly 1500 rounds at most.
    while (!m_Disposed.empty())
    {
        watchdog.Check();
        Update();
        if (system != nullptr)
            system->update();
        if (!m_Disposed.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SoundManager::DisposeSound(SoundHandle::Instance& instance)
{
    SOUND_MAIN_THREAD_CHECK();
    // Makes repeated disposal harmless. An instance has one manager node and so belongs to one
    // list at a time, which is why it is removed before being added.
    if (instance.m_Disposed)
        return;
    instance.m_ManagerNode.RemoveFromList();
    m_Disposed.push_back(instance.m_ManagerNode);
    instance.m_Disposed = true;
}

void SoundManager::Destroy(SoundHandle::Instance* instance)
{
    // Cleared first: deleting channels drops their handles, and a live target would lead back into
    // Dispose for the instance being destroyed.
    instance->m_Shared->target = nullptr;
    SoundLoopWatchdog watchdog(__LINE__);
    while (!instance->m_Channels.empty())
    {
        watchdog.Check();
        // Stop may delete the channel, so afterwards the pointer is only compared with the front
        // of the list and is used again only if it is still there.
        SoundChannelInstance* channel = instance->m_Channels.front();
        if (!channel->m_StoppedWhilePending)
            channel->Stop();
        // A channel the kit did not end, or one stopped while pending, ends here.
        if (instance->m_Channels.front() == channel)
            TAVIX_DELETE(channel, kMemAudio);
    }
    // Neighbours in the ring would otherwise keep pointers to freed memory.
    instance->LeaveSiblings();
    // Releasing a container also frees its sub-sounds in the kit, so m_Sound is released only when
    // there is no container. This comes before the instance is deleted because the kit's user data
    // points into it.
    if (instance->m_FSB != nullptr)
        AUDIO_KIT_CHECK(kSource, instance->m_FSB->release(), "m_FSB->release()");
    else if (instance->m_Sound != nullptr)
        AUDIO_KIT_CHECK(kSource, instance->m_Sound->release(), "m_Sound->release()");
    instance->m_ManagerNode.RemoveFromList();
    TAVIX_DELETE(instance, kMemAudio);
}

void SoundManager::DynamicUnload(SoundHandle::Instance& instance)
{
    SOUND_MAIN_THREAD_CHECK();
    SoundHandle::Instance* current = &instance;
    SoundLoopWatchdog watchdog(__LINE__);
    while (!current->IsAlone())
    {
        watchdog.Check();
        // Read before Dispose, which unlinks the current instance and leaves it pointing at
        // itself. For a ring A, B, C starting at A, the loop disposes A and B, and the call after
        // it disposes C.
        SoundHandle::Instance* next = current->m_NextSibling;
        current->Dispose();
        current = next;
    }
    current->Dispose();
}

void SoundManager::RegisterModifiedClip(SampleClip& clip)
{
    SOUND_MAIN_THREAD_CHECK();
    m_ModifiedClips.push_back(clip.m_ModifiedNode);
}

void SoundManager::UnloadDynamicClip(SampleClip& clip)
{
    SOUND_MAIN_THREAD_CHECK();
    // Disposal clears the shared target, so the clip's handle yields null afterwards without being
    // reset. A clip with no live sound is just taken off the list.
    if (SoundHandle::Instance* instance = clip.m_Sound.Get())
        DynamicUnload(*instance);
    clip.m_ModifiedNode.RemoveFromList();
}

bool SoundManager::IsModified(const SampleClip& clip) const
{
    return m_ModifiedClips.Contains(clip.m_ModifiedNode);
}

void SoundManager::OnExitPlayMode()
{
    SOUND_MAIN_THREAD_CHECK();
    m_ModifiedClips.ForEach(
        [](SampleClip* clip)
        {
            // Only a clip that does not preload and was loaded on request is unloaded; the others
            // are reloaded. The cast is unchecked, so a clip that takes the reload path has to be
            // an AudioClip.
            if (clip->m_PreloadAudioData || !clip->m_LoadedOnRequest)
                static_cast<AudioClip*>(clip)->ReloadFromDisk();
            else
                clip->UnloadAudioData();
        });
}
