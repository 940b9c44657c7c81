#include "viewer/x11_connection_loss.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xext.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "viewer/escaped_text.h"
#include "viewer/next_symbol.h"
#include "viewer/quit.h"
#include "viewer/x11_display.h"

// Written whole at each start-up, before the first connection, so it has no start value.
static std::string shownDisplayName;

[[noreturn]] static void connectionLost() {
  std::fprintf(stderr, "vortelle: lost the connection to the X display \"%s\"\n",
               shownDisplayName.c_str());
  quitAtOnce(EXIT_FAILURE);
}

static int onConnectionLost(Display*) {
  connectionLost();
}

static int onMissingExtension(Display*, const char* extension, const char* reason) {
  std::fprintf(stderr, "vortelle: the X extension \"%s\" is %s on the display \"%s\"\n",
               escapedText(extension).c_str(), escapedText(reason).c_str(),
               shownDisplayName.c_str());
  return 0;
}

void sayXFailuresEscaped(const char* displayName) {
  shownDisplayName = escapedText(displayName != nullptr ? displayName : "");
  // A write to a connection the server has closed then fails, and is said, instead of ending the
  // process silently with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(onConnectionLost);
  XSetExtensionErrorHandler(onMissingExtension);
}

void endIfXServerGone() {
  // A connection that is gone calls the I/O error handler.
  if (ownDisplay() != nullptr) XSync(ownDisplay(), False);
}

// Mesa's GLX asks the server through xcb, around Xlib, and reads a reply that a broken connection
// left null (during glutInit, MIT-SHM's query): Xlib's handler never hears of it. Every reply is
// waited for here, so that a null reply of a broken connection ends the program in its words.
// Exported in place of libxcb's (the program's CMakeLists.txt says so beside this file).
extern "C" void* xcb_wait_for_reply(xcb_connection_t* connection, unsigned int request,
                                    xcb_generic_error_t** error) {
  using WaitForReply = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
  static const WaitForReply waitForReply = nextSymbol<WaitForReply>("xcb_wait_for_reply");
  void* const reply = waitForReply(connection, request, error);
  if (reply == nullptr && xcb_connection_has_error(connection) != 0) connectionLost();
  return reply;
}
