/*
 * Enumerates a key's values once and keeps the numbers that match, so the work follows the size of
 * the key and not the stored count; callers turn each number back into a value name with
 * NumberedValueName.
 */
#include "NumberedValues.h"

#include <algorithm>
#include <cstring>

std::vector<DWORD> FindNumberedValues(CRegistryKey& key, LPCSTR stem, DWORD count) {
    std::vector<DWORD> numbers;
    const size_t stemLength = std::strlen(stem);
    for (DWORD index = 0;; ++index) {
        CString name;
        if (!key.EnumerateValue(index, name, nullptr, nullptr, nullptr)) {
            // A name longer than the buffer is not one of ours; go on.
            if (key.GetErrorCode() == ERROR_MORE_DATA)
                continue;
            break;
        }
        const char* text = name;
        if (std::strlen(text) <= stemLength || _strnicmp(text, stem, stemLength) != 0)
            continue;
        const char* digits = text + stemLength;
        if (*digits == '0')
            continue; // "Name%d" never writes a leading zero
        unsigned long long n = 0;
        bool number = true;
        // At most ten digits are taken, so n stays far below the 64-bit limit; a number such as
        // 4294967296 is dropped by the comparison with count instead of wrapping to 0.
        for (const char* p = digits; *p && number; ++p) {
            number = *p >= '0' && *p <= '9' && (p - digits) < 10;
            n = n * 10 + static_cast<unsigned>(*p - '0');
        }
        if (number && n >= 1 && n <= count)
            numbers.push_back(static_cast<DWORD>(n));
    }
    // Enumeration gives the values in no set order.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

CString NumberedValueName(LPCSTR stem, DWORD n) {
    CString name;
    name.Format("%s%lu", stem, static_cast<unsigned long>(n));
    return name;
}
