#include "viewer/quit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "scene/storage.h"

void quitProgram(int status) {
  releasePointTable();
  std::exit(status);
}

void quitAtOnce(int status) {
  std::fflush(stderr);
  _exit(status);
}
