// The open event files and shop-management documents by key (an event
// file's normalised full path, a shop document's repair-order key), which
// the application object keeps so a second open of the same file comes to
// the open document.
#pragma once

#include "kvui/kvui.h"

class IOpenFileDocuments {
public:
    virtual ~IOpenFileDocuments() = default;
    virtual BOOL IsShopDocumentInOpenList(const CString& key) const = 0;
    virtual BOOL IsFileInOpenList(const CString& key) const = 0;
    // Brings the open document with the key to the front.
    virtual void ActivateOpenDocument(const CString& key, BOOL shopDocuments) = 0;
    virtual void AddOpenFileKey(const CString& key) = 0;
    virtual void RemoveOpenFileKey(const CString& key) = 0;
};
