// The two test controls: a windowed control that paints itself and a
// composite control made from dialog template 103.
#pragma once

#include "TestCtlMethods.h"

#include "kvatlwin/CompositeControl.h"
#include "kvatlwin/Control.h"

#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"

namespace kvatltest {

using TestPoints = kvcom::ConnectionPointContainer<DIID__ITestCtlEvents, IID_IPropertyNotifySink>;

// Joins the interface methods, the windowed control base, the event sources and the type
// information in one object. TestCtlMethods reaches the other bases through CTestCtl, so its calls
// to point() or the stock properties end up in its sibling classes.
class CTestCtl
    : public kvcom::ComObject<CTestCtl, TestCtlMethods<CTestCtl>, kvatl::CComControl<CTestCtl>,
                              TestPoints,
                              kvcom::ProvideClassInfo2<CLSID_KvAtlTestCtl, DIID__ITestCtlEvents>,
                              kvcom::SupportErrorInfo<ITestCtl>> {
public:
    CTestCtl();
    static kvatl::CWndClassInfo& GetWndClassInfo();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_KvAtlTestCtl; }
    // The index follows the order in TestPoints: 0 is the event interface and 1 is
    // IPropertyNotifySink. Changing that order means changing the indexes here and in the fire
    // calls.
    IConnectionPoint* PropertyNotifyPoint() override { return &point(1); }
    HRESULT OnDraw(const kvatl::DrawInfo& di) override;
    // Loading and saving both go to TestCtlMethods, so the two controls share one stream format.
    HRESULT LoadState(IStream* stream) override { return LoadFrom(stream); }
    HRESULT SaveState(IStream* stream) override { return SaveTo(stream); }

private:
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
};

// Has the same interface and events as CTestCtl but gets its window from a dialog template, so it
// draws nothing itself and has no OnDraw.
class CTestComposite : public kvcom::ComObject<
                           CTestComposite, TestCtlMethods<CTestComposite>,
                           kvatl::CComCompositeControl<CTestComposite>, TestPoints,
                           kvcom::ProvideClassInfo2<CLSID_KvAtlTestComposite, DIID__ITestCtlEvents>,
                           kvcom::SupportErrorInfo<ITestCtl>> {
public:
    // Written as a number because this header does not include the resource ids; a static_assert
    // in the source file compares the two.
    static constexpr UINT IDD = 103; // IDD_TESTCOMPOSITE

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_KvAtlTestComposite; }
    IConnectionPoint* PropertyNotifyPoint() override { return &point(1); }
    HRESULT LoadState(IStream* stream) override { return LoadFrom(stream); }
    HRESULT SaveState(IStream* stream) override { return SaveTo(stream); }

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPress(WORD, WORD, HWND, BOOL&);
};

} // namespace kvatltest
