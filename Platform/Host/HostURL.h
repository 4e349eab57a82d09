#pragma once
// Opening a URL with the desktop's handler, standing in for the shared
// application's URL opening.

// Hands the URL to the opener when it is an absolute URL: a scheme (a letter,
// then letters, digits, '+', '-' or '.') and ':', then no spaces or control
// characters. Anything else is refused (false), as the platform refuses what
// it cannot make a URL of. The default opener runs xdg-open with the URL as
// its one argument, without a shell, and does not wait for it.
bool HostOpenURL(const char* url);

// Replaces the opener (null: back to xdg-open). For tests.
using HostURLOpener = bool (*)(const char* url);
void HostSetURLOpener(HostURLOpener opener);
