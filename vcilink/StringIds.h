// String table ids of Vcilink.dll (descriptions set in the error information).
#pragma once

#define IDS_PROJNAME 100
#define IDS_WIN32_ERROR 101
#define IDS_INVALID_HOST 102
#define IDS_TIMEOUT 103
#define IDS_TERMINATING 105
#define IDS_MAX_PACKET 106
#define IDS_SOCKET_CLOSED 107
#define IDS_NOT_OPEN 108
#define IDS_NOT_BYTE_ARRAY 109
