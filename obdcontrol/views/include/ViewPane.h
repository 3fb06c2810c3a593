// What the control asks of the pane it shows: printing, export, layout and
// busy state. The panes (vehicle selection, start, data and vehicle
// information views) implement it.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

namespace obdcontrol {

class CViewPane {
public:
    // The pane's status texts (protocol, VIN) are read again.
    virtual void UpdateStatusTexts() {}
    // The pane's commands are disabled while an operation starts;
    // OnConnectionChanged enables them again.
    virtual void DisableCommands() {}
    // A recorded playback runs in the pane.
    virtual bool IsPlaying() const { return false; }
    // Ends a modal dialog the pane has open, as the control ends its own
    // before it reports a failure or a lost connection.
    virtual void EndModalDialog() {}

    virtual ~CViewPane() = default;
    virtual HWND Window() const = 0;
    virtual bool CanPrint() const { return false; }
    virtual HRESULT BeginPrint() { return E_FAIL; }
    virtual HRESULT PrintPage(HDC, long, long, long, long, long, long, short* morePages,
                              long* bottomReached) {
        if (morePages)
            *morePages = 0;
        if (bottomReached)
            *bottomReached = 0;
        return E_FAIL;
    }
    virtual HRESULT EndPrint() { return S_OK; }
    virtual void GetExportFormats(std::vector<std::int32_t>&) const {}
    virtual HRESULT Export(long, VARIANT*) { return E_FAIL; }
    virtual bool HasToolBar() const { return false; }
    virtual void RecalcLayout() {}
    virtual void OnSnaplistDirectoryChanged() {}
    virtual bool IsBusy() const { return false; }
    virtual bool SetUnits(std::int32_t) { return false; }
    virtual void OnConnectionChanged() {}

    // ---- What the context menus and pane commands ask of a shown data view;
    // neutral for every other pane.
    // A subview command (113, 32800, 114, 115, 116, 32799, 32801, 32802).
    virtual void OnSubviewCommand(UINT) {}
    // A data-format command (121..128) for a subview and item.
    virtual void OnFormatCommand(UINT, std::int32_t, std::uint16_t) {}
    // A pane button (149..153) chosen from the popup opened for a subview item.
    virtual void OnPopupCommand(HMENU, std::int32_t, std::uint16_t, UINT) {}
    // The control's show-all, detail or ECU selection changed: rebuild.
    virtual void ApplyShowAllSetting() {}
    virtual void ApplyDetailSetting() {}
    virtual void RefreshEcuSelection() {}
    // The kind (0..7) of a subview; above 7 when there is no such subview.
    virtual std::int32_t GetSubviewKind(std::int32_t) const { return 8; }
    // Whether the live display is held (split-line playback while live).
    virtual bool IsDisplayPaused() const { return false; }
    // Fills the popup of a subview's item before it is shown.
    virtual void PrepareItemPopup(HMENU, std::int32_t, std::int32_t, std::uint16_t) {}
    // Fills the popup of the items selection (no item) before it is shown.
    virtual void PrepareItemsPopup(HMENU) {}
    // Shows or hides the cursors or the grid lines of the graphs.
    virtual void ShowCursors(bool) {}
    virtual void ShowGridLines(bool) {}
    virtual void RefreshToolBar() {}
};

} // namespace obdcontrol
