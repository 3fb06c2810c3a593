// Capturing a device's data as a record in the real main frame: through the
// Add Record dialog into the target event file or a new one; a dialog that
// closes when the data goes invalid; and the failures that must lose no
// record and leave no frozen display or wait cursor behind.
#include "FrameTestHarness.h"
#include "TestDiagnosticControl.h"
#include "TestGenericOBDView.h"
#include "resource.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/LiveViews.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using F = CMainFrame;
constexpr char kAddRecord[] = "Add Record";

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // The views let go of the control before it leaves the stack.
        for (int d = 0; d < F::DeviceCount; ++d)
            if (CLiveViewChildFrame* f = frame->GetDeviceFrame(static_cast<F::Device>(d)))
                if (CLiveView* view = f->GetLiveView())
                    SetViewControl(view, nullptr);
    }
    // Opens a device's view with the control in it and its data valid.
    CLiveView* OpenDevice(UINT command, F::Device device) {
        frame->SendMessage(WM_COMMAND, command);
        PumpMessages();
        CLiveViewChildFrame* f = frame->GetDeviceFrame(device);
        CLiveView* view = f ? f->GetLiveView() : nullptr;
        if (view)
            SetViewControl(view, static_cast<IDiagnosticResult*>(&control));
        return view;
    }
    static int OpenEventFiles() {
        int count = 0;
        CMultiDocTemplate* tmpl = TestApp().GetEventFileTemplate();
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos; tmpl->GetNextDoc(pos))
            ++count;
        return count;
    }
    static bool Shown(const char* part) {
        for (const std::string& text : TestApp().shown)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    static bool WaitCursorLeft() { return ::GetCursor() == ::LoadCursor(nullptr, IDC_WAIT); }
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    TestDiagnosticControl control;
};

TEST_F(Capture, WithNoEventFileOpenTheRecordGoesToANewOne) {
    ASSERT_NE(OpenDevice(ID_TOOLS_GAS, F::Gas), nullptr);
    frame->SetGasAnalyzerDataValid(TRUE);
    ASSERT_EQ(OpenEventFiles(), 0);
    {
        DialogAnswer ok(kAddRecord, IDOK);
        frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE);
        EXPECT_TRUE(ok.Seen());
    }
    EXPECT_EQ(frame->GetAddRecordDialog().GetRecordType(), "Emissions");
    EXPECT_EQ(frame->GetAddRecordDialog().GetOrigin(), "Karst G7 Karst");
    EXPECT_EQ(frame->GetAddRecordDialog().GetOriginKind(), 0);
    EXPECT_FALSE(frame->GetAddRecordDialog().GetTimestampText().IsEmpty());
    ASSERT_EQ(OpenEventFiles(), 1);
    CKelvarinDocArchDoc* doc = frame->GetLastCaptureDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDiagnosticsPage()->GetRecordCount(), 1);
    ASSERT_EQ(doc->GetRecords().GetCount(), 1);
    EXPECT_EQ(control.saves, 1);
    // The new file's view hears that a record was stored in it.
    MSG msg;
    EXPECT_TRUE(::PeekMessage(&msg, doc->GetKelvarinView()->m_hWnd, WM_KV_RECORD_STORED,
                              WM_KV_RECORD_STORED, PM_REMOVE));
    // The notes went with the record and the control's notes are empty again.
    EXPECT_EQ(control.notes, L"");
    EXPECT_EQ(control.notesWritten, 2);
    EXPECT_TRUE(TestApp().shown.empty());
}

TEST_F(Capture, WithTheTargetFileOpenTheRecordGoesIntoIt) {
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
        TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(doc, nullptr);
    PumpMessages();
    ASSERT_NE(OpenDevice(ID_TOOLS_SCANTOOL, F::ScanTool), nullptr);
    frame->SetScanToolDataValid(TRUE);
    {
        DialogAnswer ok(kAddRecord, IDOK);
        EXPECT_TRUE(frame->CaptureScanToolRecord());
    }
    EXPECT_EQ(OpenEventFiles(), 1);
    EXPECT_EQ(doc->GetDiagnosticsPage()->GetRecordCount(), 1);
    EXPECT_EQ(frame->GetAddRecordDialog().GetOriginKind(), 1);
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, doc->GetKelvarinView()->m_hWnd, WM_KV_RECORD_STORED,
                               WM_KV_RECORD_STORED, PM_REMOVE));
}

TEST_F(Capture, CancelStoresNothing) {
    ASSERT_NE(OpenDevice(ID_TOOLS_ENGINE, F::Engine), nullptr);
    frame->SetEngineAnalyzerDataValid(TRUE);
    {
        DialogAnswer cancel(kAddRecord, IDCANCEL);
        frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE);
        EXPECT_TRUE(cancel.Seen());
    }
    EXPECT_EQ(OpenEventFiles(), 0);
    EXPECT_EQ(control.notes, L"idle at 750 rpm");
}

// Clears the gas analyzer's data while the Add Record dialog runs.
CMainFrame* g_invalidate = nullptr;
void CALLBACK InvalidateGasData(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    g_invalidate->SetGasAnalyzerDataValid(FALSE);
}

TEST_F(Capture, TheDialogClosesWhenTheActiveDevicesDataGoesInvalid) {
    ASSERT_NE(OpenDevice(ID_TOOLS_GAS, F::Gas), nullptr);
    frame->SetGasAnalyzerDataValid(TRUE);
    g_invalidate = frame;
    ::SetTimer(nullptr, 0, 300, &InvalidateGasData);
    frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE); // returns once the dialog closed
    EXPECT_EQ(OpenEventFiles(), 0);
    EXPECT_FALSE(frame->IsActiveDeviceDataValid());
}

TEST_F(Capture, OnlyTheActiveDevicesDataCanBeCaptured) {
    ASSERT_NE(OpenDevice(ID_TOOLS_GAS, F::Gas), nullptr);
    frame->SetScanToolDataValid(TRUE); // not the active device
    EXPECT_FALSE(frame->IsActiveDeviceDataValid());
    frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE);
    EXPECT_EQ(control.timeStampReads, 0);
    frame->SetGasAnalyzerDataValid(TRUE);
    EXPECT_TRUE(frame->IsActiveDeviceDataValid());
}

TEST_F(Capture, ATimeStampThatCannotBeReadIsReportedAndUnfreezesTheDisplay) {
    CLiveView* view = OpenDevice(ID_TOOLS_GENERICOBD, F::GenericOBD);
    ASSERT_NE(view, nullptr);
    frame->SetGenericOBDDataValid(TRUE);
    control.failTimeStampFrom = 1;
    frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE);
    EXPECT_TRUE(Shown("no time stamp")) << "the failure was not reported";
    EXPECT_TRUE(Shown("0x80010108")) << "the error code was not given";
    EXPECT_FALSE(IsViewFrozen(view));
    EXPECT_FALSE(WaitCursorLeft());
    EXPECT_EQ(OpenEventFiles(), 0);
}

TEST_F(Capture, ATimeStampLostAfterStoringKeepsTheRecordAndUnfreezes) {
    CLiveView* view = OpenDevice(ID_TOOLS_GENERICOBD, F::GenericOBD);
    ASSERT_NE(view, nullptr);
    frame->SetGenericOBDDataValid(TRUE);
    // Reads: the capture's, the filed header's, then the vehicle history's, which fails.
    control.failTimeStampFrom = 3;
    {
        DialogAnswer ok(kAddRecord, IDOK);
        frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE);
    }
    ASSERT_NE(frame->GetLastCaptureDocument(), nullptr);
    EXPECT_EQ(frame->GetLastCaptureDocument()->GetDiagnosticsPage()->GetRecordCount(), 1);
    EXPECT_TRUE(Shown("no time stamp"));
    EXPECT_FALSE(IsViewFrozen(view));
    EXPECT_FALSE(WaitCursorLeft());
}

TEST_F(Capture, ANewFileThatCannotBeMadeIsReportedAndTheRecordStaysInTheView) {
    ASSERT_NE(OpenDevice(ID_TOOLS_GAS, F::Gas), nullptr);
    frame->SetGasAnalyzerDataValid(TRUE);
    frame->refuseNewFiles = true;
    {
        DialogAnswer ok(kAddRecord, IDOK);
        frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE);
    }
    EXPECT_TRUE(Shown("no new event file could be created"));
    EXPECT_EQ(OpenEventFiles(), 0);
    EXPECT_EQ(frame->GetLastCaptureDocument(), nullptr);
    // The notes the user typed stay with the record in the control.
    EXPECT_EQ(control.notes, L"idle at 750 rpm");
    EXPECT_FALSE(WaitCursorLeft());
}

TEST_F(Capture, ARecordItsControlCannotSaveIsReportedTakenOutAgainAndKeepsItsNotes) {
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
        TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(doc, nullptr);
    control.saveError = STG_E_MEDIUMFULL;
    ASSERT_NE(OpenDevice(ID_TOOLS_GAS, F::Gas), nullptr);
    frame->SetGasAnalyzerDataValid(TRUE);
    {
        DialogAnswer ok(kAddRecord, IDOK);
        EXPECT_FALSE(frame->CaptureGasAnalyzerRecord());
    }
    EXPECT_EQ(control.saves, 1);
    EXPECT_TRUE(Shown("failed to save the record contents"));
    EXPECT_TRUE(Shown("could not be added"));
    // No empty record stays behind to fail when it is opened.
    EXPECT_EQ(doc->GetRecords().GetCount(), 0);
    EXPECT_EQ(doc->GetDiagnosticsPage()->GetRecordCount(), 0);
    EXPECT_EQ(control.notes, L"idle at 750 rpm");
}

} // namespace
