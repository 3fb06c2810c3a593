// The Standard List of a Current Data subview as the subview drives it: the
// calls the subview makes of its list window, and the one function that
// makes a list. The subview owns exactly one list and makes it again at
// every re-creation of its windows.
#pragma once

#include "SubviewHost.h"

#include "obdcore/FormatItemLists.h"
#include "obdcore/ObdDataSet.h"
#include "obdshared/CWString.h"

#include "kvatlwin/WindowImpl.h"

#include <cstdint>
#include <memory>

namespace obdcontrol {

class CCsvWriter;
class CSnaplistConfigBase;
class CSubview;

class ICurrentDataList {
public:
    virtual ~ICurrentDataList() = default;

    // Makes the list window as a visible child; FALSE when it could not.
    virtual BOOL CreateListWindow(HWND parent, const RECT& rect) = 0;
    virtual HWND ListWindow() const = 0;
    virtual void DestroyListWindow() = 0;

    virtual BOOL SetUnitSystem(int system) = 0;
    virtual int GetMinWidth() = 0;
    // The list's own heights at a width; the first is the one the subview
    // keeps for its rows' layout.
    virtual void GetHeights(int width, int* first, int* second) = 0;
    virtual void GetSelectionState(int* anySelected, int* anyGraphable) = 0;
    // A command of the list's popup (a unit alternative of the selected rows).
    virtual void OnMenuCommand(HMENU popup, UINT command) = 0;
    virtual void UpdateData() = 0;
    virtual void ResetValues() = 0;
    virtual void Rebuild() = 0;
    virtual void Refresh() = 0;
    virtual void SetSize(int width, int height) = 0;
    virtual void UpdateLayout() = 0;
    virtual void OnPaneNotice() = 0;
    virtual void OnDisplayModeChanged() = 0;
    virtual void OnRecordReset() = 0;
    virtual void OnListSettingsChanged() = 0;
    // Prepares the popup's "Data Format" and "Change Units" submenus.
    virtual void BuildContextMenu(HMENU popup) = 0;
    // The items of the selected rows.
    virtual void CopySelection(CDataItemList& out) = 0;
    // The list's rows (after the subview wrote its title line); history:
    // every recorded frame instead (the two recorded-data export formats).
    virtual void WriteCsv(CCsvWriter& writer, int history) = 0;

    // Paged printing of the list below the subview's rows; rectangles in
    // the printer's units, y growing upward.
    virtual HRESULT BeginPrint() = 0;
    virtual HRESULT EndPrint() = 0;
    virtual HRESULT PrintPage(HDC dc, int page, short shrink, int left, int top, int right,
                              int bottom, short* pageState, int* usedBottom) = 0;
};

// What the subview hands its list at construction.
struct CurrentDataListArgs {
    kvatl::CMessageMap* owner = nullptr; // the subview: messages the list leaves
    CSubview* subview = nullptr;         // the same subview: its numbers
    const CSnaplistConfigBase* viewRecord = nullptr;
    ISubviewController* controller = nullptr;
    CObdDataSet* dataSet = nullptr;
    int subviewNumber = 0;
    int live = 0;
    int requestKind = 1;
    std::uint32_t ecuId = 0; // a Freeze Frame subview's ECU, else 0
    // Kind 0: the list's items; an item a format (kinds 1-7) shows stays
    // out of the list.
    CFormatItemLists* lists = nullptr;
    CWString title;
    CWString emptyText;
};

std::unique_ptr<ICurrentDataList> MakeCurrentDataList(const CurrentDataListArgs& args);

} // namespace obdcontrol
