#include "viewer/x11_property.h"

std::vector<unsigned long> propertyItems(Display* display, Window window, Atom property, Atom type,
                                         long most) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, bytesAfter = 0;
  unsigned char* value = nullptr;
  std::vector<unsigned long> items;
  // Format 32 properties are arrays of long in Xlib, whatever the size of a long.
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &actualType, &format,
                         &count, &bytesAfter, &value) == Success &&
      actualType == type && format == 32) {
    const auto* const first = reinterpret_cast<const unsigned long*>(value);
    items.assign(first, first + count);
  }
  if (value != nullptr) XFree(value);
  return items;
}
