// What the in-process tests of the diagnostics page share: a document, a
// window standing in for the tab the page lives on, the real page over the
// document's records, records saved by the contract test control, clicks
// and keys on the real grid, and a message pump that waits for a condition.
#pragma once

#include "MessageBoxScript.h"
#include "ScriptedRecordControl.h"

#include "documents/KelvarinDocArchDoc.h"
#include "liveviews/DiagnosticsInfoPage.h"

#include "ContractSim.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kvtest {

inline constexpr DWORD kPagePatience = 20000;

// Pumps this thread's messages until done holds; false after patience ms.
inline bool PumpUntil(const std::function<bool()>& done, DWORD patience = kPagePatience) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > patience)
            return false;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        if (!done())
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

inline std::string Text(UINT id) {
    CString text;
    text.LoadString(id);
    return text.GetString();
}

class DiagnosticsPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedMessageBoxes::Get().Reset();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Diagnostics tab",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10,
                                      800, 600, nullptr, nullptr));
    }
    void TearDown() override {
        m_page.reset();
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
    }

    // A scripted record of the contract double: made, set up by the caller, saved into a
    // new stream and added to the document with the header (a new record of
    // data type 1, "Test" its maker, "Tech" its technician unless the
    // caller's header says otherwise); the id in the document.
    int AddContractRecord(CRecordItemInfo header,
                          const std::function<void(IContractScript*)>& setUp) {
        if (!m_scripted)
            m_scripted.emplace();
        EXPECT_TRUE(m_scripted->active()) << "the double under the viewer's class id";
        kvcom::com_ptr<IContractScript> control;
        EXPECT_EQ(S_OK, control.create_instance(kScriptedRecordProgId));
        kvcom::com_ptr<IStream> stream;
        EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
        if (control) {
            EXPECT_EQ(S_OK, control.query<IPersistStreamInit>()->InitNew());
            EXPECT_EQ(S_OK, control.query<IDiagnosticInfo>()->SetRecordDataType(1));
            setUp(control.get());
            EXPECT_EQ(S_OK, control.query<IPersistStreamInit>()->Save(stream.get(), TRUE));
        }
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        if (header.ProgID.IsEmpty())
            header.ProgID = kScriptedRecordProgIdA;
        if (header.EquipmentMfg.IsEmpty())
            header.EquipmentMfg = "Test";
        if (header.TechnicianName.IsEmpty())
            header.TechnicianName = "Tech";
        header.RecordDataType = 1;
        header.State = kRecordNew;
        const int id = m_document.AddRecordItem(header, stream);
        m_document.SetModifiedFlag(FALSE);
        return id;
    }

    // The tab over the document's records as they are now.
    CDiagnosticsInfoPage& MakePage() {
        m_page = std::make_unique<CDiagnosticsInfoPage>(&m_document);
        EXPECT_TRUE(m_page->CreatePage(&m_parent));
        m_page->MoveWindow(0, 0, 780, 560);
        m_page->ShowWindow(SW_SHOW);
        return *m_page;
    }
    CDiagnosticsInfo& List() { return m_page->GetList(); }
    // The grid control's own window (inside its host window).
    HWND GridWindow() {
        HWND inner = ::GetWindow(List().m_hWnd, GW_CHILD);
        return inner ? inner : List().m_hWnd;
    }
    // A left click on a cell of the grid, as the mouse gives it.
    void Click(long row, long col) {
        List().SetRow(row);
        List().SetCol(col);
        HDC screen = ::GetDC(nullptr);
        const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
        const int dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        const long x = (List().GetCellLeft() + List().GetCellWidth() / 2) * dpiX / 1440;
        const long y = (List().GetCellTop() + List().GetCellHeight() / 2) * dpiY / 1440;
        const LPARAM at = MAKELPARAM(x, y);
        ::SendMessage(GridWindow(), WM_MOUSEMOVE, 0, at);
        ::SendMessage(GridWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessage(GridWindow(), WM_LBUTTONUP, 0, at);
    }
    void Key(WPARAM key) { ::SendMessage(GridWindow(), WM_KEYDOWN, key, 0); }

    // The records are the double's, made under the viewer's class id.
    std::optional<ScriptedRecordRegistration> m_scripted;
    CKelvarinDocArchDoc m_document;
    CWnd m_parent;
    std::unique_ptr<CDiagnosticsInfoPage> m_page;
};

} // namespace kvtest
