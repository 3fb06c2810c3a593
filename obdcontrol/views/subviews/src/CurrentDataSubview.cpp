/*
 * Hosts the standard list and, above it, the format windows that show selected items as meters,
 * graphs or custom lists. The windows are built from the item lists in m_layout: meters and Split
 * Line get one window per item, Custom List and Multi Line one window for the whole list. Commands
 * from a window's menu arrive with its key, 0 meaning the standard list; they move items between
 * the lists and ask the pane for a new layout. RecreateWindows then destroys and rebuilds all the
 * windows, and LayoutWindows places them. Most other calls are passed to the list and to each
 * format window.
 */
#include "CurrentDataSubview.h"

#include "obdformats/SplitLineFormatWnd.h"
#include "obdsnaplists/CsvWriter.h"

#include "kvatlwin/AxHost.h"

#include <algorithm>

namespace obdcontrol {

using kvatl::MessageMap;

namespace {

// The subview number of a request kind: 1 current data, 4 freeze frame,
// 9 drive information.
int NumberOfKind(int kind) {
    switch (kind) {
    case 4:
        return 1;
    case 9:
        return 2;
    // Any request kind other than 4 and 9 counts as current data.
    default:
        return 0;
    }
}

// Minimum widths of the windows of each kind.
constexpr int kBarMinWidth = 130;
constexpr int kMeterMinWidth = 260;
constexpr int kSplitMinWidth = 320;
constexpr int kMultiMinWidth = 320;
constexpr int kAnalogMinWidth = 390;
constexpr int kCustomMinWidth = 575;

// Refusal texts of the format setters.
constexpr int kSplitCannot = 444, kSplitTooMany = 445;
constexpr int kBarCannot = 451, kBarTooMany = 452;
constexpr int kGaugeCannot = 453, kGaugeTooMany = 454;
constexpr int kDigitalCannot = 455, kDigitalTooMany = 458;
constexpr int kAnalogCannot = 456, kAnalogTooMany = 457;
constexpr int kMultiCannot = 460, kMultiTooMany = 459;

constexpr int kMeterLimit = 8;
constexpr int kLineLimit = 4;

} // namespace

CCurrentDataSubview::CCurrentDataSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                         ISubviewController& controller,
                                         const CSnaplistConfigBase& config, CObdDataSet& dataSet,
                                         int playback, int requestKind, std::uint32_t ecuId,
                                         std::vector<std::int32_t> items, CFormatItemLists* layout,
                                         CWString title, CWString emptyText)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_requestKind(requestKind), m_ecuId(ecuId), m_items(std::move(items)), m_layout(layout),
      m_title(std::move(title)), m_listEmptyText(std::move(emptyText)), m_print(*this) {
    // The key ranges must not overlap, because a key alone identifies a window: bars use 178 to
    // 185, gauges 186 to 193, digital meters 194 to 201 and analog meters 202 to 209. Split Line
    // has 133 to 136, and the two single windows 210 and 211.
    for (int i = 0; i < 8; ++i) {
        m_analogSlots[static_cast<size_t>(i)] = Slot{202 + i, false};
        m_barSlots[static_cast<size_t>(i)] = Slot{178 + i, false};
        m_gaugeSlots[static_cast<size_t>(i)] = Slot{186 + i, false};
        m_digitalSlots[static_cast<size_t>(i)] = Slot{194 + i, false};
    }
    m_splitSlots = {{{133, 172, RGB(204, 51, 0), false},
                     {134, 173, RGB(51, 153, 102), false},
                     {135, 174, RGB(0, 0, 204), false},
                     {136, 175, RGB(204, 0, 153), false}}};
}

CCurrentDataSubview::~CCurrentDataSubview() {
    // After WM_DESTROY both calls find nothing left to do; they matter when the object goes
    // without that message.
    DestroyFormatWindows();
    DestroyListView();
}

int CCurrentDataSubview::GetSubviewNumber() {
    return NumberOfKind(m_requestKind);
}

BOOL CCurrentDataSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    using M = CCurrentDataSubview;
    // Built once and shared by all instances; the object to act on is passed to Dispatch each
    // time.
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_SIZE, &M::OnSize)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd);
    if (mapId == 0 && map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, 0))
        return TRUE;
    // Its own leftovers and the format windows' (map 16) go to the pane.
    return ToOwnerPane(hWnd, msg, wParam, lParam, lResult);
}

// ---- Windows ----------------------------------------------------------------

LRESULT CCurrentDataSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    // Format windows may host outside controls.
    kvatl::AxWinInit();
    CreateAllWindows();
    return 0;
}

LRESULT CCurrentDataSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    DestroyFormatWindows();
    DestroyListView();
    // The font was handed to the list window, so it is freed only after the windows are gone.
    FreeSubviewFont();
    // Marked unhandled so that the message is not used up here and can go on to the pane.
    handled = FALSE;
    return 0;
}

LRESULT CCurrentDataSubview::OnSize(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
    // An empty size, as when minimised, changes nothing. OnCreate makes the windows without
    // placing them, so the first real size is also what first lays them out.
    if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0 && m_listView && m_listView->ListWindow()) {
        m_listView->Rebuild();
        RecreateWindows();
    }
    return 0;
}

// Fills in what all format windows have in common; the callers add the key, the list and, for
// windows of one item, the item's details. A zero m_playback gives live 1 and recording TRUE, so
// windows made after OnLiveMode come out as review windows.
FormatWindowArgs CCurrentDataSubview::BaseArgs() const {
    FormatWindowArgs a;
    a.owner = const_cast<CCurrentDataSubview*>(this);
    a.controller = &m_controller;
    a.dataSet = &m_dataSet;
    // The control routes a window's context menu back by this number.
    a.subviewNumber = m_instanceId;
    a.live = m_playback ? 0 : 1;
    a.requestKind = m_requestKind;
    a.recording = m_playback ? FALSE : TRUE;
    return a;
}

void CCurrentDataSubview::CreateListView() {
    CurrentDataListArgs args;
    args.owner = this;
    args.subview = this;
    args.viewRecord = &m_config;
    args.controller = &m_controller;
    args.dataSet = &m_dataSet;
    args.subviewNumber = m_instanceId;
    args.live = m_playback ? 0 : 1;
    args.requestKind = m_requestKind;
    args.ecuId = m_ecuId;
    args.lists = m_layout;
    args.title = m_title;
    args.emptyText = m_listEmptyText;
    m_listView = MakeCurrentDataList(args);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    if (!m_listView->CreateListWindow(m_hWnd, rc)) {
        // A list without a window is dropped, so elsewhere a non-null m_listView means that its
        // window was created.
        m_listView.reset();
        return;
    }
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_listView->ListWindow(), WM_SETFONT, font, FALSE);
}

void CCurrentDataSubview::DestroyListView() {
    if (m_listView)
        m_listView->DestroyListWindow();
    m_listView.reset();
}

void CCurrentDataSubview::CreateAllWindows() {
    CreateListView();
    // Without a layout there are no item lists to build from, and the subview shows the standard
    // list alone.
    if (!m_layout)
        return;
    CreateMeterFormat(kFormatAnalogMeter, m_analogSlots);
    CreateMeterFormat(kFormatBarChart, m_barSlots);
    CreateOneWindowFormat(kFormatCustomList);
    CreateMeterFormat(kFormatDigitalMeter, m_digitalSlots);
    CreateMeterFormat(kFormatGauge, m_gaugeSlots);
    CreateSplitLineFormat();
    CreateOneWindowFormat(kFormatMultiLine);
}

// Only a window that was really created enters m_formats. Callers compare the count before and
// after to learn whether it worked.
void CCurrentDataSubview::AddWindow(std::unique_ptr<CDataFormatWnd> wnd) {
    if (!wnd || !wnd->Create(m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE))
        return;
    m_formats.push_back(std::move(wnd));
}

// Makes one window for each shown item, in list order, until the eight slots are used up. That
// order is what FindFormatWindowOfKind counts on when a placement asks for the nth window of a
// kind.
void CCurrentDataSubview::CreateMeterFormat(int kind, std::array<Slot, 8>& slots) {
    CFormatItemList* list = m_layout->GetList(kind);
    if (!list)
        return;
    for (const auto& item : list->items.Items()) {
        if (!IsShownItem(*item))
            continue;
        auto slot =
            std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.inUse; });
        if (slot == slots.end())
            break;
        FormatWindowArgs a = BaseArgs();
        // The item's own ECU pointer is preferred; without one the record is looked up by id.
        a.ecu = item->ecu ? item->ecu : m_ecus.Find(item->ecuId);
        a.ddp = item->itemId;
        a.available = item->supported ? TRUE : FALSE;
        const auto info = m_dataSet.ddpInfoMap.find(item->itemId);
        a.info = info != m_dataSet.ddpInfoMap.end() ? info->second.get() : nullptr;
        a.key = slot->key;
        a.list = list;
        std::unique_ptr<CDataFormatWnd> wnd;
        switch (kind) {
        case kFormatBarChart:
            wnd = CreateBarChartWindow(a);
            break;
        case kFormatGauge:
            wnd = CreateGaugeWindow(a, TRUE);
            break;
        case kFormatAnalogMeter:
            wnd = CreateGaugeWindow(a, FALSE);
            break;
        default:
            wnd = CreateDigitalMeterWindow(a);
            break;
        }
        const size_t before = m_formats.size();
        AddWindow(std::move(wnd));
        // A window that failed leaves its slot free for the next item. If the second of three bar
        // charts fails, the third takes key 179.
        slot->inUse = m_formats.size() > before;
    }
}

void CCurrentDataSubview::CreateSplitLineFormat() {
    CFormatItemList* list = m_layout->GetList(kFormatSplitLine);
    if (!list || list->items.Count() == 0)
        return;
    const bool showAll = m_settings.showUnsupported != 0;
    // Going through the ECUs on the outside groups the graphs by ECU, not by their order in the
    // list. Items of ECUs left out of the views get no window.
    for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
        if (!ecu->includedInViews)
            continue;
        for (const auto& item : list->items.Items()) {
            if (item->ecuId != ecu->ecuId || !(item->supported || showAll))
                continue;
            auto slot = std::find_if(m_splitSlots.begin(), m_splitSlots.end(),
                                     [](const SplitSlot& s) { return !s.inUse; });
            // With all four slots taken no further item can be shown, so both loops end at once.
            if (slot == m_splitSlots.end())
                return;
            FormatWindowArgs a = BaseArgs();
            a.ecu = ecu;
            a.ddp = item->itemId;
            a.available = item->supported ? TRUE : FALSE;
            const auto info = m_dataSet.ddpInfoMap.find(item->itemId);
            a.info = info != m_dataSet.ddpInfoMap.end() ? info->second.get() : nullptr;
            a.key = slot->key;
            a.secondId = slot->secondId;
            a.colour = slot->colour;
            a.list = list;
            // The options are read at creation; later changes reach existing windows through
            // RefreshSplitLineCursors and RefreshSplitLineGrid.
            a.cursors = m_controller.AreCursorsShown() ? TRUE : FALSE;
            a.gridLines = m_controller.AreGridLinesShown() ? TRUE : FALSE;
            const size_t before = m_formats.size();
            AddWindow(CreateSplitLineWindow(a));
            slot->inUse = m_formats.size() > before;
        }
    }
}

// The window gets the whole list instead of a single item, and none is made when the list has
// nothing to show. At most one window of each kind exists, so the key is fixed and needs no slot.
void CCurrentDataSubview::CreateOneWindowFormat(int kind) {
    CFormatItemList* list = m_layout->GetList(kind);
    if (!list)
        return;
    const bool showAll = m_settings.showUnsupported != 0;
    const auto& items = list->items.Items();
    if (!std::any_of(items.begin(), items.end(),
                     [showAll](const auto& i) { return showAll || i->supported; }))
        return;
    FormatWindowArgs a = BaseArgs();
    a.list = list;
    if (kind == kFormatCustomList) {
        a.key = 210;
        AddWindow(CreateCustomListWindow(a));
    } else {
        a.key = 211;
        AddWindow(CreateMultiLineWindow(a));
    }
}

// Takes down the windows but leaves the item lists alone, so CreateAllWindows can build the same
// windows again. Freeing the slots makes the next build start from the first key of each range.
void CCurrentDataSubview::DestroyFormatWindows() {
    for (auto& wnd : m_formats) {
        if (wnd->m_hWnd && ::IsWindow(wnd->m_hWnd))
            ::DestroyWindow(wnd->m_hWnd);
    }
    m_formats.clear();
    for (auto* slots : {&m_analogSlots, &m_barSlots, &m_gaugeSlots, &m_digitalSlots})
        for (Slot& s : *slots)
            s.inUse = false;
    for (SplitSlot& s : m_splitSlots)
        s.inUse = false;
}

// Removes a window for good: its items also leave the layout's list, since otherwise the next
// CreateAllWindows would bring it back.
void CCurrentDataSubview::RemoveFormatWindow(int key) {
    const auto it = std::find_if(m_formats.begin(), m_formats.end(),
                                 [key](const auto& w) { return w->GetKey() == key; });
    if (it == m_formats.end())
        return;
    CDataFormatWnd& wnd = **it;
    const int kind = wnd.GetFormatKind();
    CDataItemList items;
    // The items have to be read while the window still exists.
    wnd.GetItems(items);
    if (CFormatItemList* list = m_layout ? m_layout->GetList(kind) : nullptr)
        list->RemoveItems(items);
    for (auto* slots : {&m_analogSlots, &m_barSlots, &m_gaugeSlots, &m_digitalSlots})
        for (Slot& s : *slots)
            if (s.key == key)
                s.inUse = false;
    for (SplitSlot& s : m_splitSlots)
        if (s.key == key)
            s.inUse = false;
    if (wnd.m_hWnd && ::IsWindow(wnd.m_hWnd))
        ::DestroyWindow(wnd.m_hWnd);
    // This frees the window object, so wnd must not be used after it.
    m_formats.erase(it);
}

CDataFormatWnd* CCurrentDataSubview::FindFormatWindow(int key) const {
    // Key 0 stands for the standard list, which is not a format window.
    if (key == 0)
        return nullptr;
    for (const auto& w : m_formats)
        if (w->GetKey() == key)
            return w.get();
    return nullptr;
}

CDataFormatWnd* CCurrentDataSubview::FindFormatWindowOfKind(int kind, int n) const {
    for (const auto& w : m_formats) {
        // n goes down only on windows of the wanted kind, because the kind is tested first. With n
        // 1 and the windows bar, gauge, bar, the second bar is returned.
        if (w->GetFormatKind() == kind && n-- == 0)
            return w.get();
    }
    return nullptr;
}

// ---- Items ------------------------------------------------------------------

bool CCurrentDataSubview::IsShownItem(const CDataItem& item) const {
    const CEcuRecord* ecu = item.ecu ? item.ecu : m_ecus.Find(item.ecuId);
    // An item whose ECU is not known is not hidden for that reason; only a known ECU left out of
    // the views hides it.
    if (ecu && !ecu->includedInViews)
        return false;
    return m_settings.showUnsupported != 0 || item.supported != 0;
}

int CCurrentDataSubview::CountShownItems(int kind) const {
    const CFormatItemList* list = m_layout ? m_layout->GetList(kind) : nullptr;
    if (!list)
        return 0;
    int n = 0;
    for (const auto& item : list->items.Items())
        n += IsShownItem(*item) ? 1 : 0;
    return n;
}

bool CCurrentDataSubview::IsInFormat(const CDataItem& item) const {
    if (!m_layout)
        return false;
    // The loop needs the format kinds from Custom List to Multi Line to have consecutive values.
    for (int kind = kFormatCustomList; kind <= kFormatMultiLine; ++kind) {
        if (m_layout->GetList(kind)->items.ContainsKey(item.ecuId, item.itemId))
            return true;
    }
    return false;
}

// TRUE only when no item is in a format. Hidden and unsupported items count here too, unlike in
// CountShownItems.
BOOL CCurrentDataSubview::CanFillPane() {
    if (!m_layout)
        return TRUE;
    for (int kind = kFormatCustomList; kind <= kFormatMultiLine; ++kind) {
        if (m_layout->GetList(kind)->items.Count() > 0)
            return FALSE;
    }
    return TRUE;
}

// ---- Format switching -------------------------------------------------------

bool CCurrentDataSubview::CollectCandidates(int key, int targetKind, int* sourceKind,
                                            CDataItemList& out) {
    // Gathers the selected items, from the list for key 0 or else from the window with that key,
    // and reports the kind they come from. TRUE can still come with an empty selection, which
    // callers test themselves. A window already of the target kind is refused, as there is nothing
    // to move.
    out.Clear();
    if (key == 0) {
        if (!m_listView)
            return false;
        m_listView->CopySelection(out);
        *sourceKind = kFormatStandardList;
        return true;
    }
    CDataFormatWnd* wnd = FindFormatWindow(key);
    if (!wnd)
        return false;
    *sourceKind = wnd->GetFormatKind();
    if (*sourceKind == targetKind)
        return false;
    wnd->GetSelectedItems(out);
    return true;
}

void CCurrentDataSubview::ItemListsChanged() {
    // The setters change only the item lists; the windows catch up when the pane handles this
    // posted message.
    PostToPane(WM_SUBVIEW_RELAYOUT, 1);
    m_controller.SetModified();
}

int CCurrentDataSubview::SetDataFormat(int key, int kind, int maximum, int cannotId,
                                       int tooManyId) {
    if (!m_layout)
        return FALSE;
    int source = 0;
    CDataItemList candidates;
    if (!CollectCandidates(key, kind, &source, candidates) || candidates.Count() == 0)
        return FALSE;
    // All candidates are checked before any list is touched, so one unsuitable item refuses the
    // whole selection and leaves everything as it was.
    for (const auto& c : candidates.Items()) {
        const auto info = m_dataSet.ddpInfoMap.find(c->itemId);
        if (!c->supported || info == m_dataSet.ddpInfoMap.end() || !info->second ||
            !info->second->SupportsDataFormat(static_cast<unsigned>(kind))) {
            ShowMessage(cannotId);
            return FALSE;
        }
    }
    const int count = static_cast<int>(candidates.Count());
    // Only shown items count against the limit here, so the user is not refused because of items
    // that are out of sight.
    if (count + CountShownItems(kind) > maximum) {
        ShowMessage(tooManyId);
        return FALSE;
    }
    CFormatItemList* target = m_layout->GetList(kind);
    // Hidden items still take up places in the list. With a limit of 8, a target of 4 shown and 3
    // hidden items and 3 new ones, the test above passes with 7, overflow is 2 and two hidden
    // items go. Because the shown ones already fit, overflow cannot exceed the number of hidden
    // items.
    int overflow = count + static_cast<int>(target->items.Count()) - maximum;
    if (overflow > 0) {
        // Items of hidden ECUs (or unsupported ones while only supported
        // items show) make room, first ones first.
        CDataItemList dropped;
        for (const auto& item : target->items.Items()) {
            if (overflow == 0)
                break;
            if (!IsShownItem(*item)) {
                dropped.AddCopy(*item);
                --overflow;
            }
        }
        if (overflow > 0) {
            ShowMessage(tooManyId);
            return FALSE;
        }
        // Removed after the loop, because taking items out inside it would disturb the list being
        // walked.
        target->RemoveItems(dropped);
    }
    // The standard list has no item list in the layout to take the items from. For other sources
    // the items leave the old format before they join the new one.
    if (source != kFormatStandardList)
        m_layout->GetList(source)->RemoveItems(candidates);
    target->AddItems(candidates);
    ItemListsChanged();
    return TRUE;
}

int CCurrentDataSubview::SetBarChartFormat(int key) {
    return SetDataFormat(key, kFormatBarChart, kMeterLimit, kBarCannot, kBarTooMany);
}

int CCurrentDataSubview::SetDigitalMeterFormat(int key) {
    return SetDataFormat(key, kFormatDigitalMeter, kMeterLimit, kDigitalCannot, kDigitalTooMany);
}

int CCurrentDataSubview::SetAnalogMeterFormat(int key) {
    return SetDataFormat(key, kFormatAnalogMeter, kMeterLimit, kAnalogCannot, kAnalogTooMany);
}

int CCurrentDataSubview::SetGaugeFormat(int key) {
    return SetDataFormat(key, kFormatGauge, kMeterLimit, kGaugeCannot, kGaugeTooMany);
}

int CCurrentDataSubview::SetSplitLineFormat(int key) {
    return SetDataFormat(key, kFormatSplitLine, kLineLimit, kSplitCannot, kSplitTooMany);
}

int CCurrentDataSubview::SetMultiLineFormat(int key) {
    return SetDataFormat(key, kFormatMultiLine, kLineLimit, kMultiCannot, kMultiTooMany);
}

// Unlike SetDataFormat, this sets no limit and does not ask whether the items support the format.
int CCurrentDataSubview::SetCustomListFormat(int key) {
    if (!m_layout)
        return FALSE;
    int source = 0;
    CDataItemList candidates;
    if (!CollectCandidates(key, kFormatCustomList, &source, candidates) || candidates.Count() == 0)
        return FALSE;
    if (source != kFormatStandardList)
        m_layout->GetList(source)->RemoveItems(candidates);
    m_layout->GetList(kFormatCustomList)->AddItems(candidates);
    ItemListsChanged();
    return TRUE;
}

int CCurrentDataSubview::RestoreDefaultList(int key) {
    CDataFormatWnd* wnd = FindFormatWindow(key);
    if (!wnd || !m_layout)
        return FALSE;
    const int kind = wnd->GetFormatKind();
    // These two windows hold several items, so only the selected ones leave. The other kinds show
    // a single item, and there the whole window goes.
    if (kind == kFormatCustomList || kind == kFormatMultiLine) {
        CDataItemList selected;
        wnd->GetSelectedItems(selected);
        m_layout->GetList(kind)->RemoveItems(selected);
    } else {
        RemoveFormatWindow(key);
    }
    PostToPane(WM_SUBVIEW_RELAYOUT, 1);
    return TRUE;
}

int CCurrentDataSubview::RestoreDefaultListAll() {
    const bool any = !m_formats.empty();
    // Each pass removes at least the front window, because the key is its own, so the loop ends.
    while (!m_formats.empty())
        RemoveFormatWindow(m_formats.front()->GetKey());
    PostToPane(WM_SUBVIEW_RELAYOUT, 1);
    return any ? TRUE : FALSE;
}

// The control toggled an option: every Split Line window takes it over
// (a live one keeps neither).
void CCurrentDataSubview::RefreshSplitLineCursors() {
    const bool on = m_controller.AreCursorsShown();
    for (const auto& w : m_formats)
        if (auto* split = dynamic_cast<CSplitLineFormatWnd*>(w.get()))
            split->ApplyCursorsOption(on);
}

void CCurrentDataSubview::RefreshSplitLineGrid() {
    const bool on = m_controller.AreGridLinesShown();
    for (const auto& w : m_formats)
        if (auto* split = dynamic_cast<CSplitLineFormatWnd*>(w.get()))
            split->ApplyGridLinesOption(on);
}

void CCurrentDataSubview::ForwardPaneNotice() {
    if (m_listView)
        m_listView->OnPaneNotice();
}

// ---- Subview interface ------------------------------------------------------

BOOL CCurrentDataSubview::ChangeUnits(int units) {
    BOOL changed = m_listView ? m_listView->SetUnitSystem(units) : FALSE;
    // The call stands before the || so that every window is switched even when an earlier one has
    // already reported a change.
    for (const auto& w : m_formats)
        changed = w->SetUnitSystem(units) || changed;
    return changed;
}

void CCurrentDataSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_listView)
        return;
    // Skips values that are already there, as the caller's vector may hold some when it is passed
    // in.
    auto add = [&formats](int f) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    };
    add(3);
    add(5);
    if (m_dataSet.IsDataValid()) {
        add(4);
        add(6);
    }
    // m_rows is filled by the layout and height calls, so this entry appears only once rows of
    // format windows have been chosen.
    if (!m_rows.empty())
        add(1);
}

void CCurrentDataSubview::ExportText(CCsvWriter& writer, int option) {
    writer.WriteField(m_title.c_str());
    writer.Append(writer.LineEnd());
    if (m_listView)
        m_listView->WriteCsv(writer, option);
}

// Returns the largest of the list's minimum and those of the kinds with shown items. Split Line
// and gauges together need at least 320, the larger of 320 and 260, not their sum.
int CCurrentDataSubview::GetRequiredWidth() {
    int width = m_listView ? m_listView->GetMinWidth() : 0;
    const std::pair<int, int> raises[] = {
        {kFormatMultiLine, kMultiMinWidth}, {kFormatCustomList, kCustomMinWidth},
        {kFormatSplitLine, kSplitMinWidth}, {kFormatAnalogMeter, kAnalogMinWidth},
        {kFormatGauge, kMeterMinWidth},     {kFormatDigitalMeter, kMeterMinWidth},
        {kFormatBarChart, kBarMinWidth}};
    for (const auto& [kind, minimum] : raises) {
        if (CountShownItems(kind) > 0)
            width = std::max(width, minimum);
    }
    return width;
}

// Has to run before rows are chosen or measured, since the cdlayout calls work from these counts
// and not from the windows.
void CCurrentDataSubview::CountShown() {
    m_shown.custom = CountShownItems(kFormatCustomList);
    m_shown.multi = CountShownItems(kFormatMultiLine);
    m_shown.bars = CountShownItems(kFormatBarChart);
    m_shown.splits = CountShownItems(kFormatSplitLine);
    m_shown.analogs = CountShownItems(kFormatAnalogMeter);
    m_shown.gauges = CountShownItems(kFormatGauge);
    m_shown.digitals = CountShownItems(kFormatDigitalMeter);
}

// Adds the list's two heights to the sums over the rows; either result pointer may be null. The
// call also renews m_listHeight, m_shown and m_rows for the given width.
void CCurrentDataSubview::GetHeights(int width, int* minimum, int* preferred) {
    int first = 0, second = 0;
    if (m_listView)
        m_listView->GetHeights(width, &first, &second);
    m_listHeight = first;
    CountShown();
    m_rows = cdlayout::ChooseRows(m_shown, width);
    int rowsMin = 0, rowsPref = 0;
    for (int type : m_rows) {
        rowsMin += cdlayout::MinRowHeight(type, m_shown.custom);
        rowsPref += cdlayout::PreferredRowHeight(type, width, m_shown.custom);
    }
    if (minimum)
        *minimum = first + rowsMin;
    if (preferred)
        *preferred = second + rowsPref;
}

void CCurrentDataSubview::PlaceRows(int width, int areaHeight) {
    CountShown();
    m_rows = cdlayout::ChooseRows(m_shown, width);
    const std::vector<int> heights = cdlayout::ScreenRowHeights(m_rows, m_shown.custom, areaHeight);
    for (const cdlayout::Placement& p : cdlayout::PlaceRows(m_rows, heights, m_shown, width)) {
        // A placement whose window could not be created is skipped, and its place stays empty.
        if (CDataFormatWnd* wnd = FindFormatWindowOfKind(p.kind, p.index))
            ::MoveWindow(wnd->m_hWnd, p.rect.left, p.rect.top, p.rect.right - p.rect.left,
                         p.rect.bottom - p.rect.top, TRUE);
    }
}

void CCurrentDataSubview::LayoutWindows() {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    if (!m_listView)
        return;
    int first = 0, second = 0;
    m_listView->GetHeights(rc.right, &first, &second);
    m_listHeight = first;
    if (m_formats.empty()) {
        // With no format windows the list takes the whole client area, and the cleared rows keep
        // printing and export from counting on any.
        m_rows.clear();
        ::MoveWindow(m_listView->ListWindow(), 0, 0, rc.right, rc.bottom, TRUE);
        m_listView->SetSize(rc.right, rc.bottom);
    } else {
        // The list keeps its height at the bottom and the rows get the rest. In a client 600 high
        // with a list of 150, the rows take 0 to 450; a list of 700 leaves them 0.
        const int area = std::max(0, static_cast<int>(rc.bottom) - m_listHeight);
        PlaceRows(rc.right, area);
        ::MoveWindow(m_listView->ListWindow(), 0, area, rc.right, rc.bottom - area, TRUE);
        m_listView->SetSize(rc.right, rc.bottom - area);
    }
    m_listView->UpdateLayout();
    m_layoutValid = TRUE;
    m_lastWidth = rc.right;
    m_lastHeight = rc.bottom;
}

void CCurrentDataSubview::RecreateWindows() {
    // A call that arrives during the rebuild, for example through a WM_SIZE, must return here, or
    // it would destroy windows that are still being made.
    if (m_recreating)
        return;
    m_recreating = true;
    DestroyFormatWindows();
    DestroyListView();
    CreateAllWindows();
    LayoutWindows();
    m_recreating = false;
}

void CCurrentDataSubview::GetFormatAvailability(int* anySelected, int* anyGraphable) {
    if (m_listView) {
        m_listView->GetSelectionState(anySelected, anyGraphable);
        return;
    }
    *anySelected = 0;
    *anyGraphable = 0;
}

void CCurrentDataSubview::OnMenuCommand(HMENU popup, int key, UINT command) {
    if (key == 0) {
        if (m_listView)
            m_listView->OnMenuCommand(popup, command);
        return;
    }
    if (CDataFormatWnd* wnd = FindFormatWindow(key))
        wnd->OnMenuCommand(popup, command);
}

void CCurrentDataSubview::UpdateData() {
    if (!m_listView)
        return;
    const std::int32_t tick = m_dataSet.GetTickOfKind(m_requestKind);
    // The same tick means that the shown frame is still current, so no window is updated. kNoValue
    // lets the update through whatever the tick is.
    if (m_lastFrameTick != kNoValue && tick == m_lastFrameTick)
        return;
    m_lastFrameTick = tick;
    ++m_framesShown;
    m_listView->UpdateData();
    for (const auto& w : m_formats)
        w->UpdateData();
}

void CCurrentDataSubview::InvalidateLayout() {
    // Stays FALSE until the next LayoutWindows.
    m_layoutValid = FALSE;
    if (m_listView)
        m_listView->ResetValues();
    for (const auto& w : m_formats)
        w->ResetValues();
}

void CCurrentDataSubview::InvalidateHeights() {
    m_layoutValid = FALSE;
    if (m_listView)
        m_listView->Rebuild();
    for (const auto& w : m_formats)
        w->Rebuild();
}

void CCurrentDataSubview::Refresh() {
    // Forgetting the tick makes the next UpdateData run even if no new frame has come in.
    m_lastFrameTick = kNoValue;
    if (m_listView)
        m_listView->Refresh();
    for (const auto& w : m_formats)
        w->Refresh();
}

void CCurrentDataSubview::Rebuild() {
    RecreateWindows();
}

void CCurrentDataSubview::OnSettingsReset() {
    RecreateWindows();
}

void CCurrentDataSubview::ApplyColumnWidths() {
    LayoutWindows();
}

void CCurrentDataSubview::OnSortChanged() {
    if (m_listView)
        m_listView->OnDisplayModeChanged();
}

// The recording ended and the frame reviews it: the windows leave live mode,
// and those made from now on are review windows.
void CCurrentDataSubview::OnLiveMode() {
    m_playback = 1;
    // Forgotten so that the first update after the switch is not skipped as already shown.
    m_lastFrameTick = kNoValue;
    if (m_listView)
        m_listView->OnRecordReset();
    for (const auto& w : m_formats)
        w->OnRecordReset();
}

void CCurrentDataSubview::Reload() {
    if (m_listView)
        m_listView->OnListSettingsChanged();
    m_controller.SetModified();
}

void CCurrentDataSubview::PrepareContextMenu(HMENU menu, int forFormat, int key) {
    if (forFormat) {
        if (CDataFormatWnd* wnd = FindFormatWindow(key))
            wnd->BuildContextMenu(menu);
        return;
    }
    if (m_listView)
        m_listView->BuildContextMenu(menu);
}

// ---- Bitmap -----------------------------------------------------------------

void CCurrentDataSubview::GetImageSize(int* width, int* height) {
    // Covers the format windows only, not the standard list. Child positions count from the
    // client's corner, so the largest right and bottom edges are the size.
    int w = 0, h = 0;
    for (const auto& wnd : m_formats) {
        WINDOWPLACEMENT wp{sizeof(WINDOWPLACEMENT)};
        if (!::GetWindowPlacement(wnd->m_hWnd, &wp))
            continue;
        w = std::max<int>(w, wp.rcNormalPosition.right);
        h = std::max<int>(h, wp.rcNormalPosition.bottom);
    }
    *width = w;
    *height = h;
}

void CCurrentDataSubview::DrawImage(HDC hdc, int maxWidth, int maxBottom, int top, int* drawn) {
    int reached = top;
    for (const auto& wnd : m_formats) {
        WINDOWPLACEMENT wp{sizeof(WINDOWPLACEMENT)};
        if (!::GetWindowPlacement(wnd->m_hWnd, &wp))
            continue;
        const RECT& rc = wp.rcNormalPosition;
        // Drawing stops at the first window that does not fit. The bottom edge must stay above
        // maxBottom, while the right edge may touch maxWidth.
        if (rc.bottom + top >= maxBottom || rc.right > maxWidth)
            break;
        wnd->DrawTo(hdc, rc.left, rc.top + top);
        reached = std::max<int>(reached, rc.bottom + top);
    }
    if (drawn)
        *drawn = reached - top;
}

// ---- Printing ---------------------------------------------------------------

HRESULT CCurrentDataSubview::BeginPrint() {
    if (!m_listView)
        return E_FAIL;
    // Resets the page state before any window prepares itself. The first failure ends the
    // preparation and is returned.
    m_print.Begin();
    const HRESULT hr = m_listView->BeginPrint();
    if (FAILED(hr))
        return hr;
    for (const auto& w : m_formats) {
        const HRESULT whr = w->BeginPrint();
        if (FAILED(whr))
            return whr;
    }
    return S_OK;
}

HRESULT CCurrentDataSubview::EndPrint() {
    // Results are ignored here so that the list and every window get their EndPrint, even after a
    // failed one.
    m_print.End();
    if (m_listView)
        m_listView->EndPrint();
    for (const auto& w : m_formats)
        w->EndPrint();
    return S_OK;
}

HRESULT CCurrentDataSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top,
                                       int right, int bottom, short* more, int* bottomReached) {
    if (!m_listView)
        return E_FAIL;
    // The device is tested only when there are rows of format windows; a page with the list alone
    // goes to any device.
    if (!m_rows.empty()) {
        // Print preview and the program's metafile printer hand in a
        // metafile DC; it renders like a printer.
        const int technology = ::GetDeviceCaps(hdc, TECHNOLOGY);
        if (technology != DT_RASDISPLAY && technology != DT_RASPRINTER && technology != DT_METAFILE)
            return E_FAIL;
    }
    // The job calls back into this subview for the rows, the windows and the list, so these must
    // not be rebuilt between BeginPrint and EndPrint.
    return m_print.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

} // namespace obdcontrol
