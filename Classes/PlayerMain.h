#pragma once
// The player process: reads the command line, sets the host up, launches and
// activates the application, runs its loop and ends it. Answers the process's
// exit status (0 done, 1 start-up failure, 2 bad command line).
int PlayerMain(int argc, char** argv);
