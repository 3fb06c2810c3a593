// Event files for the search tests, made with the program's own storage, and
// a window that collects what a search posts.
#pragma once

#include "documents/EvnFileSearch.h"

#include <string>
#include <utility>
#include <vector>

namespace searchtest {

// A section: its type and its items' values in order.
using Section = std::pair<int, std::vector<const char*>>;

// Saves an event file with these sections (and no records) at path.
void WriteEventFile(const std::string& path, const std::vector<Section>& sections);
// The same with one record per note: a note control record (saved through
// the registered note control) holding the text, or, for a description
// starting with "live:", a live-data record whose description is the rest.
void WriteEventFileWithRecords(const std::string& path, const std::vector<Section>& sections,
                               const std::vector<std::pair<const char*, const char*>>& records);
// A fresh folder (no trailing backslash).
std::string NewFolder(const char* tag);

// A message-only window that records the search's messages.
class SearchListener {
public:
    SearchListener();
    ~SearchListener();
    SearchListener(const SearchListener&) = delete;
    SearchListener& operator=(const SearchListener&) = delete;
    HWND hwnd() const { return m_hwnd; }
    // Pumps until the done message arrives or 20 s pass.
    bool WaitForDone();
    // Pumps what is queued now; the number of search messages taken.
    int Drain();
    int done = 0, found = 0, searching = 0;

private:
    void Take(const MSG& msg);
    HWND m_hwnd = nullptr;
};

// The names of the search's results, sorted.
std::vector<std::string> ResultNames(const CEvnFileSearch& search);

} // namespace searchtest
