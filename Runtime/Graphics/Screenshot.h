#pragma once
// Screenshots: a request names a PNG file; the present step of the main
// display captures the frame it is about to show, at the screen's size, and a
// writer thread stores it. One request is pending at a time; a new capture
// waits for the previous file to be written before its writer starts.
// Main thread, apart from the writer.

// Copies the path; the next presented frame is captured into it.
void RequestScreenshot(const char* path);
bool IsScreenshotRequested();
// Reads the window rectangle of the current colour buffer back and hands it to
// the writer; does nothing without a request. The request is cleared.
void TakePendingScreenshot();
// Joins the writer thread when it runs (tests, shutdown).
void WaitForScreenshotWriter();
