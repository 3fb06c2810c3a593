// Which addresses the program's browser views may be sent to. Addresses come
// from repair orders, partner systems and settings: only web pages, plus the
// program's own offline page, are shown.
#pragma once

#include "kvui/kvui.h"

// TRUE for an http or https address with a host, for an address without a
// scheme that names a host (the browser takes it as http), and for the offline
// page itself (as a path or a file: address). FALSE for everything else:
// other schemes (file:, javascript:, res:, ...), local or network paths,
// control characters, an empty address.
BOOL IsNavigableAddress(LPCSTR address, LPCSTR offlinePage);
