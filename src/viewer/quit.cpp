/*
 * Frees the point table before std::exit, which never returns here.
 */
#include "viewer/quit.h"

#include <cstdlib>

#include "scene/storage.h"

void quitProgram(int status) {
  releasePointTable();
  std::exit(status);
}
