// CSubview: one stacked child of the subview pane that shows one kind of OBD
// result for every ECU included in the views, in a report list of its own.
// The pane lays out, updates, exports and prints subviews through the
// virtual operations below.
#pragma once

#include "ReportCtrl.h"
#include "SubviewHost.h"
#include "SubviewIds.h"

#include "obdcore/ObdDataSet.h"
#include "obdcore/SnaplistConfigBase.h"
#include "obdshared/CWString.h"

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include <memory>
#include <vector>

namespace obdcontrol {

class CCsvWriter;

class CSubview : public kvatl::CWindowImpl<CSubview> {
public:
    // ownerPane takes, with map id 17, every message the subview leaves.
    CSubview(int instanceId, kvatl::CMessageMap* ownerPane, ISubviewController& controller,
             const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback);
    CSubview(const CSubview&) = delete;
    CSubview& operator=(const CSubview&) = delete;

    static kvatl::CWndClassInfo& GetWndClassInfo();

    // 1 and 2 come from the window base (message map, window procedure).
    void OnFinalMessage(HWND) override {}
    ~CSubview() override;
    virtual BOOL CanFillPane() { return TRUE; }
    virtual BOOL ChangeUnits(int /*units*/) { return FALSE; }
    virtual void GetExportFormats(std::vector<int>& /*formats*/) {}
    virtual void DrawImage(HDC /*hdc*/, int /*width*/, int /*height*/, int /*top*/, int* drawn) {
        if (drawn)
            *drawn = 0;
    }
    virtual void GetImageSize(int* width, int* height) {
        *width = 0;
        *height = 0;
    }
    virtual void ExportText(CCsvWriter& /*writer*/, int /*titleOnly*/) {}
    virtual int GetRequiredWidth() = 0;
    virtual void GetHeights(int width, int* minimum, int* preferred) = 0;
    virtual void GetFormatAvailability(int* anySelected, int* tooMany) {
        *anySelected = 0;
        *tooMany = 0;
    }
    virtual int GetSubviewNumber() = 0;
    // A command of the popup the subview prepared; key: the right-clicked
    // format window, 0 for the subview's list.
    virtual void OnMenuCommand(HMENU /*popup*/, int /*key*/, UINT /*command*/) {}
    virtual void UpdateData() = 0;
    virtual void InvalidateLayout() = 0;
    virtual void InvalidateHeights() = 0;
    virtual HRESULT BeginPrint() { return E_FAIL; }
    virtual HRESULT EndPrint() { return E_FAIL; }
    virtual HRESULT PrintPage(HDC /*hdc*/, int /*page*/, short /*shrink*/, int /*left*/,
                              int /*top*/, int /*right*/, int /*bottom*/, short* /*more*/,
                              int* /*bottomReached*/) {
        return E_FAIL;
    }
    virtual void Refresh() = 0;
    virtual void Rebuild() = 0;
    virtual void OnSettingsReset() = 0;
    virtual void ApplyColumnWidths() = 0;
    virtual void OnSortChanged() = 0;
    virtual void OnLiveMode() = 0;
    virtual void Reload() {}
    virtual void PrepareContextMenu(HMENU /*menu*/, int /*flag*/, int /*parameter*/) {}

    int GetInstanceId() const { return m_instanceId; }
    void SetFillsPane(bool fills) { m_fillsPane = fills ? 1 : 0; }
    bool FillsPane() const { return m_fillsPane != 0; }

    // Asks the controller to show a string in its message dialog.
    void ShowMessage(int stringId);
    HFONT GetSubviewFont();
    void FreeSubviewFont();
    const CDdpInfo* FindDdpInfo(int ddp) const;

protected:
    // The pane's window (the subview's parent), where notifications go.
    HWND PaneWindow() const { return ::GetParent(m_hWnd); }
    void PostToPane(UINT msg, WPARAM wParam, LPARAM lParam = 0) const;
    // Hands a message on to the owner pane's map 17.
    BOOL ToOwnerPane(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

    int m_instanceId;
    kvatl::CMessageMap* m_ownerPane;
    ISubviewController& m_controller;
    const CSnaplistConfigBase& m_config;
    int m_playback;
    CObdDataSet& m_dataSet;
    CSubviewState& m_layouts;
    CEcuList& m_ecus;
    kvatl::unique_hfont m_font;
    CViewSettings& m_settings;
    int m_vscrollWidth;
    CWString m_noValueText;
    CWString m_emptyText;
    int m_refreshNeeded = 1;
    int m_lastFrameTick = kNoValue;
    kvcom::unique_hmenu m_menu;
    int m_fillsPane = 0;
};

// The fixed order in which the pane stacks, exports and prints subviews.
inline constexpr int kSubviewDisplayOrder[8] = {3, 1, 0, 2, 4, 5, 6, 7};

} // namespace obdcontrol
