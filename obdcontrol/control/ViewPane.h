// What the control asks of the pane it shows: printing, export, layout and
// busy state. The panes (vehicle selection, start, data and vehicle
// information views) implement it.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <vector>

class CViewPane {
public:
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
};
