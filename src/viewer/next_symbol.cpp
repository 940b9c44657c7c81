/*
 * Looks up a symbol past the calling object with RTLD_NEXT, aborting if none is found.
 */
#include "viewer/next_symbol.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

void* nextSymbolAddress(const char* name) {
  void* const address = dlsym(RTLD_NEXT, name);
  if (address == nullptr) {
    // Reading dlerror also clears it, so the text is kept.
    const char* const why = dlerror();
    std::fprintf(stderr, "vortelle: no library after the program defines %s (%s)\n", name,
                 why != nullptr ? why : "no reason given");
    std::abort();
  }
  return address;
}
