// The annotation kit's object: layers of marks drawn over an attached window
// (the imaging kit's), drawn with the mouse by the current tool, kept in
// layer files and burnt into the imaging kit's picture.
#pragma once

#include "LayerFile.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvkits/AnnotationKit.h"
#include "kvkits/KitConnections.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvnotate {

// Answered only by our own objects, so the exports can tell them from others.
// {82FAED8B-4F9E-4C34-9CE5-45B376615402}
inline constexpr IID IID_KvNotateObjectSelf = {
    0x82faed8b, 0x4f9e, 0x4c34, {0x9c, 0xe5, 0x45, 0xb3, 0x76, 0x61, 0x54, 0x02}};

class NotateObject : public kvcom::ComObject<NotateObject, kvkits::IAnnotationKit> {
public:
    void FinalRelease();
    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (!IsEqualIID(iid, IID_KvNotateObjectSelf))
            return E_NOINTERFACE;
        AddRef();
        *out = this;
        return S_OK;
    }
    DWORD connect(IUnknown* sink) { return m_sinks.connect(sink); }
    bool disconnect(DWORD cookie) { return m_sinks.disconnect(cookie); }

    STDMETHODIMP AttachToWindow(HWND window) override;
    STDMETHODIMP CreateLayer(long* layer) override;
    STDMETHODIMP DeleteLayer(long layer) override;
    STDMETHODIMP SetLayerName(long layer, BSTR name) override;
    STDMETHODIMP GetLayerName(long layer, BSTR* name) override;
    STDMETHODIMP SetToolString(long layer, long tool, BSTR value) override;
    STDMETHODIMP GetToolString(long layer, long tool, BSTR* value) override;
    STDMETHODIMP SetLayerFlag(long layer, long index, long value) override;
    STDMETHODIMP GetLayerFlag(long layer, long index, long* value) override;
    STDMETHODIMP get_LayerValue(long* layer) override;
    STDMETHODIMP put_LayerValue(long layer) override;
    STDMETHODIMP SetImageSize(long width, long height) override;
    STDMETHODIMP SetCurrentTool(long tool) override;
    STDMETHODIMP get_CurrentTool(long* tool) override;
    STDMETHODIMP SetToolAttribute(long tool, long attribute, long value) override;
    STDMETHODIMP GetToolAttribute(long tool, long attribute, long* value) override;
    STDMETHODIMP put_LineWidth(long pixels) override;
    STDMETHODIMP get_LineWidth(long* pixels) override;
    STDMETHODIMP SetColorDefault(long which, COLORREF colour) override;
    STDMETHODIMP GetColorDefault(long which, COLORREF* colour) override;
    STDMETHODIMP get_TextFont(IFont** font) override;
    STDMETHODIMP put_TextFont(IFont* font) override;
    STDMETHODIMP ShowAll(long show) override;
    STDMETHODIMP DeleteSelected() override;
    STDMETHODIMP EndEdit(long layer, long flag) override;
    STDMETHODIMP ClearAll() override;
    STDMETHODIMP GetMarkCount(long layer, long* count) override;
    STDMETHODIMP GetMarkId(long layer, long index, long* mark) override;
    STDMETHODIMP GetMarkTool(long layer, long mark, long* tool) override;
    STDMETHODIMP GetMarkRect(long layer, long mark, RECT* rect) override;
    STDMETHODIMP GetMarkAttribute(long layer, long mark, long attribute, long* value) override;
    STDMETHODIMP SetMarkAttribute(long layer, long mark, long attribute, long value) override;
    STDMETHODIMP GetSelectedMark(long layer, long* mark) override;
    STDMETHODIMP SelectMark(long layer, long mark, long selected) override;
    STDMETHODIMP SaveLayerFile(long layer, BSTR path) override;
    STDMETHODIMP LoadLayerFile(long layer, BSTR path) override;
    STDMETHODIMP MergeIntoImage(long bitsPerPixel) override;

    // The attached window's messages, before the window's own procedure.
    bool onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void windowGone() { m_window = nullptr; }

private:
    struct Layer {
        long id = 0;
        LayerContent content;
        std::vector<long> ids;      // one per mark
        std::vector<bool> selected; // one per mark
        long flags[2] = {0, 0};
        std::map<long, std::wstring> toolStrings;
    };

    Layer* find(long layer);
    // The layer and the index of a mark on it, or the failure to answer.
    HRESULT locate(long layer, long mark, Layer*& found, std::size_t& index);
    Mark newMark(long tool) const;
    void addMark(Mark mark);
    void commitPending();
    double zoom() const;
    void redraw() const;
    void fire(DISPID dispid, const std::vector<long>& args) { m_sinks.fire(dispid, args); }
    void paintOver(HWND window);
    void startDrawing(long x, long y);

    HWND m_window = nullptr;
    std::vector<Layer> m_layers;
    long m_current = 0;
    long m_nextLayer = 1;
    long m_nextMark = 1;
    long m_tool = 0;
    std::map<std::pair<long, long>, long> m_toolAttributes;
    long m_lineWidth = 1;
    COLORREF m_colours[3] = {0xFFFFFF, 0x0000FF, 0xFFFFFF}; // fill, pen, text back
    std::wstring m_fontName = L"Arial";
    long m_fontSize = 1100; // 1/100 point
    bool m_fontBold = false;
    bool m_fontItalic = false;
    long m_shown = -1;
    long m_imageSize[2] = {0, 0};
    std::optional<Mark> m_pending; // the mark under the mouse or being typed
    bool m_dragging = false;
    kvkits::KitConnections m_sinks{kvkits::DIID_AnnotationKitEvents};
};

} // namespace kvnotate
