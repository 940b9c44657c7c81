#pragma once

#include <string>

enum class CountReading {
  // No digit could be read; the count keeps its value.
  absent,
  read,
  // Digits were read but the number does not fit in a signed 32-bit integer.
  outOfRange,
};

// Reads a count as sscanf with "%d" does: leading white space, an optional sign, decimal digits up
// to the first other character. Unlike sscanf, a number beyond 32 bits is reported, not guessed.
CountReading readCount(const char* argument, int& count);

enum class CommandLineAction { run, usage, refuse };

// Sets pointsPerClump and clumpCount from the arguments that GLUT left. On refuse, refusal holds
// the message to print.
CommandLineAction readCommandLine(int argc, char** argv, char* refusal, int refusalSize);

// The line that -h prints: the name the program was started by, whole, with the escapes that a
// refusal quotes an argument with, so that nothing in it reaches the terminal as a control.
std::string usageLine(const char* programName);
