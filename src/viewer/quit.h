#pragma once

// Releases the point table and ends the process with status.
[[noreturn]] void quitProgram(int status);
