// The Ashgrove browser's RO cross-reference: the file "AG_Crossref.bin" in
// the shop-management directory and the map read from it. A file that
// another workstation holds is never replaced (the user is told it is
// busy and the map waits); one without its trailer whose entries still
// read is written again with them; one that does not read is replaced only
// when the user agrees, and the old file stays beside it as a copy.
#pragma once

#include "ROCrossReferenceStore.h"

#include <memory>

class IROBrowserOwner;

class CAGCrossReference {
public:
    // The owner gives the shop-management directory (and may ask for it).
    void SetOwner(IROBrowserOwner* owner) { m_pOwner = owner; }

    // At a show: the file made when missing, checked, read; TRUE when usable.
    BOOL Prepare();
    BOOL EnsureFile();
    BOOL CheckFile();
    // Reads the file again (emptyFirst: in place of the map, unless the
    // file is busy); entries already in the map stay otherwise.
    void Load(BOOL emptyFirst);
    // Merges the map into the file, which a shop-management document has
    // updated.
    void Save();

    BOOL IsUsable() const { return m_usable; }
    CROCrossRefMap& Map() { return m_map; }
    const CString& Path() const { return m_path; }
    // With its trailing backslash; empty before the first show.
    const CString& SaveDirectory() const { return m_saveDirectory; }

private:
    BOOL BuildPath();
    BOOL StartNewFile(const CString& messagePath);

    IROBrowserOwner* m_pOwner = nullptr;
    CROCrossRefMap m_map;
    std::unique_ptr<CROCrossReferenceStore> m_pStore;
    CString m_path;
    CString m_saveDirectory;
    BOOL m_usable = FALSE;
};
