// A main tabbed view inside a frame of the test, over a document that holds a
// repair order, with stand-in pages that record what the view asks of them.
#pragma once

#include "KelvarinView.h"
#include "MessageBoxScript.h"
#include "documents/KelvarinDocArchDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

// Serves this thread's messages for ms.
void Pump(int ms);
// Serves messages until done(data) holds; false if boundMs pass first. Timers tick only while
// messages are served, so a plain sleep would not do.
bool PumpUntil(bool (*done)(void*), void* data, int boundMs);

// All toolbar requests go into one list, so a test can check their order across methods: selecting
// the diagnostics tab gives "Diagnostics", then "Devices".
class TestMainFrame : public CFrameWnd, public IMainViewFrame {
public:
    void ShowROViewerTabToolbars() override { calls.push_back("ROViewer"); }
    void ShowDiagnosticsTabToolbars() override { calls.push_back("Diagnostics"); }
    void ShowWebSurferTabToolbars() override { calls.push_back("WebSurfer"); }
    void ShowROBrowserToolbars() override { calls.push_back("ROBrowser"); }
    void UpdateDeviceToolbars() override { calls.push_back("Devices"); }
    void SetActiveDocumentFrame(CDocument* doc) override { active = doc; }
    // There is no document bar in these tests, so the view has to manage with null.
    CDocumentBar* GetDocumentBar() override { return nullptr; }
    std::vector<std::string> calls;
    CDocument* active = nullptr;
};

class TestRODocument : public CKelvarinDocArchDoc, public IRepairOrderDocument {
public:
    std::vector<const ROWSection*> GetSections() const override {
        // The pointers lead into the sections member and hold only until that vector is changed.
        std::vector<const ROWSection*> out;
        for (const auto& s : sections)
            out.push_back(&s);
        return out;
    }
    CString GetEmailAddress() const override { return email; }
    int GetStoredTab() const override { return storedTab; }
    BOOL GetDiagnosticsLayout(int values[8], BOOL visible[2]) const override {
        // Without a stored layout both arrays are left untouched, so the caller may read them only
        // after TRUE.
        if (!hasLayout)
            return FALSE;
        std::copy(layout, layout + 8, values);
        std::copy(panes, panes + 2, visible);
        return TRUE;
    }
    bool hasLayout = false;
    int layout[8] = {};
    BOOL panes[2] = {};
    BOOL OnSaveDocument(LPCTSTR path) override {
        // Counts attempts, failed ones included. Nothing is written to disk; a successful save
        // only clears the modified flag, and a failed one leaves it set.
        ++saves;
        if (!saveWorks)
            return FALSE;
        SetModifiedFlag(FALSE);
        (void)path;
        return TRUE;
    }
    std::vector<ROWSection> sections;
    CString email;
    int storedTab = 0;
    int saves = 0;
    bool saveWorks = true;
};

// Stands in for the RO viewer. Calls that a test checks go into the list in order;
// AppendSectionsText only adds its text and leaves the list alone, so sending mail does not show
// up through it.
class FakeROViewerPage : public CWnd, public IROViewerPage {
public:
    void SetSectionIds(const std::vector<int>& ids) override {
        calls.push_back("SetSectionIds");
        sectionIds = ids;
    }
    void Relayout() override { calls.push_back("Relayout"); }
    void CommitEdits() override { calls.push_back("Commit"); }
    void CopyToClipboard() override { calls.push_back("Copy"); }
    void AppendSectionsText(CString& text) override { text += sectionsText; }
    void AddToDezaveDire(const CString& name, const CString& address) override {
        // Name and address are joined with a bar, so an empty name still shows:
        // "DezaveDire:|blank".
        calls.push_back("DezaveDire:" + std::string(name) + "|" + std::string(address));
    }
    int GetSectionCount() const override { return static_cast<int>(sections.size()); }
    // The page keeps ownership of its sections, and an index out of range throws.
    IROSectionWindow* GetSection(int i) const override { return sections.at(i).get(); }
    std::vector<std::unique_ptr<IROSectionWindow>> sections;
    std::vector<std::string> calls;
    std::vector<int> sectionIds;
    // Ends with a line break, which the mail tests find again at the end of this text.
    CString sectionsText = "Vehicle: 2004 Sedan\n";
};

// Stands in for the diagnostics page. The answers to the view's questions are either fixed or
// plain members, so a test changes one and looks at the command states again.
class FakeDiagnosticsPage : public CWnd, public IDiagnosticsPage {
public:
    BOOL HasChildWindow() const override { return childWindow; }
    BOOL HasRecords() const override { return records; }
    // Answers from canCopy, so that flag governs what the view learns here.
    BOOL CanPaste() const override { return canCopy; }
    BOOL IsClipboardTextAvailable() const override { return clipboardText; }
    BOOL CanExport() const override { return TRUE; }
    BOOL CanExportSelection() const override { return TRUE; }
    BOOL IsListFocused() const override { return FALSE; }
    BOOL IsNoteMode() const override { return FALSE; }
    BOOL IsShowingRecordList() const override { return FALSE; }
    // Recorded as "Memo" whatever the argument is, since the routing tests reach it through the
    // memo command.
    void OnRecordSelected(BOOL) override { calls.push_back("Memo"); }
    void ImportRecords() override { calls.push_back("Import"); }
    void ExportRecord() override { calls.push_back("Export"); }
    void CopyRecord() override { calls.push_back("CopyRecord"); }
    void CopyAllFrames() override { calls.push_back("CopyAllFrames"); }
    void PasteRecord() override { calls.push_back("Paste"); }
    std::vector<CString> GetSelectedRecordNames() override { return recordNames; }
    CString GetNoteText() override { return note; }
    void SetPreviewFlag(BOOL on) override { preview = on; }
    void PreparePrinting(CPrintInfo*) override { calls.push_back("PreparePrinting"); }
    BOOL PrintRecords(CDC*, CPrintInfo*, const CRect&, BOOL) override {
        calls.push_back("PrintRecords");
        return FALSE;
    }
    void EndPrinting() override { calls.push_back("EndPrinting"); }
    void SetLayout(const int values[8], const BOOL visible[2]) override {
        // The arrays arrive as bare pointers, so the lengths 8 and 2 are fixed here and must match
        // GetDiagnosticsLayout.
        layout.assign(values, values + 8);
        panes.assign(visible, visible + 2);
    }
    std::vector<int> layout;
    std::vector<BOOL> panes;
    std::vector<std::string> calls;
    std::vector<CString> recordNames;
    CString note;
    // Everything is allowed at the start except pasting text, so tests mostly switch things off.
    BOOL childWindow = TRUE, records = TRUE, canCopy = TRUE, clipboardText = FALSE;
    BOOL preview = FALSE;
};

// A tabbed view with the RO viewer and diagnostics pages.
class TestTabbedView : public CKelvarinView {
public:
    void CreatePages() override;
    // Borrowed pointers for the tests; the pages are handed to the view by AddPage. Both are null
    // until CreatePages has run.
    FakeROViewerPage* roPage = nullptr;
    FakeDiagnosticsPage* diagPage = nullptr;
    using CKelvarinView::MainFrame;
};

class MainViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The view's command handlers as a menu would reach them.
    void Command(UINT id);
    // Enabled state an update handler gives the command (-1: none set).
    int Enabled(UINT id);

    // Frame and view are not deleted by the test, as they go with their windows. Only the document
    // is owned here.
    TestMainFrame* frame = nullptr;
    TestTabbedView* view = nullptr;
    std::unique_ptr<TestRODocument> doc;
};

} // namespace kvtest
