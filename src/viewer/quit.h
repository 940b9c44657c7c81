#pragma once

// Releases the point table and ends the process with status.
[[noreturn]] void quitProgram(int status);

// Ends the process with status at once, standard error written out first, without the exit
// handlers: freeglut's would wait for ever on an X connection that is gone.
[[noreturn]] void quitAtOnce(int status);
