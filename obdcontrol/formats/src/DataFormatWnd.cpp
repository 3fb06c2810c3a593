/*
 * Holds what the data formats share: the current value of one item with its recorded range, the
 * title and unit texts, and the entry points for print, draw-to and context menus. RefreshValue
 * reads the newest result frame under the data set's lock, updates the stored value and texts, and
 * tells the caller whether to repaint. Print and draw-to put their target into members and send
 * WM_PAINT, so one paint path serves the screen, the printer and a foreign DC. Defaults such as
 * SetUnitSystem and OnMenuCommand do nothing and are there for formats that need more.
 */
#include "obdformats/DataFormatWnd.h"

#include "obdformats/FormatWindowIds.h"

#include "SubviewHost.h"
#include "SubviewIds.h"

#include "obdcore/ValueTexts.h"

#include <cmath>
#include <mutex>

namespace obdcontrol {

namespace {

// A range end moved when it differs by 1e-7 or more either way.
bool RangeMoved(double before, double now) {
    const double d = now - before;
    return d <= -1e-7 || d >= 1e-7;
}

} // namespace

CDataFormatWnd::CDataFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                               ISubviewController& controller, CObdDataSet& dataContext,
                               int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
                               std::int32_t ddp, BOOL available, CDdpInfo* info)
    : m_subviewNumber(subviewNumber), m_owner(owner), m_viewRecord(viewRecord),
      m_controller(controller), m_dataSet(dataContext),
      m_viewSettings(controller.GetViewSettings()), m_catalog(dataContext.ddpInfoMap), m_live(live),
      m_requestKind(requestKind), m_ecu(ecu), m_ecuId(ecu ? ecu->ecuId : 0), m_available(available),
      m_ddp(ddp), m_info(info), m_noValueText(IDS_SV_NO_VALUE),
      m_notAvailableText(IDS_FMT_NOT_AVAILABLE), m_noUnitText(IDS_FMT_NO_UNIT) {
    // Boolean parameters show a label instead of a number, and the digital meter leaves out the
    // unit for them.
    m_labelMode = info && info->dataType == kDdpBoolean;
    ResetValueState();
}

CDataFormatWnd::~CDataFormatWnd() = default;

kvatl::CWndClassInfo& CDataFormatWnd::GetWndClassInfo() {
    // Every format paints its whole client area itself.
    static kvatl::CWndClassInfo info{kvatl::WndClassSpec{
        nullptr, nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, nullptr}};
    return info;
}

BOOL CDataFormatWnd::SetUnitSystem(int) {
    return FALSE;
}

// The message must be sent, not posted: the paint has to finish while m_drawDc and m_drawing are
// still set, as both are cleared right after.
BOOL CDataFormatWnd::DrawTo(HDC dc, int x, int y) {
    m_drawDc = dc;
    m_drawX = x;
    m_drawY = y;
    m_drawing = true;
    ::SendMessageW(m_hWnd, WM_PAINT, 0, 0);
    m_drawing = false;
    m_drawDc = nullptr;
    return TRUE;
}

void CDataFormatWnd::GetItems(CDataItemList& out) {
    out.Clear();
    out.AddFlagged(m_ecu, m_ddp);
}

// A format with a single item treats that item as selected.
void CDataFormatWnd::GetSelectedItems(CDataItemList& out) {
    GetItems(out);
}

void CDataFormatWnd::OnMenuCommand(HMENU, UINT) {}

HRESULT CDataFormatWnd::BeginPrint() {
    return S_OK;
}

HRESULT CDataFormatWnd::EndPrint() {
    return S_OK;
}

// The paint handler runs inside SendMessageW and reports back through m_pageState and
// m_usedBottom, which are copied out afterwards. A null box counts as an empty one, and either
// output pointer may be null.
HRESULT CDataFormatWnd::PrintPage(HDC dc, int, const RECT* box, short shrink, short* pageState,
                                  int* usedBottom) {
    m_printDc = dc;
    m_printBox = box ? *box : RECT{};
    m_printShrink = shrink;
    // What a paint handler that prints nothing leaves: done, nothing used.
    m_pageState = 0;
    m_usedBottom = m_printBox.top;
    m_printing = true;
    ::SendMessageW(m_hWnd, WM_PAINT, 0, 0);
    m_printing = false;
    m_printDc = nullptr;
    if (pageState)
        *pageState = m_pageState;
    if (usedBottom)
        *usedBottom = m_usedBottom;
    return S_OK;
}

void CDataFormatWnd::OnRecordReset() {}

// The catalog's entry comes first, with m_info as the fallback when the catalog has none for this
// id.
const CDdpInfo* CDataFormatWnd::CatalogInfo() const {
    const auto it = m_catalog.find(m_ddp);
    if (it != m_catalog.end() && it->second)
        return it->second.get();
    return m_info;
}

// The raw ends are kept apart from the converted ones, so after a unit change the range can be
// converted again without reading the recording. Without any info the old texts stay.
void CDataFormatWnd::ConvertRange() {
    const CDdpInfo* info = CatalogInfo();
    if (!info)
        return;
    info->ConvertValue(m_rawRangeLow, m_rangeLow, &m_rangeLowText);
    info->ConvertValue(m_rawRangeHigh, m_rangeHigh, &m_rangeHighText);
}

// TRUE means that the shown value, its validity or its range has changed. Without m_info nothing
// is decoded and the value counts as invalid.
BOOL CDataFormatWnd::RefreshValue() {
    std::lock_guard<std::recursive_mutex> guard(m_dataSet.Lock());
    const std::int32_t tick = m_dataSet.GetTickOfKind(m_requestKind);
    if (m_valueShown && tick == m_lastTick)
        return FALSE;
    const CResultFrame* frame = m_dataSet.GetFrameOfKind(m_requestKind);
    if (!frame)
        return FALSE;

    const auto* entry = dynamic_cast<const CCurrentDataSet*>(frame->FindEcuEntry(m_ecuId));
    bool valid = false;
    std::uint32_t raw = 0;
    CWString text;
    double value = 0;
    if (m_info)
        FormatItemValueText(m_ddp, entry, *m_info, valid, raw, &text, value);
    const BOOL wasValid = m_valid;
    m_valid = valid ? TRUE : FALSE;

    if (!m_valueShown) {
        // m_valueShown stays FALSE here, so the tick test does not stop the next call and the same
        // frame is tried again.
        if (!valid) {
            if (m_valueText != m_noValueText)
                m_valueText = m_noValueText;
            return FALSE;
        }
        m_valueShown = TRUE;
        m_lastTick = tick;
        m_rawValue = raw;
        m_value = value;
        m_valueText = text;
        m_dataSet.Active().GetValueRange(m_ddp, m_rawRangeLow, m_rawRangeHigh);
    } else if (valid) {
        m_lastTick = tick;
        // A value that was lost and comes back with the same raw number still counts as changed,
        // because the no-value text has to be replaced.
        const bool changed = raw != m_rawValue || !wasValid;
        // The locals start with the stored range, so an end that the call leaves untouched
        // compares as not moved.
        double low = m_rawRangeLow, high = m_rawRangeHigh;
        m_dataSet.Active().GetValueRange(m_ddp, low, high);
        if (!changed && !RangeMoved(m_rawRangeLow, low) && !RangeMoved(m_rawRangeHigh, high))
            return FALSE;
        m_rawRangeLow = low;
        m_rawRangeHigh = high;
        m_rawValue = raw;
        m_value = value;
        if (m_valueText != text)
            m_valueText = text;
    } else {
        // Losing the value is reported once; while it stays lost the result is FALSE. m_lastTick
        // is left alone, so the frame is looked at again on the next call.
        if (!wasValid)
            return FALSE;
        if (m_valueText != m_noValueText)
            m_valueText = m_noValueText;
    }
    if (m_valid)
        ConvertRange();
    return TRUE;
}

// An item that is not available gets its fixed text here; an available one starts empty until a
// frame arrives.
void CDataFormatWnd::ResetValueState() {
    m_valueShown = FALSE;
    m_valid = FALSE;
    m_rawValue = 0;
    m_value = 0;
    m_lastTick = kNoValue;
    if (m_available)
        m_valueText.clear();
    else
        m_valueText = m_notAvailableText;
}

void CDataFormatWnd::BuildTitle() {
    CWString shortName;
    if (m_info)
        m_info->GetShortName(shortName);
    if (m_ecu && m_viewSettings.showEcuIdColumn) {
        CWString id, name;
        m_ecu->FormatEcuId(id);
        m_ecu->FormatEcuName(name);
        m_title = id + L" " + name + L" " + shortName;
    } else if (m_ecu && m_viewSettings.showEcuTypeColumn) {
        CWString name;
        m_ecu->FormatEcuName(name);
        m_title = name + L" " + shortName;
    } else {
        m_title = shortName;
    }
    m_unitText.clear();
    if (m_info)
        m_info->GetUnitText(m_unitText);
}

// The narrower the span, the more decimals: 0 to 255 gives ".", a span of 5 gives ".#" and a span
// of exactly 1 gives ".#0". The order of the ends does not matter. The caller frees the string and
// must expect null when memory runs out.
BSTR CDataFormatWnd::GetScaleNumberFormat(double low, double high) {
    const double span = std::fabs(high - low);
    const wchar_t* picture = L".#000";
    if (span >= 10)
        picture = L".";
    else if (span > 1)
        picture = L".#";
    else if (span > 0.1)
        picture = L".#0";
    else if (span > 0.01)
        picture = L".#00";
    return ::SysAllocString(picture);
}

void CDataFormatWnd::PostContextRequest() {
    // The high word carries the format kind and the low word the key, cut to 16 bits: kind 3 with
    // key 0x0105 becomes 0x00030105.
    const LPARAM request = static_cast<LPARAM>((static_cast<DWORD>(GetFormatKind()) << 16) |
                                               (static_cast<DWORD>(m_key) & 0xFFFF));
    ::PostMessageW(m_hWnd, WM_SUBVIEW_CONTEXT_SEL, static_cast<WPARAM>(m_subviewNumber), request);
}

// A right click on the format's own window (map 0) is answered here. Everything else goes to the
// owner under FORMAT_OWNER_MAP, which lets it tell these messages from its own; without an owner
// the message stays unhandled.
BOOL CDataFormatWnd::DefaultFormatMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && msg == WM_RBUTTONUP) {
        PostContextRequest();
        lResult = 0;
        return TRUE;
    }
    return m_owner
               ? m_owner->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, FORMAT_OWNER_MAP)
               : FALSE;
}

} // namespace obdcontrol
