#pragma once

#include <string>

// What the code under test writes on standard error between captureStderr and capturedStderr is
// collected in a pipe instead of shown. The pipe holds 64 KiB on Linux; a write beyond that fails
// rather than blocking the test, and the text comes back short.
void captureStderr();

// Puts standard error back and returns what was written to it since captureStderr.
std::string capturedStderr();
