// Saving and restoring a hosted control's state in a stream, and reading and
// writing its record's description and notes, through the interfaces every
// record control answers.
#pragma once

#include "kvui/kvui.h"

#include <objidl.h>

// The stream is sought to its start, then IPersistStreamInit::Save (clearing
// the dirty flag) or Load. E_FAIL, after telling the user, for a missing
// control or stream; E_FAIL for a control without IPersistStreamInit or a
// failing Save or Load; another failure's own HRESULT.
HRESULT SaveControlToStream(IUnknown* control, IStream* stream);
HRESULT LoadControlFromStream(IUnknown* control, IStream* stream);
// TRUE only when IPersistStreamInit::IsDirty says S_OK.
bool IsControlDirty(IUnknown* control);

// The record's description in the system code page, copied with its
// terminating zero into buffer of bufferSize bytes. S_OK; S_FALSE when it
// had to be shortened to fit (at a character boundary); E_POINTER or
// E_INVALIDARG without a buffer; E_FAIL without the control or interface;
// the control's own failure otherwise (the buffer then holds "").
HRESULT GetRecordDescription(IUnknown* control, LPSTR buffer, size_t bufferSize);
// The record's notes (IDiagnosticInfo::SedAdaze); 1 when they were set.
HRESULT SetControlNotes(IUnknown* control, LPCSTR text);

// The object has ISupportErrorInfo and it supports error information for IUnknown.
bool SupportsErrorInfo(IUnknown* object);
// The description of the calling thread's error object, in the system code
// page; empty when there is none.
CString GetComErrorDescription();
