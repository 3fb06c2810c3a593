// What the documents need of the main frame beyond the tabbed views' side of
// it (frame/MainViewLinks.h): a closing document is forgotten, so the
// frame's commands no longer go to it. The main frame implements it.
#pragma once

class CKelvarinDocArchDoc;

class IDocumentsFrame {
public:
    virtual ~IDocumentsFrame() = default;
    virtual void ForgetDocumentFrame(CKelvarinDocArchDoc* doc) = 0;
};
