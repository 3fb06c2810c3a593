// The "Select Parameter Range" dialog (321): the low and high end of a
// parameter's display range as two pointers the user drags on the outside
// bar control, over fixed markers at the lowest and highest value seen, with
// "Restore Default" and, where the view offers it, AutoScale. The bar is
// hosted in an "AtlAxWin" child (193) over group box 246 and its
// pointer-moved event is sunk; without the bar the dialog opens empty and
// hands nothing back.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvatlwin/EventSink.h"
#include "kvatlwin/GdiHolder.h"
#include "kvcom/ComPtr.h"
#include "kvlink/DataRecordOwner.h"

namespace kvlink {

class CDataRecord;

class CParameterRangeDlg : public kvatl::CDialogImpl {
public:
    // The record computes the automatic range when AutoScale is ticked.
    explicit CParameterRangeDlg(const CDataRecord& record);
    ~CParameterRangeDlg() override;

    // What the dialog opens with; the Result fields are not read.
    void SetUp(const ParameterRangeEdit& edit);
    INT_PTR Run(HWND owner);
    // After OK.
    double ResultLow() const { return m_resultLow; }
    double ResultHigh() const { return m_resultHigh; }
    bool AutoScaleState() const { return m_autoScaleState; }
    // The outcome of creating the bar at the last initialisation.
    HRESULT BarStatus() const { return m_barStatus; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void ShowLabel();
    HRESULT CreateBar();
    HRESULT SetUpBar();
    void ReleaseBar();
    HRESULT OnOk();
    HRESULT OnPointerMoved(short pointer);
    HRESULT OnAutoScale();
    HRESULT RestoreDefault();

    // Pointer n (from 1) and annotation n of the bar; E_POINTER without a bar.
    HRESULT Item(DISPID collection, long n, kvcom::com_ptr<IDispatch>& out) const;
    HRESULT Add(DISPID collection, kvcom::com_ptr<IDispatch>& out) const;
    HRESULT PointerValue(long n, double& value) const;
    HRESULT MovePointer(long n, double value);
    HRESULT SetMovable(long n, bool movable);
    HRESULT SetUpPointer(IDispatch* pointer, COLORREF colour, double value, bool movable);
    // Annotation n (1 low, 2 high) at value with its "Min:"/"Max:" text.
    HRESULT PlaceAnnotation(IDispatch* annotation, long n, double value);

    const CDataRecord& m_record;
    ParameterRangeEdit m_edit;
    double m_resultLow = 0, m_resultHigh = 0;
    bool m_autoScaleState = false;
    HRESULT m_barStatus = E_POINTER;
    kvatl::unique_hfont m_labelFont;
    HWND m_host = nullptr;
    kvcom::com_ptr<IUnknown> m_bar;
    kvcom::com_ptr<IDispatch> m_barDispatch;
    kvcom::com_ptr<IUnknown> m_container;
    kvatl::DispEventSink m_events;
};

} // namespace kvlink
