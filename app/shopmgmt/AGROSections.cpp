/*
 * Rebuilds the notes and symptoms sections from an order's lines. Each function copies the old
 * descriptions, empties the section, then walks the lines with a CAGROLineItems of its own and
 * appends a numbered item for each text that is left after cleaning. New texts are compared with
 * the old one at the same place to set changed.
 */
#include "AGROSections.h"

#include "AGROLineItems.h"
#include "ROItemTree.h"
#include "areas/documents_ids.h"
#include "shell/TextFunctions.h"

#include <memory>
#include <vector>

namespace {

constexpr long kNoteLineType = 5;

CString Numbered(UINT labelId, int n) {
    CString label, name;
    label.LoadString(labelId);
    name.Format("%s %d", static_cast<LPCTSTR>(label), n);
    return name;
}

// The Descriptions of a section's items, in order.
std::vector<CString> Descriptions(const CROWInfo& section) {
    std::vector<CString> texts;
    for (const auto& item : section.Items)
        texts.push_back(item->Description);
    return texts;
}

} // namespace

void FillAGNotesSection(CROWInfo& section, long roHandle, BOOL* changed) {
    *changed = FALSE;
    // Must be copied before RemoveAllItems, or there would be nothing left to compare with.
    const std::vector<CString> kept = Descriptions(section);
    section.RemoveAllItems();
    if (IsROHandle(roHandle)) {
        CAGROLineItems lines;
        if (lines.Open(roHandle)) {
            int n = 0;
            // Open already stands on the first line, so the body runs before MoveNext. A continue
            // jumps to the loop condition and so still moves on.
            do {
                if (lines.GetLineType() != kNoteLineType)
                    continue;
                const CString text = CleanPrintableText(lines.GetNoteText());
                if (text.IsEmpty())
                    continue;
                // Counted only after the checks, so numbers have no gaps: texts "A", empty and "B"
                // become notes 1 and 2.
                ++n;
                auto note = std::make_unique<CROWPrintableNoteItem>();
                note->Name = Numbered(IDS_EVN_NOTE_LABEL, n);
                note->Description = text;
                note->NoteID = static_cast<int>(lines.GetNoteId());
                note->PrintOnRepairOrder = lines.GetPrintFlag() != 0;
                // The size test comes first and keeps kept[n - 1] in range. The old text is
                // cleaned too, so a difference that cleaning removes is no change.
                if (static_cast<size_t>(n) > kept.size() || CleanPrintableText(kept[n - 1]) != text)
                    *changed = TRUE;
                section.AppendItem(std::move(note));
            } while (lines.MoveNext());
        }
    }
    // Catches notes that dropped off the end: with three before and the same first two now, the
    // loop finds no difference.
    if (kept.size() != section.Items.size())
        *changed = TRUE;
}

void FillAGSymptomsSection(CROWInfo& section, long roHandle, BOOL* changed) {
    *changed = FALSE;
    const std::vector<CString> kept = Descriptions(section);
    section.RemoveAllItems();
    if (!IsROHandle(roHandle))
        return;
    CAGROLineItems lines;
    if (lines.Open(roHandle)) {
        int n = 0;
        do {
            CString text = lines.GetSymptom();
            BlankNonPrintable(text);
            if (text.IsEmpty())
                continue;
            ++n;
            auto item = std::make_unique<CROWItem>();
            item->Name = Numbered(IDS_EVN_SYMPTOM_LABEL, n);
            item->Description = text;
            // Both sides have been through the same blanking when the old item came from here, so
            // they are compared directly.
            if (static_cast<size_t>(n) > kept.size() || kept[n - 1] != text)
                *changed = TRUE;
            section.AppendItem(std::move(item));
        } while (lines.MoveNext());
    }
    if (kept.size() != section.Items.size())
        *changed = TRUE;
}
