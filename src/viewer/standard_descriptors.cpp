#include "viewer/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>

bool openClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, and those below this one are open by now: this one.
    if (open("/dev/null", O_RDWR) == -1) return false;
  }
  return true;
}
