#pragma once
// Whole-file reads for the host's own files (preferences, input scripts,
// certificate bundles, launch images): a folder or an unreadable file is an
// error with its reason, never an exception.

#include <string>

// Reads path whole into bytes; 0 on success, otherwise the errno value that
// says why (EISDIR for a folder).
int HostReadWholeFile(const char* path, std::string& bytes);
