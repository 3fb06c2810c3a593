// The contract control under the program's own record controls' ProgIDs
// (image viewer, note control) and as the live-data control's double under
// a class id of its own, and the modes a saved record
// carries to the control that loads it: a failing call with its error text,
// a call that blocks until a named event is set, a call that ends its
// thread, and the call log file.
#include "ContractTestSupport.h"
#include "kvcom/Bstr.h"

#include <oleauto.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcontractsimtest::Hr;

kvcom::Bstr B(const std::wstring& text) {
    return kvcom::Bstr(std::wstring_view(text));
}

std::wstring ProgIdOf(IUnknown* control) {
    com_ptr<IDiagnosticResult> result;
    EXPECT_EQ(S_OK, control->QueryInterface(IID_IDiagnosticResult, result.put_void()));
    kvcom::unique_bstr text;
    EXPECT_EQ(S_OK, result->GetProgID(text.put()));
    return text.get() ? text.get() : L"";
}

struct DoubleCase {
    const wchar_t* progId;
    const wchar_t* headerProgId; // the control its records name
    const CLSID* clsid;
    const IID* deviceInterface;
    const IID* events;
};

class ContractDouble : public ::testing::TestWithParam<DoubleCase> {
protected:
    kvcontractsimtest::ComScope m_com;
    kvcontractsimtest::ViewerDoubleScope m_viewer;
};

TEST_P(ContractDouble, AnswersUnderTheRecordControlsProgIdAndClassId) {
    const DoubleCase& c = GetParam();
    CLSID clsid{};
    ASSERT_EQ(Hr{S_OK}, Hr{CLSIDFromProgID(c.progId, &clsid)});
    EXPECT_TRUE(IsEqualCLSID(clsid, *c.clsid));
    com_ptr<IUnknown> control;
    ASSERT_EQ(Hr{S_OK}, Hr{control.create_instance(c.progId)});
    EXPECT_EQ(ProgIdOf(control.get()), c.headerProgId);
    com_ptr<IUnknown> device;
    EXPECT_EQ(Hr{S_OK}, Hr{control->QueryInterface(*c.deviceInterface, device.put_void())});
    com_ptr<IPersistStreamInit> persist;
    EXPECT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IPersistStreamInit, persist.put_void())});
    com_ptr<IConnectionPointContainer> points;
    ASSERT_EQ(Hr{S_OK},
              Hr{control->QueryInterface(IID_IConnectionPointContainer, points.put_void())});
    com_ptr<IConnectionPoint> point;
    EXPECT_EQ(Hr{S_OK}, Hr{points->FindConnectionPoint(*c.events, point.put())});
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ContractDouble,
    ::testing::Values(DoubleCase{L"KelvarinTest.LinkControllerDouble",
                                 L"KvLinkController.KelvarinLinkController",
                                 &CLSID_LinkControllerDouble, &IID_IKelvarinLinkController2,
                                 &DIID__IKelvarinLinkControllerEvents},
                      DoubleCase{L"KvImageViewer.ImageViewerCtrl", L"KvImageViewer.ImageViewerCtrl",
                                 &CLSID_ImageViewerCtrl, &IID_IImageViewerCtrl,
                                 &DIID__IImageViewerCtrlEvents},
                      DoubleCase{L"Darnovel.NotepaneCtrl", L"Darnovel.NotepaneCtrl",
                                 &CLSID_NotepaneCtrl, &IID_INotepaneCtrl, &DIID__INotepaneEvents}));

TEST(ContractViewers, TheNoteAndImageMembersStoreWhatTheyAreGiven) {
    kvcontractsimtest::ComScope com;
    com_ptr<INotepaneCtrl> note;
    ASSERT_EQ(Hr{S_OK}, Hr{note.create_instance(L"Darnovel.NotepaneCtrl")});
    EXPECT_EQ(Hr{S_OK}, Hr{note->put_Notes(B(L"brakes squeal").get())});
    kvcom::unique_bstr text;
    EXPECT_EQ(Hr{S_OK}, Hr{note->get_Notes(text.put())});
    EXPECT_STREQ(text.get(), L"brakes squeal");
    EXPECT_EQ(Hr{S_OK}, Hr{note->put_ReadOnly(1)});
    LONG readOnly = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{note->get_ReadOnly(&readOnly)});
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(Hr{S_OK}, Hr{note->Clear()});
    EXPECT_EQ(Hr{S_OK}, Hr{note->get_Notes(text.put())});
    EXPECT_EQ(SysStringLen(text.get()), 0u);
    EXPECT_EQ(Hr{E_POINTER}, Hr{note->get_Technician(nullptr)});

    kvcontractsimtest::ViewerDoubleScope viewerDouble;
    ASSERT_TRUE(viewerDouble.registered());
    com_ptr<IImageViewerCtrl2> viewer;
    ASSERT_EQ(Hr{S_OK}, Hr{viewer.create_instance(L"KvImageViewer.ImageViewerCtrl")});
    EXPECT_EQ(Hr{E_FAIL}, Hr{viewer->LoadImageFile(B(L"C:\\no\\such\\picture.bmp").get())});
    EXPECT_EQ(Hr{S_OK}, Hr{viewer->put_Mode(DNV_IMAGE_VIEWER_MODE_CAMERA)});
    DNV_IMAGE_VIEWER_MODE mode = DNV_IMAGE_VIEWER_MODE_NORMAL;
    EXPECT_EQ(Hr{S_OK}, Hr{viewer->get_Mode(&mode)});
    EXPECT_EQ(mode, DNV_IMAGE_VIEWER_MODE_CAMERA);
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{viewer->put_Mode(static_cast<DNV_IMAGE_VIEWER_MODE>(7))});
    float zoom = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{viewer->put_ZoomFactor(20.0f)}); // out of range: kept
    EXPECT_EQ(Hr{S_OK}, Hr{viewer->get_ZoomFactor(&zoom)});
    EXPECT_EQ(zoom, 1.0f);
}

// A record saved by a scripted control, loaded by a fresh one.
class ContractModes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.create_instance(kvcontractsimtest::kProgId)});
        ASSERT_EQ(Hr{S_OK}, Hr{CreateStreamOnHGlobal(nullptr, TRUE, m_stream.put())});
    }
    void Save() {
        com_ptr<IPersistStreamInit> persist;
        ASSERT_EQ(Hr{S_OK}, Hr{m_script.query(persist)});
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(m_stream.get(), TRUE)});
        LARGE_INTEGER zero{};
        m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    // Loads the record on a thread of its own and calls fn there; the
    // thread's end is awaited up to the wait.
    template <class F> struct Work {
        IStream* stream;
        F fn;
        static DWORD WINAPI Entry(void* p) {
            std::unique_ptr<Work> w(static_cast<Work*>(p));
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            {
                com_ptr<IPersistStreamInit> loaded;
                if (SUCCEEDED(loaded.create_instance(kvcontractsimtest::kProgId)) &&
                    SUCCEEDED(loaded->Load(w->stream)))
                    w->fn(loaded.get());
            }
            w->stream->Release();
            CoUninitialize();
            return 0;
        }
    };
    // Loads the record on a thread of its own and calls fn there; the
    // thread's end is awaited up to the wait.
    template <class F> bool OnThread(F fn, DWORD wait, HANDLE* handle = nullptr) {
        m_stream->AddRef();
        auto work = std::make_unique<Work<F>>(Work<F>{m_stream.get(), fn});
        HANDLE thread = CreateThread(nullptr, 0, &Work<F>::Entry, work.get(), 0, nullptr);
        if (!thread) {
            m_stream->Release();
            return false;
        }
        (void)work.release(); // the thread owns it now
        const bool ended = WaitForSingleObject(thread, wait) == WAIT_OBJECT_0;
        if (handle)
            *handle = thread;
        else
            CloseHandle(thread);
        return ended;
    }

    kvcontractsimtest::ComScope m_com;
    com_ptr<IContractScript> m_script;
    com_ptr<IStream> m_stream;
};

TEST_F(ContractModes, ASavedLoadFailureActsWithItsErrorText) {
    ASSERT_EQ(Hr{S_OK},
              Hr{m_script->FailSavedCall(B(L"IPersistStreamInit::Load").get(), E_ACCESSDENIED,
                                         B(L"Damaged on purpose").get())});
    Save();
    com_ptr<IPersistStreamInit> loaded;
    ASSERT_EQ(Hr{S_OK}, Hr{loaded.create_instance(kvcontractsimtest::kProgId)});
    EXPECT_EQ(Hr{E_ACCESSDENIED}, Hr{loaded->Load(m_stream.get())});
    com_ptr<IErrorInfo> error;
    ASSERT_EQ(Hr{S_OK}, Hr{GetErrorInfo(0, error.put())});
    kvcom::unique_bstr text;
    error->GetDescription(text.put());
    EXPECT_STREQ(text.get(), L"Damaged on purpose");
}

TEST_F(ContractModes, AnEmptyScriptKeepsTheFirstRecordVersion) {
    Save();
    DWORD version = 0;
    ULONG read = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{m_stream->Read(&version, sizeof version, &read)});
    EXPECT_EQ(version, 1u);
}

TEST_F(ContractModes, AHungCallBlocksUntilItsEventIsSet) {
    const std::wstring name =
        L"KvContractModesTest.Release." + std::to_wstring(GetCurrentProcessId());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(release, nullptr);
    ASSERT_EQ(Hr{S_OK},
              Hr{m_script->HangCall(B(L"IDiagnosticExport::BeginExport").get(), B(name).get())});
    Save();
    HANDLE thread = nullptr;
    EXPECT_FALSE(OnThread(
        [](IPersistStreamInit* c) {
            com_ptr<IDiagnosticExport> e;
            if (SUCCEEDED(c->QueryInterface(IID_IDiagnosticExport, e.put_void())))
                e->BeginExport();
        },
        300, &thread));
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(release);
}

TEST_F(ContractModes, ACallCanEndItsThreadAndEveryCallIsLoggedToTheFile) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring log = std::wstring(folder) + L"kvcontractmodes_" +
                             std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(log.c_str());
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->put_LogFile(B(log).get())});
    ASSERT_EQ(Hr{S_OK}, Hr{m_script->EndThreadIn(B(L"IDiagnosticPrint::EndPrint").get())});
    Save();
    static DWORD worker = 0;
    EXPECT_TRUE(OnThread(
        [](IPersistStreamInit* c) {
            worker = GetCurrentThreadId();
            com_ptr<IDiagnosticPrint> p;
            if (SUCCEEDED(c->QueryInterface(IID_IDiagnosticPrint, p.put_void()))) {
                p->BeginPrint();
                p->EndPrint();
                worker = 0; // not reached: the thread ended inside EndPrint
            }
        },
        60000));
    EXPECT_NE(worker, 0u);
    std::ifstream file(std::string(log.begin(), log.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line.substr(0, line.find('\t')));
    // The saving control's own call, then the loading one's on its thread.
    const std::vector<std::string> expected{"IPersistStreamInit::Save", "IPersistStreamInit::Load",
                                            "IDiagnosticPrint::BeginPrint",
                                            "IDiagnosticPrint::EndPrint"};
    EXPECT_EQ(lines, expected);
    file.close();
    DeleteFileW(log.c_str());
}

} // namespace
