#pragma once
// File attributes that the platform keeps beside a file's bytes.

// set: marks path as excluded from backups (a "user." extended attribute holding
// the single byte 1); otherwise removes the mark. Answers whether the system
// call succeeded, so removing a mark that is not there answers false.
bool SetFileNoBackupAttribute(const char* path, bool set);
