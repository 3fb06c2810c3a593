// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// Start page: dial the internet connection again (menu "Connect").
#define ID_CONNECT_INTERNET 32863
