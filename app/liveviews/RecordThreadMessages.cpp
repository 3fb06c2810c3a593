/*
 * Registers each message name on first use and keeps its number in a function static, so all
 * threads of the process compare against the same value.
 */
#include "RecordThreadMessages.h"

UINT RecordSaveMessage() {
    static const UINT message = ::RegisterWindowMessageA("RecordItemThread_Save");
    return message;
}

UINT RecordReadNoteMessage() {
    static const UINT message = ::RegisterWindowMessageA("RecordItemThread_ReadNote");
    return message;
}

UINT RecordToolbarMessage() {
    static const UINT message = ::RegisterWindowMessageA("RecordItemThread_Toolbar");
    return message;
}

UINT RecordChangedMessage() {
    static const UINT message = ::RegisterWindowMessageA("RecordItemThread_Changed");
    return message;
}
