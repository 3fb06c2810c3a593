#include "TesterAddress.h"

namespace kvanalyzer {

bool ParseTesterAddress(const wchar_t* text, std::uint32_t& address) {
    if (!text)
        return false;
    std::uint32_t value = 0;
    for (int group = 0; group < 4; ++group) {
        const wchar_t* digits = text + group * 4;
        unsigned number = 0;
        for (int i = 0; i < 3; ++i) {
            if (digits[i] < L'0' || digits[i] > L'9')
                return false;
            number = number * 10 + static_cast<unsigned>(digits[i] - L'0');
        }
        if (number > 255)
            return false;
        // A dot after the first three groups, the text's end after the last.
        if (digits[3] != (group < 3 ? L'.' : L'\0'))
            return false;
        value = (value << 8) | number;
    }
    address = value;
    return true;
}

} // namespace kvanalyzer
