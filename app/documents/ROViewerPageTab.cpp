#include "documents/ROViewerPageTab.h"

#include "documents/ROWVehicleSection.h"
#include "areas/kelvarin_ids.h"

// One section window as the tabbed view configures it.
class CROViewerPageTab::SectionLink : public IROSectionWindow {
public:
    SectionLink(CKvDynamicRow* section, bool readOnly) : m_section(section), m_readOnly(readOnly) {}
    int GetType() const override { return m_section->GetSectionType(); }
    // Editable values.
    void SetState1(BOOL on) override { m_section->SetEditable(on && !m_readOnly); }
    // The context menu.
    void SetState2(BOOL on) override { m_section->SetHasContextMenu(on && !m_readOnly); }
    // The Vehicle combo boxes.
    void SetState3(BOOL on) override {
        if (auto* vehicle = dynamic_cast<CROWVehicleSection*>(m_section))
            vehicle->ShowVehicleCombos(on);
    }
    // The context submenu.
    void SetDisplayMode(int mode) override { m_section->SetSubmenuIndex(mode); }

private:
    CKvDynamicRow* m_section;
    bool m_readOnly;
};

CROViewerPageTab::CROViewerPageTab()
    : CPropertyPage(IDD_RO_VIEWER_TAB), m_page(std::make_unique<CROViewerPage>()) {
    m_page->SetReadOnly(FALSE);
    MapMessage(WM_VSCROLL, &CROViewerPageTab::OnVScroll);
    MapMessage(WM_MOUSEWHEEL, &CROViewerPageTab::OnMouseWheel);
    MapMessage(WM_HELP, &CROViewerPageTab::OnHelp);
}

CROViewerPageTab::CROViewerPageTab(IROViewerOwner* owner)
    : CPropertyPage(IDD_RO_VIEWER_TAB), m_page(std::make_unique<CROViewerPage>(owner)) {
    m_page->SetReadOnly(FALSE);
    MapMessage(WM_VSCROLL, &CROViewerPageTab::OnVScroll);
    MapMessage(WM_MOUSEWHEEL, &CROViewerPageTab::OnMouseWheel);
    MapMessage(WM_HELP, &CROViewerPageTab::OnHelp);
}

CROViewerPageTab::CROViewerPageTab(std::unique_ptr<CROViewerPage> page)
    : CPropertyPage(IDD_RO_VIEWER_TAB), m_page(std::move(page)) {
    MapMessage(WM_VSCROLL, &CROViewerPageTab::OnVScroll);
    MapMessage(WM_MOUSEWHEEL, &CROViewerPageTab::OnMouseWheel);
    MapMessage(WM_HELP, &CROViewerPageTab::OnHelp);
}

CROViewerPageTab::~CROViewerPageTab() {
    if (m_documentTab)
        m_documentTab->m_windowTab = nullptr;
    if (m_windowTab)
        m_windowTab->m_documentTab = nullptr;
    m_links.clear();
    m_page.reset();
    if (m_hWnd)
        DestroyWindow();
}

void CROViewerPageTab::LinkWindowTab(CROViewerPageTab* windowTab) {
    if (m_windowTab)
        m_windowTab->m_documentTab = nullptr;
    m_windowTab = windowTab;
    if (windowTab) {
        windowTab->m_documentTab = this;
        windowTab->m_records = m_records;
    }
}

BOOL CROViewerPageTab::CreateTab(CWnd* parent) {
    return Create(IDD_RO_VIEWER_TAB, parent);
}

BOOL CROViewerPageTab::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ModifyStyle(0, WS_VSCROLL | WS_CLIPCHILDREN);
    ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    // The page's own window: it takes the focus for its sections.
    m_page->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                     IDD_RO_VIEWER_TAB);
    m_page->SetLayout(1, 1, this);
    return TRUE;
}

void CROViewerPageTab::OnSize(UINT type, int cx, int cy) {
    CPropertyPage::OnSize(type, cx, cy);
    if (m_page && cx > 0 && cy > 0)
        m_page->SetLayout(cx + (m_page->IsScrollBarShown() ? m_page->GetScrollBarWidth() : 0), cy,
                          this);
}

void CROViewerPageTab::Relayout() {
    if (!m_hWnd || !m_page)
        return;
    RECT rc{};
    GetClientRect(&rc);
    m_page->SetLayout(rc.right + (m_page->IsScrollBarShown() ? m_page->GetScrollBarWidth() : 0),
                      rc.bottom, this);
}

void CROViewerPageTab::OnSetFocus(CWnd* oldWnd) {
    CPropertyPage::OnSetFocus(oldWnd);
    if (m_page && m_page->m_hWnd)
        m_page->SetFocus();
}

LRESULT CROViewerPageTab::OnVScroll(WPARAM wParam, LPARAM) {
    SCROLLINFO info{sizeof(info), SIF_TRACKPOS | SIF_POS};
    ::GetScrollInfo(m_hWnd, SB_VERT, &info);
    const UINT code = LOWORD(wParam);
    m_page->OnHostVScroll(code, code == SB_THUMBTRACK ? info.nTrackPos : HIWORD(wParam));
    return 0;
}

LRESULT CROViewerPageTab::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    m_page->OnHostMouseWheel(wParam, lParam);
    return 0;
}

LRESULT CROViewerPageTab::OnHelp(WPARAM, LPARAM) {
    // The help file is not part of this installation.
    return TRUE;
}

CROWInfo* CROViewerPageTab::FirstRecord(int type) const {
    if (!m_records)
        return nullptr;
    for (const auto& r : *m_records)
        if (r && r->Type == type)
            return r.get();
    return nullptr;
}

CString CROViewerPageTab::GetSectionItemText(int sectionType, int index) const {
    CROWInfo* record = Target()->FirstRecord(sectionType);
    CROWItem* item = record ? record->GetItemAt(index) : nullptr;
    return item ? item->Description : CString();
}

void CROViewerPageTab::SetSectionItemText(int sectionType, int index, const CString& text) {
    CROViewerPageTab* target = Target();
    CROWInfo* record = target->FirstRecord(sectionType);
    if (!record || index < 0)
        return;
    if (record->GetItemCount() <= index && text.IsEmpty())
        return;
    while (record->GetItemCount() <= index)
        record->AppendItem(std::make_unique<CROWItem>());
    if (record->GetItemAt(index)->Description == text)
        return;
    record->GetItemAt(index)->Description = text;
    if (target->m_hWnd && target->m_page)
        target->m_page->ReloadSection(sectionType);
}

void CROViewerPageTab::SetVehicleYear(const CString& text) {
    m_page->SetVehicleYear(text);
}
void CROViewerPageTab::SetVehicleMake(const CString& text) {
    m_page->SetVehicleMake(text);
}
void CROViewerPageTab::SetVehicleModel(const CString& text) {
    m_page->SetVehicleModel(text);
}
BOOL CROViewerPageTab::ChangeTechnician() {
    // The sections live in the window's tab.
    return Target()->m_page->ChangeTechnicianSection();
}
void CROViewerPageTab::NotifySectionModified(int type) {
    m_page->OnSectionModified(type);
}
void CROViewerPageTab::NotifySectionResized(int type, int reason, int notify) {
    m_page->OnSectionResized(type, reason, notify);
}
void CROViewerPageTab::SaveSectionDefaults(int type) {
    m_page->SaveSectionDefaults(type);
}
void CROViewerPageTab::RequestTechnicianChange() {
    m_page->ChangeTechnician();
}
void CROViewerPageTab::RequestVehicleChange() {
    m_page->ModifyVehicle();
}

void CROViewerPageTab::EndActiveEdit() {
    Target()->m_page->EndActiveEdit();
}

// A commit keeps what is being typed: it stores the open edit, as a save
// does, instead of closing the editor without storing (which drops a new
// note whose edit began empty).
void CROViewerPageTab::CommitActiveSection() {
    EndActiveEdit();
}

void CROViewerPageTab::CommitEdits() {
    CommitActiveSection();
}

BOOL CROViewerPageTab::AddSection(CROWInfo* record) {
    if (!m_page->AddSection(record))
        return FALSE;
    m_links.push_back(std::make_unique<SectionLink>(
        m_page->GetSection(m_page->GetSectionCount() - 1), m_page->IsReadOnly()));
    return TRUE;
}

BOOL CROViewerPageTab::GetSectionRecord(CROWInfo& out, int type) const {
    return m_page->GetSectionRecord(out, type);
}

int CROViewerPageTab::RecalcLayoutPage() {
    return m_page->RecalcLayout();
}

BOOL CROViewerPageTab::ExpandSection(int type) {
    return Target()->m_page->ReloadSection(type);
}

void CROViewerPageTab::SetSectionIds(const std::vector<int>&) {
    // The sections come from the records, in the document's order.
    if (!m_records || !m_hWnd || m_page->GetSectionCount() > 0)
        return;
    for (const auto& record : *m_records)
        if (record)
            AddSection(record.get());
}

void CROViewerPageTab::AddToDezaveDire(const CString& name, const CString& address) {
    m_page->AddDezaveDireItem(name, address);
}

int CROViewerPageTab::GetSectionCount() const {
    return static_cast<int>(m_links.size());
}

IROSectionWindow* CROViewerPageTab::GetSection(int index) const {
    if (index < 0 || index >= GetSectionCount())
        return nullptr;
    return m_links[static_cast<size_t>(index)].get();
}

void CROViewerPageTab::CopyToClipboard() {
    Target()->m_page->CopyToClipboard();
}

void CROViewerPageTab::AppendSectionsText(CString& text) {
    Target()->m_page->AppendSectionsText(text);
}

BOOL CROViewerPageTab::IsPasteAvailable() const {
    return Target()->m_page->IsPasteAvailable();
}

void CROViewerPageTab::Paste() {
    Target()->m_page->PasteFromClipboard();
}
