// Annotation: the tools and their toolbar looks, the defaults of new marks,
// the Delete and Escape keys, the cursor over the picture, and the handlers
// of the annotation kit's events that keep the record state and the
// defaults in step with what the technician draws.
#include "ImageViewerCtrl.h"

#include "ViewerClassResources.h"

#include "kvwidgets/VerticalToolbar.h"

#include <olectl.h>

namespace kvviewer {

namespace {

using namespace kvkits;

// The screen's pixels per inch and the scroll-bar sizes, read once.
struct ScreenMetrics {
    // The values here hold for the resolution when no screen DC can be had.
    int ppiX = 96, ppiY = 96, scrollWidth = 16, scrollHeight = 16;
};

const ScreenMetrics& Metrics() {
    static const ScreenMetrics metrics = [] {
        ScreenMetrics m;
        if (HDC dc = ::GetDC(nullptr)) {
            m.ppiX = ::GetDeviceCaps(dc, LOGPIXELSX);
            m.ppiY = ::GetDeviceCaps(dc, LOGPIXELSY);
            ::ReleaseDC(nullptr, dc);
        }
        m.scrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
        m.scrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
        return m;
    }();
    return metrics;
}

// The buttons that appear and vanish together with annotating. ID_TB_ANNOTATE is not among them,
// because it has to stay visible to switch them on again.
constexpr UINT kToolButtons[] = {ID_TB_ADD_TEXT, ID_TB_DRAW_LINE, ID_TB_DRAW_ARROW,
                                 ID_TB_FREEHAND, ID_TB_RECTANGLE, ID_TB_ELLIPSE,
                                 ID_TB_POINTER,  ID_TB_DEFAULTS};

} // namespace

// The flag stops recursion: if the kit reports an added mark while the edit is ending,
// OnAnnotationNotify calls this method again, and that inner call returns at once.
void CImageViewerCtrl::EndAnnotationEdit() {
    if (m_endingEdit || !m_annotation || m_layer <= 0)
        return;
    m_endingEdit = true;
    (*m_annotation)->EndEdit(m_layer, 0);
    m_endingEdit = false;
}

void CImageViewerCtrl::SelectTool(UINT command) {
    if (!m_annotation)
        return;
    IAnnotationKit* kit = m_annotation->get();
    // A mark still being edited is finished before the tool changes under it.
    EndAnnotationEdit();
    switch (command) {
    case ID_TB_ADD_TEXT:
    case ID_MENU_ADD_TEXT:
        kit->SetCurrentTool(kToolText);
        break;
    case ID_TB_DRAW_LINE:
    case ID_MENU_DRAW_LINE:
        // Lines and arrows are the same tool in the kit and differ only in the arrowhead
        // attribute. m_arrow remembers which was asked for, so that UpdateAnnotationTools can
        // press the right button.
        m_arrow = false;
        kit->SetCurrentTool(kToolLine);
        kit->SetToolAttribute(kToolLine, kAttrArrowhead, 0);
        break;
    case ID_TB_DRAW_ARROW:
    case ID_MENU_DRAW_ARROW:
        m_arrow = true;
        kit->SetCurrentTool(kToolLine);
        kit->SetToolAttribute(kToolLine, kAttrArrowhead, 1);
        break;
    case ID_TB_FREEHAND:
    case ID_MENU_FREEHAND:
        m_arrow = false;
        kit->SetCurrentTool(kToolFreehand);
        break;
    case ID_TB_RECTANGLE:
    case ID_MENU_RECTANGLE:
        kit->SetCurrentTool(kToolRectangle);
        break;
    case ID_TB_ELLIPSE:
    case ID_MENU_CIRCLE:
        kit->SetCurrentTool(kToolEllipse);
        break;
    case ID_TB_POINTER:
    case ID_MENU_POINTER: {
        // The pointer command is a toggle: a second press drops the tool. The posted WM_SETCURSOR
        // then has the cursor chosen anew without waiting for the mouse to move.
        long tool = 0;
        kit->get_CurrentTool(&tool);
        if (tool != kToolPointer) {
            kit->SetCurrentTool(kToolPointer);
        } else {
            kit->SetCurrentTool(kToolNone);
            ::PostMessageW(m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        }
        break;
    }
    case ID_TB_DEFAULTS:
    case ID_MENU_DEFAULTS:
        ApplyAnnotationDefaults();
        break;
    default:
        break;
    }
    UpdateAnnotationTools();
}

void CImageViewerCtrl::ToggleAnnotate() {
    // Whether annotations are on counts as an edit only when a record is loaded.
    if (m_recordPresent)
        MarkChanged();
    m_annotate = m_annotate ? 0 : 1;
    UpdateAnnotationTools();
}

STDMETHODIMP CImageViewerCtrl::get_Annotate(long* value) {
    if (!value)
        return E_POINTER;
    *value = m_annotate;
    return S_OK;
}

// Unlike ToggleAnnotate, this does not mark the record changed. The value is kept as given: a put
// of 5 reads back as 5 and counts as on, like any other value but 0.
STDMETHODIMP CImageViewerCtrl::put_Annotate(long value) {
    m_annotate = value;
    UpdateAnnotationTools();
    return S_OK;
}

// Only what changed is told to the toolbar and the kit: every load, key and
// tool change comes through here.
void CImageViewerCtrl::UpdateAnnotationTools() {
    const bool on = m_annotate != 0;
    if (m_toolbar && m_toolbar->m_hWnd) {
        // The remembered state is an int and not a bool: a value other than 0 or 1 matches neither
        // answer and so forces an update.
        if (m_toolsShown != int(on)) {
            m_toolbar->SetButtonDown(ID_TB_ANNOTATE, on);
            for (UINT id : kToolButtons) {
                m_toolbar->EnableButton(id, on);
                m_toolbar->HideButton(id, !on);
            }
            m_toolsShown = int(on);
        }
        long tool = 0;
        if (m_annotation)
            (*m_annotation)->get_CurrentTool(&tool);
        // Zero stands for no button, which is also the result for a tool without one.
        UINT pressed = 0;
        switch (tool) {
        case kToolText:
            pressed = ID_TB_ADD_TEXT;
            break;
        case kToolLine:
            pressed = m_arrow ? ID_TB_DRAW_ARROW : ID_TB_DRAW_LINE;
            break;
        case kToolFreehand:
            pressed = ID_TB_FREEHAND;
            break;
        case kToolRectangle:
            pressed = ID_TB_RECTANGLE;
            break;
        case kToolEllipse:
            pressed = ID_TB_ELLIPSE;
            break;
        case kToolPointer:
            pressed = ID_TB_POINTER;
            break;
        default:
            break;
        }
        // The first pass, marked by kNoButtonYet, sets every button. Later ones touch two at most:
        // going from line to text raises ID_TB_DRAW_LINE and presses ID_TB_ADD_TEXT.
        if (pressed != m_pressedButton) {
            for (UINT id : kToolButtons)
                if (id == pressed || id == m_pressedButton || m_pressedButton == kNoButtonYet)
                    m_toolbar->SetButtonDown(id, id == pressed);
            m_pressedButton = pressed;
        }
    }
    // Kept outside the toolbar block, so the marks are shown or hidden even when there is no
    // toolbar.
    if (m_annotation && m_annotationsShown != int(on)) {
        (*m_annotation)->ShowAll(on ? -1 : 0);
        m_annotationsShown = int(on);
    }
}

void CImageViewerCtrl::SetLineWidthForImage() {
    if (!m_viewer || !m_annotation)
        return;
    long width = 0, height = 0;
    (*m_viewer)->GetImageWidth(&width);
    (*m_viewer)->GetImageHeight(&height);
    // Both sides must reach a limit: 1024 x 768 gives 3, 600 x 300 gives 2 and 600 x 200 gives 1.
    // Sizes left at 0 also give 1.
    const long line = width >= 500 && height >= 500 ? 3 : width >= 250 && height >= 250 ? 2 : 1;
    (*m_annotation)->put_LineWidth(line);
    (*m_annotation)->SetColorDefault(kColourPen, m_penColour);
}

void CImageViewerCtrl::ApplyAnnotationDefaults() {
    if (!m_annotation)
        return;
    IAnnotationKit* kit = m_annotation->get();
    // The colours come from the control's members and not from the kit, so they replace whatever
    // OnAnnotationAttributeChanged took over from an edited mark. Line width and fill are reset in
    // the same way.
    kit->SetColorDefault(kColourFill, m_fillColour);
    kit->SetColorDefault(kColourPen, m_penColour);
    kit->SetColorDefault(kColourTextBack, m_fillColour);
    SetLineWidthForImage();
    kvcom::com_ptr<IFont> font;
    // The kit's own font object is fetched, altered and handed back. If there is none, the text
    // font stays as it is and the remaining defaults are still set.
    if (SUCCEEDED(kit->get_TextFont(font.put())) && font) {
        kvcom::unique_bstr name(L"Arial");
        font->put_Name(name.get());
        CY size{};
        size.int64 = 110000; // 11 points, in 1/10000 point
        font->put_Size(size);
        font->put_Bold(TRUE);
        kit->put_TextFont(font.get());
    }
    kit->SetToolAttribute(kToolRectangle, kAttrFilled, 1);
    kit->SetToolAttribute(kToolEllipse, kAttrFilled, 1);
}

void CImageViewerCtrl::PassImageSize() {
    if (!m_viewer || !m_annotation)
        return;
    long width = 0, height = 0;
    (*m_viewer)->GetImageWidth(&width);
    (*m_viewer)->GetImageHeight(&height);
    (*m_annotation)->SetImageSize(width, height);
}

void CImageViewerCtrl::OnAnnotationKey(long virtualKey) {
    if (!m_annotation)
        return;
    // Nothing is marked changed here; that happens in OnAnnotationNotify when the kit reports the
    // deletion.
    if (virtualKey == VK_DELETE) {
        (*m_annotation)->DeleteSelected();
        return;
    }
    if (virtualKey != VK_ESCAPE)
        return;
    long tool = 0;
    (*m_annotation)->get_CurrentTool(&tool);
    // Escape acts only while one of these tools is active. It ends the edit, drops the tool and
    // asks for a new cursor, since the mouse may be resting over the picture.
    switch (tool) {
    case kToolPointer:
    case kToolText:
    case kToolLine:
    case kToolFreehand:
    case kToolRectangle:
    case kToolEllipse:
        EndAnnotationEdit();
        (*m_annotation)->SetCurrentTool(kToolNone);
        ::PostMessageW(m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        UpdateAnnotationTools();
        break;
    default:
        break;
    }
}

// True: the cursor is set. False leaves it to the window under the cursor
// (the annotation kit's text and freehand tools).
bool CImageViewerCtrl::OnSetCursor(HWND over) {
    HCURSOR arrow = ViewerClassResources::Arrow();
    // The tool cursors belong to the image window alone; everywhere else the arrow is shown.
    if (!m_viewer || !m_annotation || !m_imageWindow || over != m_imageWindow) {
        ::SetCursor(arrow);
        return true;
    }
    long tool = 0;
    (*m_annotation)->get_CurrentTool(&tool);
    if (tool == kToolNone) {
        ::SetCursor(arrow);
        return true;
    }
    const ScreenMetrics& m = Metrics();
    long twipsW = 0, twipsH = 0;
    (*m_viewer)->get_ImageWidthTwips(&twipsW);
    (*m_viewer)->get_ImageHeightTwips(&twipsH);
    RECT window{};
    ::GetWindowRect(m_imageWindow, &window);
    // A twip is 1/1440 inch. A picture 7200 twips wide at 96 pixels per inch and zoom 0.5 covers
    // 7200 * 96 / 1440 * 0.5 = 240 screen pixels.
    const double w = double(twipsW) * m.ppiX / 1440.0 * m_zoom;
    const double h = double(twipsH) * m.ppiY / 1440.0 * m_zoom;
    // Where the cursor is now: the message that asked may be older than the move.
    POINT at{};
    ::GetCursorPos(&at);
    const LONG style = ::GetWindowLongW(m_imageWindow, GWL_STYLE);
    // GetWindowRect includes the scroll bars, so their strips at the right and bottom edges are
    // taken out by hand, and only when the style says that they are there.
    const bool onVertical = (style & WS_VSCROLL) && at.x >= window.right - m.scrollWidth;
    const bool onHorizontal = (style & WS_HSCROLL) && at.y >= window.bottom - m.scrollHeight;
    // Measured from the window's top left corner. The far edges are excluded: a picture 240 pixels
    // wide covers the offsets 0 to 239.
    const bool inImage = at.x >= window.left && at.y >= window.top && at.x < window.left + w &&
                         at.y < window.top + h;
    if (onVertical || onHorizontal || !inImage) {
        ::SetCursor(arrow);
        return true;
    }
    switch (tool) {
    case kToolPointer:
        ::SetCursor(ViewerClassResources::Cursor(IDC_CURSOR_POINTER));
        return true;
    case kToolRectangle:
    case kToolEllipse:
    case kToolLine:
        ::SetCursor(ViewerClassResources::Cursor(IDC_CURSOR_SHAPE));
        return true;
    case kToolText:
    case kToolFreehand:
        return false;
    default:
        ::SetCursor(arrow);
        return true;
    }
}

// ---- Events of the annotation kit ---------------------------------------------------

void CImageViewerCtrl::OnAnnotationNotifyEvent(void* owner, long, std::span<const long> args) {
    try {
        // The owner is the control itself, passed as an untyped pointer. Trailing arguments that
        // did not come are taken as 0.
        if (!args.empty())
            static_cast<CImageViewerCtrl*>(owner)->OnAnnotationNotify(
                args[0], args.size() > 1 ? args[1] : 0, args.size() > 2 ? args[2] : 0);
    } catch (...) {
        // a kit's callback never carries our failures back into the kit
    }
}

void CImageViewerCtrl::OnAnnotationLayerEvent(void* owner, long, std::span<const long> args) {
    // The handler only stores a number and cannot throw, so it needs no try block.
    if (!args.empty())
        static_cast<CImageViewerCtrl*>(owner)->OnAnnotationLayerChanged(args[0]);
}

void CImageViewerCtrl::OnAnnotationAttributeEvent(void* owner, long, std::span<const long> args) {
    try {
        // Layer, mark and attribute are all needed to read the value back, so a shorter event is
        // dropped.
        if (args.size() >= 3)
            static_cast<CImageViewerCtrl*>(owner)->OnAnnotationAttributeChanged(args[0], args[1],
                                                                                args[2]);
    } catch (...) {
        // as above
    }
}

void CImageViewerCtrl::OnAnnotationNotify(long code, long, long mark) {
    switch (code) {
    // After a mark is drawn, the old selection is undone one mark at a time until the kit names no
    // more. The limit of 10000 ends the loop even if a mark stays selected. The tool then becomes
    // the pointer, so each further mark needs its tool chosen again.
    case kNotifyMarkAdded:
        MarkDrawn();
        if (!m_annotation)
            return;
        // The new mark becomes the selection, alone.
        for (long count = 0, selected = 0;
             (*m_annotation)->GetSelectedMark(m_layer, &selected) == S_OK && count < 10000; ++count)
            (*m_annotation)->SelectMark(m_layer, selected, FALSE);
        (*m_annotation)->SelectMark(m_layer, mark, TRUE);
        (*m_annotation)->SetCurrentTool(kToolPointer);
        EndAnnotationEdit();
        UpdateAnnotationTools();
        break;
    // These are edits too, but selection and tool stay as they are.
    case kNotifyMarksDeleted:
    case kNotifyMarkChanged:
        MarkDrawn();
        break;
    // Selecting a mark alters nothing that is saved, so the record is not marked changed.
    case kNotifySelection:
    default:
        break;
    }
}

// A loaded record is marked changed. A picture from a file or the clipboard
// is no record, yet its host still hears that the picture changed, so that
// marks are not lost unasked when it closes.
void CImageViewerCtrl::MarkDrawn() {
    if (m_recordPresent)
        MarkChanged();
    else
        SendOnDataChange();
}

void CImageViewerCtrl::OnAnnotationLayerChanged(long layer) {
    // Needed for ending edits and for selecting marks; both pass this number to the kit.
    m_layer = layer;
}

// Lets new marks follow the last edited one: the changed attribute is read back from the mark and
// made the kit's default. If the reading fails, the earlier default stays.
void CImageViewerCtrl::OnAnnotationAttributeChanged(long layer, long mark, long attribute) {
    MarkChanged();
    if (!m_annotation)
        return;
    IAnnotationKit* kit = m_annotation->get();
    long value = 0;
    switch (attribute) {
    case kAttrPenColour:
        if (SUCCEEDED(kit->GetMarkAttribute(layer, mark, attribute, &value)))
            kit->SetColorDefault(kColourPen, static_cast<COLORREF>(value));
        break;
    case kAttrFillColour:
        if (SUCCEEDED(kit->GetMarkAttribute(layer, mark, attribute, &value)))
            kit->SetColorDefault(kColourFill, static_cast<COLORREF>(value));
        break;
    case kAttrLineWidth:
        if (SUCCEEDED(kit->GetMarkAttribute(layer, mark, attribute, &value)))
            kit->put_LineWidth(value);
        break;
    case kAttrFilled:
        if (SUCCEEDED(kit->GetMarkAttribute(layer, mark, attribute, &value))) {
            // Both shapes share the setting: an ellipse changed to unfilled makes the next
            // rectangle unfilled as well.
            kit->SetToolAttribute(kToolRectangle, kAttrFilled, value);
            kit->SetToolAttribute(kToolEllipse, kAttrFilled, value);
        }
        break;
    default:
        // Other codes have no default for new marks in the kit.
        break;
    }
}

} // namespace kvviewer
