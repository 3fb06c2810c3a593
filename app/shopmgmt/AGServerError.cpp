/*
 * Creates the partner's COM objects and turns their failures into message boxes. The HRESULT from
 * CreateAGServerObject is what ReportAGServerError expects; MessageOf picks a fixed text for known
 * codes, and other codes go into a general format.
 */
#include "AGServerError.h"

#include "areas/shopmgmt_ids.h"
#include "kvcom/ComPtr.h"
#include "kvcom/TextConversion.h"
#include "shell/KelvarinSettings.h"

#include <ole2.h>

namespace {

UINT MessageOf(HRESULT hr) {
    // Compared apart from the table because this code comes from COM itself and AGServerFailure
    // cannot build it.
    if (hr == REGDB_E_CLASSNOTREG)
        return IDS_AG_CLASS_NOT_REGISTERED;
    static const struct {
        LedgerPlusError code;
        UINT message;
    } codes[] = {{LedgerNotInitialized, IDS_AG_NOT_INITIALIZED},
                 {LedgerInitializationFailed, IDS_AG_INITIALIZATION_FAILED},
                 {LedgerOutOfMemory, IDS_AG_OUT_OF_MEMORY},
                 {LedgerDatabaseConnection, IDS_AG_DATABASE_CONNECTION},
                 {LedgerInvalidParameters, IDS_AG_INVALID_PARAMETERS}};
    for (const auto& c : codes)
        if (hr == AGServerFailure(c.code))
            return c.message;
    // Zero stands for no text of its own and sends ReportAGServerError to the general format.
    return 0;
}

void Show(const CString& text) {
    GetAppSettings()->ShowMessage(text, MB_OK);
}

} // namespace

HRESULT CreateAGServerObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    kvcom::com_ptr<IUnknown> unknown;
    HRESULT hr =
        ::CoCreateInstance(clsid, nullptr, kAGServerContext, IID_IUnknown, unknown.put_void());
    if (FAILED(hr))
        return hr;
    if (!unknown)
        return E_POINTER;
    hr = ::OleRun(unknown.get());
    if (FAILED(hr))
        return hr;
    hr = unknown.query_to(iid, out);
    // A missing interface counts as success, so a caller must test *out as well as the result.
    return hr == E_NOINTERFACE ? S_OK : hr;
}

void ReportAGServerError(HRESULT hr) {
    CString text;
    if (UINT message = MessageOf(hr)) {
        text.LoadString(message);
    } else {
        CString format;
        format.LoadString(IDS_AG_COM_EXCEPTION);
        text.Format(format, static_cast<unsigned long>(hr));
    }
    Show(text);
}

void ReportAGUncaughtException() {
    CString text;
    text.LoadString(IDS_AG_UNCAUGHT_EXCEPTION);
    Show(text);
}

CString AGText(const kvcom::unique_bstr& text) {
    return CString(kvcom::toAnsi(std::wstring_view(text.c_str(), text.length())).c_str());
}
