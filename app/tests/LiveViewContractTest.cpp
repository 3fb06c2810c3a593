// A live view's print, preview, export, copy and tool bar state through the
// host/control contract, in the real main frame with the scriptable contract
// control in a device view: the pages a metafile printer receives, the
// clipboard's formats, the exported files and the messages the user sees.
#include "ClipboardWait.h"
#include "EmfReader.h"
#include "FrameTestHarness.h"
#include "TestGenericOBDView.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KVWPreviewView.h"
#include "shell/KelvarinSettings.h"
#include "pages/RecordExport.h"

#include "kvcom/ComPtr.h"
#include "kvui/CMetaFilePrinterDC.h"
#include "kvui/CPreviewView.h"

#include "ContractSim.h"
#include "DiagnosticContract.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using F = CMainFrame;
using kvcom::com_ptr;

// Widens each char on its own without decoding a code page, so it is right for ASCII only, which
// is what the call names and export texts here are.
std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// Frees its string at the end of its scope. A temporary such as Bstr("Emissions") in a call lives
// until the whole expression is done, so the string outlasts the call that reads it.
class Bstr {
public:
    explicit Bstr(const std::string& s) : m_b(::SysAllocString(Wide(s).c_str())) {}
    ~Bstr() { ::SysFreeString(m_b); }
    operator BSTR() const { return m_b; }

private:
    BSTR m_b;
};

std::string TempPath(const char* name) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    // GetTempPathA ends the folder with a backslash, so the name is added directly. "export.csv"
    // becomes "kvliveview-export.csv" in that folder.
    return std::string(folder) + "kvliveview-" + name;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps "\r\n" as two bytes, so a comparison sees exactly what the export wrote. A
    // missing file also reads as "", so a test for an empty file needs FileExists as well.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool FileExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The clipboard's text in a format, or "<none>".
std::string ClipboardText(UINT format) {
    std::string text = "<none>";
    if (!kvtest::OpenClipboardWithin(nullptr))
        return "<closed>";
    // The handle stays the clipboard's own: it is locked and read but not freed, and the text is
    // copied into the string before the unlock.
    if (HANDLE data = ::GetClipboardData(format)) {
        if (auto* chars = static_cast<const char*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Gives -1 when the clipboard cannot be opened, so that a failure is not taken for an empty
// clipboard, which gives 0.
int ClipboardFormatCount() {
    if (!kvtest::OpenClipboardWithin(nullptr))
        return -1;
    const int count = ::CountClipboardFormats();
    ::CloseClipboard();
    return count;
}

void FillClipboard(const char* text) {
    ASSERT_TRUE(kvtest::OpenClipboardWithin(nullptr));
    ::EmptyClipboard();
    const size_t size = strlen(text) + 1;
    // SetClipboardData needs a movable block and takes it over on success, so it is not freed
    // here. The size counts the terminator: "left over" takes 10 bytes.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(::GlobalLock(block), text, size);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
}

// Each test starts with the main frame and the gas device's view open, a new contract control in
// that view. The test sets the control up through script, drives the view by commands, then reads
// the control's log, the clipboard, files or messages.
class LiveViewContract : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
        view = Open(ID_TOOLS_GAS, F::Gas, control, script);
        ASSERT_NE(view, nullptr);
        // Messages shown while the frame and view were opening are dropped, so a test can count
        // only those that its own steps cause.
        TestApp().shown.clear();
    }
    // Takes the control out of every open device view, including views a test opened itself,
    // before the frame is destroyed. A device whose view was not opened has no frame and is passed
    // over.
    void TearDown() override {
        for (int d = 0; d < F::DeviceCount; ++d)
            if (CLiveViewChildFrame* f = frame->GetDeviceFrame(static_cast<F::Device>(d)))
                if (CLiveView* v = f->GetLiveView())
                    SetViewControl(v, nullptr);
        harness.Destroy();
    }
    // Opens a device's view with a new contract control in it.
    CLiveView* Open(UINT command, F::Device device, com_ptr<IUnknown>& made,
                    com_ptr<IContractScript>& scripted) {
        // made and scripted end up as two interfaces of one object: the first goes into the view,
        // the second steers it. The control is created before the view's command is sent, so if
        // creation fails no view is opened.
        CLSID clsid{};
        if (FAILED(::CLSIDFromProgID(L"KelvarinTest.ContractControl", &clsid)) ||
            FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(made.put()))) ||
            FAILED(made->QueryInterface(IID_IContractScript,
                                        reinterpret_cast<void**>(scripted.put()))))
            return nullptr;
        frame->SendMessage(WM_COMMAND, command);
        PumpMessages();
        CLiveViewChildFrame* f = frame->GetDeviceFrame(device);
        CLiveView* v = f ? f->GetLiveView() : nullptr;
        if (v)
            SetViewControl(v, made.get());
        // The print commands are offered only while the view is marked print ready, so the mark is
        // set here for all tests.
        SetViewPrintReady(v, TRUE);
        return v;
    }
    // Searches the log of the first control only, the one made in SetUp. Calls to controls that a
    // test opens later are not found here.
    bool Logged(const char* name) {
        long count = 0;
        script->get_LogCount(&count);
        for (long i = 0; i < count; ++i) {
            // The caller owns each name it gets back, so the name is compared first and freed
            // before either way out of the loop.
            BSTR logged = nullptr;
            script->get_LogName(i, &logged);
            const bool same = logged && std::wstring(logged) == Wide(name);
            ::SysFreeString(logged);
            if (same)
                return true;
        }
        return false;
    }
    static bool Shown(const std::string& part) {
        for (const std::string& text : TestApp().shown)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Prints to a metafile printer; each page's texts.
    std::vector<kvtest::EmfRecords> Print(CMetaFilePrinterDC& printer) {
        // The print target is set for this one command. SendMessage returns after the command's
        // handler has run, so the pages can be read at once, and the pointer is cleared because
        // the printer is a local of the calling test.
        view->m_pPrintTarget = &printer;
        view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        view->m_pPrintTarget = nullptr;
        std::vector<kvtest::EmfRecords> pages;
        for (HENHMETAFILE page : printer.Pages())
            pages.push_back(kvtest::ReadEmf(page));
        return pages;
    }

    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    CLiveView* view = nullptr;
    com_ptr<IUnknown> control;
    com_ptr<IContractScript> script;
};

// Counts text records that contain the part, not its occurrences. "Page 1" is also found in "Page
// 1 of 3 Emissions", so a page with that text and a footer counts 2.
size_t CountText(const kvtest::EmfRecords& page, const std::string& part) {
    size_t n = 0;
    for (const auto& t : page.texts)
        if (t.text.find(part) != std::string::npos)
            ++n;
    return n;
}

TEST_F(LiveViewContract, EveryPageOfTheControlPrintsInsideThePageWithHeaderFooterAndCaption) {
    ASSERT_HRESULT_SUCCEEDED(script->put_PageCount(3));
    ASSERT_HRESULT_SUCCEEDED(script->put_RecordType(Bstr("Emissions")));
    CMetaFilePrinterDC printer;
    auto pages = Print(printer);
    ASSERT_EQ(pages.size(), 3u);
    // Page limits in twips, 1440 to the inch, with a margin of 720, half an inch. A page 5100
    // pixels wide at 600 dpi is 12240 twips, so right is 11520; 6600 pixels of height give 15840
    // and a bottom of -15120.
    const int right =
        ::MulDiv(printer.GetDeviceCaps(HORZRES), 1440, printer.GetDeviceCaps(LOGPIXELSX)) - 720;
    const int bottom =
        720 - ::MulDiv(printer.GetDeviceCaps(VERTRES), 1440, printer.GetDeviceCaps(LOGPIXELSY));
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto& page = pages[i];
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(CountText(page, "Diagnostic Result"), 1u) << "page " << n;
        EXPECT_EQ(CountText(page, "Page " + n + " of 3 Emissions"), 1u) << "the control's page";
        EXPECT_GE(CountText(page, "Page " + n), 2u) << "the footer too";
        ASSERT_FALSE(page.mapModes.empty());
        // The limits above are in twips, so the positions can be compared with them only if the
        // page is in this mapping mode.
        EXPECT_EQ(page.mapModes.back(), MM_TWIPS);
        for (const auto& t : page.texts) {
            EXPECT_GE(t.reference.x, 720) << t.text;
            EXPECT_LE(t.reference.x, right) << t.text;
            // In MM_TWIPS y grows upwards from the top of the page, so positions on the page are
            // negative: the top margin is the upper bound and bottom the lower one.
            EXPECT_LE(t.reference.y, -720) << t.text;
            EXPECT_GE(t.reference.y, bottom) << t.text;
        }
    }
    EXPECT_TRUE(Logged("IDiagnosticPrint::BeginPrint"));
    EXPECT_TRUE(Logged("IDiagnosticPrint::EndPrint"));
}

TEST_F(LiveViewContract, AControlWithoutPrintingStillGivesOnePageWithHeaderFooterAndCaption) {
    // The view's control is one that only keeps the tool bar: no IDiagnosticPrint.
    com_ptr<IVerticalToolbar> toolbarOnly;
    ASSERT_HRESULT_SUCCEEDED(
        control->QueryInterface(IID_IVerticalToolbar, reinterpret_cast<void**>(toolbarOnly.put())));
    // Wraps the real control and refuses only IDiagnosticPrint. Asked for IUnknown it returns
    // itself, so the view keeps hold of the wrapper; other interfaces come from the real control.
    struct NoPrint : IUnknown {
        IUnknown* inner;
        explicit NoPrint(IUnknown* i) : inner(i) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
            if (iid == IID_IDiagnosticPrint) {
                *out = nullptr;
                return E_NOINTERFACE;
            }
            if (iid == IID_IUnknown) {
                *out = this;
                return S_OK;
            }
            return inner->QueryInterface(iid, out);
        }
        // The object lives on the stack, so the counts are fixed and Release deletes nothing. Its
        // lifetime is the test's scope, whatever the view adds or releases.
        STDMETHODIMP_(ULONG) AddRef() override { return 2; }
        STDMETHODIMP_(ULONG) Release() override { return 1; }
    } noPrint(control.get());
    SetViewControl(view, &noPrint);
    CMetaFilePrinterDC printer;
    auto pages = Print(printer);
    // The wrapper leaves the view before the first assertion on the pages, since a failing ASSERT
    // returns at once and would leave the view with a pointer to a dead local.
    SetViewControl(view, nullptr);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(CountText(pages[0], "Diagnostic Result"), 1u);
    EXPECT_EQ(CountText(pages[0], "Page 1"), 1u) << "the footer, and no page of a control";
    EXPECT_FALSE(Logged("IDiagnosticPrint::PrintPage"));
}

TEST_F(LiveViewContract, AFailingPageEndsTheRunAndTellsTheUser) {
    ASSERT_HRESULT_SUCCEEDED(script->put_PageCount(3));
    ASSERT_HRESULT_SUCCEEDED(script->FailCall(Bstr("IDiagnosticPrint::PrintPage"), E_FAIL));
    CMetaFilePrinterDC printer;
    auto pages = Print(printer);
    // The call fails at the first page, so the single metafile is the page begun for it; pages 2
    // and 3 of the three are not printed.
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_FALSE(TestApp().shown.empty());
    EXPECT_TRUE(Logged("IDiagnosticPrint::EndPrint")) << "the run is ended all the same";
}

TEST_F(LiveViewContract, PreviewStartsAtOnePageAndGrowsWhileTheLastPageHasMore) {
    ASSERT_HRESULT_SUCCEEDED(script->put_PageCount(3));
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    // Preview puts its own view in the same frame, so the active view is asked for again. The cast
    // gives null for a view of another class.
    auto* preview = dynamic_cast<CKVWPreviewView*>(view->GetParentFrame()->GetActiveView());
    ASSERT_NE(preview, nullptr) << "the program's preview view is active";
    HENHMETAFILE one = preview->RenderPage(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(CountText(kvtest::ReadEmf(one), "Page 1 of 3"), 1u);
    ::DeleteEnhMetaFile(one);
    HWND bar = ::GetDlgItem(view->GetParentFrame()->m_hWnd, AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr);
    // Each click is sent, not posted, so the page has changed by the time it is read. The
    // control's "of 3" text shows that the page rendered is really the one asked for.
    for (UINT page = 2; page <= 3; ++page) {
        ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_NEXT)));
        EXPECT_EQ(preview->GetCurrentPage(), page);
        HENHMETAFILE shown = preview->RenderPage(page);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(CountText(kvtest::ReadEmf(shown), "Page " + std::to_string(page) + " of 3"), 1u);
        ::DeleteEnhMetaFile(shown);
    }
    // The last page reports no more: the preview ends there.
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_NEXT)));
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_CLOSE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(bar, AFX_ID_PREVIEW_CLOSE)));
    // Lets messages left by the close be handled before the log is searched for the end of the
    // run.
    PumpMessages();
    EXPECT_TRUE(Logged("IDiagnosticPrint::EndPrint"));
}

struct CopyCase {
    const char* name;
    std::vector<long> texts; // formats given a text
    bool bitmap;
    long unknown; // a code the host does not know; 0 for none
    std::string csv, tsv, plain;
};

TEST_F(LiveViewContract, CopyPutsWhatTheFormatListOffers) {
    // Each text is "t" and its format code, so a result names its source. Code 3 alone fills both
    // TSV and plain text; next to code 5 it gives plain text only, while code 2 next to 5 is not
    // put at all.
    const CopyCase cases[] = {
        {"csv and text", {5, 2}, false, 0, "t5", "<none>", "<none>"},
        {"tsv", {3}, false, 0, "<none>", "t3", "t3"},
        {"csv and tsv", {5, 3}, false, 0, "t5", "<none>", "t3"},
        {"text", {2}, false, 0, "<none>", "<none>", "t2"},
        {"bitmap and an unknown code", {}, true, 7, "<none>", "<none>", "<none>"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_HRESULT_SUCCEEDED(script->ClearExports());
        for (long format : c.texts)
            ASSERT_HRESULT_SUCCEEDED(
                script->SetExportText(format, Bstr("t" + std::to_string(format))));
        if (c.bitmap)
            ASSERT_HRESULT_SUCCEEDED(script->SetExportBitmap(4, 4, RGB(255, 0, 0)));
        if (c.unknown)
            ASSERT_HRESULT_SUCCEEDED(script->OfferUnknownFormat(c.unknown));
        FillClipboard("left over");
        // A clipboard held open elsewhere would refuse the copy.
        ASSERT_TRUE(kvtest::WaitForFreeClipboard());
        view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
        PumpMessages();
        EXPECT_EQ(ClipboardText(GetCsvClipboardFormat()), c.csv);
        EXPECT_EQ(ClipboardText(GetTsvClipboardFormat()), c.tsv);
        EXPECT_EQ(ClipboardText(CF_TEXT), c.plain);
        if (c.unknown)
            EXPECT_EQ(ClipboardFormatCount(), 0) << "the clipboard is left empty";
    }
    EXPECT_TRUE(Logged("IDiagnosticExport::EndExport"));
}

// Without an unknown code in the list the bitmap is put, unlike in the last case of the test
// above.
TEST_F(LiveViewContract, CopyOfABitmapPutsAMetafileAndABitmap) {
    ASSERT_HRESULT_SUCCEEDED(script->SetExportBitmap(8, 6, RGB(0, 0, 255)));
    ASSERT_TRUE(kvtest::WaitForFreeClipboard());
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    PumpMessages();
    // While this test holds the clipboard open no other program can change it between the two
    // checks.
    ASSERT_TRUE(kvtest::OpenClipboardWithin(nullptr));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    ::CloseClipboard();
}

TEST_F(LiveViewContract, ExportWritesTheTextOrTellsWhyNot) {
    const std::string path = TempPath("export.csv");
    ::DeleteFileA(path.c_str());
    // An empty text still makes the file, empty.
    ASSERT_HRESULT_SUCCEEDED(script->SetExportText(5, Bstr("")));
    // The number passed is not the control's format code: 3 takes the text of code 5 with FALSE
    // and of code 6 with TRUE.
    EXPECT_TRUE(view->ExportToPath(path.c_str(), 3, FALSE));
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_TRUE(TestApp().shown.empty());
    // The chosen form of the table, without a terminator.
    ASSERT_HRESULT_SUCCEEDED(script->SetExportText(6, Bstr("a,b\r\nc,d")));
    EXPECT_TRUE(view->ExportToPath(path.c_str(), 3, TRUE));
    EXPECT_EQ(ReadAll(path), "a,b\r\nc,d");
    // A control that cannot give the format.
    EXPECT_FALSE(view->ExportToPath(path.c_str(), 2, FALSE));
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_EQ(TestApp().shown[0], "Export failed - control error.  Contact techical support.");
    // A folder that is not there.
    TestApp().shown.clear();
    // Code 2 has no text yet, but the user is told of the file and not of a control error: the
    // file's failure comes first.
    EXPECT_FALSE(view->ExportToPath(TempPath("no-such-folder\\x.txt").c_str(), 1, FALSE));
    ASSERT_EQ(TestApp().shown.size(), 1u);
    // rfind from position 0 can match only at the start, so this tests the prefix without fixing
    // the error text after it.
    EXPECT_EQ(TestApp().shown[0].rfind("Could not create file for export:  ", 0), 0u)
        << TestApp().shown[0];
    EXPECT_GT(TestApp().shown[0].size(), strlen("Could not create file for export:  "))
        << "the file error's text follows";
    // A file that opens but refuses the bytes (a full device): nothing is
    // claimed written.
    TestApp().shown.clear();
    ASSERT_HRESULT_SUCCEEDED(script->SetExportText(2, Bstr("a text the disk has no room for")));
    // Reaches /dev/full where drive Z: maps the root of a Linux file system, as under Wine. That
    // device opens but fails every write for lack of space, so the text set above must not be
    // empty.
    EXPECT_FALSE(view->ExportToPath("Z:\\dev\\full", 1, FALSE));
    ASSERT_EQ(TestApp().shown.size(), 1u);
    EXPECT_EQ(TestApp().shown[0], "Could not create file for export:  Hard I/O error.");
    ::DeleteFileA(path.c_str());
}

TEST_F(LiveViewContract, ExportAndCopyAreOfferedOnlyWithAUsableFormatList) {
    // Stands in for a menu item or button: the view's update handler calls Enable, which here only
    // records the answer. Sending CN_UPDATE_COMMAND_UI through OnCmdMsg asks for the state without
    // running the command.
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        BOOL enabled = -1;
    };
    auto enabled = [&](UINT id) {
        Probe ui;
        ui.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.enabled;
    };
    EXPECT_FALSE(enabled(ID_EDIT_COPY)) << "nothing to export: the single code 0";
    EXPECT_FALSE(enabled(ID_EXPORT_RECORD));
    ASSERT_HRESULT_SUCCEEDED(script->SetExportText(2, Bstr("x")));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    EXPECT_TRUE(enabled(ID_EXPORT_RECORD));
    EXPECT_TRUE(enabled(ID_FILE_PRINT));
    // The export text is still set, so the change in the print commands comes from the print ready
    // mark alone.
    SetViewPrintReady(view, FALSE);
    EXPECT_FALSE(enabled(ID_FILE_PRINT)) << "the view has not reported print ready";
    EXPECT_FALSE(enabled(ID_FILE_PRINT_PREVIEW));
}

TEST_F(LiveViewContract, TheToolbarStateOfOneControlReachesEveryOtherAndNewOnes) {
    com_ptr<IUnknown> second;
    com_ptr<IContractScript> secondScript;
    CLiveView* other = Open(ID_TOOLS_SCANTOOL, F::ScanTool, second, secondScript);
    ASSERT_NE(other, nullptr);
    ASSERT_HRESULT_SUCCEEDED(script->UserSetsToolbar(0));
    // The control's change is waited for while messages are pumped, as the frame need not have it
    // yet when UserSetsToolbar returns.
    ASSERT_TRUE(PumpUntil([&] { return frame->GetVerticalToolbarState() == 0; }));
    EXPECT_EQ(GetAppSettings()->GetVerticalToolbarState(), 0) << "kept for the next start";
    com_ptr<IVerticalToolbar> bar;
    ASSERT_HRESULT_SUCCEEDED(
        second->QueryInterface(IID_IVerticalToolbar, reinterpret_cast<void**>(bar.put())));
    // Starts outside the valid states, so a GetState that wrote nothing would not pass for 0.
    long state = -1;
    ASSERT_HRESULT_SUCCEEDED(bar->GetState(&state));
    EXPECT_EQ(state, 0) << "the other open control";
    // A control opened afterwards starts in the kept state.
    com_ptr<IUnknown> third;
    com_ptr<IContractScript> thirdScript;
    ASSERT_NE(Open(ID_TOOLS_N6, F::N6, third, thirdScript), nullptr);
    com_ptr<IVerticalToolbar> thirdBar;
    ASSERT_HRESULT_SUCCEEDED(
        third->QueryInterface(IID_IVerticalToolbar, reinterpret_cast<void**>(thirdBar.put())));
    ASSERT_HRESULT_SUCCEEDED(thirdBar->GetState(&state));
    EXPECT_EQ(state, 0);
    // A state outside 0 to 2 that reaches the main window changes nothing.
    frame->SendMessage(WM_KV_VERTICAL_TOOLBAR, 7);
    EXPECT_EQ(frame->GetVerticalToolbarState(), 0);
    EXPECT_EQ(GetAppSettings()->GetVerticalToolbarState(), 0);
}

} // namespace
