#include "AdministratorsGroup.h"

BOOL IsAccountLocalAdministrator() {
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(sid);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size))
        return FALSE;
    // A null token makes the check use the thread's impersonation token, or
    // a copy of the process token when the thread impersonates no one.
    BOOL member = FALSE;
    if (!::CheckTokenMembership(nullptr, sid, &member))
        return FALSE;
    return member ? TRUE : FALSE;
}
