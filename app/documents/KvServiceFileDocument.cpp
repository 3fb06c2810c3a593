/*
 * Adds the service record to the event file's opening and saving. Opening lets the base class load
 * the file first, then reads the record from the same storage; saving passes it to the shared
 * writer along with the document type. Derived classes step in through the virtual hooks.
 */
#include "KvServiceFileDocument.h"

#include "EvnXmlReader.h"
#include "dialogs/ShopSystemsSource.h"

CKvServiceFileDocument::CKvServiceFileDocument() {
    // Nothing is known of the vehicle until a partner fills it in.
    for (int* id :
         {&m_serviceInfo.YearId, &m_serviceInfo.MakeId, &m_serviceInfo.ModelId,
          &m_serviceInfo.GenericModelId, &m_serviceInfo.BodyStyleId, &m_serviceInfo.EngineId})
        *id = -1;
}

BOOL CKvServiceFileDocument::OnOpenDocument(LPCTSTR path) {
    if (!CKvFileDocument::OnOpenDocument(path))
        return FALSE;
    // A file without "ServiceInfo" opens as well, with nothing known.
    kvcom::com_ptr<IStream> stream;
    if (GetStorage().OpenFileStream(evnfile::kServiceInfo, stream.put())) {
        CEvnXmlReader reader;
        // Parsing fills a copy, so a failed read leaves the existing record whole.
        // OnServiceInfoLoaded runs even then, but not when the stream is absent.
        CServiceInfo info = m_serviceInfo;
        if (SUCCEEDED(reader.LoadServiceInfoXml(stream.get(), info)))
            m_serviceInfo = info;
        stream.reset();
        OnServiceInfoLoaded();
    }
    return TRUE;
}

BOOL CKvServiceFileDocument::IsIntegrationActive() const {
    // The first system listed is Ashgrove's.
    auto* app = dynamic_cast<const IShopSystemsSource*>(AfxGetApp());
    return app && app->GetShopMgtSystems()[0].selected;
}

BOOL CKvServiceFileDocument::OnSaveDocument(LPCTSTR path) {
    if (RefuseReadOnlyTarget(path))
        return FALSE;
    CollectLayout();
    if (IsIntegrationActive())
        if (CServiceInfoSource* page = GetServiceInfoPage()) {
            // An empty page text keeps the history already in the record.
            CString history = page->GetServiceHistoryText();
            if (!history.IsEmpty())
                m_serviceInfo.ServiceHistory = history;
        }
    return WriteEventFile(path, GetStoredDocumentType(), &m_serviceInfo);
}
