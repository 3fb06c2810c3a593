// The XML DOM under the event file's XML streams: creating the parser, the
// limits put on stored XML, which comes from outside (exchanged files), and
// small helpers over DOM nodes.
#pragma once

#include "kvui/kvui.h"

#include "kvcom/ComPtr.h"

#include "EvnFileBytes.h"

#include <msxml2.h>

namespace evnxml {

// A stored XML stream larger than this is refused before parsing.
constexpr ULONG kMaxStreamBytes = static_cast<ULONG>(evnbytes::kMaxStreamBytes);
// A value text longer than this makes the stream unreadable.
constexpr UINT kMaxTextChars = 65536;
// Elements nested deeper than this make the stream unreadable.
constexpr int kMaxDepth = 64;

// The reader's own result for a stream that is present but unusable:
// unparsable, too large, holding a DTD or an oversized text.
constexpr HRESULT kBadXml = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// A new "Microsoft.XMLDOM" document, synchronous, that neither validates nor
// resolves external references.
HRESULT CreateDocument(kvcom::com_ptr<IXMLDOMDocument>& doc);

// Saves the document into the stream without the XML declaration the parser
// writes in front.
HRESULT SaveDocument(IXMLDOMDocument* doc, IStream* stream);

// Loads the whole stream (from its start) into a new document after checking
// it: bounded size, no DTD or entity declarations, no UTF-16 text. S_FALSE
// when the stream is empty; kBadXml when it is refused or does not parse.
HRESULT LoadDocument(IStream* stream, kvcom::com_ptr<IXMLDOMDocument>& doc);

// The node's name ("#text" for text nodes).
CStringW NodeName(IXMLDOMNode* node);
bool IsElement(IXMLDOMNode* node);
// The text of the node's first child; false when it has none. kBadXml in hr
// when the text is longer than the limit.
bool FirstChildText(IXMLDOMNode* node, CStringW& text, HRESULT& hr);
// The attribute's value as a variant; false when the element lacks it.
bool Attribute(IXMLDOMNode* node, const wchar_t* name, VARIANT& value);

// Conversions of stored texts (English conventions, whatever the user's
// locale).
bool TextToInt(const CStringW& text, int& value);
bool TextToBool(const CStringW& text, bool& value);
int LeadingDecimal(const CStringW& text);

// "March 05, 2012 14:07:09"; the framework's invalid-date text when invalid.
CStringW FormatTimestamp(const COleDateTime& time);
// The stored form, or any English date and time text; invalid otherwise.
COleDateTime ParseTimestamp(const CStringW& text);

} // namespace evnxml
