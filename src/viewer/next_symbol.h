#pragma once

// The definition of name that comes next after the program's own, in the order the libraries were
// loaded: for a function that the program defines and exports in place of a library's, so that
// the libraries' own calls reach it too, to hand each call on to the library's. Ends the process
// with a message naming it when no library defines name, instead of leaving a null pointer to be
// called.
void* nextSymbolAddress(const char* name);

template <typename Function>
Function nextSymbol(const char* name) {
  return reinterpret_cast<Function>(nextSymbolAddress(name));
}
