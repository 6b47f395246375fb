// What the terminal is sent for a cell's character. Texts stay 8-bit; how they are shown
// depends on the terminal's character set, which the user's locale gives:
// - under UTF-8, lines, the shade and pictures are Unicode box-drawing and block characters,
//   written as text (whatever TERM says: some terminals in UTF-8 mode ignore the alternate
//   character set), and a byte that is not printable ASCII is the replacement character U+FFFD;
// - elsewhere lines use the terminal's alternate character set, pictures stay ASCII, and such a
//   byte is '?'.
// Either way a cell is one column wide, whatever its byte.
#pragma once

#include "platform/tui/Cell.h"

namespace tui {

struct Glyph {
    enum class Kind {
        Byte,  // `byte`, printable ASCII
        Line,  // `byte` is a letter of the VT100 line-drawing set
        Code,  // `code`, a Unicode character of one column
    } kind = Kind::Byte;
    char byte = ' ';
    char32_t code = 0;
    bool operator==(const Glyph&) const = default;
};

Glyph GlyphOf(const Cell& cell, bool bUtf8);

// Whether a locale's character set (nl_langinfo(CODESET)) is UTF-8.
bool IsUtf8Codeset(const char* codeset);
// Takes the character set of the user's locale (LC_CTYPE only: numbers keep the C form) for
// the process; true when it is UTF-8.
bool TakeUserCharacterSet();

}  // namespace tui
