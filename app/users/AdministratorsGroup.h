// Whether the Windows account that runs the program may use the
// administrative functions: the Windows log-on is what tells who is at the
// keyboard, so the right follows the account's membership of the local
// Administrators group.
#pragma once

#include <windows.h>

// TRUE when the token of the calling thread (or, when it impersonates no one,
// of the process) holds the local Administrators group as an enabled group.
BOOL IsAccountLocalAdministrator();
