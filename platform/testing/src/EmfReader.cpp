#include "kvtesting/EmfReader.h"

namespace kvtest {

namespace {

struct Reading {
    PageContent page;
    POINT at{};
    long penWidth = 0;
    std::vector<long> pens = std::vector<long>(64, 0); // width by handle-table index
};

std::string Narrow(const wchar_t* text, size_t n) {
    std::string out;
    for (size_t i = 0; i < n && text[i]; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

int CALLBACK Collect(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto& r = *reinterpret_cast<Reading*>(data);
    const char* base = reinterpret_cast<const char*>(record);
    switch (record->iType) {
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        std::string text;
        if (record->iType == EMR_EXTTEXTOUTW)
            text = Narrow(reinterpret_cast<const wchar_t*>(base + t->emrtext.offString),
                          t->emrtext.nChars);
        else
            text.assign(base + t->emrtext.offString, t->emrtext.nChars);
        r.page.texts.push_back({t->emrtext.ptlReference.x, t->emrtext.ptlReference.y, text});
        break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        const auto* f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
        r.page.fonts.push_back(
            {Narrow(f->elfw.elfLogFont.lfFaceName, LF_FACESIZE), f->elfw.elfLogFont.lfHeight});
        break;
    }
    case EMR_CREATEPEN: {
        const auto* p = reinterpret_cast<const EMRCREATEPEN*>(record);
        if (p->ihPen < r.pens.size())
            r.pens[p->ihPen] = p->lopn.lopnWidth.x;
        break;
    }
    case EMR_SELECTOBJECT: {
        const auto* s = reinterpret_cast<const EMRSELECTOBJECT*>(record);
        if (s->ihObject < r.pens.size())
            r.penWidth = r.pens[s->ihObject];
        break;
    }
    case EMR_MOVETOEX: {
        const POINTL& to = reinterpret_cast<const EMRMOVETOEX*>(record)->ptl;
        r.at = POINT{to.x, to.y};
        break;
    }
    case EMR_LINETO: {
        const POINTL& to = reinterpret_cast<const EMRLINETO*>(record)->ptl;
        r.page.lines.push_back({r.at, POINT{to.x, to.y}, r.penWidth});
        r.at = POINT{to.x, to.y};
        break;
    }
    case EMR_INTERSECTCLIPRECT: {
        const RECTL& c = reinterpret_cast<const EMRINTERSECTCLIPRECT*>(record)->rclClip;
        r.page.clips.push_back(RECT{c.left, c.top, c.right, c.bottom});
        break;
    }
    default:
        break;
    }
    return 1;
}

} // namespace

const DrawnText* PageContent::Find(const std::string& text) const {
    for (const DrawnText& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

PageContent ReadMetafile(HENHMETAFILE file) {
    Reading reading;
    RECT whole{0, 0, 100, 100};
    ::EnumEnhMetaFile(nullptr, file, &Collect, &reading, &whole);
    return reading.page;
}

PageContent RecordPage(const std::function<void(HDC)>& draw, bool twips) {
    HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    if (!dc)
        return {};
    if (twips)
        ::SetMapMode(dc, MM_TWIPS);
    draw(dc);
    HENHMETAFILE file = ::CloseEnhMetaFile(dc);
    PageContent page = ReadMetafile(file);
    ::DeleteEnhMetaFile(file);
    return page;
}

} // namespace kvtest
