// Writes the event file's four XML streams. Each operation writes into a
// stream the caller created empty and returns S_OK or the failing HRESULT.
#pragma once

#include "DocumentPersistence.h"
#include "ROWInfo.h"
#include "RecordItem.h"

#include <msxml2.h>

class CEvnXmlWriter {
public:
    virtual ~CEvnXmlWriter() = default;
    virtual HRESULT SaveServiceInfoXml(IStream* stream, const CServiceInfo& info);
    virtual HRESULT SaveDocumentPersistenceXml(IStream* stream, const CDocumentPersistence& layout);
    virtual HRESULT SaveROBrowserXml(IStream* stream, const CROWInfoArray& sections);
    virtual HRESULT SaveStorageHeaderXml(IStream* stream, CRecordItemList& records, int docType);

    HRESULT BuildRecordItemInfosXml(IXMLDOMDocument* doc, CRecordItemList& records, int docType);
    HRESULT BuildROBrowserXml(IXMLDOMDocument* doc, const CROWInfoArray& sections);
    // Creates the element under the parent, with a text child holding the
    // value unless the value is VT_EMPTY. The new element comes back in out
    // when asked.
    static HRESULT AppendChildElement(IXMLDOMDocument* doc, const wchar_t* name,
                                      IXMLDOMNode* parent, const VARIANT& value,
                                      IXMLDOMElement** out = nullptr);
};
