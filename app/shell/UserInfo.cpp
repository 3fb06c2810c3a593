#include "UserInfo.h"

void FormatUserDisplayName(const CString& lastName, const CString& firstName, CString number,
                           CString& text) {
    text = lastName;
    if (!firstName.IsEmpty()) {
        if (!text.IsEmpty())
            text += ", ";
        text += firstName;
    }
    if (!number.IsEmpty()) {
        if (!text.IsEmpty())
            text += " ";
        text += "[" + number + "]";
    }
}
