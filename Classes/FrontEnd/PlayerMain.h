#pragma once
// The player process: reads the command line, sets the host up, launches and
// activates the application, runs its loop and ends it. Answers the process's
// exit status (0 done, 1 start-up failure, 2 bad command line).

#include <cstdint>
#include <functional>

int PlayerMain(int argc, char** argv);
// The same with a call after each frame of the loop, given the number of
// frames done (1 after the first), on the main thread: a program that hosts
// the player may look at the running game and hand it pointer events there.
int PlayerMain(int argc, char** argv, const std::function<void(int64_t framesDone)>& afterFrame);
