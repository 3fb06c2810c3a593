// The repair-order sections and their fields, owned by the documents, shown
// by the repair-order viewer and stored in the event file's "ROBrowser"
// stream.
#pragma once

#include "kvui/kvui.h"

#include <climits>
#include <list>
#include <memory>
#include <vector>

// One field of a section: its caption (Name) and its value (Description).
class CROWItem {
public:
    CROWItem() = default;
    CROWItem(const CROWItem&) = default;
    CROWItem& operator=(const CROWItem&) = default;
    virtual ~CROWItem() = default;
    CString GetDescription() const { return Description; }
    CString GetName() const { return Name; }

    int ID = 0; // from a stored item's "ID"; not interpreted
    CString Description;
    CString Name;
};

// A note of a list section; NoteID is the partner system's id of the note.
class CROWNoteItem : public CROWItem {
public:
    static constexpr int kNotStored = INT_MIN;
    int NoteID = kNotStored;
    bool Modified = false;
};

class CROWPrintableNoteItem : public CROWNoteItem {
public:
    bool PrintOnRepairOrder = true;
};

class CKvDynamicRow;

// Section types, in the order of their captions.
enum ROWType {
    kROWVehicle = 0,
    kROWCustomer = 1,
    kROWRepairOrder = 2,
    kROWSymptoms = 3,
    kROWShopInfo = 4,
    kROWTechnician = 5,
    kROWRONotes = 6,
    kROWDezaveDire = 7,
    kROWTechNotes = 8,
};

// One section record; it owns its items.
class CROWInfo {
public:
    CROWInfo() = default;
    CROWInfo(const CROWInfo& other) { *this = other; }
    // Items are copied as plain fields; note data is not carried.
    CROWInfo& operator=(const CROWInfo& other);
    virtual ~CROWInfo() = default;

    CString GetCaption() const;
    void RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    // The item at a position counted from 0; null outside the list.
    CROWItem* GetItemAt(int position) const;
    CROWItem& AppendItem(std::unique_ptr<CROWItem> item);

    int Type = 0;
    std::list<std::unique_ptr<CROWItem>> Items;
    CKvDynamicRow* Section = nullptr; // the window showing it; not owned
    bool ExpandedState = true;
    bool Editable = true;
    bool HasContextMenu = true;
};

// The Vehicle section, with three texts of its own.
class CROWInfoEx : public CROWInfo {
public:
    CROWInfoEx() { Type = kROWVehicle; }
    CString Extra1, Extra2, Extra3;
};

// The sections of a document, in display order.
using CROWInfoArray = std::vector<std::unique_ptr<CROWInfo>>;
