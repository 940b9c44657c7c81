#include "viewer/escaped_text.h"

#include <algorithm>
#include <cstddef>
#include <string>

// The length of the UTF-8 character that starts at text, or 0 when no valid one starts there
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF or cut short). A NUL
// fails every continuation test, so nothing past the end is read.
static int characterLength(const unsigned char* text) {
  const unsigned lead = text[0];
  if (lead < 0x80) return 1;
  int length = 0;
  unsigned low = 0x80, high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text[1] < low || text[1] > high) return 0;
  for (int i = 2; i < length; ++i) {
    if (text[i] < 0x80 || text[i] > 0xbf) return 0;
  }
  return length;
}

// Unicode's format characters (general category Cf) and its line and paragraph separators (Zl
// and Zp), from the general categories of the Unicode Character Database, version 15.0. None is
// drawn as a glyph of its own: they reorder text (U+202E shows the rest of the line right to
// left), join it, hide in it or break it, so a message shows them as escapes.
struct CodePointRange {
  char32_t first, last;
};
static constexpr CodePointRange invisibleCharacters[] = {
    {0x00ad, 0x00ad},    // soft hyphen
    {0x0600, 0x0605},    // Arabic number signs
    {0x061c, 0x061c},    // Arabic letter mark
    {0x06dd, 0x06dd},    // Arabic end of ayah
    {0x070f, 0x070f},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08e2, 0x08e2},    // Arabic disputed end of ayah
    {0x180e, 0x180e},    // Mongolian vowel separator
    {0x200b, 0x200f},    // zero-width space, non-joiner, joiner; the two direction marks
    {0x2028, 0x2028},    // line separator (Zl)
    {0x2029, 0x2029},    // paragraph separator (Zp)
    {0x202a, 0x202e},    // bidirectional embeddings and overrides
    {0x2060, 0x2064},    // word joiner, invisible operators
    {0x2066, 0x206f},    // bidirectional isolates, deprecated format characters
    {0xfeff, 0xfeff},    // zero-width no-break space (byte order mark)
    {0xfff9, 0xfffb},    // interlinear annotation
    {0x110bd, 0x110bd},  // Kaithi number sign
    {0x110cd, 0x110cd},  // Kaithi number sign above
    {0x13430, 0x1343f},  // Egyptian hieroglyph format controls
    {0x1bca0, 0x1bca3},  // shorthand format controls
    {0x1d173, 0x1d17a},  // musical symbol beam, tie, slur and phrase controls
    {0xe0001, 0xe0001},  // language tag
    {0xe0020, 0xe007f},  // tag characters
};

static bool isInvisible(char32_t codePoint) {
  for (const CodePointRange& range : invisibleCharacters) {
    if (codePoint >= range.first && codePoint <= range.last) return true;
  }
  return false;
}

// The code point of a valid UTF-8 character of length 2 to 4.
static char32_t codePointOf(const unsigned char* at, int length) {
  char32_t codePoint = at[0] & (0x7f >> length);
  for (int i = 1; i < length; ++i) codePoint = (codePoint << 6) | (at[i] & 0x3f);
  return codePoint;
}

static const char hexDigits[] = "0123456789abcdef";

// \u and four hex digits, or \U and eight beyond U+FFFF, as C writes a universal character name.
static std::string universalName(char32_t codePoint) {
  const int digits = codePoint > 0xffff ? 8 : 4;
  std::string name = digits == 8 ? "\\U" : "\\u";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    name += hexDigits[(codePoint >> shift) & 0xf];
  }
  return name;
}

// One character of an argument as a message shows it: itself, or C escapes for a control byte,
// a C1 control, a byte that is not UTF-8, a character of invisibleCharacters, the backslash and
// the quote. length is what characterLength gave.
static std::string shownCharacter(const unsigned char* at, int length) {
  const unsigned char lead = at[0];
  if (length == 1) {
    switch (lead) {
      case '\n':
        return "\\n";
      case '\r':
        return "\\r";
      case '\t':
        return "\\t";
      case '\\':
        return "\\\\";
      case '"':
        return "\\\"";
    }
    if (lead >= 0x20 && lead != 0x7f) return std::string(1, static_cast<char>(lead));
  } else if (length > 1 && !(lead == 0xc2 && at[1] < 0xa0)) {
    // U+0080 to U+009F are the C1 controls, which some terminals act on as on ESC sequences.
    const char32_t codePoint = codePointOf(at, length);
    if (isInvisible(codePoint)) return universalName(codePoint);
    return std::string(reinterpret_cast<const char*>(at), static_cast<std::size_t>(length));
  }
  std::string escaped;
  for (int i = 0; i < std::max(length, 1); ++i) {
    escaped += {'\\', 'x', hexDigits[at[i] >> 4], hexDigits[at[i] & 0xf]};
  }
  return escaped;
}

std::string shownText(const char* argument, std::size_t room, bool& cut) {
  std::string shown;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(argument);
  while (*at != 0) {
    const int length = characterLength(at);
    const std::string piece = shownCharacter(at, length);
    if (shown.size() + piece.size() > room) break;
    shown += piece;
    at += std::max(length, 1);
  }
  cut = *at != 0;
  return shown;
}

std::string escapedText(const char* text) {
  bool cut = false;
  return shownText(text, std::string::npos, cut);
}
