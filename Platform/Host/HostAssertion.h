#pragma once
// The front end's assertion handler: a programming error reported with the
// source file and line. By default it prints the failure and aborts; tests
// replace it to see the report.

// file null reports "<Unknown File>".
void HostAssertionFailure(const char* message, const char* file, int line);

// Replaces the handler (null: back to print and abort). A handler that
// returns lets the caller go on with its failure value.
using HostAssertionHandler = void (*)(const char* message, const char* file, int line);
void HostSetAssertionHandler(HostAssertionHandler handler);
