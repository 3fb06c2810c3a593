/*
 * Writes and reads event record streams through a live COM control, so tests get the bytes the
 * control itself produces. Both entry points create a fresh control from the header's ProgID and
 * ask it for the further interfaces they need. Saving fills the control and then streams it out;
 * loading does the reverse and checks the record type. No state is kept between calls, and errors
 * become test failures.
 */
#include "EventFileControl.h"

#include "ContractSim.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

namespace evntest {
namespace {

kvcom::Bstr Text(const CString& text) {
    // The view ends at the first null character, and the wide string behind it lives only until
    // this statement ends.
    return kvcom::Bstr(std::wstring_view(KvWideFromText(text).GetString()));
}

kvcom::com_ptr<IContractScript> Control(const CRecordItemInfo& header) {
    kvcom::com_ptr<IContractScript> control;
    // A failure is recorded here and an empty pointer returned, which both callers test before
    // going on.
    const HRESULT hr = control.create_instance(KvWideFromText(header.ProgID).GetString());
    EXPECT_EQ(S_OK, hr) << std::hex << hr;
    return control;
}

} // namespace

bool SaveRecordThroughControl(IStream* stream, const CRecordItemInfo& header,
                              const std::wstring& data) {
    kvcom::com_ptr<IContractScript> control = Control(header);
    if (!control)
        return false;
    auto persist = control.query<IPersistStreamInit>();
    auto info = control.query<IDiagnosticInfo>();
    if (!persist || !info) {
        ADD_FAILURE() << "the control lacks IPersistStreamInit or IDiagnosticInfo";
        return false;
    }
    // IPersistStreamInit wants InitNew or Load before other use. From here the first failing step
    // skips all later ones, and the single check at the end reports its code.
    HRESULT hr = persist->InitNew();
    if (SUCCEEDED(hr))
        hr = control->put_RecordType(Text(header.RecordType).get());
    if (SUCCEEDED(hr))
        hr = control->put_EquipmentID(Text(header.EquipmentID).get());
    if (SUCCEEDED(hr))
        hr = control->put_EquipmentMfg(Text(header.EquipmentMfg).get());
    if (SUCCEEDED(hr))
        hr = control->put_TimeStamp(header.Timestamp.m_dt);
    if (SUCCEEDED(hr))
        hr = control->put_Data(kvcom::Bstr(std::wstring_view(data)).get());
    if (SUCCEEDED(hr))
        hr = info->SedAdaze(Text(header.Description).get());
    // A negative type counts as not set and is not passed on; 0 is passed.
    if (SUCCEEDED(hr) && header.RecordDataType >= 0)
        hr = info->SetRecordDataType(header.RecordDataType);
    // IsDirty answers S_OK for changed and S_FALSE for unchanged, both success codes, so SUCCEEDED
    // could not tell them apart.
    if (SUCCEEDED(hr))
        hr = persist->IsDirty() == S_OK ? S_OK : E_UNEXPECTED;
    // TRUE asks the control to clear its dirty flag, which the next step verifies.
    if (SUCCEEDED(hr))
        hr = persist->Save(stream, TRUE);
    if (SUCCEEDED(hr))
        hr = persist->IsDirty() == S_FALSE ? S_OK : E_UNEXPECTED;
    EXPECT_EQ(S_OK, hr) << std::hex << hr;
    return SUCCEEDED(hr);
}

std::wstring LoadRecordThroughControl(IStream* stream, const CRecordItemInfo& header) {
    kvcom::com_ptr<IContractScript> control = Control(header);
    if (!control)
        return L"";
    auto persist = control.query<IPersistStreamInit>();
    auto result = control.query<IDiagnosticResult>();
    if (!persist || !result) {
        ADD_FAILURE() << "the control lacks IPersistStreamInit or IDiagnosticResult";
        return L"";
    }
    // Load reads from the stream's current position, so the caller must have it at the start of
    // the record.
    HRESULT hr = persist->Load(stream);
    EXPECT_EQ(S_OK, hr) << std::hex << hr;
    kvcom::Bstr text;
    EXPECT_EQ(S_OK, result->GetRecordType(text.put()));
    EXPECT_EQ(std::wstring(KvWideFromText(header.RecordType).GetString()), text.str());
    kvcom::Bstr data;
    EXPECT_EQ(S_OK, control->get_Data(data.put()));
    return data.str();
}

} // namespace evntest
