#pragma once
// Screenshots: a request names a PNG file and a size factor; the present step
// of the main display captures the frame it is about to show, at the screen's
// size or, with a factor F of 2 and more, F times as large each way by
// rendering every camera again in F x F jittered tiles; a writer thread
// stores it. One request is pending at a time; a new capture waits for the
// previous file to be written before its writer starts. Main thread, apart
// from the writer.

// Copies the path; the next presented frame is captured into it.
void RequestScreenshot(const char* path, int sizeFactor = 1);
bool IsScreenshotRequested();
// Reads the window rectangle of the current colour buffer back (each tile's,
// with a factor) and hands it to the writer; does nothing without a request.
// The request is cleared.
void TakePendingScreenshot();
// Run around each tile of a larger screenshot, before its cameras render and
// before it is read back: a display whose cameras draw into another buffer
// than the one read (a multisampled one) makes that buffer current, then
// resolves it into the one read. None by default.
void SetScreenshotTileHooks(void (*beforeRender)(), void (*beforeRead)());
// Called on the writer thread after "Failed to store screen shot", with the
// file's path and the system's error number (0 when the system gave none).
// None by default.
void SetScreenshotFailureHandler(void (*onFailure)(const char* path, int error));
// Joins the writer thread when it runs (tests, shutdown).
void WaitForScreenshotWriter();
