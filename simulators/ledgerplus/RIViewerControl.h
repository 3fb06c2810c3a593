// A stand-in for the Ashgrove repair-information viewer control
// ("RevUr2.AshgroveRIViewer"): a windowed ActiveX control that paints the
// view it was asked for in its own window inside the host, and answers
// IAshgroveRIViewer slots 7 (show a vehicle), 11 (the view as a state text)
// and 12 (restore a state text).
//
// Test switches under HKCU\Software\KelvarinTest\AshgroveRIViewer, read at
// every creation and call:
//   "Log"       (text)  file each creation and call is appended to, one line
//                       each: "viewer created", "viewer created without
//                       interface", "viewer 7 <year>,<make>,<model>,<generic
//                       model>,"<category>"", "viewer 11 "<state>"",
//                       "viewer 12 "<state>"", "viewer closed"; UTF-8.
//   "Interface" (DWORD) 0: the control made next offers no IAshgroveRIViewer
//                       (a viewer of another make); missing or other: it does.
//   "Fail7", "Fail11", "Fail12" (DWORD) an HRESULT that slot answers instead.
//   "State11"   (text)  what slot 11 answers in place of the view's own state.
#pragma once

#include "AshgroveRIViewer.h"

#include "kvatlwin/Control.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"

#include <string>

namespace kvriviewer {

inline constexpr wchar_t kSettingsKey[] = L"Software\\KelvarinTest\\AshgroveRIViewer";

// The viewer interface, answered only by a control made to offer it.
template <class T> class ViewerInterface : public kvcom::Dual<IAshgroveRIViewer> {
public:
    using Interface = IAshgroveRIViewer;
    static void* kvcomCast(ViewerInterface* self, REFIID iid) noexcept {
        if (!IsEqualIID(iid, IID_IAshgroveRIViewer) || !static_cast<T*>(self)->OffersInterface())
            return nullptr;
        return static_cast<IAshgroveRIViewer*>(self);
    }
};

class CRIViewerControl
    : public kvcom::ComObject<CRIViewerControl, ViewerInterface<CRIViewerControl>,
                              kvatl::CComControl<CRIViewerControl>> {
public:
    CRIViewerControl();
    // The class table's creator: reads the "Interface" switch first.
    static HRESULT CreateScripted(REFIID iid, void** out);
    static kvatl::CWndClassInfo& GetWndClassInfo();

    bool OffersInterface() const { return m_offersInterface; }

    // IAshgroveRIViewer
    STDMETHODIMP ShowVehicle(long year, long makeId, long modelId, long genericModelId,
                             BSTR category) override;
    STDMETHODIMP Unused8() override { return E_NOTIMPL; }
    STDMETHODIMP Unused9() override { return E_NOTIMPL; }
    STDMETHODIMP Unused10() override { return E_NOTIMPL; }
    STDMETHODIMP GetState(BSTR* state) override;
    STDMETHODIMP RestoreState(BSTR state) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_AshgroveRIViewer; }
    HRESULT OnDraw(const kvatl::DrawInfo& di) override;
    void OnBeforeClose() override;

private:
    void ShowView(const std::wstring& line);

    bool m_offersInterface = true;
    std::wstring m_state;
    std::wstring m_view;
};

} // namespace kvriviewer
