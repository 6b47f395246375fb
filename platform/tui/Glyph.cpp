#include "platform/tui/Glyph.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

namespace tui {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

struct Mapping {
    char from;
    char32_t to;
};

// The VT100 line-drawing letters the painter uses; the shade is a full block, which reads
// better as a progress bar and a scroll thumb than a dotted shade.
constexpr Mapping kLines[] = {
    {'q', U'\u2500'}, {'x', U'\u2502'}, {'l', U'\u250C'}, {'k', U'\u2510'},
    {'m', U'\u2514'}, {'j', U'\u2518'}, {'t', U'\u251C'}, {'u', U'\u2524'},
    {'w', U'\u252C'}, {'v', U'\u2534'}, {'n', U'\u253C'}, {'a', U'\u2588'},
};

// The characters of ASCII pictures that stand for lines and blocks.
constexpr Mapping kPicture[] = {
    {'|', U'\u2502'}, {'-', U'\u2500'}, {'=', U'\u2550'},  {'_', U'\u2581'},
    {'#', U'\u2588'}, {'/', U'\u2571'}, {'\\', U'\u2572'},
};

template <std::size_t N>
char32_t Find(const Mapping (&table)[N], char ch) {
    for (const Mapping& mapping : table) {
        if (mapping.from == ch) {
            return mapping.to;
        }
    }
    return 0;
}

bool IsPrintableAscii(char ch) {
    auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

Glyph GlyphOf(const Cell& cell, bool bUtf8) {
    if (cell.attr & attr::kLine) {
        if (!bUtf8) {
            return {Glyph::Kind::Line, cell.ch, 0};
        }
        char32_t line = Find(kLines, cell.ch);
        return {Glyph::Kind::Code, ' ', line ? line : U'+'};
    }
    if (!IsPrintableAscii(cell.ch)) {
        return bUtf8 ? Glyph{Glyph::Kind::Code, ' ', kReplacement}
                     : Glyph{Glyph::Kind::Byte, '?', 0};
    }
    if (bUtf8 && (cell.attr & attr::kPicture)) {
        if (char32_t drawn = Find(kPicture, cell.ch)) {
            return {Glyph::Kind::Code, ' ', drawn};
        }
    }
    return {Glyph::Kind::Byte, cell.ch, 0};
}

bool IsUtf8Codeset(const char* codeset) {
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

bool TakeUserCharacterSet() {
    std::setlocale(LC_CTYPE, "");
    return IsUtf8Codeset(nl_langinfo(CODESET));
}

}  // namespace tui
