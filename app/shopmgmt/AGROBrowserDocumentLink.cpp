// The Ashgrove browser view's side of its open shop-management documents:
// the item tree positioned on a document's RO, the document's sections
// refreshed from it, the cross-reference map and file, and opening the
// selected RO as a document.
#include "AGROBrowserView.h"

#include "AGOpenRO.h"
#include "AGROLineItems.h"
#include "ROBrowserFrame.h"
#include "ShopMgtHost.h"

#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "documents/ROWInfo.h"
#include "shell/KelvarinSettings.h"
#include "shell/ShellStrings.h"
#include "shell/PathFunctions.h"
#include "shell/TextFunctions.h"

#include <cstdlib>

namespace {

// The line type FillNotes accepts; lines of another type stay out of the notes.
constexpr long kNoteLine = 5;

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// Null when there is no frame, no browser, or a view without this interface. IsWindow is asked as
// well because a stored handle can outlast its window.
IAGROBrowserLink* FindAGROBrowserLink() {
    IShopMgtFrame* frame = GetShopMgtFrame();
    CROBrowserFrame* browser = frame ? frame->GetROBrowserFrame() : nullptr;
    if (!browser || !browser->m_hWnd || !::IsWindow(browser->m_hWnd))
        return nullptr;
    return dynamic_cast<IAGROBrowserLink*>(browser->GetView());
}

// The handle is remembered even when the tree is absent or refuses it. FillNotes and FillSymptoms
// read lines by this handle, so call this before refreshing a document's sections.
BOOL CAGROBrowserView::SelectRO(long roHandle) {
    m_currentRO = roHandle;
    return m_pItemTree ? m_pItemTree->SelectRO(roHandle) : FALSE;
}

// Field values are looked up by item name. Without a section or a tree nothing is touched and
// *changed becomes FALSE; changed itself may be null.
void CAGROBrowserView::RefreshROSection(CROWInfo* section, BOOL* changed) {
    BOOL result = FALSE;
    if (section && m_pItemTree) {
        CAGROItemTree& tree = *m_pItemTree;
        switch (section->Type) {
        case kROWVehicle:
        case kROWCustomer:
        case kROWRepairOrder:
        case kROWShopInfo:
            for (auto& item : section->Items) {
                CString value;
                if (section->Type == kROWVehicle)
                    tree.GetVehicleField(item->Name, &value);
                else if (section->Type == kROWCustomer)
                    tree.GetCustomerField(item->Name, &value);
                else if (section->Type == kROWRepairOrder)
                    tree.GetROListField(item->Name, &value);
                else
                    tree.GetShopField(item->Name, &value);
                // Cleaned before the comparison, because the stored description was cleaned too; a
                // raw value could otherwise count as a change at every refresh.
                BlankNonPrintable(value);
                if (value != item->Description)
                    result = TRUE;
                item->Description = value;
            }
            break;
        case kROWSymptoms:
            FillSymptoms(*section, &result);
            break;
        case kROWTechnician:
            // These fields come from the current user in the settings, not from the RO, and do not
            // count as a change. Without a current user only the last name is written, with the
            // generic text.
            if (m_pSettings) {
                CUserInfo user;
                const BOOL current = m_pSettings->ReadCurrentUserID(user);
                for (auto& item : section->Items) {
                    if (item->Name.CompareNoCase(Loaded(IDS_KV_FIELD_LAST_NAME)) == 0)
                        item->Description =
                            current ? user.m_strLastName : Loaded(IDS_KV_GENERIC_USER);
                    else if (current &&
                             item->Name.CompareNoCase(Loaded(IDS_KV_FIELD_FIRST_NAME)) == 0)
                        item->Description = user.m_strFirstName;
                    else if (current && item->Name.CompareNoCase(Loaded(IDS_KV_FIELD_USER_ID)) == 0)
                        item->Description = user.m_strTechNumber;
                }
            }
            break;
        case kROWRONotes:
            FillNotes(*section, &result);
            break;
        default:
            break;
        }
    }
    if (changed)
        *changed = result;
}

void CAGROBrowserView::FillNotes(CROWInfo& section, BOOL* changed) {
    *changed = FALSE;
    // The old texts are copied first because RemoveAllItems drops the items, and the comparison
    // below needs them.
    std::vector<CString> before;
    for (const auto& item : section.Items)
        before.push_back(CleanPrintableText(item->Description));
    section.RemoveAllItems();
    if (IsROHandle(m_currentRO)) {
        CAGROLineItems lines;
        const CString label = Loaded(IDS_EVN_NOTE_LABEL);
        if (lines.Open(m_currentRO)) {
            do {
                // In this do loop, continue goes to the MoveNext test, so a skipped line still
                // advances.
                if (lines.GetLineType() != kNoteLine)
                    continue;
                const CString text = CleanPrintableText(lines.GetNoteText());
                if (text.IsEmpty())
                    continue;
                auto note = std::make_unique<CROWPrintableNoteItem>();
                // Numbered by the notes kept so far, so skipped lines leave no gaps: if the first
                // and third lines are kept, they become 1 and 2.
                note->Name.Format("%s %d", static_cast<LPCSTR>(label), section.GetItemCount() + 1);
                note->Description = text;
                note->NoteID = lines.GetNoteId();
                note->PrintOnRepairOrder = lines.GetPrintFlag() == 1;
                const size_t at = static_cast<size_t>(section.GetItemCount());
                if (at >= before.size() || before[at] != text)
                    *changed = TRUE;
                section.AppendItem(std::move(note));
            } while (lines.MoveNext());
        }
    }
    // Catches notes lost at the end. Old texts A, B against a new A match at position 0, and only
    // the counts, 2 and 1, show the change.
    if (before.size() != static_cast<size_t>(section.GetItemCount()))
        *changed = TRUE;
}

// Rebuilds the list the way FillNotes does, but without a test of the line type: a line counts
// when its symptom text is not empty after cleaning.
void CAGROBrowserView::FillSymptoms(CROWInfo& section, BOOL* changed) {
    *changed = FALSE;
    std::vector<CString> before;
    for (const auto& item : section.Items)
        before.push_back(item->Description);
    section.RemoveAllItems();
    if (!IsROHandle(m_currentRO))
        return;
    CAGROLineItems lines;
    const CString label = Loaded(IDS_EVN_SYMPTOM_LABEL);
    if (lines.Open(m_currentRO)) {
        do {
            CString text = lines.GetSymptom();
            BlankNonPrintable(text);
            if (text.IsEmpty())
                continue;
            auto item = std::make_unique<CROWItem>();
            item->Name.Format("%s %d", static_cast<LPCSTR>(label), section.GetItemCount() + 1);
            item->Description = text;
            const size_t at = static_cast<size_t>(section.GetItemCount());
            if (at >= before.size() || before[at] != text)
                *changed = TRUE;
            section.AppendItem(std::move(item));
        } while (lines.MoveNext());
    }
    if (before.size() != static_cast<size_t>(section.GetItemCount()))
        *changed = TRUE;
}

BOOL CAGROBrowserView::CrossReferencePath(CString& path) {
    IROBrowserOwner* owner = Owner();
    CString directory;
    if (!owner || !owner->EnsureSaveDirectory(directory))
        return FALSE;
    // No separator is added here, so the directory or the file name has to bring it.
    path = directory + kAGCrossRefFileName;
    return TRUE;
}

// With emptyFirst FALSE the entries already in the map are kept. The store is replaced in either
// case, even when no file can be read.
BOOL CAGROBrowserView::LoadCrossReference(BOOL emptyFirst) {
    if (emptyFirst)
        m_crossRefMap.clear();
    m_crossRefStore = std::make_unique<CROCrossReferenceStore>();
    m_crossRefStore->CreateTemporary();
    CString path;
    // A file without its trailer is not opened; the result is FALSE and no entries are read from
    // it.
    if (!CrossReferencePath(path) || !CROCrossReferenceStore::HasTrailer(path))
        return FALSE;
    return m_crossRefStore->Open(path, TRUE, &m_crossRefMap);
}

void CAGROBrowserView::SaveCrossReference() {
    CString path;
    if (!CrossReferencePath(path))
        return;
    if (!m_crossRefStore) {
        m_crossRefStore = std::make_unique<CROCrossReferenceStore>();
        m_crossRefStore->CreateTemporary();
    }
    // Create runs only when the file does not exist yet; if it fails, nothing is saved.
    if (!FileExists(path) && !m_crossRefStore->Create(path))
        return;
    // The trailer is written last and only after a successful save, because LoadCrossReference
    // refuses a file that lacks it.
    if (m_crossRefStore->Save(path, m_crossRefMap))
        CROCrossReferenceStore::WriteTrailer(path);
}

void CAGROBrowserView::OpenSelectedRO(BOOL browse) {
    CWaitCursor wait;
    // GetNextItem returns -1 when no row is selected; the handle test below ends the call for a
    // row without a valid RO.
    const long handle = RowHandle(browse, ListOf(browse).GetNextItem(-1, LVNI_SELECTED));
    // SelectRO must come before the number is read, since GetROListField answers for the RO the
    // tree is positioned on.
    if (!IsROHandle(handle) || !SelectRO(handle))
        return;
    CString number;
    m_pItemTree->GetROListField("RO Number", &number);
    if (number.IsEmpty())
        return;
    IShopMgtApp* app = GetShopMgtApp();
    if (!app)
        return;
    // An RO that is already open is brought forward, so the same RO does not get a second
    // document.
    if (app->IsShopROInOpenList(number)) {
        app->ActivateOpenDocument(number, TRUE);
        return;
    }
    // The map is emptied and read again so the lookup follows the file. If the file cannot be
    // used, no entry is found and the RO opens as a new document.
    LoadCrossReference(TRUE);
    CString path;
    // The map is keyed by number, so the text "1042" looks up 1042; text that does not start with
    // a number looks up 0.
    auto entry = m_crossRefMap.find(std::atoi(number));
    if (entry != m_crossRefMap.end())
        path = entry->second->FilePath;
    OpenAGShopMgtRO(app->GetAGShopMgtTemplate(), handle, number, browse, path);
}
