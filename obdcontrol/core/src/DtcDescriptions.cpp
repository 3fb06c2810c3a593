/*
 * Turns a trouble-code word into texts for its description, system, category and qualifier. The
 * top two of its 16 bits choose one of four sorted tables, and the other 14 are the number
 * searched for there. A number without a row still gets a category, derived from its high byte,
 * and a general description made from that.
 */
#include "obdcore/DtcDescriptions.h"

#include "DtcTableData.h"

#include <algorithm>

namespace obdcontrol {

namespace {

struct Table {
    const DtcRow* rows;
    std::size_t count;
};

// Letters 0 to 3 stand for P, C, B and U; the default branch takes 3.
Table TableOf(unsigned letter) {
    switch (letter) {
    case 0:
        return {kDtcRowsP, kDtcRowCountP};
    case 1:
        return {kDtcRowsC, kDtcRowCountC};
    case 2:
        return {kDtcRowsB, kDtcRowCountB};
    default:
        return {kDtcRowsU, kDtcRowCountU};
    }
}

constexpr unsigned int kSystemIds[4] = {277, 524, 525, 335};
constexpr unsigned int kMfgSpecificId = 574;

// Chooses a category text for a code without a row, where block is the number's high byte. Code
// 0x0301 has letter 0 and block 3, which gives 337. The default branches return the same id that
// kSystemIds holds for the letter.
unsigned int FallbackCategoryId(unsigned letter, unsigned block) {
    switch (letter) {
    case 0:
        switch (block) {
        case 0x00:
        case 0x20:
        case 0x21:
        case 0x22:
        case 0x2A:
        case 0x30:
        case 0x31:
        case 0x32:
            return 571;
        case 0x01:
        case 0x02:
            return 336;
        case 0x03:
        case 0x23:
        case 0x33:
            return 337;
        case 0x04:
        case 0x24:
            return 338;
        case 0x05:
            return 339;
        case 0x06:
        case 0x26:
            return 340;
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x27:
        case 0x28:
            return 341;
        case 0x0A:
        case 0x0B:
            return 342;
        case 0x25:
            return 343;
        case 0x34:
            return 344;
        default:
            return 277;
        }
    case 1:
        return block == 0 ? 573 : 524;
    case 2:
        return block == 0 ? 572 : 525;
    default:
        switch (block) {
        case 0x00:
            return 345;
        case 0x01:
        case 0x02:
            return 346;
        case 0x03:
            return 347;
        case 0x04:
        case 0x05:
            return 348;
        case 0x30:
            return 349;
        default:
            return 335;
        }
    }
}

// A text that cannot be loaded leaves the target unchanged.
void AssignText(unsigned int id, CWString& target) {
    CWString text;
    // Id 0 means there is no text, as DtcCategoryTextId returns for some categories.
    if (id != 0 && text.LoadEntry(id)) {
        target.swap(text);
    }
}

} // namespace

unsigned int DtcCategoryTextId(unsigned int category) {
    static constexpr unsigned int kIds[19] = {571, 337, 338, 339, 340, 341, 342, 0,   343, 0,
                                              344, 345, 346, 347, 348, 349, 336, 572, 573};
    // Categories from 19 up also give 0, so a bad table value cannot read past the array.
    return category < 19 ? kIds[category] : 0;
}

// Returns true only when a table row matches. On false, description still gets the general text,
// but qualifier keeps what the caller passed in.
bool LookupDtcDescription(std::uint32_t dtc, CWString& description, CWString& system,
                          CWString& category, CWString& qualifier) {
    const unsigned letter = (dtc >> 14) & 3;
    const unsigned number = dtc & 0x3FFF;
    const Table t = TableOf(letter);
    AssignText(kSystemIds[letter], system);
    const DtcRow* end = t.rows + t.count;
    const DtcRow* row = nullptr;
    // The count test guards the reads of the first and last row, which an empty table does not
    // have. The binary search relies on rows in ascending order of number.
    if (t.count > 0 && number >= t.rows[0].number && number <= end[-1].number) {
        const DtcRow* it = std::lower_bound(
            t.rows, end, number, [](const DtcRow& r, unsigned n) { return r.number < n; });
        if (it != end && it->number == number) {
            row = it;
        }
    }
    if (row) {
        description = row->description;
        qualifier = row->qualifier;
        AssignText(DtcCategoryTextId(row->category), category);
        return true;
    }
    // For 0xC100 the letter is 3 and the number 0x0100, so the block is 1 and the id 346.
    const unsigned int categoryId = FallbackCategoryId(letter, (number & 0x3F00) >> 8);
    AssignText(categoryId, category);
    const CWString categoryText(categoryId);
    CWString text;
    AssignText(kMfgSpecificId, text);
    description = text + L" - " + categoryText;
    return false;
}

} // namespace obdcontrol
