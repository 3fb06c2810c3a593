/*
 * Turns the numbers and amounts of a repair-order line into display texts, each function working
 * alone.
 */
#include "PartsLaborLine.h"

#include <climits>
#include <cmath>

CString FormatPartQuantity(float quantity) {
    CString text;
    // Whole when it shows no fraction at two decimals either.
    const double value = quantity;
    // 1.996 thus shows as "2 each", not "2.00 each".
    if (std::fabs(value - std::round(value)) < 0.005)
        text.Format("%0.0f each", value);
    else
        text.Format("%0.2f each", value);
    return text;
}

CString FormatInventory(float inventory) {
    CString text;
    // Written as a negation so that NaN also gives "0".
    if (!(inventory > 0)) {
        text = "0";
        return text;
    }
    const double value = inventory;
    const double whole = std::trunc(value);
    // The INT_MAX test keeps the cast in range; larger amounts print with two decimals.
    if (value - whole < 0.01 && whole <= INT_MAX)
        text.Format("%d", static_cast<int>(whole));
    else
        text.Format("%0.2f", value);
    return text;
}

CString FormatLaborHours(float hours) {
    CString text;
    text.Format("%0.1f hours", static_cast<double>(hours));
    return text;
}

CString FormatPrice(const CString& amount) {
    CString text;
    text.Format("$%s", static_cast<LPCSTR>(amount));
    return text;
}
