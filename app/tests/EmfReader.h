// Reads back what an enhanced metafile recorded: the texts with their
// reference points and the font in effect, the pens, lines, background modes
// and saved states, so drawing code can be checked by its GDI records.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvtest {

struct EmfFont {
    std::string face;
    LONG height = 0;
    LONG weight = 0;
};

struct EmfText {
    std::string text;
    POINT reference{};
    EmfFont font; // the font selected when the text was drawn
    int bkMode = 0;
};

struct EmfRecords {
    std::vector<DWORD> types; // every record's type, in order
    std::vector<EmfText> texts;
    std::vector<LOGPEN> pens;
    std::vector<POINT> moves;
    std::vector<POINT> lines;
    std::vector<int> mapModes;
    int saves = 0;
    int restores = 0;

    size_t Count(DWORD type) const;
};

// Parses the metafile's records; the metafile stays the caller's.
EmfRecords ReadEmf(HENHMETAFILE emf);

} // namespace kvtest
