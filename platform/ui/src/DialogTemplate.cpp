/*
 * Takes dialog resources apart for the dialog code. SplitTemplate walks a template with Reader,
 * copies the header and the ordinary items into a new buffer and lists the ActiveX items
 * separately. MakeChildTemplate then edits the style inside such a copy. LoadTemplateResource and
 * LoadDlgInit fetch the raw template and the initial control data from a module.
 */
#include "DialogTemplate.h"

#include <cstring>

namespace kvui {

namespace {

// A cursor over packed template data. The values are copied out with memcpy because a DWORD may
// sit at an address that is not a multiple of four.
class Reader {
public:
    explicit Reader(const BYTE* p) : m_start(p), m_p(p) {}
    WORD Word() {
        WORD w;
        std::memcpy(&w, m_p, 2);
        m_p += 2;
        return w;
    }
    DWORD Dword() {
        DWORD d;
        std::memcpy(&d, m_p, 4);
        m_p += 4;
        return d;
    }
    // A name or ordinal; ordinals come back as "#n".
    std::wstring SzOrOrd() {
        // The first word decides: 0 is an empty entry, 0xFFFF announces an ordinal in the next
        // word, anything else is already the first character. The words 0xFFFF, 0x0081 give
        // "#129".
        WORD first = Word();
        if (first == 0)
            return {};
        if (first == 0xFFFF)
            return L"#" + std::to_wstring(Word());
        std::wstring s(1, static_cast<wchar_t>(first));
        for (WORD c; (c = Word()) != 0;)
            s += static_cast<wchar_t>(c);
        return s;
    }
    void Align4() {
        size_t off = static_cast<size_t>(m_p - m_start);
        // Counted from the template's start: offset 18 moves on by 2 to 20, and offset 20 stays
        // because of the outer % 4.
        m_p += (4 - off % 4) % 4;
    }
    void Skip(size_t n) { m_p += n; }
    const BYTE* Here() const { return m_p; }
    size_t Offset() const { return static_cast<size_t>(m_p - m_start); }

private:
    const BYTE* m_start;
    const BYTE* m_p;
};

bool IsActiveXClass(const std::wstring& cls) {
    // Predefined classes are stored as ordinals and arrive as "#n".
    if (cls.empty() || cls[0] == L'#')
        return false;
    // 38 characters are the 36 of a GUID plus its two braces.
    if (cls.size() == 38 && cls.front() == L'{' && cls.back() == L'}')
        return true;
    // A ProgID such as "Library.Control": system classes have no dot.
    return cls.find(L'.') != std::wstring::npos;
}

void PadTo4(std::vector<BYTE>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

} // namespace

bool SplitTemplate(const void* templ, std::vector<BYTE>& out,
                   std::vector<TemplateControl>& activeX) {
    if (!templ)
        return false;
    const BYTE* base = static_cast<const BYTE*>(templ);
    Reader r(base);
    WORD ver = r.Word();
    WORD sig = r.Word();
    // A plain template begins with its style, an extended one with version 1 and the signature
    // 0xFFFF. Reading both words moved r, so the real walk starts again with h.
    bool ex = ver == 1 && sig == 0xFFFF;
    Reader h(base);
    DWORD style;
    // Where the item count stands, byte 16 in an extended template and byte 8 in a plain one; the
    // count is corrected there at the end.
    size_t countOffset;
    if (ex) {
        h.Skip(4);
        h.Dword(); // help id
        h.Dword(); // ex style
        style = h.Dword();
        countOffset = h.Offset();
    } else {
        style = h.Dword();
        h.Dword();
        countOffset = h.Offset();
    }
    WORD count = h.Word();
    h.Skip(8);   // x, y, cx, cy
    h.SzOrOrd(); // menu
    h.SzOrOrd(); // class
    h.SzOrOrd(); // title
    if (style & DS_SETFONT) {
        h.Word(); // point size
        if (ex) {
            h.Word();  // weight
            h.Skip(2); // italic, charset
        }
        h.SzOrOrd();
    }
    // The header is copied as it is and replaces what out held, while activeX is only appended to.
    out.assign(base, h.Here());
    WORD kept = 0;
    for (WORD i = 0; i < count; ++i) {
        // Items start on a multiple of four; the padding belongs to neither neighbour and is not
        // copied.
        h.Align4();
        const BYTE* itemStart = h.Here();
        TemplateControl c;
        // The two formats hold style and extended style in opposite order.
        if (ex) {
            h.Dword(); // help id
            c.exStyle = h.Dword();
            c.style = h.Dword();
        } else {
            c.style = h.Dword();
            c.exStyle = h.Dword();
        }
        short xywh[4];
        std::memcpy(xywh, h.Here(), 8);
        h.Skip(8);
        // The plain format has a 16-bit id, widened with its sign so that 0xFFFF becomes -1, the
        // usual id of static controls.
        c.id = ex ? static_cast<int>(h.Dword()) : static_cast<int>(static_cast<short>(h.Word()));
        c.classText = h.SzOrOrd();
        c.title = h.SzOrOrd();
        WORD extra = h.Word();
        h.Skip(extra);
        // The template gives position and size, the RECT wants edges: 10, 20, 50, 14 becomes 10,
        // 20, 60, 34.
        c.dialogUnits = RECT{xywh[0], xywh[1], xywh[0] + xywh[2], xywh[1] + xywh[3]};
        if (IsActiveXClass(c.classText)) {
            activeX.push_back(std::move(c));
            continue;
        }
        // Padded anew, because leaving items out shifts the later ones to other offsets than in
        // the source.
        PadTo4(out);
        out.insert(out.end(), itemStart, h.Here());
        ++kept;
    }
    // The copied header still has the old count; with it the dialog manager would read past the
    // last item kept.
    std::memcpy(out.data() + countOffset, &kept, sizeof kept);
    return true;
}

void MakeChildTemplate(std::vector<BYTE>& templ) {
    // 16 bytes reach just to the end of the style in the extended format, which lies at 12.
    if (templ.size() < 16)
        return;
    WORD ver, sig;
    std::memcpy(&ver, templ.data(), 2);
    std::memcpy(&sig, templ.data() + 2, 2);
    size_t at = ver == 1 && sig == 0xFFFF ? 12 : 0;
    DWORD style;
    std::memcpy(&style, templ.data() + at, 4);
    // WS_POPUP has to go because it can't be combined with WS_CHILD. Bits not named here, such as
    // the font flag that tells how to read the header, stay as they were.
    style &= ~static_cast<DWORD>(WS_CAPTION | WS_POPUP | WS_SYSMENU | DS_MODALFRAME);
    style |= WS_CHILD;
    std::memcpy(templ.data() + at, &style, 4);
}

// The pointer leads into the module's own resource data: it is not freed, and it is good only
// while the module stays loaded.
const void* LoadTemplateResource(HINSTANCE module, LPCTSTR name) {
    HRSRC res = ::FindResource(module, name, RT_DIALOG);
    if (!res)
        return nullptr;
    HGLOBAL g = ::LoadResource(module, res);
    return g ? ::LockResource(g) : nullptr;
}

std::vector<DlgInitEntry> LoadDlgInit(HINSTANCE module, LPCTSTR name) {
    std::vector<DlgInitEntry> entries;
    HRSRC res = ::FindResource(module, name, MAKEINTRESOURCE(240));
    if (!res)
        return entries;
    HGLOBAL g = ::LoadResource(module, res);
    const BYTE* p = g ? static_cast<const BYTE*>(::LockResource(g)) : nullptr;
    if (!p)
        return entries;
    DWORD size = ::SizeofResource(module, res);
    const BYTE* end = p + size;
    // Each entry is a WORD id, a WORD message, a DWORD length and the data, with no padding after
    // it: with 5 bytes of data the next entry starts 13 bytes on. An id of 0 ends the list.
    while (p + 2 <= end) {
        WORD id;
        std::memcpy(&id, p, 2);
        if (id == 0 || p + 8 > end)
            break;
        WORD msg;
        DWORD len;
        std::memcpy(&msg, p + 2, 2);
        std::memcpy(&len, p + 4, 4);
        p += 8;
        // Compared with the bytes left, not by adding len to p, which could overflow. Entries
        // already read are kept.
        if (len > static_cast<DWORD>(end - p))
            break; // a damaged entry ends the list
        entries.push_back(DlgInitEntry{id, msg, std::vector<BYTE>(p, p + len)});
        p += len;
    }
    return entries;
}

} // namespace kvui
