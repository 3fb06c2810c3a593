// The record threads' test bench: a document whose records the contract
// test control made, a shown parent window for their controls, rows, a
// listener that records what the threads report, a message pump that waits
// for conditions, and the named event that lets hung controls go.
#pragma once

#include "MessageBoxScript.h"
#include "ScriptedRecordControl.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsRecordRow.h"
#include "liveviews/RecordThreads.h"

#include "ContractSim.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rectest {

class RecordingListener : public CRecordThreadsListener {
public:
    void OnRecordReady(CDiagnosticsRecordRow& row) override { ready.push_back(row.GetRecordId()); }
    void OnRecordStartFailed(CDiagnosticsRecordRow& row) override {
        failed.push_back(row.GetRecordId());
    }
    void OnRecordChanged(CDiagnosticsRecordRow& row) override {
        changed.push_back(row.GetRecordId());
    }
    void OnRecordDead(CDiagnosticsRecordRow& row) override { dead.push_back(row.GetRecordId()); }
    void OnToolbarStateChanged(int state) override { toolbar.push_back(state); }
    std::vector<int> ready, failed, changed, dead, toolbar;
};

// What the test control of a record does beyond its data.
using Script = std::function<void(IContractScript&)>;

class RecordThreadsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record made by the control of progId (saved through it) and its row.
    // By default the double's image viewer entry, one of the program's own
    // record controls that the double still serves with its scripting.
    CDiagnosticsRecordRow& AddRecord(int dataType, const std::wstring& data,
                                     const Script& script = {},
                                     const wchar_t* progId = kScriptedRecordProgId,
                                     const char* headerProgId = nullptr);
    // A memo record made and saved by the note control itself, and its row.
    CDiagnosticsRecordRow& AddNoteRecord(const std::wstring& text);
    // The record of the stream (read from its start) added with its row.
    CDiagnosticsRecordRow& AddRow(CRecordItemInfo& header, kvcom::com_ptr<IStream>& stream);
    // Pumps the main thread's messages until done() holds (at most a minute).
    bool PumpUntil(const std::function<bool()>& done);
    // Opens the record and waits until its control is ready.
    bool OpenAndWait(CDiagnosticsRecordRow& row);
    // The record's data as the document holds it now, read by a fresh control.
    std::wstring StoredData(int recordId);
    std::wstring StoredNote(int recordId);
    std::string StoredBytes(int recordId);
    // The lines of the control log file: "call<TAB>thread id".
    std::vector<std::string> LogLines() const;
    bool Logged(const std::string& call) const;
    std::vector<std::string> Shown() const;
    // The name of the event that releases hung calls.
    std::wstring ReleaseName() const { return m_releaseName; }
    // Every hung call lets go; their threads then end by themselves.
    void ReleaseHangs();

    CKelvarinDocArchDoc m_document;
    CWnd m_parent;
    CWnd m_hidden;
    RecordingListener m_listener;
    std::unique_ptr<CRecordThreads> m_threads;
    std::vector<std::unique_ptr<CDiagnosticsRecordRow>> m_rows;
    std::wstring m_logPath;
    // The records are the double's, made under the viewer's class id.
    std::optional<kvtest::ScriptedRecordRegistration> m_scripted;

private:
    std::wstring m_releaseName;
    HANDLE m_release = nullptr;
};

std::string Text(UINT id);

} // namespace rectest
