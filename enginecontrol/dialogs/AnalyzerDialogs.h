// The engine analyzer's dialogs around its snapshots and its own
// description: Engine Analyzer Information (284), Select Images to Upload
// (285) with its sortable list, Uploading Images (286) that fetches the
// chosen files one by one through the link, and the upload-mode
// instructions (288).
#pragma once

#include "AnalyzerLinkTargets.h"
#include "core/AnalyzerRecords.h"

#include "kvatlwin/DialogImpl.h"

#include <string>
#include <vector>

namespace kvanalyzer {

// A text of the component's string table.
std::wstring AnalyzerText(UINT id);
// The record's notes for an uploaded snapshot: vehicle, " - " when there is
// one, then the snapshot's notes.
std::wstring SnapshotNotes(const SnapshotEntry& e);

class CTesterInfoDialog : public kvatl::CDialogImpl {
public:
    explicit CTesterInfoDialog(const TesterInfoRecord& record);
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override;

private:
    TesterInfoRecord m_record;
};

class CSelectImagesDialog : public kvatl::CDialogImpl {
public:
    enum Column { kFileName = 0, kSource = 1, kTimestamp = 2, kVehicle = 3, kNotes = 4 };
    // IDOK marks the chosen entries selected.
    explicit CSelectImagesDialog(std::vector<SnapshotEntry>& entries);
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override;

    // The order rows are shown in for a column and direction (entry indexes).
    static std::vector<int> SortedOrder(const std::vector<SnapshotEntry>& entries, int column,
                                        bool ascending);

private:
    static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self);
    void onInit();
    void sortBy(int column);
    void updateStart();
    void start();

    std::vector<SnapshotEntry>& m_entries;
    int m_column = kTimestamp;
    bool m_ascending = false;
};

// What the control does with each snapshot that arrived.
class IUploadObserver {
public:
    virtual void OnFileDecoded(const SnapshotEntry& entry, const std::wstring& notes) = 0;

protected:
    ~IUploadObserver() = default;
};

class CUploadImagesDialog : public kvatl::CDialogImpl {
public:
    static constexpr UINT kEndPauseMs = 1000;

    CUploadImagesDialog(std::vector<SnapshotEntry>& entries, AnalyzerLinkTargets& targets,
                        IUploadObserver* observer);
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override;

    // The control's CancelUpload: the run ends at the next file's reply.
    void CancelUpload() { m_cancel = true; }
    // How an IDOK ended: the report kind and code of the last file (kind 0:
    // every file arrived).
    LPARAM Kind() const { return m_kind; }
    WPARAM Code() const { return m_code; }
    // Entry indexes in fetch order: internal memory first, then the card.
    static std::vector<int> FetchOrder(const std::vector<SnapshotEntry>& entries);

private:
    void onInit();
    void fetch(int position);
    void onFileDone(WPARAM code, LPARAM kind);
    void finish(INT_PTR result);

    std::vector<SnapshotEntry>& m_entries;
    AnalyzerLinkTargets& m_targets;
    IUploadObserver* m_observer;
    std::vector<int> m_order;
    int m_position = 0;
    bool m_cancel = false;
    bool m_ending = false;
    LPARAM m_kind = 0;
    WPARAM m_code = 0;
};

class CUploadModeDialog : public kvatl::CDialogImpl {
public:
    CUploadModeDialog();
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override;
};

// The list copied out of the store: not valid, a message; empty, "There are
// no images stored in the Analyzer."; else the selection dialog. IDOK when
// the user started an upload (the chosen entries marked selected).
INT_PTR RunSnapshotSelection(HWND owner, std::vector<SnapshotEntry>& entries, bool valid);
// An analyzer status that ended a list or an upload: its own message, the
// upload-mode instructions for 5, else the code with the general message.
void ShowAnalyzerStatus(HWND owner, WPARAM status, UINT caption);

} // namespace kvanalyzer
