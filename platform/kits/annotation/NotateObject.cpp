/*
 * Keeps layers of marks over a picture window, lets the user draw, type and select them, and saves
 * them or merges them into the picture. Once AttachToWindow has subclassed the window,
 * attachedProc passes its messages to onMessage, which builds one pending mark; commitPending
 * finishes it and addMark stores it in the current layer. Within a layer, content.marks, ids and
 * selected run in parallel, so an index serves for all three and a change must keep them the same
 * length. Positions are stored in picture pixels, with zoom() giving the scale to and from the
 * window.
 */
#include "NotateObject.h"

#include "MarkPainter.h"
#include "kvcom/Bstr.h"
#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"
#include "kvkits/ImagingKit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvnotate {

namespace {

// A subclass is found by its procedure and this id together, so setting and removing must use the
// same pair.
constexpr UINT_PTR kSubclassId = 0x4B564E4C; // "KVNL"
// Well under the 65535 points that a layer file can count, so a drawn mark is saved whole. The
// text limit below does the same for typed text.
constexpr std::size_t kMaxFreehandPoints = 8192;
constexpr std::size_t kMaxTextUnits = 2000;

// data is the NotateObject that AttachToWindow passed in, and the subclass must be removed before
// that object goes. After windowGone the object is not touched again.
LRESULT CALLBACK attachedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    auto* self = reinterpret_cast<NotateObject*>(data);
    LRESULT result = 0;
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, attachedProc, kSubclassId);
        self->windowGone();
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // True means the message is finished: the window's own procedure does not see it unless
    // onMessage has called it, as it does for WM_PAINT.
    if (self->onMessage(window, message, wParam, lParam, result))
        return result;
    return DefSubclassProc(window, message, wParam, lParam);
}

// A null text gives an empty string, which matters because a null BSTR stands for an empty one.
// Copying ends at the first zero.
std::u16string toU16(const wchar_t* text) {
    std::u16string out;
    for (const wchar_t* p = text; p && *p; ++p)
        out.push_back(char16_t(*p));
    return out;
}

HRESULT readWholeFile(const wchar_t* path, std::vector<std::uint8_t>& bytes) {
    HANDLE opened = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with this value and not with null, so it is tested before the
    // handle gets an owner.
    if (opened == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    kvcom::unique_handle file(opened);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        return HRESULT_FROM_WIN32(GetLastError());
    // Refused before anything is allocated for it.
    if (size.QuadPart > LONGLONG(kMaxLayerFileBytes))
        return kvkits::kNotateErrBadFile;
    // The limit checked above is 16 MiB, so the size also fits the DWORD that ReadFile takes. An
    // empty file is no error here; parseLayerFile then reports it as Truncated.
    bytes.resize(std::size_t(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &read, nullptr) ||
         read != bytes.size()))
        return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    return S_OK;
}

HRESULT writeWholeFile(const wchar_t* path, const std::vector<std::uint8_t>& bytes) {
    HANDLE created =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    kvcom::unique_handle file(created);
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        // The error is read first because closing and deleting may replace it. The file was opened
        // without sharing, so it has to be closed before it can be deleted. A short write may
        // leave no error code, which would turn into S_OK; hence the E_FAIL.
        const HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
        file.reset();
        DeleteFileW(path);
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

// The imaging kit object that shows its picture in the window, when it is ours.
kvcom::com_ptr<kvkits::IImagingKit> imagingObjectOf(HWND window) {
    kvcom::com_ptr<kvkits::IImagingKit> kit;
    if (!window)
        return kit;
    // The window property holds a bare pointer. QueryInterface gives the com_ptr its own
    // reference, and when the interface is not offered the result stays empty.
    auto* raw = static_cast<IUnknown*>(GetPropW(window, kvkits::kImagingKitObjectProperty));
    if (raw)
        raw->QueryInterface(__uuidof(kvkits::IImagingKit), kit.put_void());
    return kit;
}

} // namespace

void NotateObject::FinalRelease() {
    // Going away: a mark still being drawn is dropped, not announced.
    m_pending.reset();
    m_sinks.clear();
    // Must come after the two steps above, since detaching commits a pending mark and that would
    // notify the sinks. It also takes away the subclass that points to this object.
    AttachToWindow(nullptr);
}

// Null for an unknown id. The pointer leads into m_layers, so look it up again after anything that
// can add or delete a layer, a fired event included.
NotateObject::Layer* NotateObject::find(long layer) {
    for (Layer& l : m_layers)
        if (l.id == layer)
            return &l;
    return nullptr;
}

// On S_OK index is valid for ids, content.marks and selected alike; on failure it must not be
// used. A missing layer and a missing mark give different codes.
HRESULT NotateObject::locate(long layer, long mark, Layer*& found, std::size_t& index) {
    found = find(layer);
    if (!found)
        return kvkits::kNotateErrNoLayer;
    for (index = 0; index < found->ids.size(); ++index)
        if (found->ids[index] == mark)
            return S_OK;
    return kvkits::kNotateErrNoMark;
}

// The result is above zero even without a picture or when the kit fails, because onMessage divides
// by it.
double NotateObject::zoom() const {
    double z = 1.0;
    if (auto kit = imagingObjectOf(m_window); kit && SUCCEEDED(kit->get_ZoomFactor(&z)) && z > 0)
        return z;
    return 1.0;
}

// Invalidates the whole window with erasing: marks are painted over the picture, so an old one
// goes away only when the window paints its picture again.
void NotateObject::redraw() const {
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

// A null window just detaches. A bad handle is refused before anything changes, so the present
// attachment stays.
STDMETHODIMP NotateObject::AttachToWindow(HWND window) {
    if (window && !IsWindow(window))
        return E_INVALIDARG;
    // Done while m_window is still the old window, since commitPending compares the mouse capture
    // with it.
    commitPending();
    if (m_window) {
        RemoveWindowSubclass(m_window, attachedProc, kSubclassId);
        InvalidateRect(m_window, nullptr, TRUE);
        m_window = nullptr;
    }
    if (window) {
        // If this fails the object stays detached, as the old window has already been let go.
        if (!SetWindowSubclass(window, attachedProc, kSubclassId, DWORD_PTR(this)))
            return E_FAIL;
        m_window = window;
        redraw();
    }
    return S_OK;
}

// The new layer becomes the current one at once. The event goes out after the layer is stored, so
// a sink can already use the id.
STDMETHODIMP NotateObject::CreateLayer(long* layer) {
    if (!layer)
        return E_POINTER;
    try {
        Layer created;
        created.id = m_nextLayer++;
        created.content.width = std::uint32_t(m_imageSize[0]);
        created.content.height = std::uint32_t(m_imageSize[1]);
        m_layers.push_back(std::move(created));
        *layer = m_current = m_layers.back().id;
    }
    CATCH_RETURN()
    fire(kvkits::kDispidLayerChanged, {*layer});
    return S_OK;
}

STDMETHODIMP NotateObject::DeleteLayer(long layer) {
    auto it = std::find_if(m_layers.begin(), m_layers.end(),
                           [layer](const Layer& l) { return l.id == layer; });
    if (it == m_layers.end())
        return kvkits::kNotateErrNoLayer;
    // The pending mark belongs to the current layer, so it is dropped with it and not committed.
    if (layer == m_current)
        m_pending.reset();
    m_layers.erase(it);
    // 0 stands for no current layer; find then fails, and clicks go through to the window.
    if (layer == m_current)
        m_current = 0;
    redraw();
    return S_OK;
}

STDMETHODIMP NotateObject::SetLayerName(long layer, BSTR name) {
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    try {
        l->content.name = toU16(name);
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP NotateObject::GetLayerName(long layer, BSTR* name) {
    if (!name)
        return E_POINTER;
    *name = nullptr;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    const std::wstring text(l->content.name.begin(), l->content.name.end());
    *name = SysAllocStringLen(text.c_str(), UINT(text.size()));
    return *name ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP NotateObject::SetToolString(long layer, long tool, BSTR value) {
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    try {
        l->toolStrings[tool] = value ? value : L"";
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP NotateObject::GetToolString(long layer, long tool, BSTR* value) {
    if (!value)
        return E_POINTER;
    *value = nullptr;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    // A tool whose string was never set gives an empty string, not an error.
    auto it = l->toolStrings.find(tool);
    *value = SysAllocString(it == l->toolStrings.end() ? L"" : it->second.c_str());
    return *value ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP NotateObject::SetLayerFlag(long layer, long index, long value) {
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    if (index < 0 || index > 1)
        return E_INVALIDARG;
    l->flags[index] = value;
    return S_OK;
}

STDMETHODIMP NotateObject::GetLayerFlag(long layer, long index, long* value) {
    if (!value)
        return E_POINTER;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    if (index < 0 || index > 1)
        return E_INVALIDARG;
    *value = l->flags[index];
    return S_OK;
}

STDMETHODIMP NotateObject::get_LayerValue(long* layer) {
    if (!layer)
        return E_POINTER;
    *layer = m_current;
    return S_OK;
}

// 0 is allowed and leaves no layer current. Setting the layer that is already current does nothing
// and fires no event.
STDMETHODIMP NotateObject::put_LayerValue(long layer) {
    if (layer != 0 && !find(layer))
        return kvkits::kNotateErrNoLayer;
    if (layer != m_current) {
        // Must precede the change, because addMark puts the mark into m_current and it would land
        // in the new layer.
        commitPending();
        m_current = layer;
        fire(kvkits::kDispidLayerChanged, {layer});
    }
    return S_OK;
}

// Overwrites the size in existing layers, those loaded from a file too, and is remembered for
// layers created later. The marks are not rescaled.
STDMETHODIMP NotateObject::SetImageSize(long width, long height) {
    if (width < 0 || height < 0)
        return E_INVALIDARG;
    m_imageSize[0] = width;
    m_imageSize[1] = height;
    for (Layer& l : m_layers) {
        l.content.width = std::uint32_t(width);
        l.content.height = std::uint32_t(height);
    }
    redraw();
    return S_OK;
}

STDMETHODIMP NotateObject::SetCurrentTool(long tool) {
    switch (tool) {
    case kvkits::kToolNone:
    case kvkits::kToolPointer:
    case kvkits::kToolText:
    case kvkits::kToolRectangle:
    case kvkits::kToolEllipse:
    case kvkits::kToolLine:
    case kvkits::kToolFreehand:
        break;
    default:
        return E_INVALIDARG;
    }
    // Finishes the mark begun with the former tool. An unknown tool has been refused by then and
    // leaves that mark open.
    commitPending();
    m_tool = tool;
    return S_OK;
}

STDMETHODIMP NotateObject::get_CurrentTool(long* tool) {
    if (!tool)
        return E_POINTER;
    *tool = m_tool;
    return S_OK;
}

// Any pair is stored without a check. newMark looks up the arrowhead for lines and the filled flag
// for rectangles and ellipses, so the values affect marks drawn later.
STDMETHODIMP NotateObject::SetToolAttribute(long tool, long attribute, long value) {
    try {
        m_toolAttributes[{tool, attribute}] = value;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP NotateObject::GetToolAttribute(long tool, long attribute, long* value) {
    if (!value)
        return E_POINTER;
    auto it = m_toolAttributes.find({tool, attribute});
    *value = it == m_toolAttributes.end() ? 0 : it->second;
    return S_OK;
}

// The same range that readMark accepts, so a drawn mark can be loaded again.
STDMETHODIMP NotateObject::put_LineWidth(long pixels) {
    if (pixels < 1 || pixels > 64)
        return E_INVALIDARG;
    m_lineWidth = pixels;
    return S_OK;
}

STDMETHODIMP NotateObject::get_LineWidth(long* pixels) {
    if (!pixels)
        return E_POINTER;
    *pixels = m_lineWidth;
    return S_OK;
}

// Stored at which - 1, the place where newMark looks up the pen and fill colours. The 24-bit limit
// is the one readMark applies.
STDMETHODIMP NotateObject::SetColorDefault(long which, COLORREF colour) {
    if (which < kvkits::kColourFill || which > kvkits::kColourTextBack || colour > 0xFFFFFF)
        return E_INVALIDARG;
    m_colours[which - 1] = colour;
    return S_OK;
}

STDMETHODIMP NotateObject::GetColorDefault(long which, COLORREF* colour) {
    if (!colour)
        return E_POINTER;
    if (which < kvkits::kColourFill || which > kvkits::kColourTextBack)
        return E_INVALIDARG;
    *colour = m_colours[which - 1];
    return S_OK;
}

STDMETHODIMP NotateObject::get_TextFont(IFont** font) {
    if (!font)
        return E_POINTER;
    *font = nullptr;
    FONTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    desc.lpstrName = const_cast<LPOLESTR>(m_fontName.c_str());
    // m_fontSize is in 1/100 point and CY counts 1/10000, so 12 points go from 1200 to 120000.
    desc.cySize.int64 = LONGLONG(m_fontSize) * 100; // CY: points * 10000
    desc.sWeight = m_fontBold ? FW_BOLD : FW_NORMAL;
    desc.sCharset = DEFAULT_CHARSET;
    desc.fItalic = m_fontItalic;
    return OleCreateFontIndirect(&desc, IID_IFont, reinterpret_cast<void**>(font));
}

STDMETHODIMP NotateObject::put_TextFont(IFont* font) {
    if (!font)
        return E_POINTER;
    BSTR name = nullptr;
    CY size{};
    BOOL bold = FALSE, italic = FALSE;
    RETURN_IF_FAILED(font->get_Name(&name));
    // Takes the string at once, so the early returns below free it.
    kvcom::unique_bstr nameHolder(name);
    RETURN_IF_FAILED(font->get_Size(&size));
    RETURN_IF_FAILED(font->get_Bold(&bold));
    RETURN_IF_FAILED(font->get_Italic(&italic));
    // The name must fit LOGFONT's face name with its zero. The largest size, 10000000 in CY, is
    // 1000 points or 100000 in m_fontSize, which is the limit in readMark.
    if (!name || !*name || SysStringLen(name) >= LF_FACESIZE || size.int64 <= 0 ||
        size.int64 > 10000LL * 1000)
        return E_INVALIDARG;
    try {
        // The name comes first because only this assignment can throw; a failure then leaves the
        // whole font as it was.
        m_fontName = name;
        m_fontSize = long(size.int64 / 100);
        m_fontBold = bold != FALSE;
        m_fontItalic = italic != FALSE;
        return S_OK;
    }
    CATCH_RETURN()
}

// Hides or shows the stored marks; paintOver still draws the pending one while they are hidden.
STDMETHODIMP NotateObject::ShowAll(long show) {
    m_shown = show ? -1 : 0;
    redraw();
    return S_OK;
}

STDMETHODIMP NotateObject::DeleteSelected() {
    Layer* l = find(m_current);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    long removed = 0;
    // Runs from the end, so that erasing an entry does not move those still to be looked at.
    for (std::size_t i = l->ids.size(); i-- > 0;) {
        if (!l->selected[i])
            continue;
        l->content.marks.erase(l->content.marks.begin() + long(i));
        l->ids.erase(l->ids.begin() + long(i));
        l->selected.erase(l->selected.begin() + long(i));
        ++removed;
    }
    if (removed == 0)
        return S_FALSE;
    redraw();
    // Sent once for the whole deletion, with 0 where an added mark's notification has its id.
    fire(kvkits::kDispidNotify, {kvkits::kNotifyMarksDeleted, l->id, 0});
    return S_OK;
}

// A pending mark can exist only for the current layer, so another layer is refused even if it
// exists.
STDMETHODIMP NotateObject::EndEdit(long layer, long) {
    if (layer != m_current || !find(layer))
        return kvkits::kNotateErrNoLayer;
    commitPending();
    return S_OK;
}

// The layers themselves stay, with their names and ids. The mark counter is not set back, so old
// mark ids are not given out again.
STDMETHODIMP NotateObject::ClearAll() {
    m_pending.reset();
    m_dragging = false;
    for (Layer& l : m_layers) {
        l.content.marks.clear();
        l.ids.clear();
        l.selected.clear();
    }
    redraw();
    return S_OK;
}

STDMETHODIMP NotateObject::GetMarkCount(long layer, long* count) {
    if (!count)
        return E_POINTER;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    *count = long(l->ids.size());
    return S_OK;
}

// The index follows the painting order: 0 is the lowest mark and the last one lies on top.
STDMETHODIMP NotateObject::GetMarkId(long layer, long index, long* mark) {
    if (!mark)
        return E_POINTER;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    if (index < 0 || std::size_t(index) >= l->ids.size())
        return E_INVALIDARG;
    *mark = l->ids[std::size_t(index)];
    return S_OK;
}

STDMETHODIMP NotateObject::GetMarkTool(long layer, long mark, long* tool) {
    if (!tool)
        return E_POINTER;
    Layer* l = nullptr;
    std::size_t i = 0;
    RETURN_IF_FAILED(locate(layer, mark, l, i));
    *tool = l->content.marks[i].tool;
    return S_OK;
}

STDMETHODIMP NotateObject::GetMarkRect(long layer, long mark, RECT* rect) {
    if (!rect)
        return E_POINTER;
    Layer* l = nullptr;
    std::size_t i = 0;
    RETURN_IF_FAILED(locate(layer, mark, l, i));
    const Mark& m = l->content.marks[i];
    *rect = RECT{m.left, m.top, m.right, m.bottom};
    return S_OK;
}

STDMETHODIMP NotateObject::GetMarkAttribute(long layer, long mark, long attribute, long* value) {
    if (!value)
        return E_POINTER;
    Layer* l = nullptr;
    std::size_t i = 0;
    RETURN_IF_FAILED(locate(layer, mark, l, i));
    const Mark& m = l->content.marks[i];
    switch (attribute) {
    case kvkits::kAttrPenColour:
        *value = long(m.pen);
        return S_OK;
    case kvkits::kAttrFillColour:
        *value = long(m.fill);
        return S_OK;
    case kvkits::kAttrLineWidth:
        *value = m.lineWidth;
        return S_OK;
    case kvkits::kAttrArrowhead:
        *value = (m.flags & kFlagArrowhead) ? 1 : 0;
        return S_OK;
    case kvkits::kAttrFilled:
        *value = (m.flags & kFlagFilled) ? 1 : 0;
        return S_OK;
    default:
        return kvkits::kNotateErrBadAttribute;
    }
}

// Checks the value before storing it, with the limits of readMark. The event is fired even when
// the value is the same as before.
STDMETHODIMP NotateObject::SetMarkAttribute(long layer, long mark, long attribute, long value) {
    Layer* l = nullptr;
    std::size_t i = 0;
    RETURN_IF_FAILED(locate(layer, mark, l, i));
    Mark& m = l->content.marks[i];
    switch (attribute) {
    case kvkits::kAttrPenColour:
    case kvkits::kAttrFillColour:
        if (value < 0 || value > 0xFFFFFF)
            return E_INVALIDARG;
        (attribute == kvkits::kAttrPenColour ? m.pen : m.fill) = std::uint32_t(value);
        break;
    case kvkits::kAttrLineWidth:
        if (value < 1 || value > 64)
            return E_INVALIDARG;
        m.lineWidth = std::uint16_t(value);
        break;
    case kvkits::kAttrArrowhead:
        // Touches one bit and keeps the other: flags of 3 with value 0 become 2, still filled but
        // without the arrowhead.
        m.flags = std::uint16_t(value ? (m.flags | kFlagArrowhead) : (m.flags & ~kFlagArrowhead));
        break;
    case kvkits::kAttrFilled:
        m.flags = std::uint16_t(value ? (m.flags | kFlagFilled) : (m.flags & ~kFlagFilled));
        break;
    default:
        return kvkits::kNotateErrBadAttribute;
    }
    redraw();
    fire(kvkits::kDispidAttributeChanged, {layer, mark, attribute});
    return S_OK;
}

STDMETHODIMP NotateObject::GetSelectedMark(long layer, long* mark) {
    if (!mark)
        return E_POINTER;
    *mark = 0;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    // With several marks selected, the lowest one is reported. With none the result is S_FALSE and
    // 0, so callers must compare with S_OK and not use SUCCEEDED.
    for (std::size_t i = 0; i < l->ids.size(); ++i)
        if (l->selected[i]) {
            *mark = l->ids[i];
            return S_OK;
        }
    return S_FALSE;
}

STDMETHODIMP NotateObject::SelectMark(long layer, long mark, long selected) {
    Layer* l = nullptr;
    std::size_t i = 0;
    RETURN_IF_FAILED(locate(layer, mark, l, i));
    l->selected[i] = selected != 0;
    redraw();
    return S_OK;
}

STDMETHODIMP NotateObject::SaveLayerFile(long layer, BSTR path) {
    if (!path || !*path)
        return E_INVALIDARG;
    // A mark still being drawn or typed belongs in the file, so it is stored first.
    if (layer == m_current)
        commitPending();
    // Looked up after the commit, which changes the layer and fires an event.
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    try {
        return writeWholeFile(path, writeLayerFile(l->content));
    }
    CATCH_RETURN()
}

STDMETHODIMP NotateObject::LoadLayerFile(long layer, BSTR path) {
    if (!path || !*path)
        return E_INVALIDARG;
    Layer* l = find(layer);
    if (!l)
        return kvkits::kNotateErrNoLayer;
    try {
        std::vector<std::uint8_t> bytes;
        RETURN_IF_FAILED(readWholeFile(path, bytes));
        // Read and parsed apart from the layer, so a missing or bad file leaves the present marks
        // alone.
        LayerContent content;
        if (parseLayerFile(bytes, content) != LayerFileResult::Ok)
            return kvkits::kNotateErrBadFile;
        if (layer == m_current)
            m_pending.reset();
        // The layer keeps its own name; the marks and their picture size come from the file.
        content.name = l->content.name;
        // Loaded marks get new ids, so an id kept from before the load does not point to a
        // different mark.
        std::vector<long> ids;
        for (std::size_t i = 0; i < content.marks.size(); ++i)
            ids.push_back(m_nextMark++);
        l->content = std::move(content);
        l->ids = std::move(ids);
        l->selected.assign(l->ids.size(), false);
        redraw();
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP NotateObject::MergeIntoImage(long bitsPerPixel) {
    if (bitsPerPixel != 24)
        return E_INVALIDARG;
    auto kit = imagingObjectOf(m_window);
    if (!kit)
        return kvkits::kNotateErrNoImage;
    commitPending();
    HGLOBAL copied = nullptr;
    if (FAILED(kit->CopyDIB(&copied)) || !copied)
        return kvkits::kNotateErrNoImage;
    // Owns the copy from here on, so the returns below free it.
    kvcom::unique_hglobal dib(copied);
    const SIZE_T size = GlobalSize(dib.get());
    auto* bytes = static_cast<BYTE*>(GlobalLock(dib.get()));
    if (!bytes || size < sizeof(BITMAPINFOHEADER))
        return kvkits::kNotateErrNoImage;
    BITMAPINFOHEADER header;
    memcpy(&header, bytes, sizeof(header));
    const long width = header.biWidth, height = std::abs(header.biHeight);
    // 24-bit rows are padded to 4 bytes: a width of 10 is 30 bytes, (30 + 3) & ~3 = 32.
    const SIZE_T stride = (SIZE_T(width) * 3 + 3) & ~SIZE_T(3);
    // The header is tested against the block's real size before any pixel is copied. GlobalSize
    // may be larger than what was asked for, so extra bytes are accepted.
    if (header.biBitCount != 24 || width <= 0 || height <= 0 ||
        size < sizeof(header) + stride * SIZE_T(height)) {
        GlobalUnlock(dib.get());
        return kvkits::kNotateErrNoImage;
    }
    // Draw the marks at picture scale into a section over the copied bits.
    BITMAPINFO info{};
    // The height keeps its sign, so the section has the same row order as the copy and the pixels
    // can be moved in one block.
    info.bmiHeader = header;
    void* sectionBits = nullptr;
    kvcom::unique_hbitmap section(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &sectionBits, nullptr, 0));
    if (!section || !sectionBits) {
        GlobalUnlock(dib.get());
        return E_OUTOFMEMORY;
    }
    memcpy(sectionBits, bytes + sizeof(header), stride * SIZE_T(height));
    {
        // The inner scope ends the device context before the section is deleted.
        kvcom::unique_hdc dc(CreateCompatibleDC(nullptr));
        HGDIOBJ old = SelectObject(dc.get(), section.get());
        // Merges the marks of every layer, whether shown or not, and the empty list keeps
        // selection frames out of the picture.
        for (const Layer& l : m_layers)
            paintMarks(dc.get(), l.content.marks, 1.0, {});
        // GDI may hold drawing calls back in a batch; they must be finished before the bits are
        // read directly.
        GdiFlush();
        SelectObject(dc.get(), old);
    }
    memcpy(bytes + sizeof(header), sectionBits, stride * SIZE_T(height));
    GlobalUnlock(dib.get());
    // The marks also stay in their layers after the merge.
    RETURN_IF_FAILED(kit->SetDIB(dib.get()));
    long error = 0;
    kit->get_ImagError(&error);
    // The kit's own error number has to be 0 as well, not just the call's result.
    return error == 0 ? S_OK : kvkits::kNotateErrNoImage;
}

// Gives a mark the present colours, width and font; changing those later does not affect it.
Mark NotateObject::newMark(long tool) const {
    Mark m;
    m.tool = std::uint16_t(tool);
    m.pen = m_colours[kvkits::kColourPen - 1];
    m.fill = m_colours[kvkits::kColourFill - 1];
    m.lineWidth = std::uint16_t(m_lineWidth);
    // An attribute that was never set reads as 0, so arrowheads and filling are off by default.
    auto attribute = [&](long code) {
        auto it = m_toolAttributes.find({tool, code});
        return it == m_toolAttributes.end() ? 0L : it->second;
    };
    if (tool == kvkits::kToolLine && attribute(kvkits::kAttrArrowhead))
        m.flags |= kFlagArrowhead;
    if ((tool == kvkits::kToolRectangle || tool == kvkits::kToolEllipse) &&
        attribute(kvkits::kAttrFilled))
        m.flags |= kFlagFilled;
    if (tool == kvkits::kToolText) {
        m.fontName.assign(m_fontName.begin(), m_fontName.end());
        m.fontSize = m_fontSize;
        m.fontWeight = m_fontBold ? 700 : 400;
        m.fontItalic = m_fontItalic ? 1 : 0;
    }
    return m;
}

// Without a current layer the mark is dropped. The event comes last, when the three lists agree
// again, because a sink may call back into this object.
void NotateObject::addMark(Mark mark) {
    Layer* l = find(m_current);
    if (!l)
        return;
    const long id = m_nextMark++;
    l->content.marks.push_back(std::move(mark));
    l->ids.push_back(id);
    l->selected.push_back(false);
    redraw();
    fire(kvkits::kDispidNotify, {kvkits::kNotifyMarkAdded, l->id, id});
}

// Does nothing when no mark is pending, so callers need not ask first.
void NotateObject::commitPending() {
    if (!m_pending)
        return;
    // The mark is moved out and the state cleared before ReleaseCapture, which sends
    // WM_CAPTURECHANGED at once. That handler would otherwise commit the same mark a second time.
    Mark mark = std::move(*m_pending);
    m_pending.reset();
    m_dragging = false;
    // Another window's capture is left alone. The test of m_window is needed because with no
    // window and no capture both sides are null and equal.
    if (GetCapture() == m_window && m_window)
        ReleaseCapture();
    if (mark.tool == kvkits::kToolText) {
        if (mark.text.empty()) {
            redraw();
            return;
        }
        // Typing does not set the far corner, so the text is measured now, in picture pixels, for
        // hit tests and the selection frame.
        kvcom::unique_hdc dc(CreateCompatibleDC(nullptr));
        const RECT box = measureText(dc.get(), mark);
        mark.right = box.right;
        mark.bottom = box.bottom;
    } else if (mark.tool == kvkits::kToolFreehand
                   ? mark.points.size() < 2
                   : (mark.left == mark.right && mark.top == mark.bottom)) {
        redraw(); // a click without a drag draws nothing
        return;
    }
    addMark(std::move(mark));
}

// Both corners start at the click, which is how commitPending recognises a click without a drag. A
// freehand mark gets its first point here, so the move handler can call points.back().
void NotateObject::startDrawing(long x, long y) {
    Mark m = newMark(m_tool);
    m.left = m.right = x;
    m.top = m.bottom = y;
    if (m_tool == kvkits::kToolFreehand)
        m.points.push_back({x, y});
    m_pending = std::move(m);
    // Text is not dragged: it stays pending and collects characters until something commits it.
    m_dragging = m_tool != kvkits::kToolText;
    if (m_dragging)
        SetCapture(m_window);
    else
        SetFocus(m_window); // typed text goes to the attached window
}

void NotateObject::paintOver(HWND window) {
    if (m_shown == 0 && !m_pending)
        return;
    // Taken with GetDC because the window's own painting is over by now and has validated its
    // region.
    HDC dc = GetDC(window);
    if (!dc)
        return;
    const double scale = zoom();
    if (m_shown != 0)
        for (const Layer& l : m_layers)
            paintMarks(dc, l.content.marks, scale, l.selected);
    // Painted last, on top of the stored marks, and without a selection frame.
    if (m_pending)
        paintMark(dc, *m_pending, scale, false);
    ReleaseDC(window, dc);
}

bool NotateObject::onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT& result) {
    static const UINT changeSelected = RegisterWindowMessageW(kvkits::kNotateChangeSelectedMessage);
    // Registration returns 0 on failure, which is also the number of WM_NULL, so 0 must not match.
    // wParam carries the attribute and lParam the value; the sender gets the HRESULT back, S_FALSE
    // when nothing is selected.
    if (changeSelected && message == changeSelected) {
        long mark = 0;
        HRESULT hr = GetSelectedMark(m_current, &mark);
        if (hr == S_OK)
            hr = SetMarkAttribute(m_current, mark, long(wParam), long(lParam));
        result = LRESULT(hr);
        return true;
    }
    const double scale = zoom();
    // A captured drag can leave the window and give negative positions. floor keeps the steps even
    // there: at zoom 2, -3 becomes -2 and 3 becomes 1.
    const long x = long(std::floor(GET_X_LPARAM(lParam) / scale));
    const long y = long(std::floor(GET_Y_LPARAM(lParam) / scale));
    switch (message) {
    case WM_PAINT:
        // The window paints its picture first; the marks would be covered the other way round.
        result = DefSubclassProc(window, message, wParam, lParam);
        paintOver(window);
        return true;
    case WM_LBUTTONDOWN: {
        if (m_tool == kvkits::kToolNone || !find(m_current))
            return false;
        // The keys go where the user clicked: Delete then removes what the
        // click selected.
        SetFocus(window);
        if (m_tool == kvkits::kToolPointer) {
            Layer* l = find(m_current);
            const bool adding = (wParam & MK_SHIFT) != 0;
            // Without Shift the old selection is cleared, even if the click then hits nothing.
            if (!adding)
                l->selected.assign(l->selected.size(), false);
            // Goes from the top mark down and stops at the first hit, so one click selects what is
            // seen in front.
            for (std::size_t i = l->content.marks.size(); i-- > 0;)
                if (hitTest(l->content.marks[i], x, y)) {
                    l->selected[i] = true;
                    fire(kvkits::kDispidNotify, {kvkits::kNotifySelection, l->id, l->ids[i]});
                    break;
                }
            redraw();
            return true;
        }
        commitPending(); // a click elsewhere ends the text being typed
        startDrawing(x, y);
        redraw();
        return true;
    }
    case WM_MOUSEMOVE:
        if (!m_dragging || !m_pending)
            return false;
        m_pending->right = x;
        m_pending->bottom = y;
        // When zoomed in, several mouse positions fall on one picture pixel, so a repeated point
        // is skipped. At the limit new points are dropped, but the drag goes on.
        if (m_pending->tool == kvkits::kToolFreehand &&
            m_pending->points.size() < kMaxFreehandPoints &&
            !(m_pending->points.back() == MarkPoint{x, y}))
            m_pending->points.push_back({x, y});
        redraw();
        return true;
    case WM_LBUTTONUP:
        // With a drawing tool the release is swallowed even without a drag, as the press was.
        if (!m_dragging || !m_pending) // a pointer click's release goes on to the window
            return m_tool != kvkits::kToolNone && m_tool != kvkits::kToolPointer;
        m_pending->right = x;
        m_pending->bottom = y;
        commitPending();
        return true;
    case WM_CHAR:
        if (!m_pending || m_pending->tool != kvkits::kToolText)
            return false;
        // Backspace and Return are handled on their own; other codes below 0x20, such as Tab or
        // Escape, are consumed without adding anything.
        if (wParam == VK_BACK) {
            if (!m_pending->text.empty())
                m_pending->text.pop_back();
        } else if (wParam == VK_RETURN) {
            if (m_pending->text.size() < kMaxTextUnits)
                m_pending->text.push_back(u'\n');
        } else if (wParam >= 0x20 && m_pending->text.size() < kMaxTextUnits) {
            m_pending->text.push_back(char16_t(wParam));
        }
        redraw();
        return true;
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse, so the mark is finished where it stands. After our
        // own ReleaseCapture m_dragging is already false and nothing happens.
        if (m_dragging && HWND(lParam) != window)
            commitPending();
        return false;
    default:
        return false;
    }
}

} // namespace kvnotate
