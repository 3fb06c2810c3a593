// The contract control through its interfaces (early bound), created by its
// ProgID from the registration in the prefix: paged printing in MM_TWIPS,
// export formats and contents, null [out] pointers, the tool bar event,
// persistence, scripted failures, data advise, and the log of calls with the
// thread each came on (also when called from another apartment).
#include "ContractTestSupport.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/Variant.h"

#include <oleauto.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcontractsimtest::Hr;

// A fresh control per test, seen through its interfaces; the script interface sets up what the
// others then answer. An ASSERT that fails in SetUp keeps the test body from running on null
// pointers.
class ContractControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.create_instance(kvcontractsimtest::kProgId)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_result)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_info)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_print)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_export)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_toolbar)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_persist)});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(m_data)});
    }

    // Reads the offered format codes. ASSERT needs a void function, so a wrong type is reported by
    // EXPECT and the if keeps parray from being read.
    std::vector<LONG> formats() {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(Hr{S_OK}, Hr{m_export->GetExportFormats(&v)});
        std::vector<LONG> out;
        EXPECT_EQ(VT_ARRAY | VT_I4, v.vt);
        if (v.vt == (VT_ARRAY | VT_I4)) {
            EXPECT_EQ(1u, SafeArrayGetDim(v.parray));
            // Its scope ends before VariantClear, which destroys the array it reads from.
            kvcom::SafeArrayData<LONG> data(v.parray);
            for (LONG code : data)
                out.push_back(code);
        }
        VariantClear(&v);
        return out;
    }

    // The names at indexes 0 to LogCount - 1 as one list, so a test can compare order and number
    // at once.
    std::vector<std::wstring> logNames() {
        LONG n = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{m_script->get_LogCount(&n)});
        std::vector<std::wstring> out;
        for (LONG i = 0; i < n; ++i) {
            kvcom::Bstr name;
            EXPECT_EQ(Hr{S_OK}, Hr{m_script->get_LogName(i, name.put())});
            out.push_back(name.str());
        }
        return out;
    }

    // Declared first and so destroyed last: the interface pointers below are released while COM is
    // still up.
    kvcontractsimtest::ComScope m_com;
    com_ptr<IContractScript> m_script;
    com_ptr<IDiagnosticResult> m_result;
    com_ptr<IDiagnosticInfo> m_info;
    com_ptr<IDiagnosticPrint> m_print;
    com_ptr<IDiagnosticExport> m_export;
    com_ptr<IVerticalToolbar> m_toolbar;
    com_ptr<IPersistStreamInit> m_persist;
    com_ptr<IDataObject> m_data;
};

// An enhanced metafile in MM_TWIPS, as the live views print (y grows upward).
struct TwipsDc {
    // No file name and no reference device: the metafile is kept in memory and measured by the
    // display.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    TwipsDc() {
        if (dc)
            SetMapMode(dc, MM_TWIPS);
    }
    ~TwipsDc() {
        // CloseEnhMetaFile ends the DC and returns a metafile handle that must be deleted in its
        // turn.
        if (dc)
            DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    }
    UINT handle() const { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(dc)); }
};

TEST_F(ContractControlTest, PrintPageInTwipsReportsMorePagesUpToTheLastScriptedPage) {
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_PageCount(3)});
    TwipsDc dc;
    ASSERT_NE(nullptr, dc.dc);
    // 1440 twips are an inch. Down is negative, so bottom is the smaller number: the area runs
    // from 1 to 10 inches below the origin and is 6 inches wide.
    const LONG left = 1440, top = -1440, right = 10080, bottom = -14400;
    ASSERT_EQ(Hr{S_OK}, Hr{m_print->BeginPrint()});
    // With three pages scripted, 1 and 2 report more (-1, a VARIANT_TRUE), 3 reports none, and the
    // pages just outside the range, 4 and 0, are refused.
    struct Case {
        LONG page;
        HRESULT hr;
        SHORT more;
    } cases[] = {
        {1, S_OK, -1}, {2, S_OK, -1}, {3, S_OK, 0}, {4, E_INVALIDARG, 0}, {0, E_INVALIDARG, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // 7 is no expected answer, so a method that leaves more alone is noticed. reached starts
        // at 0, above top, and would fail the first comparison in the same way.
        SHORT more = 7;
        LONG reached = 0;
        EXPECT_EQ(Hr{c.hr}, Hr{m_print->PrintPage(dc.handle(), c.page, 1, left, top, right, bottom,
                                                  &more, &reached)});
        EXPECT_EQ(c.more, more);
        if (SUCCEEDED(c.hr)) {
            EXPECT_LT(reached, top) << "drawn downward, below top in twips";
            EXPECT_GT(reached, bottom);
        } else {
            // A refused page has used no height, so the reached position is the top it was given.
            EXPECT_EQ(top, reached);
        }
    }
    ASSERT_EQ(Hr{S_OK}, Hr{m_print->EndPrint()});

    // One page by default: the host prints exactly one.
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_PageCount(1)});
    SHORT more = 7;
    LONG reached = 0;
    EXPECT_EQ(Hr{S_OK},
              Hr{m_print->PrintPage(dc.handle(), 1, 1, left, top, right, bottom, &more, &reached)});
    EXPECT_EQ(0, more);
    EXPECT_EQ(Hr{E_INVALIDARG},
              Hr{m_print->PrintPage(0, 1, 1, left, top, right, bottom, &more, &reached)})
        << "no device context";
}

TEST_F(ContractControlTest, ExportOffersWhatIsScriptedAndZeroForNothing) {
    // With nothing scripted the list holds a single 0; an empty array would not do.
    EXPECT_EQ(std::vector<LONG>{0}, formats());
    VARIANT v;
    VariantInit(&v);
    EXPECT_NE(Hr{S_OK}, Hr{m_export->Export(2, &v)}) << "nothing offered";
    EXPECT_EQ(VT_EMPTY, v.vt);

    kvcom::Bstr text(L"RPM\t850\r\n");
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->SetExportText(5, kvcom::Bstr(L"a,b").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->SetExportText(3, text.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->SetExportBitmap(3, 2, RGB(10, 20, 30))});
    // Ascending, though set as 5, 3 and then the bitmap, which takes format 1.
    EXPECT_EQ((std::vector<LONG>{1, 3, 5}), formats());

    ASSERT_EQ(Hr{S_OK}, Hr{m_export->BeginExport()});
    ASSERT_EQ(Hr{S_OK}, Hr{m_export->Export(3, &v)});
    ASSERT_EQ(VT_BSTR, v.vt);
    EXPECT_EQ(std::wstring(L"RPM\t850\r\n"), std::wstring(v.bstrVal, SysStringLen(v.bstrVal)));
    VariantClear(&v);
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{m_export->Export(2, &v)}) << "a format not offered fails";

    ASSERT_EQ(Hr{S_OK}, Hr{m_export->Export(1, &v)});
    ASSERT_EQ(VT_I4, v.vt);
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(v.lVal));
    ASSERT_NE(nullptr, dib);
    // Three pixels of 3 bytes are 9, padded to 12 a row, so two rows and the 40-byte header need
    // 64 bytes. The block may be larger, as GlobalSize can round up.
    ASSERT_GE(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + 2 * 12u);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(3, header->biWidth);
    EXPECT_EQ(2, header->biHeight);
    EXPECT_EQ(24, header->biBitCount);
    const BYTE* pixel = reinterpret_cast<const BYTE*>(header + 1);
    // Pixels are stored blue, green, red: RGB(10, 20, 30) reads 30, 20, 10.
    EXPECT_EQ((std::vector<BYTE>{30, 20, 10}), std::vector<BYTE>(pixel, pixel + 3));
    GlobalUnlock(dib);
    // The variant holds a plain number, so VariantClear would not free the block.
    GlobalFree(dib);
    ASSERT_EQ(Hr{S_OK}, Hr{m_export->EndExport()});

    ASSERT_EQ(Hr{S_OK}, Hr{m_script->ClearExports()});
    EXPECT_EQ(std::vector<LONG>{0}, formats());
}

TEST_F(ContractControlTest, EveryNullOutPointerIsRefused) {
    // Named calls in a table, so a wrong answer is reported by name and the rest still run.
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
        {"GetProgID", [&] { return m_result->GetProgID(nullptr); }},
        {"GetDescription", [&] { return m_result->GetDescription(nullptr); }},
        {"GetTimeStamp", [&] { return m_result->GetTimeStamp(nullptr); }},
        {"GetRecordType", [&] { return m_result->GetRecordType(nullptr); }},
        {"GetEquipmentID", [&] { return m_result->GetEquipmentID(nullptr); }},
        {"GetEquipmentMfg", [&] { return m_result->GetEquipmentMfg(nullptr); }},
        {"GetReserved", [&] { return m_result->GetReserved(nullptr); }},
        {"GetAuxiliaryInfo", [&] { return m_result->GetAuxiliaryInfo(nullptr); }},
        {"GedAdaze", [&] { return m_info->GedAdaze(nullptr); }},
        {"GetRecordDataType", [&] { return m_info->GetRecordDataType(nullptr); }},
        {"PrintPage more",
         [&] {
             LONG reached = 0;
             // The DC is 0 as well, which alone gives E_INVALIDARG; E_POINTER shows that the out
             // pointers are checked first.
             return m_print->PrintPage(0, 1, 1, 0, 0, 100, -100, nullptr, &reached);
         }},
        {"PrintPage bottom",
         [&] {
             SHORT more = 0;
             return m_print->PrintPage(0, 1, 1, 0, 0, 100, -100, &more, nullptr);
         }},
        {"GetExportFormats", [&] { return m_export->GetExportFormats(nullptr); }},
        {"Export", [&] { return m_export->Export(2, nullptr); }},
        {"GetState", [&] { return m_toolbar->GetState(nullptr); }},
        {"GetClassID", [&] { return m_persist->GetClassID(nullptr); }},
        {"DAdvise",
         [&] {
             FORMATETC f = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
             return m_data->DAdvise(&f, 0, nullptr, nullptr);
         }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(Hr{E_POINTER}, Hr{call()}) << name;

    // With a valid pointer the answer is E_NOTIMPL, so the null check comes before it even here.
    kvcom::Bstr reserved;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{m_result->GetReserved(reserved.put())});
}

// Counts OnVerticalToolbarStateChanged calls and keeps their arguments.
class ToolbarSink : public kvcom::ComObject<ToolbarSink, IDispatch> {
public:
    struct Call {
        DISPID id;
        UINT args;
        VARTYPE vt;
        LONG state;
    };
    std::vector<Call> calls;

    // The event interface is a dispinterface, so it has IDispatch's method table and the same
    // pointer can serve for it. Without this answer a connection point asking for that IID would
    // refuse the sink. The AddRef is the caller's reference.
    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (!IsEqualIID(iid, DIID_IVerticalToolbarEvents))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        // VT_EMPTY and -1 stay when no argument comes, so a missing one cannot pass for state 0.
        Call call{id, params ? params->cArgs : 0, VT_EMPTY, -1};
        if (call.args > 0) {
            call.vt = params->rgvarg[0].vt;
            call.state = params->rgvarg[0].lVal;
        }
        calls.push_back(call);
        return S_OK;
    }
};

TEST_F(ContractControlTest, TheUsersToolbarChangeFiresOneLongAndTheHostsMirrorNone) {
    com_ptr<ToolbarSink> sink;
    ASSERT_EQ(Hr{S_OK}, Hr{ToolbarSink::Create(sink)});
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK},
              Hr{kvcom::advise(m_script.get(), DIID_IVerticalToolbarEvents, sink.get(), &cookie)});

    ASSERT_EQ(Hr{S_OK}, Hr{m_script->UserSetsToolbar(1)});
    ASSERT_EQ(1u, sink->calls.size());
    EXPECT_EQ(1, sink->calls[0].id);
    EXPECT_EQ(1u, sink->calls[0].args);
    EXPECT_EQ(VT_I4, sink->calls[0].vt);
    EXPECT_EQ(1, sink->calls[0].state);

    // The host's own call must not come back to it as an event, so the count stays at 1.
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->SetState(0)});
    EXPECT_EQ(1u, sink->calls.size()) << "SetState fires nothing";
    LONG state = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->GetState(&state)});
    EXPECT_EQ(0, state);
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{m_toolbar->SetState(3)});
    EXPECT_EQ(Hr{S_OK}, Hr{kvcom::unadvise(m_script.get(), DIID_IVerticalToolbarEvents, &cookie)});
}

com_ptr<IStream> memoryStream() {
    com_ptr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    return stream;
}

// A stream has one position for reading and writing, so after Save it stands at the end and Load
// needs it back at 0.
void rewind(IStream* stream) {
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

TEST_F(ContractControlTest, PersistenceKeepsTheRecordAndADamagedStreamChangesNothing) {
    DATE when = 0;
    // The third field is the day of the week; the 5 after it is the day of the month and the time
    // is 14:07:09. Milliseconds are 0, as a DATE made by this call keeps whole seconds.
    SYSTEMTIME st = {2012, 3, 1, 5, 14, 7, 9, 0};
    SystemTimeToVariantTime(&st, &when);
    ASSERT_EQ(Hr{S_OK}, Hr{m_persist->InitNew()});
    // The baseline: without it the dirty answer after the setters would prove nothing.
    ASSERT_EQ(Hr{S_FALSE}, Hr{m_persist->IsDirty()});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_RecordType(kvcom::Bstr(L"Live Data").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_EquipmentID(kvcom::Bstr(L"Bench").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_EquipmentMfg(kvcom::Bstr(L"Shop").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_TimeStamp(when)});
    // 7 + 1 + 7 = 15 characters; without the length the view would end at the zero after "frame
    // 1".
    ASSERT_EQ(Hr{S_OK},
              Hr{m_script->put_Data(kvcom::Bstr(std::wstring_view(L"frame 1\0frame 2", 15)).get())})
        << "embedded zero kept";
    ASSERT_EQ(Hr{S_OK}, Hr{m_info->SedAdaze(kvcom::Bstr(L"Idle rough").get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_info->SetRecordDataType(4)});
    // Refused, so the 4 set before must survive; the copy's type is checked for it below.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{m_info->SetRecordDataType(10)});
    EXPECT_EQ(Hr{S_OK}, Hr{m_persist->IsDirty()});

    com_ptr<IStream> stream = memoryStream();
    ASSERT_EQ(Hr{S_OK}, Hr{m_persist->Save(stream.get(), TRUE)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{m_persist->IsDirty()});

    // A second control has none of these values, so what it answers after Load came from the
    // stream.
    com_ptr<IContractScript> copy;
    ASSERT_EQ(Hr{S_OK}, Hr{copy.create_instance(kvcontractsimtest::kProgId)});
    auto copyPersist = copy.query<IPersistStreamInit>();
    ASSERT_TRUE(copyPersist);
    rewind(stream.get());
    ASSERT_EQ(Hr{S_OK}, Hr{copyPersist->Load(stream.get())});
    auto copyResult = copy.query<IDiagnosticResult>();
    auto copyInfo = copy.query<IDiagnosticInfo>();
    kvcom::Bstr text;
    ASSERT_EQ(Hr{S_OK}, Hr{copyResult->GetRecordType(text.put())});
    EXPECT_EQ(L"Live Data", text.str());
    ASSERT_EQ(Hr{S_OK}, Hr{copyResult->GetEquipmentMfg(text.put())});
    EXPECT_EQ(L"Shop", text.str());
    ASSERT_EQ(Hr{S_OK}, Hr{copyResult->GetDescription(text.put())});
    EXPECT_EQ(L"Idle rough", text.str()) << "the description is the note";
    ASSERT_EQ(Hr{S_OK}, Hr{copyResult->GetProgID(text.put())});
    EXPECT_EQ(L"KelvarinTest.ContractControl", text.str());
    ASSERT_EQ(Hr{S_OK}, Hr{copy->get_Data(text.put())});
    EXPECT_EQ(std::wstring(L"frame 1\0frame 2", 15), text.str());
    DATE loadedWhen = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{copyResult->GetTimeStamp(&loadedWhen)});
    EXPECT_EQ(when, loadedWhen);
    LONG type = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{copyInfo->GetRecordDataType(&type)});
    EXPECT_EQ(4, type);

    // Half the stream: the load fails and the record stays as it was.
    STATSTG stat{};
    ASSERT_EQ(Hr{S_OK}, Hr{stream->Stat(&stat, STATFLAG_NONAME)});
    ULARGE_INTEGER half;
    half.QuadPart = stat.cbSize.QuadPart / 2;
    ASSERT_EQ(Hr{S_OK}, Hr{stream->SetSize(half)});
    rewind(stream.get());
    // Differs from the "Live Data" in the stream, so a load that set fields before it failed would
    // show.
    ASSERT_EQ(Hr{S_OK}, Hr{copy->put_RecordType(kvcom::Bstr(L"Kept").get())});
    EXPECT_NE(Hr{S_OK}, Hr{copyPersist->Load(stream.get())});
    ASSERT_EQ(Hr{S_OK}, Hr{copyResult->GetRecordType(text.put())});
    EXPECT_EQ(L"Kept", text.str());
}

TEST_F(ContractControlTest, ScriptedFailuresAnswerUntilCleared) {
    const struct {
        const wchar_t* name;
        std::function<HRESULT()> call;
    } cases[] = {
        {L"IDiagnosticExport::GetExportFormats",
         [&] {
             kvcom::Variant v;
             return m_export->GetExportFormats(v.put());
         }},
        {L"IDiagnosticPrint::BeginPrint", [&] { return m_print->BeginPrint(); }},
        {L"IDiagnosticInfo::SedAdaze", [&] { return m_info->SedAdaze(nullptr); }},
        {L"IPersistStreamInit::Save", [&] { return m_persist->Save(memoryStream().get(), TRUE); }},
        {L"IVerticalToolbar::SetState", [&] { return m_toolbar->SetState(1); }},
    };
    // The same call is made with the failure set and after it is lifted, so success the second
    // time shows that the error came from the script.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        ASSERT_EQ(Hr{S_OK}, Hr{m_script->FailCall(kvcom::Bstr(c.name).get(), E_ACCESSDENIED)});
        EXPECT_EQ(Hr{E_ACCESSDENIED}, Hr{c.call()});
        // A failure code of 0 lifts the failure again.
        ASSERT_EQ(Hr{S_OK}, Hr{m_script->FailCall(kvcom::Bstr(c.name).get(), 0)});
        EXPECT_EQ(Hr{S_OK}, Hr{c.call()});
    }
}

// Counts data changes; the other notifications have to be implemented but are ignored.
class AdviseSink : public kvcom::ComObject<AdviseSink, IAdviseSink> {
public:
    int changes = 0;
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
};

TEST_F(ContractControlTest, DataAdviseSinksHearOfChangesUntilUnadvised) {
    com_ptr<AdviseSink> sink;
    ASSERT_EQ(Hr{S_OK}, Hr{AdviseSink::Create(sink)});
    // Asks for notice without content: TYMED_NULL here and ADVF_NODATA below, so the sink has no
    // medium to look at.
    FORMATETC format = {0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD connection = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{m_data->DAdvise(&format, ADVF_NODATA, sink.get(), &connection)});
    EXPECT_NE(0u, connection);
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->RaiseDataChange()});
    EXPECT_EQ(1, sink->changes);
    ASSERT_EQ(Hr{S_OK}, Hr{m_data->DUnadvise(connection)});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->RaiseDataChange()});
    EXPECT_EQ(1, sink->changes);
}

TEST_F(ContractControlTest, TheLogNamesEachCallAndTheThreadItCameOn) {
    // Starts the list at this point, so the comparison below need not allow for calls made in
    // SetUp.
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->ClearLog()});
    LONG state = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->GetState(&state)});
    ASSERT_EQ(Hr{S_OK}, Hr{m_print->BeginPrint()});

    // From a second apartment the call comes through the marshaler, so it
    // still runs on the thread that created the control.
    com_ptr<IStream> marshaled;
    // An interface pointer may not be used directly in another apartment; the stream carries what
    // that thread needs to build a proxy.
    ASSERT_EQ(Hr{S_OK}, Hr{CoMarshalInterThreadInterfaceInStream(IID_IDiagnosticPrint,
                                                                 m_print.get(), marshaled.put())});
    HRESULT remote = E_FAIL;
    DWORD otherThread = 0;
    std::atomic<bool> done{false};
    std::thread other([&] {
        otherThread = GetCurrentThreadId();
        // Gives the new thread its own apartment. It outlives the proxy, which is released by hand
        // before the lambda ends.
        kvcontractsimtest::ComScope com;
        IDiagnosticPrint* proxy = nullptr;
        // release() gives up this reference, because the call itself releases the stream; com_ptr
        // would otherwise release it twice.
        remote = CoGetInterfaceAndReleaseStream(marshaled.release(), IID_IDiagnosticPrint,
                                                reinterpret_cast<void**>(&proxy));
        if (SUCCEEDED(remote)) {
            remote = proxy->EndPrint();
            proxy->Release();
        }
        // Set after the proxy is released, since that too may need the message loop below.
        done = true;
    });
    // Serve the cross-apartment call while the other thread waits on it.
    while (!done) {
        MSG msg;
        // The marshaled call arrives as a window message; without dispatching it EndPrint would
        // not return and done would stay false.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Wakes for a message or after 20 ms, so that done, which sends no message, is noticed
        // too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    other.join();
    ASSERT_EQ(Hr{S_OK}, Hr{remote});

    const std::vector<std::wstring> expected = {L"IVerticalToolbar::GetState",
                                                L"IDiagnosticPrint::BeginPrint",
                                                L"IDiagnosticPrint::EndPrint"};
    EXPECT_EQ(expected, logNames());
    LONG created = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->get_CreationThread(&created)});
    EXPECT_EQ(static_cast<LONG>(GetCurrentThreadId()), created);
    for (LONG i = 0; i < 3; ++i) {
        LONG thread = 0;
        ASSERT_EQ(Hr{S_OK}, Hr{m_script->get_LogThread(i, &thread)});
        EXPECT_EQ(created, thread) << i;
    }
    EXPECT_NE(static_cast<LONG>(otherThread), created);
    kvcom::Bstr name;
    // Three entries have the indexes 0 to 2, so 3 is the first one refused; it also shows that
    // reading the log added none.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{m_script->get_LogName(3, name.put())});
}

} // namespace
