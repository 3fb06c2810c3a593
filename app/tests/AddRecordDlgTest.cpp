// The Add Record dialog in the real main frame, with the program's own
// template: where the record goes for no, one and two open documents, the
// image choice and its button text, the button row of one and of several
// records, the time line, and the frame's Data Capture filling it and
// cancelling it with message 1125.
#include "FrameTestHarness.h"
#include "TestDiagnosticControl.h"
#include "ModalStep.h"
#include "TestGenericOBDView.h"
#include "resource.h"

#include "documents/AddRecordDlg.h"
#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/LiveViews.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using F = CMainFrame;

// Reads at most 511 characters. The buffer starts zeroed, so an empty control and an id the dialog
// does not have both give "".
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// IsWindowVisible also needs the dialog itself to be visible, so this tells something about a
// control only once the dialog is shown, which is when the steps run.
bool Visible(HWND dialog, int id) {
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}

// The result is in screen coordinates, so it is only good for comparing controls of the same
// dialog at the same moment.
int Left(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    return r.left;
}

bool Checked(HWND dialog, int id) {
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Sends the dialog the notification a clicked button would send, and returns once it is handled.
// The button itself gets no message from here, so its check mark changes only through what the
// dialog does with the command. A disabled or hidden button is not held back either.
void Click(HWND dialog, int id) {
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Gives each test a fresh main frame and two ways to work with it: NewDocument opens event files
// for the dialog to list, and Run shows a dialog the test built itself. Googletest constructs the
// fixture anew for each test, so no document or frame pointer carries over.
class AddRecord : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // Goes through every device slot, since a test may have opened any of them, and detaches
        // the control from each live view while the frame still exists; the harness member is
        // destroyed only after TearDown. Slots without a frame or a view are skipped.
        for (int d = 0; d < F::DeviceCount; ++d)
            if (CLiveViewChildFrame* f = frame->GetDeviceFrame(static_cast<F::Device>(d)))
                if (CLiveView* view = f->GetLiveView())
                    SetViewControl(view, nullptr);
    }
    static CKelvarinDocArchDoc* NewDocument() {
        // A null path makes the template create a new, empty document. The cast gives null both
        // when that fails and when the document is of another class, so callers check the result.
        auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
            TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
        // Lets messages posted while the document's window was opened be handled before the test
        // goes on.
        PumpMessages();
        return doc;
    }
    // Runs the dialog; step sees it laid out and ends it.
    INT_PTR Run(CAddRecordDlg& dlg, const std::function<void(HWND)>& step) {
        // Has to exist before DoModal, which does not return until the dialog has ended. The
        // window is looked up through a lambda because m_hWnd is still null here. The step must
        // end the dialog itself, or DoModal keeps waiting.
        StepWhenShown watch([&dlg] { return dlg.m_hWnd; }, step);
        INT_PTR result = dlg.DoModal();
        // The expectations sit inside the step, so without this check a dialog that never appeared
        // would let them all go untested unnoticed.
        EXPECT_TRUE(watch.Ran()) << "the dialog was never shown";
        return result;
    }
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
};

TEST_F(AddRecord, WithNoDocumentOpenOnlyANewFileCanBeChosen) {
    CAddRecordDlg dlg(frame);
    const COleDateTime stamp(2024, 3, 5, 14, 7, 9);
    dlg.SetTimestamp(stamp);
    INT_PTR result = Run(dlg, [&](HWND d) {
        EXPECT_FALSE(Enabled(d, IDC_ADDREC_EXISTING));
        EXPECT_TRUE(Checked(d, IDC_ADDREC_NEW_FILE));
        EXPECT_FALSE(Enabled(d, IDC_ADDREC_DOCUMENTS));
        EXPECT_FALSE(Visible(d, IDC_ADDREC_SAVE_IMAGES));
        // The locale's own date and time form.
        EXPECT_EQ(ItemText(d, IDC_ADDREC_TIME), std::string(stamp.Format()));
        // The comparison above would also hold if both texts were empty; asking for the year shows
        // that a real date is there.
        EXPECT_NE(ItemText(d, IDC_ADDREC_TIME).find("2024"), std::string::npos);
        Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Null goes together with IDOK here, so the chosen document alone does not tell a new file
    // from a cancelled dialog; the result of DoModal is needed too.
    EXPECT_EQ(dlg.GetChosenDocument(), nullptr);
}

TEST_F(AddRecord, OneDocumentThatIsNotPreselectedGivesNoTarget) {
    ASSERT_NE(NewDocument(), nullptr);
    // SetActiveDocument is not called, and with a single document the combo is disabled, so OK has
    // no target to report even though the existing-file choice is checked.
    CAddRecordDlg dlg(frame);
    Run(dlg, [](HWND d) {
        EXPECT_TRUE(Checked(d, IDC_ADDREC_EXISTING));
        EXPECT_FALSE(Enabled(d, IDC_ADDREC_DOCUMENTS)) << "fewer than two documents";
        Click(d, IDOK);
    });
    EXPECT_EQ(dlg.GetChosenDocument(), nullptr);
}

// Both cases preselect the first document. With the combo moved to the second, the second is
// returned; with the combo's selection cleared, the answer falls back to the first.
TEST_F(AddRecord, TwoDocumentsTheComboChoosesAndWithoutASelectionThePreselectedOneIsTaken) {
    CKelvarinDocArchDoc* first = NewDocument();
    CKelvarinDocArchDoc* second = NewDocument();
    ASSERT_TRUE(first && second);
    struct Case {
        const char* name;
        bool clearSelection;
    } cases[] = {{"the combo's choice", false}, {"no selection", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddRecordDlg dlg(frame);
        dlg.SetActiveDocument(first);
        Run(dlg, [&](HWND d) {
            HWND combo = ::GetDlgItem(d, IDC_ADDREC_DOCUMENTS);
            EXPECT_TRUE(::IsWindowEnabled(combo));
            EXPECT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
            LRESULT selected = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
            ASSERT_GE(selected, 0) << "the preselected document is selected";
            // Each combo entry carries its document's pointer as item data, which identifies it
            // whatever order or title the entries have.
            EXPECT_EQ(::SendMessageA(combo, CB_GETITEMDATA, selected, 0),
                      reinterpret_cast<LRESULT>(first));
            if (c.clearSelection) {
                ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            } else {
                // Finds the second document by its pointer, as its position in the list is not
                // assumed. CB_SETCURSEL sends the dialog no CBN_SELCHANGE, so the choice must be
                // picked up from the combo itself later on.
                for (int i = 0; i < 2; ++i)
                    if (::SendMessageA(combo, CB_GETITEMDATA, i, 0) ==
                        reinterpret_cast<LRESULT>(second))
                        ::SendMessageA(combo, CB_SETCURSEL, i, 0);
            }
            Click(d, IDOK);
        });
        EXPECT_EQ(dlg.GetChosenDocument(), c.clearSelection ? first : second);
    }
}

TEST_F(AddRecord, SavingImagesToDiskRenamesAddAllAndANewFileGivesTheNameBack) {
    CKelvarinDocArchDoc* first = NewDocument();
    ASSERT_NE(NewDocument(), nullptr);
    CAddRecordDlg dlg(frame);
    dlg.SetActiveDocument(first);
    // Add All and Skip are shown only in this mode, and the button text checked below belongs to
    // Add All.
    dlg.SetMultiRecordMode(true);
    dlg.SetOfferSaveImages(true);
    INT_PTR result = Run(dlg, [](HWND d) {
        EXPECT_TRUE(Visible(d, IDC_ADDREC_SAVE_IMAGES));
        Click(d, IDC_ADDREC_SAVE_IMAGES);
        EXPECT_EQ(ItemText(d, IDC_ADDREC_ADD_ALL), "Save Files");
        EXPECT_FALSE(Enabled(d, IDC_ADDREC_DOCUMENTS));
        EXPECT_FALSE(Enabled(d, IDC_ADDREC_NOTES));
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_FALSE(Enabled(d, IDC_ADDREC_SKIP));
        Click(d, IDC_ADDREC_NEW_FILE);
        EXPECT_EQ(ItemText(d, IDC_ADDREC_ADD_ALL), "Add All");
        EXPECT_TRUE(Enabled(d, IDOK));
        // -1 is CB_ERR, no selection: choosing a new file clears the combo, not just disables it.
        EXPECT_EQ(::SendDlgItemMessageA(d, IDC_ADDREC_DOCUMENTS, CB_GETCURSEL, 0, 0), -1);
        // Back to an existing document: the remembered selection returns.
        Click(d, IDC_ADDREC_EXISTING);
        EXPECT_TRUE(Enabled(d, IDC_ADDREC_DOCUMENTS));
        EXPECT_GE(::SendDlgItemMessageA(d, IDC_ADDREC_DOCUMENTS, CB_GETCURSEL, 0, 0), 0);
        Click(d, IDC_ADDREC_SAVE_IMAGES);
        Click(d, IDC_ADDREC_ADD_ALL);
    });
    EXPECT_EQ(result, CAddRecordDlg::kAddAll);
    EXPECT_TRUE(dlg.GetSaveImages());
    // With images going to disk no document is the target, although one was preselected and the
    // combo had its selection back before the last switch.
    EXPECT_EQ(dlg.GetChosenDocument(), nullptr);
}

TEST_F(AddRecord, OneRecordShowsAddAndCancelSeveralReadAddAllAddSkipCancel) {
    for (bool several : {false, true}) {
        SCOPED_TRACE(several ? "several records" : "one record");
        CAddRecordDlg dlg(frame);
        dlg.SetMultiRecordMode(several);
        INT_PTR result = Run(dlg, [several](HWND d) {
            EXPECT_EQ(Visible(d, IDC_ADDREC_ADD_ALL), several);
            EXPECT_EQ(Visible(d, IDC_ADDREC_SKIP), several);
            // This order holds in both modes. With several records Add All comes before Add, and
            // Skip stands between Add and Cancel.
            EXPECT_LT(Left(d, IDOK), Left(d, IDCANCEL)) << "Cancel right of Add";
            if (several) {
                EXPECT_LT(Left(d, IDC_ADDREC_ADD_ALL), Left(d, IDOK));
                EXPECT_LT(Left(d, IDOK), Left(d, IDC_ADDREC_SKIP));
                EXPECT_LT(Left(d, IDC_ADDREC_SKIP), Left(d, IDCANCEL));
                Click(d, IDC_ADDREC_SKIP);
            } else {
                Click(d, IDCANCEL);
            }
        });
        EXPECT_EQ(result, several ? CAddRecordDlg::kSkip : IDCANCEL);
    }
}

TEST_F(AddRecord, TheCaptionNotesAndAnInvalidTimeAreShownAsSet) {
    CAddRecordDlg dlg(frame);
    dlg.SetCaption("Import from File");
    dlg.SetRecordType("Image");
    dlg.SetOrigin("Karst G7");
    COleDateTime invalid;
    // A default COleDateTime is valid and stands for day zero, so the status has to be set by hand
    // to get the empty time line expected below.
    invalid.SetStatus(COleDateTime::invalid);
    dlg.SetTimestamp(invalid);
    dlg.SedAdaze("left front");
    Run(dlg, [](HWND d) {
        char caption[128] = {};
        ::GetWindowTextA(d, caption, sizeof(caption));
        EXPECT_STREQ(caption, "Import from File");
        EXPECT_EQ(ItemText(d, IDC_ADDREC_TYPE), "Image");
        EXPECT_EQ(ItemText(d, IDC_ADDREC_ORIGIN), "Karst G7");
        EXPECT_EQ(ItemText(d, IDC_ADDREC_TIME), "");
        EXPECT_EQ(ItemText(d, IDC_ADDREC_NOTES), "left front");
        ::SetDlgItemTextA(d, IDC_ADDREC_NOTES, "left front, cold");
        Click(d, IDOK);
    });
    // The window is gone once DoModal has returned, so the edited text must have been taken into
    // the dialog object before it closed.
    EXPECT_EQ(dlg.GedAdaze(), "left front, cold");
}

TEST_F(AddRecord, DataCaptureFillsTheDialogAndMessage1125CancelsIt) {
    TestDiagnosticControl control;
    frame->SendMessage(WM_COMMAND, ID_TOOLS_GAS);
    PumpMessages();
    CLiveViewChildFrame* f = frame->GetDeviceFrame(F::Gas);
    ASSERT_TRUE(f && f->GetLiveView());
    SetViewControl(f->GetLiveView(), static_cast<IDiagnosticResult*>(&control));
    frame->SetGasAnalyzerDataValid(TRUE);
    // The capture command runs the frame's own dialog object, not one built here. Run cannot be
    // used for that, as the frame calls DoModal itself, so the watch is set up by hand on this
    // object.
    CAddRecordDlg& dlg = frame->GetAddRecordDialog();
    bool ran = false;
    {
        StepWhenShown watch([&dlg] { return dlg.m_hWnd; },
                            [&](HWND d) {
                                ran = true;
                                EXPECT_EQ(ItemText(d, IDC_ADDREC_TYPE), "Emissions");
                                EXPECT_EQ(ItemText(d, IDC_ADDREC_ORIGIN), "Karst G7 Karst");
                                // The whole part counts days from 30 December 1899 and the .5 is
                                // noon, so the text has a time of day as well as a date.
                                EXPECT_EQ(ItemText(d, IDC_ADDREC_TIME),
                                          std::string(COleDateTime(46000.5).Format()));
                                EXPECT_EQ(ItemText(d, IDC_ADDREC_NOTES), "idle at 750 rpm");
                                ::SendMessageA(d, CAddRecordDlg::kCancelMessage, 0, 0);
                            });
        frame->SendMessage(WM_COMMAND, ID_DATA_CAPTURE); // returns once the dialog ended
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(frame->GetLastCaptureDocument(), nullptr) << "a cancelled capture files nothing";
    // The cancel must also stop the capture before the control is asked to save anything.
    EXPECT_EQ(control.saves, 0);
    // The control is local to this test, so the view lets go of it before it goes out of scope;
    // TearDown runs only after the test body has returned.
    SetViewControl(f->GetLiveView(), nullptr);
}

} // namespace
