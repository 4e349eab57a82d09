#pragma once
// A full-screen movie over the game: the system movie player in a holder view
// on the root view while the engine is paused; the engine resumes when the
// movie ends, leaves full screen, is cancelled by a touch or is finished by
// the application going inactive. The playing movie is the current movie.
// Main thread only.

#include <string>

#include "Classes/FrontEnd/TavixAppController.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Media/MediaPlayback.h"

// The full-screen view holding the movie's view; touches do not reach the
// game, and an ended touch cancels the current movie when cancelOnTouch is set.
class MovieHolderView : public HostView, public TavixViewLayoutClient
{
public:
    MovieHolderView(HostView* movieView, bool cancelOnTouch);
    void TouchesBegan() {}
    void TouchesMoved() {}
    void TouchesCancelled() {}
    void TouchesEnded();
    // Both frames follow the root view's bounds.
    void OnTavixUpdateViewLayout() override;

    HostView* movieView;
    bool cancelOnTouch;
};

class MPVideoContext : public Media::Object
{
public:
    // Pauses the engine, becomes the current movie and starts the movie on
    // the next turn of the main thread's tasks.
    static Media::Ref<MPVideoContext> InitAndPlay(const std::string& url, uint32_t bgColor,
                                                  int64_t controlMode, int64_t scalingMode,
                                                  bool cancelOnTouch);
    ~MPVideoContext() override;

    void ActuallyStartTheMovie(const std::string& url);
    // Safe to repeat: resumes only a paused engine.
    void Finish();

    Media::MoviePlayer* MoviePlayer() const { return m_MoviePlayer.Get(); }
    MovieHolderView* HolderView() const { return m_MovieHolderView.get(); }

private:
    MPVideoContext() = default;
    void RemoveObservers();
    void FinishPlayback();

    Media::Ref<Media::MoviePlayer> m_MoviePlayer;
    std::unique_ptr<MovieHolderView> m_MovieHolderView;
    int64_t m_ControlMode = 0;
    int64_t m_ScalingMode = 0;
    uint32_t m_BgColor = 0;
    bool m_CancelOnTouch = false;
    int m_Observers[3] = {0, 0, 0};
};

// The playing movie, or null.
MPVideoContext* CurrentMovie();
// Finishes the current movie, when there is one.
void FinishCurrentMovie();
