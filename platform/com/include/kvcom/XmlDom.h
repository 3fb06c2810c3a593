// The system's XML DOM, made ready for files that come from outside.
#pragma once

#include <windows.h>

#include <msxml.h>
#include <msxml2.h>

#include "kvcom/ComPtr.h"

// The system headers give these interfaces no compiler-known IIDs.
__CRT_UUID_DECL(IXMLDOMDocument, 0x2933bf81, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98,
                0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument2, 0x2933bf95, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98,
                0x3e, 0x60)
__CRT_UUID_DECL(IXMLDOMElement, 0x2933bf86, 0x7b36, 0x11d2, 0xb2, 0x0e, 0x00, 0xc0, 0x4f, 0x98,
                0x3e, 0x60)

namespace kvcom {

// What LoadXmlFile gives for a file it refuses or that does not parse.
constexpr HRESULT kXmlRefused = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// A new document of "Microsoft.XMLDOM" that parses synchronously, fetches no
// external entity or DTD and does not validate.
HRESULT CreateXmlDocument(com_ptr<IXMLDOMDocument>& document);

// Loads a file of the local file system (never a URL) into a new document.
// A file larger than maxBytes, or one that declares a document type or an
// entity, is refused before parsing: kXmlRefused, as for a file that does not
// parse. A file that cannot be opened gives the system's error.
HRESULT LoadXmlFile(const wchar_t* path, ULONGLONG maxBytes, com_ptr<IXMLDOMDocument>& document);

} // namespace kvcom
