/*
 * Shows a repair order preview as a child window that hosts one viewer page and owns the section
 * records the page displays. OnCreate makes the page, then BuildSections creates the default
 * records with captions and placeholder values and hands them to the page. The page receives plain
 * pointers while m_sections keeps ownership, so the records have to outlive the page's use of
 * them. Sizing and vertical scrolling arrive at the pane and are passed on to the page.
 */
#include "PreviewPane.h"

#include "areas/kelvarin_ids.h"
#include "shell/PathFunctions.h"

namespace {

// One row of the default layout: a section type, the string ids of its captions in display order,
// and the one value all its items start with.
struct SectionPlan {
    int type;
    std::vector<UINT> captions;
    const char* value;
};

// The vehicle section needs the derived CROWInfoEx record; the others are plain records that get
// their type here.
std::unique_ptr<CROWInfo> MakeSection(int type) {
    if (type == kROWVehicle)
        return std::make_unique<CROWInfoEx>();
    auto section = std::make_unique<CROWInfo>();
    section->Type = type;
    return section;
}

// The section takes ownership of the item.
void AddItem(CROWInfo& section, const CString& caption, const char* value) {
    auto item = std::make_unique<CROWItem>();
    item->Name = caption;
    item->Description = value;
    section.AppendItem(std::move(item));
}

} // namespace

CPreviewPane::CPreviewPane() {
    MapMessage(WM_VSCROLL, &CPreviewPane::OnVScroll);
    MapMessage(WM_HELP, &CPreviewPane::OnHelp);
}

CPreviewPane::~CPreviewPane() {
    // The page's section windows point at the records: the page goes first.
    m_page.reset();
    m_sections.clear();
    // The page is already gone, so size and scroll messages sent during destruction find m_page
    // null and do nothing with it.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPreviewPane::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect,
                    parent, id);
}

// Returning -1 makes the window creation fail, so a pane that comes up has its page. The page
// starts with an empty rectangle and gets its size from SetLayout.
int CPreviewPane::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    m_page = std::make_unique<CROViewerPage>();
    if (!m_page->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0),
                          this, IDD_RO_VIEWER_TAB))
        return -1;
    m_page->SetPreview(TRUE);
    return 0;
}

void CPreviewPane::BuildSections() {
    CreateDefaultSections();
    AddSectionsToPage();
}

void CPreviewPane::CreateDefaultSections() {
    // The order of these rows is the order in which the sections are added to the page.
    const SectionPlan plans[] = {
        {kROWRepairOrder,
         {IDS_KV_FIELD_RO_NUMBER, IDS_KV_FIELD_HAT, IDS_KV_FIELD_PROMISED, IDS_KV_FIELD_SCHEDULED,
          IDS_KV_FIELD_WRITER, IDS_KV_FIELD_REFERENCE_NUMBER},
         ""},
        {kROWVehicle,
         {IDS_KV_FIELD_YEAR, IDS_KV_FIELD_MAKE, IDS_KV_FIELD_MODEL, IDS_KV_FIELD_BODY_STYLE,
          IDS_KV_FIELD_ENGINE, IDS_KV_FIELD_VIN, IDS_KV_FIELD_LICENSE, IDS_KV_FIELD_ODOMETER_IN,
          IDS_KV_FIELD_ODOMETER_OUT},
         ""},
        {kROWSymptoms, {}, ""},
        {kROWRONotes, {IDS_KV_FIELD_NOTE_1, IDS_KV_FIELD_NOTE_2, IDS_KV_FIELD_NOTE_3}, ""},
        {kROWCustomer,
         {IDS_KV_FIELD_LAST_NAME, IDS_KV_FIELD_FIRST_NAME, IDS_KV_FIELD_STREET, IDS_KV_FIELD_CITY,
          IDS_KV_FIELD_STATE, IDS_KV_FIELD_ZIP_CODE, IDS_KV_FIELD_PHONE_1, IDS_KV_FIELD_PHONE_2,
          IDS_KV_FIELD_EMAIL_ADDRESS},
         ""},
        // A blank, not empty, until the partner view fills the technician.
        {kROWTechnician,
         {IDS_KV_FIELD_LAST_NAME, IDS_KV_FIELD_FIRST_NAME, IDS_KV_FIELD_USER_ID},
         " "},
        {kROWShopInfo,
         {IDS_KV_FIELD_SHOP_NAME, IDS_KV_FIELD_STREET, IDS_KV_FIELD_CITY, IDS_KV_FIELD_STATE,
          IDS_KV_FIELD_ZIP_CODE, IDS_KV_FIELD_PHONE_NUMBER},
         ""},
    };
    m_sections.clear();
    for (const SectionPlan& plan : plans) {
        std::unique_ptr<CROWInfo> section = MakeSection(plan.type);
        section->ExpandedState = false;
        // Symptom captions are numbered from one message template, so the plan lists no ids: n
        // runs from 1 to 6 and gives six items.
        if (plan.type == kROWSymptoms) {
            for (int n = 1; n <= 6; ++n) {
                CString caption;
                caption.FormatMessage(IDS_KV_FIELD_SYMPTOM_N, n);
                AddItem(*section, caption, plan.value);
            }
        }
        for (UINT id : plan.captions) {
            CString caption;
            caption.LoadString(id);
            AddItem(*section, caption, plan.value);
        }
        m_sections.push_back(std::move(section));
    }
}

void CPreviewPane::AddSectionsToPage() {
    if (!m_page || !m_page->m_hWnd)
        return;
    // The sections are children of the pane, laid out by the page.
    if (!m_page->GetHost()) {
        // A page without a host has not been laid out yet, so it gets the pane's present size and
        // the pane itself before sections are added; later sizes come through OnSize.
        CRect client;
        GetClientRect(&client);
        m_page->SetLayout(client.Width(), client.Height(), this);
    }
    for (const auto& section : m_sections)
        m_page->AddSection(section.get());
    m_page->BroadcastToSections(0);
}

// Gives 0 when there is no page.
int CPreviewPane::RefreshPage() {
    return m_page ? m_page->RecalcLayout() : 0;
}

// Only the type of the passed record counts: the page looks up its own section by it.
BOOL CPreviewPane::RefreshSection(const CROWInfo& section) {
    return m_page ? m_page->ReloadSection(section.Type) : FALSE;
}

// The pane keeps ownership; the pointer is good until CreateDefaultSections builds the records
// anew or the pane goes.
CROWInfo* CPreviewPane::FindSection(int type) const {
    for (const auto& section : m_sections)
        if (section->Type == type)
            return section.get();
    return nullptr;
}

void CPreviewPane::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_page && m_page->m_hWnd)
        m_page->SetLayout(cx, cy, this);
}

// Validating is still required: with the update region left in place Windows would send WM_PAINT
// again and again.
void CPreviewPane::OnPaint() {
    // The page and its sections paint themselves.
    ::ValidateRect(m_hWnd, nullptr);
}

LRESULT CPreviewPane::OnVScroll(WPARAM wParam, LPARAM) {
    if (!m_page)
        return 0;
    // The message carries just 16 bits of position, so a thumb dragged to 70000 would arrive as
    // 4464. During tracking the full 32-bit nTrackPos is read from the scroll bar instead.
    SCROLLINFO info{sizeof(info), SIF_TRACKPOS | SIF_POS};
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    const UINT code = LOWORD(wParam);
    m_page->OnHostVScroll(code, code == SB_THUMBTRACK ? info.nTrackPos : HIWORD(wParam));
    return 0;
}

LRESULT CPreviewPane::OnHelp(WPARAM, LPARAM) {
    ShowHelpTopic("RO_Browser_View.htm");
    return TRUE;
}
