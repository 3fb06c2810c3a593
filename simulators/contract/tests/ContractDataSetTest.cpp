// The live-data double's data-set recorder: the refusals a host must respect,
// the trace of a filling with its arguments, and the trace kept as the
// record's data across a save and a load.
#include "ContractTestSupport.h"

#include "KvLinkController.h"
#include "kvcom/Bstr.h"

#include <string>

using namespace kvcontractsimtest;

namespace {

std::wstring Text(BSTR value) {
    return value ? std::wstring(value, SysStringLen(value)) : std::wstring();
}

TEST(ContractDataSet, RecordsAFillingAndKeepsItAsTheRecordsData) {
    ComScope com;
    ASSERT_HRESULT_SUCCEEDED(com.status());
    kvcom::com_ptr<IDataSet> set;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_LinkControllerDouble, nullptr,
                                              CLSCTX_INPROC_SERVER, IID_IDataSet, set.put_void()));
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_HRESULT_SUCCEEDED(set->QueryInterface(IID_IDiagnosticInfo, info.put_void()));
    // No data record before the record data type is set.
    EXPECT_EQ(Hr{set->Initialize()}, Hr{static_cast<HRESULT>(0x8004040D)});
    ASSERT_HRESULT_SUCCEEDED(info->SetRecordDataType(0));
    ASSERT_HRESULT_SUCCEEDED(set->Initialize());
    ASSERT_HRESULT_SUCCEEDED(set->put_TriggerSampleIndex(3));
    kvcom::unique_bstr label(L"Speed"), yes(L"Yes"), no(L"No"), units(L"km/h");
    ASSERT_HRESULT_SUCCEEDED(set->AddParameterInfo(FORMAT_TYPE_DECIMAL, PARAM_TYPE_NUMERIC, 4, 0.0f,
                                                   2.5f, label.get(), yes.get(), no.get()));
    ULONG first = 9, second = 9;
    ASSERT_HRESULT_SUCCEEDED(set->AddSnapshotSample(0, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &first));
    ASSERT_HRESULT_SUCCEEDED(
        set->AddSnapshotSample(200, nullptr, VARIANT_FALSE, 0, 0, 0, 0, &second));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    ASSERT_HRESULT_SUCCEEDED(set->AddSampleValue(1, 1, 12.5f, units.get()));
    EXPECT_HRESULT_FAILED(set->AddSampleValue(2, 1, 1.0f, nullptr)) << "no such sample";
    ULONG maximum = 0;
    ASSERT_HRESULT_SUCCEEDED(set->GetMaxNoOfViewParameters(E_VIEW_TYPE_CUSTOM_DATA, &maximum));
    EXPECT_EQ(maximum, 6u);
    ASSERT_HRESULT_SUCCEEDED(set->GetMaxNoOfCustomViewParameters(E_VIEW_TYPE_SPLIT_LINE, &maximum));
    EXPECT_EQ(maximum, 2u);
    ASSERT_HRESULT_SUCCEEDED(set->GetMaxNoOfCustomViewParameters(E_VIEW_TYPE_MULTI_LINE, &maximum));
    EXPECT_EQ(maximum, 0u);
    ASSERT_HRESULT_SUCCEEDED(set->Complete());

    const std::wstring expected =
        L"IDataSet::Initialize\n"
        L"IDataSet::put_TriggerSampleIndex 3\n"
        L"IDataSet::AddParameterInfo 0 2 4 0 2.5 \"Speed\" \"Yes\" \"No\"\n"
        L"IDataSet::AddSnapshotSample 0 \"\" 0 0 0 0 0\n"
        L"IDataSet::AddSnapshotSample 200 \"\" 0 0 0 0 0\n"
        L"IDataSet::AddSampleValue 1 1 12.5 \"km/h\"\n"
        L"IDataSet::AddSampleValue 2 1 1 \"\"\n"
        L"IDataSet::GetMaxNoOfViewParameters 8\n"
        L"IDataSet::GetMaxNoOfCustomViewParameters 6\n"
        L"IDataSet::GetMaxNoOfCustomViewParameters 7\n"
        L"IDataSet::Complete\n";
    kvcom::com_ptr<IContractScript> script;
    ASSERT_HRESULT_SUCCEEDED(set->QueryInterface(IID_IContractScript, script.put_void()));
    kvcom::unique_bstr data;
    ASSERT_HRESULT_SUCCEEDED(script->get_Data(data.put()));
    EXPECT_EQ(Text(data.get()), expected);

    // The record's data survives a save into a fresh double.
    kvcom::com_ptr<IStream> stream;
    ASSERT_HRESULT_SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_HRESULT_SUCCEEDED(set->QueryInterface(IID_IPersistStreamInit, persist.put_void()));
    ASSERT_HRESULT_SUCCEEDED(persist->Save(stream.get(), TRUE));
    LARGE_INTEGER start{};
    ASSERT_HRESULT_SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr));
    kvcom::com_ptr<IPersistStreamInit> loaded;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_LinkControllerDouble, nullptr,
                                              CLSCTX_INPROC_SERVER, IID_IPersistStreamInit,
                                              loaded.put_void()));
    ASSERT_HRESULT_SUCCEEDED(loaded->Load(stream.get()));
    kvcom::com_ptr<IContractScript> loadedScript;
    ASSERT_HRESULT_SUCCEEDED(loaded->QueryInterface(IID_IContractScript, loadedScript.put_void()));
    kvcom::unique_bstr loadedData;
    ASSERT_HRESULT_SUCCEEDED(loadedScript->get_Data(loadedData.put()));
    EXPECT_EQ(Text(loadedData.get()), expected);
}

} // namespace
