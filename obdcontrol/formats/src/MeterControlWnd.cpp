/*
 * Hosts one control, or a pair of labels in label mode, inside a meter window and feeds it the
 * current value. A rebuild destroys the old child, lays the window out, creates the child again
 * and then pushes the data through UpdateData. Derived classes supply the layout, the control's
 * identity and its set-up. m_created gates the updates, and m_hidePending decides whether an
 * unavailable item still has to be blanked.
 */
#include "obdformats/MeterControlWnd.h"

#include "kvdisplay/DisplayControlIds.h"

#include "MeterCalls.h"

#include <olectl.h>

namespace obdcontrol {

using namespace metercalls;

CMeterControlWnd::CMeterControlWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                                   ISubviewController& controller, CObdDataSet& dataContext,
                                   int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
                                   std::int32_t ddp, BOOL available, CDdpInfo* info, int key,
                                   DataFormatKind kind, const IID& events)
    : CMeterItemWnd(owner, viewRecord, controller, dataContext, subviewNumber, live, requestKind,
                    ecu, ddp, available, info, key, kind),
      m_sink(static_cast<UINT>(key), events, kvdisplay::kLibId, kvdisplay::kLibMajor,
             kvdisplay::kLibMinor) {
    // The sink is wired before any control exists, so CreateControls can hand it to the host at
    // once. Its id is the same key that becomes the child window's id.
    m_sink.On(kvdisplay::kMouseUp, this, &CMeterControlWnd::OnControlMouseUp);
}

CMeterControlWnd::~CMeterControlWnd() {
    DestroyControls();
}

void CMeterControlWnd::OnControlMouseUp(short button, short, long, long) {
    if (button == kvdisplay::kRightButton && m_hWnd)
        PostContextRequest();
}

void CMeterControlWnd::CreateControls() {
    // Cleared first so that a failed layout leaves it false, and UpdateData then does nothing.
    m_created = false;
    if (!Layout())
        return;
    if (m_labelMode) {
        // The title is set before Create so the first paint has it. The texts have to wait until
        // after Create, because the two label controls are made during the label window's
        // WM_CREATE. The cast gives null for an item that is not boolean, and the texts are then
        // left alone.
        m_label = std::make_unique<CMeterLabelWnd>(this, LabelSideTitle());
        m_label->SetTitle(m_title, meterlook::kTitle);
        m_label->Create(m_hWnd, m_controlRect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                        static_cast<UINT>(m_key));
        const auto* states = dynamic_cast<const CBooleanDdpInfo*>(m_info);
        if (states)
            m_label->SetTexts(states->onText, states->offText);
        m_created = true;
        return;
    }
    HRESULT hr = m_host.Create(m_hWnd, m_controlRect, HostStyle(), static_cast<UINT>(m_key),
                               ControlClsid(), ControlDispatch(), &m_sink,
                               [this](IDispatch* control) { return SetUpControl(control); });
    // A control that cannot be made leaves the window blank until the next
    // rebuild tries again.
    m_created = SUCCEEDED(hr);
}

void CMeterControlWnd::DestroyControls() {
    if (m_label) {
        // The window has to go before the object, since its messages are still dispatched to the
        // object while it is being destroyed.
        if (m_label->m_hWnd && ::IsWindow(m_label->m_hWnd))
            ::DestroyWindow(m_label->m_hWnd);
        m_label.reset();
    }
    m_host.Destroy();
    m_created = false;
}

// Fonts are dropped with the controls because both depend on the rectangles that CreateControls
// lays out anew. ResetValues comes before UpdateData so that an unavailable item finds
// m_hidePending set and hides the fresh control's pointers.
void CMeterControlWnd::Rebuild() {
    DestroyControls();
    DeleteFonts();
    m_fontsFitted = false;
    CreateControls();
    ResetValues();
    UpdateData();
}

// Fetches pointer n, counted from 1: the needle is 1 and the markers are 2 and 3. A caller in the
// middle of set-up passes its control; others leave it null and get the hosted one. The index
// travels as a double.
HRESULT CMeterControlWnd::Pointer(int n, IDispatch** out, IDispatch* control) const {
    kvcom::com_ptr<IDispatch> pointers;
    HRESULT hr =
        GetChildObject(control ? control : Control(), kvdisplay::kMeterPointers, pointers.put());
    if (FAILED(hr))
        return hr;
    const VARIANT index = R8(static_cast<double>(n));
    return CallObject(pointers.get(), kvdisplay::kPointerItem, &index, out);
}

void CMeterControlWnd::ShowValues() {
    if (m_labelMode) {
        if (m_label) {
            // The value is treated as a switch with its threshold at one half: 1.0 gives 1, while
            // 0.5 and 0 give 0.
            m_label->ShowLabel(m_value > 0.5 ? 1 : 0);
            ::InvalidateRect(m_label->m_hWnd, nullptr, FALSE);
        }
    } else if (IDispatch* control = Control()) {
        double low = 0, high = 0;
        if (m_info)
            m_info->GetDisplayRange(low, high);
        kvcom::com_ptr<IDispatch> scale;
        if (SUCCEEDED(GetChildObject(control, kvdisplay::kMeterScale, scale.put())))
            kvatl::DispatchDriver(scale.get()).Invoke2(kvdisplay::kScaleRange, R8(low), R8(high));
        // Both ends of the range count as inside. On a scale from 0 to 100 a valid 100 shows the
        // pointer and 120 hides it, although the value is still sent. An invalid reading hides the
        // needle and both markers.
        auto shown = [&](double v) { return m_valid && low <= v && v <= high; };
        kvcom::com_ptr<IDispatch> needle;
        if (SUCCEEDED(Pointer(1, needle.put())))
            Put(needle.get(), kvdisplay::kPointerVisible, Bool(shown(m_value)));
        Put(control, kvdisplay::kMeterValue, R8(m_value));
        if (m_markers) {
            const double marks[2] = {m_rangeLow, m_rangeHigh};
            for (int i = 0; i < 2; ++i) {
                kvcom::com_ptr<IDispatch> marker;
                if (FAILED(Pointer(2 + i, marker.put())))
                    continue;
                Put(marker.get(), kvdisplay::kPointerVisible, Bool(shown(marks[i])));
                Put(marker.get(), kvdisplay::kPointerValue, R8(marks[i]));
            }
        }
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &m_captionRect, FALSE);
}

void CMeterControlWnd::HideValue() {
    if (m_labelMode) {
        if (m_label)
            m_label->ShowLabel(0);
        return;
    }
    for (int n = 1; n <= (m_markers ? 3 : 1); ++n) {
        kvcom::com_ptr<IDispatch> pointer;
        if (SUCCEEDED(Pointer(n, pointer.put())))
            Put(pointer.get(), kvdisplay::kPointerVisible, Bool(false));
    }
}

// Blanking happens at most once after each ResetValues, and a valid reading cancels it. If the
// item turns unavailable after that, the last reading stays until the values are reset.
void CMeterControlWnd::UpdateData() {
    if (!m_created)
        return;
    if (m_available) {
        if (RefreshValue()) {
            if (m_valid)
                m_hidePending = false;
            ShowValues();
        }
    } else if (m_hidePending) {
        m_hidePending = false;
        HideValue();
        AfterHide();
    }
}

void CMeterControlWnd::RenderControl(HDC dc) {
    if (m_labelMode) {
        if (m_label)
            m_label->PrintTo(dc, m_controlRect.left, m_controlRect.top, m_controlRect.right,
                             m_controlRect.bottom);
        return;
    }
    if (IDispatch* control = Control())
        RenderPicture(control, kvdisplay::kMeterPicture, dc, m_controlRect);
}

void CMeterControlWnd::AfterScreenPaint() {
    if (m_labelMode || !m_host.Host())
        return;
    // The control's own window is the first child of the host window. It is invalidated so that it
    // paints again over what this window has just drawn.
    if (HWND control = ::GetWindow(m_host.Host(), GW_CHILD))
        ::InvalidateRect(control, nullptr, TRUE);
}

} // namespace obdcontrol
