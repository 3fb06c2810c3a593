// The annotation kit "notexp60.dll" as callers see it: marks drawn over an
// imaging kit's window on named layers, saved to and loaded from layer files
// and burnt into the imaging kit's picture. Loaded at run time and bound
// through its exports, like the imaging kit.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>

namespace kvkits {

inline constexpr wchar_t kAnnotationKitLibraryName[] = L"notexp60.dll";

// {AF788890-100C-4F64-9D7C-7E307BB95A09}: the dispinterface events are fired on.
inline constexpr IID DIID_AnnotationKitEvents = {
    0xaf788890, 0x100c, 0x4f64, {0x9d, 0x7c, 0x7e, 0x30, 0x7b, 0xb9, 0x5a, 0x09}};

// Tools (SetCurrentTool); 0 is no tool.
enum AnnotationTool : long {
    kToolNone = 0,
    kToolPointer = 4096,
    kToolText = 4097,
    kToolRectangle = 4098,
    kToolEllipse = 4099,
    kToolLine = 4102,
    kToolFreehand = 4103,
    kToolLayer = 4104, // carries the layer's string attribute
};

// Attribute codes of tools (defaults for new marks) and of marks.
enum AnnotationAttribute : long {
    kAttrPenColour = 1,
    kAttrFillColour = 2,
    kAttrLineWidth = 3,
    kAttrArrowhead = 14, // lines: 1 draws an arrowhead at the end point
    kAttrFilled = 16,    // rectangles and ellipses: 1 fills with the fill colour
};

// Colour defaults (SetColorDefault).
enum AnnotationColour : long {
    kColourFill = 1,
    kColourPen = 2,
    kColourTextBack = 3,
};

// Event dispids fired on the sink's IDispatch::Invoke, all arguments VT_I4.
enum AnnotationDispid : DISPID {
    kDispidNotify = 1,           // code, layer, mark
    kDispidLayerChanged = 5,     // layer
    kDispidAttributeChanged = 13 // layer, mark, attribute
};

// The stand-in's way for a test to play the user who changes the selected
// mark's attribute in the kit's own mark dialog: this registered message sent
// to the attached window (wParam the attribute, lParam its value) changes the
// current layer's selected mark as SetMarkAttribute does, event 13 included;
// it answers the call's HRESULT, S_FALSE when no mark is selected.
inline constexpr wchar_t kNotateChangeSelectedMessage[] = L"KvNotateChangeSelectedMark";

// Notification codes of event 1.
enum AnnotationNotify : long {
    kNotifyMarkAdded = 1001,
    kNotifyMarksDeleted = 1002,
    kNotifyMarkChanged = 1003,
    kNotifySelection = 1004,
};

// Failures of the kit's methods (FACILITY_ITF).
inline constexpr HRESULT kNotateErrNoLayer = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0xA01);
inline constexpr HRESULT kNotateErrNoMark = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0xA02);
inline constexpr HRESULT kNotateErrBadFile = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0xA03);
inline constexpr HRESULT kNotateErrNoImage = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0xA04);
inline constexpr HRESULT kNotateErrBadAttribute = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0xA05);

// {54D9BC21-01BD-11D5-8C18-00A0CC3EC8E6}
struct IAnnotationKit : public IUnknown {
    // The window the marks are drawn over and drawn in; 0 detaches.
    virtual HRESULT STDMETHODCALLTYPE AttachToWindow(HWND window) = 0;

    // Layers: the new layer becomes the current one (event 5).
    virtual HRESULT STDMETHODCALLTYPE CreateLayer(long* layer) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteLayer(long layer) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLayerName(long layer, BSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLayerName(long layer, BSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetToolString(long layer, long tool, BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetToolString(long layer, long tool, BSTR* value) = 0;
    // Two flags per layer (index 0 shown, 1 editable), kept as given.
    virtual HRESULT STDMETHODCALLTYPE SetLayerFlag(long layer, long index, long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLayerFlag(long layer, long index, long* value) = 0;
    // The current layer, read and handed back.
    virtual HRESULT STDMETHODCALLTYPE get_LayerValue(long* layer) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LayerValue(long layer) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetImageSize(long width, long height) = 0;

    // Tools and their defaults.
    virtual HRESULT STDMETHODCALLTYPE SetCurrentTool(long tool) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentTool(long* tool) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetToolAttribute(long tool, long attribute, long value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetToolAttribute(long tool, long attribute, long* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_LineWidth(long pixels) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_LineWidth(long* pixels) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorDefault(long which, COLORREF colour) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorDefault(long which, COLORREF* colour) = 0;
    // A new font object with the text font; the one given back is copied.
    virtual HRESULT STDMETHODCALLTYPE get_TextFont(IFont** font) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TextFont(IFont* font) = 0;

    // Marks: -1 shows all, 0 hides all.
    virtual HRESULT STDMETHODCALLTYPE ShowAll(long show) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteSelected() = 0;
    // Commits the mark being drawn or typed on the layer (flag unused).
    virtual HRESULT STDMETHODCALLTYPE EndEdit(long layer, long flag) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearAll() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarkCount(long layer, long* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarkId(long layer, long index, long* mark) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarkTool(long layer, long mark, long* tool) = 0;
    // In picture pixels; a line runs from (left, top) to (right, bottom).
    virtual HRESULT STDMETHODCALLTYPE GetMarkRect(long layer, long mark, RECT* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMarkAttribute(long layer, long mark, long attribute,
                                                       long* value) = 0;
    // Fires event 13 with the attribute code.
    virtual HRESULT STDMETHODCALLTYPE SetMarkAttribute(long layer, long mark, long attribute,
                                                       long value) = 0;
    // S_FALSE and 0 when nothing is selected.
    virtual HRESULT STDMETHODCALLTYPE GetSelectedMark(long layer, long* mark) = 0;
    virtual HRESULT STDMETHODCALLTYPE SelectMark(long layer, long mark, long selected) = 0;

    // Layer files (our own format, see the kits' README).
    virtual HRESULT STDMETHODCALLTYPE SaveLayerFile(long layer, BSTR path) = 0;
    // Replaces the layer's marks; a file that does not read leaves them as they were.
    virtual HRESULT STDMETHODCALLTYPE LoadLayerFile(long layer, BSTR path) = 0;
    // Burns the marks of every layer into the attached imaging kit's picture
    // (bitsPerPixel 24 only).
    virtual HRESULT STDMETHODCALLTYPE MergeIntoImage(long bitsPerPixel) = 0;
};

// Library exports, found with GetProcAddress by these names; as the imaging
// kit's (ImagingKit.h).
using IX_AnnotationConnectProc = HRESULT(WINAPI*)(IAnnotationKit** kit, DWORD* cookie,
                                                  IUnknown* sink, LONG* sinkRefCount);
using IX_AnnotationDisconnectProc = HRESULT(WINAPI*)(IAnnotationKit* kit, DWORD cookie);

} // namespace kvkits

__CRT_UUID_DECL(kvkits::IAnnotationKit, 0x54d9bc21, 0x01bd, 0x11d5, 0x8c, 0x18, 0x00, 0xa0, 0xcc,
                0x3e, 0xc8, 0xe6)
