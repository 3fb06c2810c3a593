// The four stand-in display controls.
#pragma once

#include "KitControl.h"

namespace kvkit {

// Bar and gauge share the value (257), the scale object (258), the pointer
// collection (260, one pointer after creation) and the look method (267).
template <class T, const CLSID& Clsid, const IID& Diid, const IID& Events>
class CMeterControl : public CKitControl<T, Clsid, Diid, Events> {
public:
    HRESULT FinalConstruct() {
        HRESULT hr = this->AddStockMembers();
        if (FAILED(hr))
            return hr;
        kvcom::com_ptr<CKitObject> scale;
        if (FAILED(hr = CKitObject::Make(ObjectRole::Scale, this->State(), scale)))
            return hr;
        this->SetChild(258, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(scale.get())));
        if (FAILED(hr = CKitCollection::Make(ObjectRole::Pointer, L"pointers", this->State(),
                                             m_pointers)) ||
            FAILED(hr = m_pointers->Add()))
            return hr;
        this->SetChild(260, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(m_pointers.get())));
        VARIANT zero;
        zero.vt = VT_R8;
        zero.dblVal = 0;
        this->SetValue(257, kvcom::unique_variant::adopt(zero));
        return S_OK;
    }

protected:
    DISPID PictureMethod() const override { return kBarPicture; }
    bool IsMethod(DISPID id) const override {
        return id == 267 || CKitControl<T, Clsid, Diid, Events>::IsMethod(id);
    }
    HRESULT CallMethod(DISPID id, const Arguments& args, VARIANT* result) override {
        if (id == 267)
            return args.size() == 1 ? S_OK : DISP_E_BADPARAMCOUNT;
        return CKitControl<T, Clsid, Diid, Events>::CallMethod(id, args, result);
    }
    // The scale's range, 0 to 100 until it is set.
    void ScaleRange(double& low, double& high) const {
        low = 0;
        high = 100;
        if (auto* scale = static_cast<CKitObject*>(this->Child(258)))
            scale->Range(low, high);
        if (!(high > low))
            high = low + 1;
    }
    std::wstring ScaleCaption() const {
        auto* scale = static_cast<CKitObject*>(this->Child(258));
        return scale ? scale->Text(DISPID_CAPTION) : L"";
    }
    // Pointer i from 1: its value, colour and whether it shows.
    bool PointerShown(std::size_t i, double& value, COLORREF& color, COLORREF fallback) const {
        CKitObject* p = m_pointers ? m_pointers->Item(i - 1) : nullptr;
        if (!p || !p->Bool(7, true))
            return false;
        value = p->Double(0, 0);
        color = ToColor(p->Value(9), fallback);
        return true;
    }

    kvcom::com_ptr<CKitCollection> m_pointers;
};

// Pointer 1 shows the value (257) as the bar's level unless its style 6 is
// 3, a marker as every later pointer is. A pointer whose -514 is TRUE is
// dragged along the scale with the left button; each move fires event 1
// with its number. Collection 262 holds text annotations, each at a place
// on the scale (2), drawn right of the trough.
class CBarControl : public CMeterControl<CBarControl, CLSID_Bar, DIID__DBar, DIID__DBarEvents> {
public:
    HRESULT FinalConstruct();
    void Paint(HDC dc, const RECT& rc) override;

protected:
    const wchar_t* LogName() const override { return L"bar"; }
    bool OnKitMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    struct Layout {
        RECT title, trough;
    };
    Layout LayoutOf(const RECT& rc) const;
    int YOf(const Layout& l, double value) const;
    void FirePointerMoved(short pointer);

    kvcom::com_ptr<CKitCollection> m_annotations;
    int m_dragging = -1; // the pointer being dragged, from 0
};

class CGaugeControl
    : public CMeterControl<CGaugeControl, CLSID_Gauge, DIID__DGauge, DIID__DGaugeEvents> {
public:
    void Paint(HDC dc, const RECT& rc) override;

protected:
    const wchar_t* LogName() const override { return L"gauge"; }
};

// Properties 1 (look), 2 (lit), 3 and 4 (lit and dark text), 5 and 6 (lit
// and dark colour); method 15 sets the look.
class CLabelControl
    : public CKitControl<CLabelControl, CLSID_Label, DIID__DLabel, DIID__DLabelEvents> {
public:
    HRESULT FinalConstruct() { return AddStockMembers(); }
    void Paint(HDC dc, const RECT& rc) override;

protected:
    const wchar_t* LogName() const override { return L"label"; }
    DISPID PictureMethod() const override { return kLabelPicture; }
    bool IsMethod(DISPID id) const override { return id == 15 || CKitControl::IsMethod(id); }
    HRESULT CallMethod(DISPID id, const Arguments& args, VARIANT* result) override {
        if (id == 15)
            return args.size() == 1 ? S_OK : DISP_E_BADPARAMCOUNT;
        return CKitControl::CallMethod(id, args, result);
    }
};

// Collections of plots (10), axes (11), cursors (15) and annotations (39);
// from creation on axis 1 is X, axis 2 the first Y axis and
// plot 1 is there. Dragging a cursor fires event 1.
class CGraphControl
    : public CKitControl<CGraphControl, CLSID_Graph, DIID__DGraph, DIID__DGraphEvents> {
public:
    HRESULT FinalConstruct() { return MakeCollections(); }
    void Paint(HDC dc, const RECT& rc) override;

protected:
    const wchar_t* LogName() const override { return L"graph"; }
    DISPID PictureMethod() const override { return kGraphPicture; }
    HRESULT AcceptValue(DISPID id, VARIANT& value) override;
    bool OnKitMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HRESULT MakeCollections();
    // Axis ranges: X, and the Y axis of a plot (its 13, else axis 2).
    void AxisRange(CKitObject* axis, double& low, double& high) const;
    CKitObject* YAxisOf(CKitObject* plot) const;
    RECT PlotArea(const RECT& rc) const;
    void FireCursorMoved(std::size_t index);
    // Annotation captions (6) at their anchors (8) by placement code (6).
    void PaintCaptions(HDC dc, const RECT& area, double x0, double x1, double y0, double y1) const;

    kvcom::com_ptr<CKitCollection> m_plots, m_axes, m_cursors, m_annotations;
    int m_dragging = -1;
    RECT m_lastArea{};
};

} // namespace kvkit
