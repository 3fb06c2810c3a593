// What the main tabbed view needs of its neighbours: the main frame's tool
// bar sets and document bar, the pages it shows, and the repair order of its
// document. The frame, the pages and the documents implement these.
#pragma once

#include "kvui/kvui.h"

#include <vector>

class CDocumentBar;
class CKelvarinView;

// The main frame as the tabbed views see it.
class IMainViewFrame {
public:
    virtual ~IMainViewFrame() = default;
    virtual void ShowROViewerTabToolbars() = 0;
    virtual void ShowDiagnosticsTabToolbars() = 0;
    virtual void ShowWebSurferTabToolbars() = 0;
    virtual void ShowROBrowserToolbars() = 0;
    // The status bar and device tool bars for the active view kind.
    virtual void UpdateDeviceToolbars() = 0;
    // The document the frame's commands go to (null clears it).
    virtual void SetActiveDocumentFrame(CDocument* doc) = 0;
    // Null while the bar does not exist.
    virtual CDocumentBar* GetDocumentBar() = 0;
};

// One item of a repair-order section: its name and its value.
struct ROWItem {
    CString name;
    CString description;
};

// One section of a repair order (types 0 vehicle to 8 tech notes).
struct ROWSection {
    int type = 0;
    CString caption;
    std::vector<ROWItem> items;
    const CString& GetCaption() const { return caption; }
};

// A document that holds a repair order.
class IRepairOrderDocument {
public:
    virtual ~IRepairOrderDocument() = default;
    // The sections in the document's order.
    virtual std::vector<const ROWSection*> GetSections() const = 0;
    // The customer's e-mail address, empty when there is none.
    virtual CString GetEmailAddress() const = 0;
    // The tab the file stored ("FileOnlyViewTab").
    virtual int GetStoredTab() const { return 0; }
    // The diagnostics tab's layout the file stored: eight values (pane
    // heights, column widths, active record) and two pane-visible flags.
    virtual BOOL GetDiagnosticsLayout(int values[8], BOOL visible[2]) const {
        (void)values, (void)visible;
        return FALSE;
    }
};

// One of the RO viewer's section windows.
class IROSectionWindow {
public:
    virtual ~IROSectionWindow() = default;
    virtual int GetType() const = 0;
    virtual void SetState1(BOOL on) = 0;
    virtual void SetState2(BOOL on) = 0;
    virtual void SetState3(BOOL on) = 0;
    virtual void SetDisplayMode(int mode) = 0;
};

// The RO viewer page (kind 0).
class IROViewerPage {
public:
    virtual ~IROViewerPage() = default;
    virtual void SetSectionIds(const std::vector<int>& ids) = 0;
    virtual void Relayout() = 0;
    virtual void CommitEdits() = 0;
    virtual void CopyToClipboard() = 0;
    // A copied repair order on the clipboard, and pasting it.
    virtual BOOL IsPasteAvailable() const { return FALSE; }
    virtual void Paste() {}
    // The sections the e-mail settings select, as text.
    virtual void AppendSectionsText(CString& text) = 0;
    virtual void AddToDezaveDire(const CString& name, const CString& address) = 0;
    // Its section windows, in order.
    virtual int GetSectionCount() const { return 0; }
    virtual IROSectionWindow* GetSection(int) const { return nullptr; }
};

// The integrated diagnostics page (kind 1).
class IDiagnosticsPage {
public:
    virtual ~IDiagnosticsPage() = default;
    virtual BOOL HasChildWindow() const = 0;
    virtual BOOL HasRecords() const = 0;
    virtual BOOL CanPaste() const = 0; // the page's copy test
    virtual BOOL IsClipboardTextAvailable() const = 0;
    virtual BOOL CanExport() const = 0;
    virtual BOOL CanExportSelection() const = 0;
    virtual BOOL IsListFocused() const = 0;
    virtual BOOL IsNoteMode() const = 0;
    virtual BOOL IsShowingRecordList() const = 0;
    virtual void OnRecordSelected(BOOL memo) = 0;
    virtual void ImportRecords() = 0;
    virtual void ExportRecord() = 0;
    virtual void CopyRecord() = 0;
    virtual void CopyAllFrames() = 0;
    virtual void PasteRecord() = 0;
    // E-mail: the selected records' files and the record's note.
    virtual std::vector<CString> GetSelectedRecordNames() = 0;
    virtual CString GetNoteText() = 0;
    // The mail was handed over: the files written for it may go.
    virtual void ReleaseAttachments() {}
    // Printing of the records after the repair order.
    virtual void SetPreviewFlag(BOOL on) = 0;
    virtual void PreparePrinting(CPrintInfo* info) = 0;
    // Prints into rest (twips) of this page; TRUE asks for another page.
    virtual BOOL PrintRecords(CDC* dc, CPrintInfo* info, const CRect& rest, BOOL pageEmpty) = 0;
    virtual void EndPrinting() = 0;
    // The layout an event file stored for the page.
    virtual void SetLayout(const int values[8], const BOOL visible[2]) {
        (void)values, (void)visible;
    }
};

// A web page tab (kind 5).
class IWebSurferPage {
public:
    virtual ~IWebSurferPage() = default;
    virtual int GetBrowserId() const = 0;
    virtual void NavigateTo(const CString& address) = 0;
    virtual void GoBackOrStop() = 0;
    virtual void GoForwardOrStop() = 0;
    virtual void Stop() = 0;
    virtual void RefreshOrStop() = 0;
    virtual void Print(BOOL withDialog) = 0;
    // The address shown, "blank" when there is none.
    virtual CString GetAddress() const = 0;
    // The title of the page last loaded (the tab's text after 621).
    virtual CString GetTitle() const = 0;
};
