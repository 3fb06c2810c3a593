// Reads the event file's four XML streams. A stream that is present but
// unusable (does not parse, too large, a DTD, an oversized text) gives a
// failing HRESULT and leaves the target as it was, so the caller can refuse
// the file; an empty stream reads as nothing.
#pragma once

#include "DocumentPersistence.h"
#include "ROWInfo.h"
#include "RecordItem.h"

#include <msxml2.h>

#include <memory>
#include <vector>

using CRecordItemInfoArray = std::vector<std::unique_ptr<CRecordItemInfo>>;

class CEvnXmlReader {
public:
    virtual ~CEvnXmlReader() = default;
    virtual HRESULT LoadServiceInfoXml(IStream* stream, CServiceInfo& info);
    virtual HRESULT LoadDocumentPersistenceXml(IStream* stream, CDocumentPersistence& layout);
    virtual HRESULT LoadROBrowserXml(IStream* stream, CROWInfoArray& sections);
    // headers may be null: then only the document type is read.
    virtual HRESULT LoadStorageHeaderXml(IStream* stream, CRecordItemInfoArray* headers,
                                         int& docType);

    HRESULT CollectRecordItemInfos(IXMLDOMNode* node, CRecordItemInfoArray& headers, int depth);
    HRESULT ParseRecordItemInfo(IXMLDOMNode* node, CRecordItemInfo& info, int depth);
    HRESULT ParseROWInfos(IXMLDOMNode* node, CROWInfoArray& sections, int depth);
    HRESULT ParseROWInfo(IXMLDOMNode* node, CROWInfo& section, int depth);
    HRESULT ParseROWItem(IXMLDOMNode* node, CROWItem& item, int depth);
    HRESULT ParseDocumentPersistence(IXMLDOMNode* node, CDocumentPersistence& layout, int depth);
    HRESULT ParseServiceInfo(IXMLDOMNode* node, CServiceInfo& info, int depth);
};
