#include "viewer/standard_descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool openClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, and those below this one are open by now: this one.
    if (open("/dev/null", O_RDWR) == -1) return false;
  }
  return true;
}

void reportIfNoDescriptorFree() {
  // A copy of standard error takes the lowest free number, if there is one.
  const int copy = fcntl(2, F_DUPFD_CLOEXEC, 0);
  if (copy != -1) {
    close(copy);
    return;
  }
  if (errno != EMFILE) return;
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  std::fprintf(stderr,
               "vortelle: no file descriptor is free: the process may hold at most %llu (ulimit "
               "-n)\n",
               static_cast<unsigned long long>(limit.rlim_cur));
}
