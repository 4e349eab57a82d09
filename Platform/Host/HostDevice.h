#pragma once
// Facts about the machine, standing in for the platform's device queries.
// Texts are worked out on each call; callers keep what they need.

#include <string>

// The kernel's name ("Linux"), its release, the hardware ("x86_64"), from uname.
std::string HostGetSystemName();
std::string HostGetSystemVersion();
std::string HostGetMachineName();
// The device model: always "Linux".
std::string HostGetDeviceModel();

// An identifier made once (a random UUID, upper-case with dashes) and kept in
// the file "VendorIdentifier" of the library folder; empty when there is no
// library folder or the file can be neither read nor written.
std::string HostGetVendorIdentifier();

// The language tag of a POSIX locale name: "pt_BR.UTF-8" gives "pt-BR",
// "de_DE@euro" gives "de-DE", "fr" gives "fr"; "C", "POSIX" and "" give "".
std::string HostLanguageFromLocale(const char* locale);
// From LC_ALL, LC_MESSAGES or LANG, the first that is set and not empty.
std::string HostGetPreferredLanguage();

// Whether a network is reachable: 0 none, 2 through a local network (an
// interface that is up, not loopback, with an IPv4 or IPv6 address). There is
// no carrier network here. A test may fix the answer.
int HostGetInternetReachability();
// Fixes what HostGetInternetReachability answers; -1 gives the machine's back.
void HostSetInternetReachability(int reachability);

// The screen's dots per inch: negative until set (--dpi).
float HostGetScreenDPI();
void HostSetScreenDPI(float dpi);
