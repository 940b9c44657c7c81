#include "viewer/glut_messages.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "viewer/escaped_text.h"
#include "viewer/quit.h"
#include "viewer/standard_descriptors.h"
#include "viewer/x11_connection_loss.h"

static std::string programName = "vortelle";

void nameProgramInGlutMessages(const char* name) {
  programName = name != nullptr ? name : "";
}

void resetGlutMessagesState() {
  programName = "vortelle";
}

std::string glutMessageLine(const char* format, va_list arguments) {
  va_list measured;
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  std::vector<char> message(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(message.data(), message.size(), format, arguments);
  return "freeglut (" + escapedText(programName.c_str()) + "): " + escapedText(message.data()) +
         "\n";
}

void onGlutWarning(const char* format, va_list arguments) {
  std::fputs(glutMessageLine(format, arguments).c_str(), stderr);
}

void onGlutError(const char* format, va_list arguments) {
  // A server that went away makes GLUT fail in words that do not say so.
  endIfXServerGone();
  std::fputs(glutMessageLine(format, arguments).c_str(), stderr);
  reportIfNoDescriptorFree();
  quitAtOnce(EXIT_FAILURE);
}
