// The RO viewer page's clipboard and e-mail text.
#include "documents/ClipboardTextReader.h"
#include "documents/ROViewerPage.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

namespace {

// Both names are part of the data on the clipboard: a text copied under other names is not found
// or not recognised by PasteText.
constexpr char kPrivateFormat[] = "DNV_ROVIEWER";
constexpr char kSectionMarker[] = "DNV_ROVIEWER_SECTION";

// Registering again gives the same number.
UINT PrivateFormat() {
    return ::RegisterClipboardFormatA(kPrivateFormat);
}

// A caption as the private text writes it: quotes made single quotes, tabs
// and other non-printable characters blanks, the ends trimmed.
CString CleanCaption(CString text) {
    // GetPrivateText writes the caption unquoted, so a tab inside it would split it into two
    // fields. For example, Brake "A" with a tab and 1 behind it becomes Brake 'A' 1.
    text.Replace('"', '\'');
    text.Replace('\t', ' ');
    BlankNonPrintable(text);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Holds the clipboard open for a scope.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : m_open(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope() {
        // Only an open that succeeded is closed.
        if (m_open)
            ::CloseClipboard();
    }
    // A copy would close the clipboard a second time.
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

// The wait cursor for a scope.
class WaitCursor {
public:
    // SetCursor returns the cursor shown before, which the destructor puts back.
    WaitCursor() : m_old(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(m_old); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_old;
};

} // namespace

// Each record gives its caption line and then a name, a tab and a value for each named item.
// Values go in as they are, unquoted, so this text is for reading and PasteText takes the private
// one.
CString CROViewerPage::GetReadableText() const {
    CString text;
    bool first = true;
    for (const auto& s : m_sections) {
        const CROWInfo* record = s->GetRecord();
        if (!record)
            continue;
        // The blank line stands between sections only. A section without a record adds neither
        // text nor blank line, since the flag changes after that check.
        if (!first)
            text += "\r\n";
        first = false;
        text += record->GetCaption() + "\r\n";
        for (const auto& item : record->Items)
            if (!item->Name.IsEmpty())
                text += item->Name + "\t" + item->Description + "\r\n";
    }
    return text;
}

// A block is the marker, a tab and the caption on one line, then one line per item. The caption
// goes through CleanCaption here and again in FindSectionByCaption, so both sides compare the same
// form.
CString CROViewerPage::GetPrivateText() const {
    // Names and values are quoted where they hold quotes, tabs, line breaks
    // or edge blanks, so a copy pasted back changes nothing.
    CString text;
    for (const auto& s : m_sections) {
        const CROWInfo* record = s->GetRecord();
        if (!record)
            continue;
        text += CString(kSectionMarker) + "\t" + CleanCaption(record->GetCaption()) + "\r\n";
        for (const auto& item : record->Items) {
            // PasteText takes an empty name as the end of the text, so a nameless item written
            // here would cut off all that follows it.
            if (item->Name.IsEmpty() || CleanCaption(item->Name).IsEmpty())
                continue;
            text += QuoteClipboardField(item->Name) + "\t" +
                    QuoteClipboardField(item->Description) + "\r\n";
        }
    }
    return text;
}

BOOL CROViewerPage::CopyToClipboard() {
    // Both texts are built before the clipboard is opened, which keeps other programs out of it
    // for as short a time as possible.
    const CString readable = GetReadableText();
    const CString own = GetPrivateText();
    // EmptyClipboard makes this window the clipboard's owner. The host's window stands in while
    // the page has none of its own.
    OpenClipboardScope clipboard(m_hWnd ? m_hWnd : (m_host ? m_host->m_hWnd : nullptr));
    if (!clipboard.IsOpen())
        return FALSE;
    ::EmptyClipboard();
    // The former content is already gone here, so a page without records leaves the clipboard
    // empty.
    if (readable.IsEmpty())
        return FALSE; // nothing to offer
    HGLOBAL text = MakeClipboardBlock(readable);
    // After a successful SetClipboardData the system owns the block and it must not be freed;
    // after a failure it is still ours.
    if (!text || !::SetClipboardData(CF_TEXT, text)) {
        if (text)
            ::GlobalFree(text);
        return FALSE;
    }
    // The private text is an extra: if it can't be stored, the readable text stays and the answer
    // is still TRUE.
    if (!own.IsEmpty()) {
        HGLOBAL block = MakeClipboardBlock(own);
        if (block && !::SetClipboardData(PrivateFormat(), block))
            ::GlobalFree(block);
    }
    return TRUE;
}

// This question needs no open clipboard, so it can be asked as often as a menu or button is
// updated.
BOOL CROViewerPage::IsPasteAvailable() const {
    return ::IsClipboardFormatAvailable(PrivateFormat());
}

void CROViewerPage::PasteFromClipboard() {
    // The inner scope closes the clipboard before PasteText shows its question; otherwise other
    // programs would be locked out until the user answers.
    CString text;
    {
        OpenClipboardScope clipboard(m_hWnd ? m_hWnd : (m_host ? m_host->m_hWnd : nullptr));
        if (!clipboard.IsOpen() || !::IsClipboardFormatAvailable(PrivateFormat()))
            return;
        // The handle belongs to the clipboard: it is read while the clipboard is open and never
        // freed here.
        text = ReadClipboardBlock(::GetClipboardData(PrivateFormat()));
    }
    PasteText(text);
}

void CROViewerPage::PasteText(const CString& text) {
    if (AfxMessageBox(IDS_RO_PASTE_CONFIRM, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // recognised means that a marker with a caption was read, even if no section here has that
    // caption; replaced means that a value really changed. Pasting a copy back unchanged gives the
    // first without the second.
    bool recognised = false, replaced = false;
    {
        WaitCursor wait;
        ClipboardTextReader reader;
        reader.Load(text);
        bool atMarker = reader.ReadField().CompareNoCase(kSectionMarker) == 0;
        while (atMarker) {
            // Each round starts just behind a marker, so the next field is the caption. The flag
            // is set again only when one of the inner loops meets another marker; otherwise the
            // text is finished.
            atMarker = false;
            const CString caption = reader.ReadField();
            const int index = caption.IsEmpty() ? -1 : FindSectionByCaption(caption);
            if (!caption.IsEmpty())
                recognised = true;
            // An unknown caption gives index -1, for which GetSection returns null, and the block
            // is then passed over below.
            CKvDynamicRow* section = GetSection(index);
            CROWInfo* record = section ? section->GetRecord() : nullptr;
            // Shop and technician data are never replaced by a paste, though their blocks count as
            // recognised.
            if (record && record->Type != kROWShopInfo && record->Type != kROWTechnician) {
                reader.SkipLine();
                bool changed = false;
                for (;;) {
                    const CString name = reader.ReadField();
                    if (name.IsEmpty())
                        break; // the end of the paste
                    // The rest of this line is left unread, because the outer loop takes the
                    // caption from it.
                    if (name.CompareNoCase(kSectionMarker) == 0) {
                        atMarker = true;
                        break;
                    }
                    // A name without a value on its line leaves its item alone.
                    if (!reader.LineEnded()) {
                        const CString value = reader.ReadField();
                        CROWItem* item = record->GetItemAt(FindItemByName(index, name));
                        if (item && item->Description != value) {
                            item->Description = value;
                            changed = true;
                        }
                    }
                    reader.SkipLine();
                }
                // The grid is refreshed once per block, after its last value is stored.
                if (changed) {
                    replaced = true;
                    try {
                        section->RefreshValues();
                    } catch (const _com_error&) {
                        // The values are stored; the grid shows them at its next refill.
                    }
                }
                continue;
            }
            // A block of no section here (or one never replaced): to the next marker.
            reader.SkipLine();
            // Only the first field of each line is compared, so a marker text inside a value
            // starts no block.
            while (!reader.AtEnd()) {
                if (reader.ReadField().CompareNoCase(kSectionMarker) == 0) {
                    atMarker = true;
                    break;
                }
                reader.SkipLine();
            }
        }
    }
    if (!recognised) {
        AfxMessageBox(IDS_RO_PASTE_FAILED, MB_OK | MB_ICONWARNING);
        return;
    }
    // The owner is told after every recognised paste, also when no value changed.
    if (!replaced)
        AfxMessageBox(IDS_RO_PASTE_NOTHING_REPLACED, MB_OK | MB_ICONWARNING);
    if (m_owner)
        m_owner->OnContentsPasted();
}

int CROViewerPage::FindSectionByCaption(const CString& caption) const {
    for (int i = 0; i < GetSectionCount(); ++i) {
        // A record caption 5" disc was copied as 5' disc, so it has to be cleaned before
        // comparing. The first match wins.
        const CROWInfo* record = m_sections[static_cast<size_t>(i)]->GetRecord();
        if (record && CleanCaption(record->GetCaption()).CollateNoCase(caption) == 0)
            return i;
    }
    return -1;
}

int CROViewerPage::FindItemByName(int sectionIndex, const CString& name) const {
    const CKvDynamicRow* section = GetSection(sectionIndex);
    const CROWInfo* record = section ? section->GetRecord() : nullptr;
    if (!record)
        return -1;
    int i = 0;
    for (const auto& item : record->Items) {
        // With equal names the first item is the one found.
        if (item->Name.CollateNoCase(name) == 0)
            return i;
        ++i;
    }
    return -1;
}

BOOL CROViewerPage::IsEmailSettingEnabled(LPCSTR name) const {
    const CKelvarinSettings* settings = GetAppSettings();
    // Without a settings object every option counts as off.
    return settings && settings->IsSettingEnabled(name);
}

CString CROViewerPage::GetSectionText(int type, BOOL withCaption) const {
    const CKvDynamicRow* section = FindSection(type);
    const CROWInfo* record = section ? section->GetRecord() : nullptr;
    if (!record)
        return CString();
    CString text;
    // With a caption, the name and value of each item stand on a line of their own under the ruled
    // heading. Without one, only the values follow each other: A and B give "A B " and two line
    // feeds.
    if (withCaption) {
        CString separator;
        separator.LoadString(IDS_MAIL_NOTE_RULE);
        text += separator + "\n" + record->GetCaption() + "\n" + separator + "\n";
        for (const auto& item : record->Items)
            text += item->Name + ":\t" + item->Description + "\n";
        text += "\n";
    } else {
        for (const auto& item : record->Items)
            text += item->Description + " ";
        text += "\n\n";
    }
    return text;
}

BOOL CROViewerPage::AppendSectionsText(CString& text) const {
    // The table's order is the order of the sections in the mail. A section that is switched on
    // but absent from the page adds nothing.
    static const struct {
        const char* setting;
        int type;
        bool caption;
    } kOrder[] = {{"Email Shop Info", kROWShopInfo, false},
                  {"Email Vehicle Info", kROWVehicle, true},
                  {"Email Customer Info", kROWCustomer, true},
                  {"Email RO Info", kROWRepairOrder, true},
                  {"Email Symptom Info", kROWSymptoms, true},
                  {"Email Technician Info", kROWTechnician, true},
                  {"Email RoNotes", kROWRONotes, true},
                  {"Email Web Surfer", kROWDezaveDire, true},
                  {"Email Tech Notes", kROWTechNotes, true}};
    for (const auto& entry : kOrder)
        if (IsEmailSettingEnabled(entry.setting))
            text += GetSectionText(entry.type, entry.caption);
    return TRUE;
}
