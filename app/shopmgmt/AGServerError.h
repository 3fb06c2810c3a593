// What every user of the Ashgrove partner's LedgerPlus objects shares: how
// an object is created, how its texts come over, and the one way each of
// its failures is shown.
#pragma once

#include "LedgerPlus.h"
#include "kvcom/Bstr.h"
#include "kvui/kvui.h"

#include <objbase.h>

// The partner's objects run in this process or as a local server, never on
// another machine: a registry entry must not send customer data elsewhere.
inline constexpr DWORD kAGServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;

// The control library's failure of one code (0x1001 to 0x1005).
constexpr HRESULT AGServerFailure(LedgerPlusError code) {
    return static_cast<HRESULT>(0x80040000UL | static_cast<unsigned long>(code));
}

// Creates clsid for IUnknown, puts it into the running state and asks it for
// iid. E_NOINTERFACE leaves *out null; any other failure is returned.
HRESULT CreateAGServerObject(REFCLSID clsid, REFIID iid, void** out);

// Shows the message of a failure of the partner's server (OK button).
void ReportAGServerError(HRESULT hr);
// Shows "Uncaught exception occurred - " (a failure that was no COM error).
void ReportAGUncaughtException();

// A server text in the system ANSI code page; null gives "".
CString AGText(const kvcom::unique_bstr& text);
