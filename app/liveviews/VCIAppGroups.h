// The four VCI application groups the main frame keeps: Ruveru DUD AZ,
// Module Status, Domestic and Asian, each with its application id and the
// caption shown and used to launch it (the generic name until the VCI
// reports an installed application of the group).
#pragma once

#include "kvui/kvui.h"

class CVCIAppGroup {
public:
    CString m_key;     // the application id of the group
    CString m_caption; // the generic name, or the installed application's description
};

class CVCIAppGroups {
public:
    static constexpr int kGroupCount = 4;

    CVCIAppGroups();
    // Generic captions, the selection "<none>", the state words cleared.
    void Reset();
    // TRUE when all three state words are 0.
    bool IsEmpty() const;
    // The group whose key is id (without case), or null.
    CVCIAppGroup* FindGroup(const CString& id);
    const CVCIAppGroup& Group(int index) const { return m_groups[index]; }

    CString m_selection;
    int m_state[3] = {0, 0, 0};

private:
    CVCIAppGroup m_groups[kGroupCount];
};
