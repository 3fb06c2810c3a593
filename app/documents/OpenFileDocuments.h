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

// When a document of the application already holds the file (by its
// normalised path), that document comes to the front and the answer is TRUE:
// the caller then opens nothing.
inline BOOL ActivateDocumentHoldingFile(const CString& key) {
    auto* app = dynamic_cast<IOpenFileDocuments*>(AfxGetApp());
    if (!app || key.IsEmpty())
        return FALSE;
    if (app->IsShopDocumentInOpenList(key)) {
        app->ActivateOpenDocument(key, TRUE);
        return TRUE;
    }
    if (app->IsFileInOpenList(key)) {
        app->ActivateOpenDocument(key, FALSE);
        return TRUE;
    }
    return FALSE;
}
