#pragma once

#include <cstddef>
#include <string>

// Text from outside (an argument, a display's name, a library's message) as a message shows it,
// always on one line: C escapes for controls, bytes that are not UTF-8, invisible format
// characters, the backslash and the quote, so that nothing in it reaches the terminal as a
// control; ordinary text comes out as it is.

// The text whole.
std::string escapedText(const char* text);
// At most room bytes of it, ending only between whole characters or escapes; cut says whether
// any of the text is left out.
std::string shownText(const char* text, std::size_t room, bool& cut);
