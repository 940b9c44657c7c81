// Preloaded into the real program (LD_PRELOAD), this records what each frame drew: a hash of the
// arguments of every glVertex3f, glRotatef, glTranslatef and glMultMatrixd call since the last swap
// (gluPerspective's matrix comes through glMultMatrixd), and a hash of the back buffer read just
// before glutSwapBuffers shows it. One line per frame goes to the file named by
// VORTELLE_FRAMES_FILE, for the first VORTELLE_FRAMES_COUNT frames; after that the calls go
// straight through. The same source is built for every architecture, so that the lines of two
// builds compare as they are:
//
//   frame 1 args 8c2d41f0a9b3e657 calls 4005 pixels 1f6a0c93d27e4b58 512x512
//
// Every function here calls the real one, found after this library in the lookup order: the
// program's own calls and those of libGLU come here first because a preloaded library is searched
// before every other.
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// FNV-1a, 64 bits: small, and the same on every architecture.
struct Hash {
  std::uint64_t value = 14695981039346656037ull;

  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value ^= bytes[i];
      value *= 1099511628211ull;
    }
  }
};

struct Recording {
  std::FILE* out = nullptr;
  long framesLeft = 0;
  long frame = 0;
  Hash args;
  long calls = 0;
  std::vector<unsigned char> pixels;
};

Recording openRecording() {
  Recording recording;
  const char* path = std::getenv("VORTELLE_FRAMES_FILE");
  const char* count = std::getenv("VORTELLE_FRAMES_COUNT");
  if (path == nullptr || count == nullptr) {
    std::fputs("frame_recorder: VORTELLE_FRAMES_FILE and VORTELLE_FRAMES_COUNT must be set\n",
               stderr);
    std::abort();
  }
  recording.out = std::fopen(path, "w");
  if (recording.out == nullptr) {
    std::perror(path);
    std::abort();
  }
  recording.framesLeft = std::strtol(count, nullptr, 10);
  return recording;
}

Recording& recording() {
  static Recording theRecording = openRecording();
  return theRecording;
}

template <typename Function>
Function next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "frame_recorder: no %s in the libraries after this one\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

// Each call counts with a letter of its own, so that the same numbers passed to another function
// give another hash.
void note(char function, const void* values, std::size_t size) {
  Recording& r = recording();
  if (r.framesLeft <= 0) return;
  r.args.add(&function, 1);
  r.args.add(values, size);
  ++r.calls;
}

void writeFrame(Recording& r) {
  static const auto getIntegerv = next<void (*)(GLenum, GLint*)>("glGetIntegerv");
  static const auto readPixels =
      next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
  GLint viewport[4] = {0, 0, 0, 0};
  getIntegerv(GL_VIEWPORT, viewport);
  const GLsizei width = viewport[2], height = viewport[3];
  // Four bytes a pixel keeps every row aligned whatever the width.
  r.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  // A double-buffered window reads from its back buffer: the frame about to be shown.
  readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, r.pixels.data());
  Hash picture;
  picture.add(r.pixels.data(), r.pixels.size());
  ++r.frame;
  std::fprintf(r.out, "frame %ld args %016llx calls %ld pixels %016llx %dx%d\n", r.frame,
               static_cast<unsigned long long>(r.args.value), r.calls,
               static_cast<unsigned long long>(picture.value), width, height);
  std::fflush(r.out);
  r.args = Hash();
  r.calls = 0;
  if (--r.framesLeft == 0) {
    std::fclose(r.out);
    r.out = nullptr;
  }
}

}  // namespace

extern "C" {

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  static const auto real = next<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
  const GLfloat values[] = {x, y, z};
  note('v', values, sizeof values);
  real(x, y, z);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  static const auto real = next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
  const GLfloat values[] = {angle, x, y, z};
  note('r', values, sizeof values);
  real(angle, x, y, z);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  static const auto real = next<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
  const GLfloat values[] = {x, y, z};
  note('t', values, sizeof values);
  real(x, y, z);
}

void glMultMatrixd(const GLdouble* m) {
  static const auto real = next<void (*)(const GLdouble*)>("glMultMatrixd");
  note('m', m, 16 * sizeof *m);
  real(m);
}

void glutSwapBuffers() {
  static const auto real = next<void (*)()>("glutSwapBuffers");
  Recording& r = recording();
  if (r.framesLeft > 0) writeFrame(r);
  real();
}

}  // extern "C"
