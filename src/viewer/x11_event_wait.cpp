#include "viewer/x11_event_wait.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdint>
#include <ctime>

#include "viewer/x11_display.h"

// GLUT's connection, the current context's the first time one is current; kept, so that a
// moment without a current context cannot leave GLUT's events unheard.
static Display* glutConnection = nullptr;

void waitForEvents(std::int64_t timeout) {
  if (glutConnection == nullptr) glutConnection = glXGetCurrentDisplay();
  Display* const connections[] = {glutConnection, ownDisplay()};
  pollfd descriptors[2];
  nfds_t count = 0;
  for (Display* const connection : connections) {
    if (connection == nullptr) continue;
    // XPending sends what is buffered and reads what has come: an event already read sleeps in
    // the queue, where poll cannot see it.
    if (XPending(connection) > 0) return;
    descriptors[count++] = {ConnectionNumber(connection), POLLIN, 0};
  }
  // ppoll times its wait on the monotonic clock, whatever is done to the time of day.
  timespec limit = {static_cast<std::time_t>(timeout / 1'000'000'000),
                    static_cast<long>(timeout % 1'000'000'000)};
  // Interrupted or failed, the caller asks again: nothing here loops.
  ppoll(descriptors, count, timeout < 0 ? nullptr : &limit, nullptr);
}
