/*
 * Answers from the path's attributes without opening it; null, a failed lookup or a directory
 * gives FALSE.
 */
#include "obdgdi/GdiHelpers.h"

namespace obdcontrol {

BOOL WideFileExists(const wchar_t* path) {
    if (!path) {
        return FALSE;
    }
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace obdcontrol
