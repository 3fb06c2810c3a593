/*
 * Walks the records of an enhanced metafile and collects what tests want to compare. ReadEmf
 * copies the metafile into a byte buffer and steps through it record by record, carrying the font
 * and background mode in effect, because a text record names neither. Each text is stored with a
 * copy of that state, so the order of the records decides the result.
 */
#include "EmfReader.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace kvtest {

size_t EmfRecords::Count(DWORD type) const {
    return static_cast<size_t>(std::count(types.begin(), types.end(), type));
}

namespace {

// Keeps the low byte of each character: Latin-1 text survives, while U+20AC would become 0xAC.
std::string Narrow(const wchar_t* text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i)
        out.push_back(static_cast<char>(text[i] & 0xFF));
    return out;
}

// Copies the bytes out instead of casting the pointer, so the offset needn't be aligned for T.
template <typename T> T At(const std::vector<BYTE>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The high bit marks a stock object, and the rest is its GetStockObject index. 0x8000000D is
// SYSTEM_FONT (13) and counts; 0x80000007 is BLACK_PEN (7) and doesn't. DEFAULT_PALETTE (15) lies
// between the fonts, hence the separate comparisons.
bool IsStockFont(DWORD object) {
    if (!(object & 0x80000000u))
        return false;
    const DWORD index = object & 0x7FFFFFFFu;
    return (index >= OEM_FIXED_FONT && index <= DEVICE_DEFAULT_FONT) ||
           index == SYSTEM_FIXED_FONT || index == DEFAULT_GUI_FONT;
}

} // namespace

EmfRecords ReadEmf(HENHMETAFILE emf) {
    EmfRecords out;
    // With no buffer the call returns the size needed. A size of 0 leaves the buffer empty, the
    // loop never runs and the result is empty too.
    const UINT size = ::GetEnhMetaFileBits(emf, 0, nullptr);
    std::vector<BYTE> bytes(size);
    ::GetEnhMetaFileBits(emf, size, bytes.data());
    // Keyed by the metafile's own object index; a font created later under the same index replaces
    // the earlier one.
    std::map<DWORD, EmfFont> fonts;
    EmfFont current;
    // The mode a device context starts with, in force until a record changes it.
    int bkMode = OPAQUE;
    for (size_t at = 0; at + sizeof(EMR) <= bytes.size();) {
        const EMR head = At<EMR>(bytes, at);
        // A size below the header's, above all 0, would keep the loop from moving on, and one past
        // the end would read outside the buffer. Either ends the walk, and what was collected so
        // far is returned.
        if (head.nSize < sizeof(EMR) || at + head.nSize > bytes.size())
            break;
        out.types.push_back(head.iType);
        switch (head.iType) {
        case EMR_EXTCREATEFONTINDIRECTW: {
            const auto r = At<EMREXTCREATEFONTINDIRECTW>(bytes, at);
            EmfFont font;
            // The face name may fill all LF_FACESIZE characters without a terminator, so its
            // length is bounded.
            font.face =
                Narrow(r.elfw.elfLogFont.lfFaceName,
                       static_cast<int>(wcsnlen(r.elfw.elfLogFont.lfFaceName, LF_FACESIZE)));
            font.height = r.elfw.elfLogFont.lfHeight;
            font.weight = r.elfw.elfLogFont.lfWeight;
            fonts[r.ihFont] = font;
            break;
        }
        case EMR_SELECTOBJECT: {
            const auto r = At<EMRSELECTOBJECT>(bytes, at);
            // Pens and brushes are selected by the same record. An index that is neither a known
            // font nor a stock font leaves the current font alone.
            auto found = fonts.find(r.ihObject);
            if (found != fonts.end())
                current = found->second;
            else if (IsStockFont(r.ihObject))
                current = EmfFont{"(stock)", 0, 0};
            break;
        }
        case EMR_EXTTEXTOUTW: {
            const auto r = At<EMREXTTEXTOUTW>(bytes, at);
            std::vector<wchar_t> chars(r.emrtext.nChars);
            // The text's offset counts from the start of its record, not of the metafile.
            std::memcpy(chars.data(), bytes.data() + at + r.emrtext.offString,
                        r.emrtext.nChars * sizeof(wchar_t));
            out.texts.push_back({Narrow(chars.data(), static_cast<int>(chars.size())),
                                 POINT{r.emrtext.ptlReference.x, r.emrtext.ptlReference.y}, current,
                                 bkMode});
            break;
        }
        case EMR_EXTTEXTOUTA: {
            const auto r = At<EMREXTTEXTOUTA>(bytes, at);
            std::string text(reinterpret_cast<const char*>(bytes.data() + at + r.emrtext.offString),
                             r.emrtext.nChars);
            out.texts.push_back(
                {text, POINT{r.emrtext.ptlReference.x, r.emrtext.ptlReference.y}, current, bkMode});
            break;
        }
        case EMR_CREATEPEN:
            out.pens.push_back(At<EMRCREATEPEN>(bytes, at).lopn);
            break;
        case EMR_MOVETOEX: {
            const auto r = At<EMRMOVETOEX>(bytes, at);
            out.moves.push_back(POINT{r.ptl.x, r.ptl.y});
            break;
        }
        case EMR_LINETO: {
            const auto r = At<EMRLINETO>(bytes, at);
            out.lines.push_back(POINT{r.ptl.x, r.ptl.y});
            break;
        }
        case EMR_SETBKMODE:
            bkMode = static_cast<int>(At<EMRSETBKMODE>(bytes, at).iMode);
            break;
        case EMR_SETMAPMODE:
            out.mapModes.push_back(static_cast<int>(At<EMRSETMAPMODE>(bytes, at).iMode));
            break;
        case EMR_SAVEDC:
            ++out.saves;
            break;
        case EMR_RESTOREDC:
            ++out.restores;
            break;
        default:
            break;
        }
        at += head.nSize;
    }
    return out;
}

} // namespace kvtest
