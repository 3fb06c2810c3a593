// The values of one repair-order line as the parts-and-labor pages show it,
// and the texts those pages make of them.
#pragma once

#include "kvui/kvui.h"

struct CPartsLaborLine {
    // Line types of the partners' repair-order lines.
    static constexpr long kPart = 0;
    static constexpr long kLabor = 1;
    static constexpr long kSublet = 4;
    static constexpr long kNote = 5;
    static constexpr long kPartByNumber = 6;
    static constexpr long kPartDiscount = 7;
    static constexpr long kLaborDiscount = 8;
    static constexpr long kHidden = 9;
    static constexpr int kTechnicianCount = 6;

    CString description;
    float quantity = 0;
    // Amounts as "%.2f" texts, without a currency sign.
    CString salePrice;
    CString partNumber;
    long lineType = kPart;
    CString lineCode;
    long coreFlag = 0;
    CString total;
    float laborHours = 0;
    float inventory = 0;
    // Technicians of a labor line; 0 or less: none.
    long technicianIds[kTechnicianCount] = {};
};

// "2 each" for a whole quantity, "1.50 each" otherwise: a part sold by the
// litre or foot keeps its fraction.
CString FormatPartQuantity(float quantity);
// "0" at or below 0, the whole number when the fraction is below 0.01, else
// two decimals.
CString FormatInventory(float inventory);
// "1.5 hours".
CString FormatLaborHours(float hours);
// "$12.50" of an amount text.
CString FormatPrice(const CString& amount);
