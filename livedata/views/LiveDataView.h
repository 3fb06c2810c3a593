// What the live-data control asks of each of its twelve views (view types
// 0-11): refill from the data record, refresh, print a page, render its
// export image, forget its print pages and keep its settings in the record.
// The control makes one view at a time as its child window and destroys the
// window first, then the object.
#pragma once

#include <windows.h>

#include <memory>

namespace kvlink {

class CDataRecord;

// What a view asks of the control that shows it: the record it draws and
// the control's prepared popup of a submenu of menu 321 (the control keeps
// the menu; the view only tracks it).
class IViewOwner {
public:
    virtual ~IViewOwner() = default;
    virtual const CDataRecord& ViewRecord() const = 0;
    virtual HMENU GetViewPopupMenu(int index) = 0;
    // Submenu 0 of menu 323 (the toolbar's, with "Pause" and "Clear" on top
    // while live) or, with 1, the popup of the record's tester.
    virtual HMENU GetToolbarPopupMenu(int which) = 0;
    // The vertical toolbar's width in its present state: 0, 68 or 150.
    virtual long ToolbarWidth() const = 0;
    virtual long VciMode() const = 0;
    // Runs the "Select Parameter" dialog for the place of the view's list
    // and on OK puts the chosen parameter there; S_FALSE when cancelled.
    // E_NOTIMPL from an owner without the dialog.
    virtual HRESULT ChangeViewParameter(long view, long position) {
        (void)view;
        (void)position;
        return E_NOTIMPL;
    }
    // "Reset Min/Max" of a meter: the parameter's tracked minimum and
    // maximum back to its value; the record refreshes the view.
    virtual HRESULT ResetParameterMinMax(long index) {
        (void)index;
        return E_NOTIMPL;
    }
};

// Messages the control sends to the split-line view: lParam 1 shows, 0 hides.
constexpr UINT kMsgShowCursors = 1042;
constexpr UINT kMsgShowGrid = 1043;
// Messages the split-line view posts to the control: a strip's button
// (wParam 1 and the strip to show it alone, 0 and 0 for all strips), and a
// measuring cursor moved.
constexpr UINT kMsgSplitLineEnlarge = 1044;
constexpr UINT kMsgSplitLineCursorMoved = 1045;

class ILiveDataView {
public:
    virtual ~ILiveDataView() = default;
    virtual long ViewType() const = 0;
    virtual HWND Window() const = 0;
    // The freeze-frame flag for the meter views, the tester type for the
    // trouble-code list; the others take nothing from it.
    virtual HRESULT LoadData(long argument) = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                              long* bottomReached) = 0;
    // Renders the view into the control's export image buffer.
    virtual HRESULT ExportImage(HBITMAP* image) = 0;
    virtual bool CanExportImage() const = 0;
    virtual void ResetPrintPages() = 0;
    virtual void SaveSettings() = 0;
    virtual void DestroyWindow() = 0;
    // The tester picture loads its bitmap again after a change of VCIMode.
    virtual void ReloadPicture() {}
};

// A view of the type as a child of parent over the area; null when the
// type is unknown or its window cannot be made. Without an owner every
// type gets its stand-in.
std::unique_ptr<ILiveDataView> MakeLiveDataView(long viewType, HWND parent, const RECT& area,
                                                IViewOwner* owner = nullptr);
// The window first, then the object.
void DestroyLiveDataView(std::unique_ptr<ILiveDataView>& view);

} // namespace kvlink
