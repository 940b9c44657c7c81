#include "stderr_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

static int savedStderr = -1;
static int captureReadEnd = -1;

static void failCapture(const char* what) {
  std::perror(what);
  std::abort();
}

void captureStderr() {
  if (savedStderr >= 0) failCapture("captureStderr: already capturing");
  std::fflush(stderr);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) failCapture("captureStderr: pipe2");
  // The test reads the pipe only once the code under test is done writing.
  if (fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) failCapture("captureStderr: fcntl");
  savedStderr = dup(STDERR_FILENO);
  if (savedStderr < 0 || dup2(ends[1], STDERR_FILENO) < 0) failCapture("captureStderr: dup");
  close(ends[1]);
  captureReadEnd = ends[0];
}

std::string capturedStderr() {
  if (savedStderr < 0) failCapture("capturedStderr: not capturing");
  std::fflush(stderr);
  // Once standard error is back, nothing holds the pipe's write end, so reading ends at its end.
  if (dup2(savedStderr, STDERR_FILENO) < 0) failCapture("capturedStderr: dup2");
  close(savedStderr);
  savedStderr = -1;
  std::clearerr(stderr);
  std::string said;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(captureReadEnd, chunk, sizeof chunk);
    if (got > 0) {
      said.append(chunk, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      failCapture("capturedStderr: read");
    }
  }
  close(captureReadEnd);
  captureReadEnd = -1;
  return said;
}
