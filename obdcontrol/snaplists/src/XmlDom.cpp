#include "XmlDom.h"

#include "kvcom/Bstr.h"
#include "kvcom/Result.h"
#include "kvcom/Variant.h"

namespace obdcontrol {

HRESULT CreateXmlDocument(kvcom::com_ptr<IXMLDOMDocument>& document) {
    RETURN_IF_FAILED(document.create_instance(L"Microsoft.XMLDOM"));
    RETURN_IF_FAILED(document->put_async(VARIANT_FALSE));
    RETURN_IF_FAILED(document->put_resolveExternals(VARIANT_FALSE));
    RETURN_IF_FAILED(document->put_validateOnParse(VARIANT_FALSE));
    // Not every parser knows the property; where it does, a document type
    // declaration fails the load.
    kvcom::com_ptr<IXMLDOMDocument2> document2;
    if (SUCCEEDED(document.query(document2)) && document2) {
        kvcom::unique_bstr name(L"ProhibitDTD");
        kvcom::unique_variant on = kvcom::unique_variant::from_bool(VARIANT_TRUE);
        document2->setProperty(name.get(), *on.get());
    }
    return S_OK;
}

} // namespace obdcontrol
