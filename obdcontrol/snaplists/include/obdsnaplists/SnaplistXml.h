// User snaplist files: an item tree as an XML file and back, through the
// system's XML DOM ("Microsoft.XMLDOM").
#pragma once

#include <windows.h>

#include <msxml.h>

#include "obdsnaplists/SnaplistItemTree.h"

namespace obdcontrol {

class CSnaplistXmlWriter {
public:
    virtual ~CSnaplistXmlWriter() = default;
    // Replaces any file at path; E_FAIL for a tree that is not a root.
    HRESULT SaveSnaplistXml(const CWString& path, const CSnaplistItemTree& root);
    HRESULT SaveSnaplistXmlFolder(IXMLDOMDocument* document, IXMLDOMElement* parent,
                                  const CSnaplistItemTree& node);
    HRESULT SaveSnaplistXmlItem(IXMLDOMDocument* document, const wchar_t* tag,
                                IXMLDOMElement* parent, const wchar_t* acronym, bool checked);
};

class CSnaplistXmlReader {
public:
    virtual ~CSnaplistXmlReader() = default;
    // TRUE when the whole file was read and accepted; the tree is cleared
    // first and holds what was read before a failure.
    BOOL LoadSnaplistXml(const CWString& path, CSnaplistItemTree& tree);
    // The top level gets the file title; below it title is null.
    BOOL LoadSnaplistXmlFolder(IXMLDOMNode* element, CSnaplistItemTree& node, const wchar_t* title);
    BOOL LoadSnaplistXmlDdp(IXMLDOMNode* element, CSnaplistItemTree& node);
    BOOL LoadSnaplistXmlDtc(IXMLDOMNode* element, CSnaplistItemTree& node);
    BOOL LoadSnaplistXmlMonitor(IXMLDOMNode* element, CSnaplistItemTree& node);

    // Folders nest no deeper than this; a deeper file is refused.
    static constexpr int kMaxDepth = 64;

private:
    BOOL LoadFolder(IXMLDOMNode* element, CSnaplistItemTree& node, const wchar_t* title, int depth);
    bool m_itemsLoaded = false;
    bool m_dtcFolderSeen = false;
};

} // namespace obdcontrol
