// A sample's frame note as the user edits it: a change is what the ANSI code
// page shows, as the notes window hands it over.
#include "kvlink/Elements.h"

#include <cstring>
#include <string>

namespace kvlink {

namespace {

// Two texts compared as the ANSI code page shows them.
bool SameAnsi(const Text& a, const Text& b) {
    auto narrow = [](const Text& t) {
        const std::wstring w = TextOr(t);
        int n = ::WideCharToMultiByte(CP_ACP, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
        std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
        if (n > 0)
            ::WideCharToMultiByte(CP_ACP, 0, w.c_str(), static_cast<int>(w.size()), s.data(), n,
                                  nullptr, nullptr);
        return s;
    };
    return narrow(a) == narrow(b);
}

} // namespace

bool CSample::SetNote(const CSampleNote& note) {
    if (!note.NoteText || note.NoteText->empty()) {
        const bool had = Note != nullptr;
        Note.reset();
        return had;
    }
    if (Note && SameAnsi(Note->NoteText, note.NoteText) && Note->KeepVisible == note.KeepVisible &&
        std::memcmp(&Note->Rect, &note.Rect, sizeof(RECT)) == 0)
        return false;
    if (!Note) {
        Note.reset(new (std::nothrow) CSampleNote());
        if (!Note)
            return false;
    }
    Note->CopyFrom(note);
    return true;
}

} // namespace kvlink
