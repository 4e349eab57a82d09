// The video player over media doubles (an asset that plays, a reader whose
// frames the test lists), and over the host's own media, which plays nothing.

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/FrontEnd/Tavix/VideoPlayer.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/Host/HostNotifications.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Three seconds of 64 x 32 video and one audio track.
class PlayableAsset : public Media::Asset
{
public:
    using Media::Asset::Asset;
    // The asset counts as playable, so loading it does not end in the error that the host's own
    // asset gives.
    bool Playable() const override { return true; }
    // 90 units at 30 per second are the 3.0 seconds that DurationSeconds is expected to report.
    Media::Time Duration() const override { return Media::MakeTime(90, 30); }
};

// Frames every 1/30 s, each its number in red.
class FrameOutput : public Media::AssetReaderTrackOutput
{
public:
    // The count is the number of frames handed out before the output runs dry.
    FrameOutput(Media::Ref<Media::AssetTrack> track, int frames)
        : AssetReaderTrackOutput(std::move(track), Media::kPixelFormat32BGRA), m_Frames(frames)
    {
    }
    // Frame n carries the time n/30 s, so frame 2 lies at about 0.067 s. After the last frame each
    // further call gives null, which the player takes as the end of the reader.
    Media::Ref<Media::SampleBuffer> CopyNextSampleBuffer() override
    {
        // Counted before the end check, so a call that gives null counts as a read too.
        ++reads;
        if (m_Next == m_Frames)
            return nullptr;
        const int number = m_Next++;
        // The number goes into one byte, so frames are told apart by colour only up to number 255.
        return Media::MakeRef<Media::SampleBuffer>(MakeTestFrame(64, 32, uint8_t(number)),
                                                   Media::MakeTime(number, 30));
    }
    int reads = 0;

private:
    int m_Frames;
    int m_Next = 0;
};

// The factory that the fixture installs for the player. A test changes its settings before
// loading, because they are read when the item or the track output is made, and later changes do
// not reach those objects.
class TestMedia : public Media::MediaFactory
{
public:
    Media::Ref<Media::Asset> MakeURLAsset(const std::string& url) override
    {
        Media::Ref<Media::Asset> asset = Media::MakeRef<PlayableAsset>(url);
        // The track numbers matter: the volume test expects a mix for track 2, the audio, and none
        // for track 1.
        asset->tracks = {Media::MakeRef<Media::AssetTrack>(Media::kMediaTypeVideo, 1, 64, 32),
                         Media::MakeRef<Media::AssetTrack>(Media::kMediaTypeAudio, 2)};
        return asset;
    }
    Media::Ref<Media::PlayerItem> MakePlayerItem(Media::Ref<Media::Asset> asset) override
    {
        Media::Ref<Media::PlayerItem> item = MediaFactory::MakePlayerItem(std::move(asset));
        // The status is set before the item is handed back, so the player meets an item that is
        // ready from the start and must not wait for a change.
        if (itemsReadyAtOnce)
            item->SetStatus(Media::kPlayerItemStatusReadyToPlay);
        return item;
    }
    Media::Ref<Media::AssetReaderTrackOutput> MakeTrackOutput(Media::Ref<Media::AssetTrack> track,
                                                              uint32_t) override
    {
        // Kept here as well as returned, so that a test can look at the read count. The requested
        // pixel format is ignored, as FrameOutput fixes its own.
        output = Media::MakeRef<FrameOutput>(std::move(track), frames);
        return output;
    }
    bool itemsReadyAtOnce = false;
    int frames = 10;
    Media::Ref<FrameOutput> output;
};

// Keeps the calls in order, so comparing the whole list also shows a call that came twice.
class Delegate : public VideoPlayerDelegate
{
public:
    void OnPlayerReady() override { calls.push_back("ready"); }
    void OnPlayerDidFinishPlayingVideo() override { calls.push_back("finished"); }
    std::vector<std::string> calls;
};

// The player is declared after the media and the delegate it points to, so it is destroyed before
// them.
class VideoPlayerTest : public MainDisplayTest
{
protected:
    // Set in the constructor, so that it holds before MainDisplayTest::SetUp runs.
    VideoPlayerTest() { buildMainSurface = true; }
    void SetUp() override
    {
        MainDisplayTest::SetUp();
        // A base set-up that skipped or failed leaves no display to go on with. TearDown runs even
        // then and unloads a player that loaded nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        Media::SetMediaFactory(&media);
        player.delegate = &delegate;
    }
    void TearDown() override
    {
        // The player lets go of its media first, while the factory and the display are still
        // there.
        player.UnloadPlayer();
        Media::SetMediaFactory(nullptr);
        MainDisplayTest::TearDown();
    }
    // Loads and lets the key loading finish; the item reports ready when asked.
    void Load(const std::string& url, bool ready = true)
    {
        ASSERT_TRUE(player.LoadVideo(url));
        HostRunMainThreadTasks();
        if (ready)
            player.GetPlayerItem()->SetStatus(Media::kPlayerItemStatusReadyToPlay);
    }
    void At(double seconds)
    {
        // The clock is moved by hand, so no test waits for real time. At 600 units per second,
        // 0.05 s is 30 units and 0.1 s is 60.
        player.GetPlayer()->SetCurrentTime(Media::MakeTimeWithSeconds(seconds, 600));
    }

    TestMedia media;
    Delegate delegate;
    VideoPlayer player;
};

TEST_F(VideoPlayerTest, ReadyOnlyOnceItemAndStatusHaveBothBeenSeenInEitherOrder)
{
    // With false the item becomes ready after the player has it, with true it is ready when made.
    // Both must end in the same state with one call.
    for (bool statusFirst : {false, true})
    {
        SCOPED_TRACE(statusFirst);
        delegate.calls.clear();
        // Must come before the key loading finishes, since MakePlayerItem reads it.
        media.itemsReadyAtOnce = statusFirst;
        ASSERT_TRUE(player.LoadVideo("file:///movie.mp4"));
        EXPECT_FALSE(player.ReadyToPlay());  // the keys are still loading
        EXPECT_EQ(player.DurationSeconds(), 0.0f);
        // Runs the queued end of the key loading. Until then neither order may report ready.
        HostRunMainThreadTasks();
        if (!statusFirst)
        {
            EXPECT_FALSE(player.ReadyToPlay());
            EXPECT_TRUE(delegate.calls.empty());
            player.GetPlayerItem()->SetStatus(Media::kPlayerItemStatusReadyToPlay);
        }
        EXPECT_TRUE(player.ReadyToPlay());
        EXPECT_EQ(delegate.calls, std::vector<std::string>{"ready"});
        EXPECT_EQ(player.VideoWidth(), 64.0);
        EXPECT_EQ(player.DurationSeconds(), 3.0f);
        EXPECT_FALSE(player.GetPlayer()->allowsExternalPlayback);
        // Unloading takes back readiness and duration, so the second pass starts from an unloaded
        // player.
        player.UnloadPlayer();
        EXPECT_FALSE(player.ReadyToPlay());
        EXPECT_EQ(player.DurationSeconds(), 0.0f);
    }
}

TEST_F(VideoPlayerTest, AFailedItemIsReportedAndNeverReady)
{
    // The item is left without a status, so that failure is the first one it reports.
    Load("file:///movie.mp4", false);
    ConsoleCapture console;
    player.GetPlayerItem()->SetStatus(Media::kPlayerItemStatusFailed,
                                      Media::MakeRef<Media::Error>("Cannot Decode", "Bad data"));
    EXPECT_EQ(console.Texts(),
              (std::vector<std::string>{"[prepareAsset]Error: Cannot Decode\n", "Bad data\n"}));
    EXPECT_FALSE(player.ReadyToPlay());
}

TEST_F(VideoPlayerTest, ARemoteURLPlaysToAViewButNotToTextures)
{
    Load("https://example.invalid/movie.mp4");
    VideoPlayerView view;
    EXPECT_TRUE(player.PlayToView(&view));
    EXPECT_EQ(view.player.Get(), player.GetPlayer());
    EXPECT_TRUE(player.IsPlaying());
    ConsoleCapture console;
    // The call reports success though no reader was made: the result does not promise a texture,
    // and callers find out from CurFrameTexture giving 0.
    EXPECT_TRUE(player.PlayToTexture());
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{
                                   "[prepareReader]Error: non-file url. no video to texture.\n"}));
    EXPECT_EQ(player.GetReader(), nullptr);
    EXPECT_EQ(player.CurFrameTexture(), 0u);
}

TEST_F(VideoPlayerTest, SeeksGoToWholeSecondsAndVolumeReachesEachAudioTrack)
{
    EXPECT_FALSE(player.SetAudioVolume(0.5f));  // not ready
    Load("file:///movie.mp4");
    // 2.7 s is rounded to 3/1, not cut to 2.
    player.SeekTo(2.7f);
    const Media::Time sought = player.GetPlayer()->seeks.back();
    EXPECT_EQ(sought.value, 3);
    EXPECT_EQ(sought.timescale, 1);
    ASSERT_TRUE(player.SetAudioVolume(0.5f));
    const auto& mix = player.GetPlayerItem()->audioMix;
    // One entry for two tracks: the video track gets no volume.
    ASSERT_EQ(mix.size(), 1u);
    EXPECT_EQ(mix[0].trackID, 2);
    EXPECT_EQ(mix[0].volume, 0.5f);
}

TEST_F(VideoPlayerTest, FramesFollowThePlayersClockAndOneTimeIsReadOnce)
{
    Load("file:///movie.mp4");
    ASSERT_TRUE(player.PlayToTexture());
    ASSERT_NE(player.GetReader(), nullptr);
    EXPECT_FALSE(media.output->alwaysCopiesSampleData);
    EXPECT_EQ(player.CurFrameTexture(), 0u);  // time 0: nothing read yet
    EXPECT_EQ(media.output->reads, 0);

    At(0.05);  // frames 0, 1 and 2 are read; 2 (at 0.067 s) is the first after it
    const uintptr_t texture = player.CurFrameTexture();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(media.output->reads, 3);
    // At the first pixel green and blue are 0, so the colour is the frame number alone.
    EXPECT_EQ(ReadTexture(unsigned(texture), 1, 1)[0], RGBA(2, 0, 0, 255));
    // Asking again at the same time gives the same texture without touching the reader.
    EXPECT_EQ(player.CurFrameTexture(), texture);
    EXPECT_EQ(media.output->reads, 3);

    At(0.06);  // before frame 2: nothing new is read or sampled
    EXPECT_EQ(player.CurFrameTexture(), texture);
    EXPECT_EQ(media.output->reads, 3);

    // Frame 3 lies at exactly 0.1 s and is passed over: the frame shown is the first one after the
    // clock, here 4 at 0.133 s.
    At(0.1);
    const uintptr_t next = player.CurFrameTexture();
    ASSERT_NE(next, 0u);
    EXPECT_EQ(ReadTexture(unsigned(next), 1, 1)[0], RGBA(4, 0, 0, 255));
    ForgetGLState();
}

TEST_F(VideoPlayerTest, AReaderRunningDryLetsTheTexturesGo)
{
    // Only frames 0 and 1 exist, the later one at 0.033 s.
    media.frames = 2;
    Load("file:///movie.mp4");
    ASSERT_TRUE(player.PlayToTexture());
    // Frame 1 is the first after 0.01 s, so the reader still has what is asked for.
    At(0.01);
    ASSERT_NE(player.CurFrameTexture(), 0u);
    // No frame lies after 5 s, so the next read gives null.
    At(5.0);
    EXPECT_EQ(player.CurFrameTexture(), 0u);
    // The second call shows that a finished reader keeps giving no texture.
    EXPECT_EQ(player.CurFrameTexture(), 0u);
    ForgetGLState();
}

TEST_F(VideoPlayerTest, TheEndOfTheItemReachesTheDelegate)
{
    Load("file:///movie.mp4");
    // Drops the "ready" that loading reported, so only calls from the end of the item remain.
    delegate.calls.clear();
    player.GetPlayerItem()->PlayToEnd();
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"finished"});
}

TEST_F(VideoPlayerTest, TheHostsMediaPlaysNothing)
{
    // Null brings back the host's own media in place of the doubles.
    Media::SetMediaFactory(nullptr);
    EXPECT_FALSE(player.LoadVideo(""));
    // Loading only starts here and so succeeds. That the item cannot be played comes out when the
    // main thread tasks run.
    ASSERT_TRUE(player.LoadVideo("file:///movie.mp4"));
    ConsoleCapture console;
    HostRunMainThreadTasks();
    EXPECT_EQ(console.Texts(),
              (std::vector<std::string>{"[prepareAsset]Error: Item cannot be played\n"}));
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_FALSE(player.PlayToTexture());
}

TEST_F(VideoPlayerTest, KeyLoadingFinishingAfterThePlayerWentDoesNothing)
{
    {
        // The scope ends with the key loading still queued, so its completion outlives the player.
        VideoPlayer gone;
        ASSERT_TRUE(gone.LoadVideo("file:///movie.mp4"));
    }
    // At least one task must really run, or the test would not show that the late completion
    // leaves the destroyed player alone.
    EXPECT_GE(HostRunMainThreadTasks(), 1);
}
}  // namespace
