// The open records of one kind, least recently opened first, and how many
// of them may keep a live control. The group orders record ids only; the
// record list saves and closes the threads it evicts.
#pragma once

#include <deque>
#include <vector>

class CRecordThreadGroup {
public:
    void SetLimit(unsigned limit) { m_limit = limit; }
    unsigned GetLimit() const { return m_limit; }
    // Appends the record at the most recent end (once) and gives back the
    // records taken from the least recent end while the group is over its limit.
    std::vector<int> Add(int recordId);
    // Moves the record to the most recent end.
    void Touch(int recordId);
    bool Contains(int recordId) const;
    bool Remove(int recordId);
    const std::deque<int>& GetRecords() const { return m_records; }

private:
    std::deque<int> m_records;
    unsigned m_limit = 5;
};
