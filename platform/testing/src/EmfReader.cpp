#include "kvtesting/EmfReader.h"

#include <cstdlib>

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
    case EMR_STRETCHDIBITS: {
        const auto* d = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        DrawnPicture picture{RECT{d->xDest, d->yDest, d->xDest + d->cxDest, d->yDest + d->cyDest},
                             d->cxSrc,
                             d->cySrc,
                             {}};
        const BYTE* base = reinterpret_cast<const BYTE*>(record);
        const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(base + d->offBmiSrc);
        const int bits = d->cbBmiSrc >= sizeof(BITMAPINFOHEADER) ? info->biBitCount : 0;
        const long w = d->cbBmiSrc ? info->biWidth : 0, h = d->cbBmiSrc ? info->biHeight : 0;
        if ((bits == 24 || bits == 32) && w == d->cxSrc && std::labs(h) == d->cySrc &&
            d->cbBitsSrc) {
            const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
            const long rows = std::labs(h);
            if (stride * static_cast<size_t>(rows) <= d->cbBitsSrc) {
                const BYTE* pixels = base + d->offBitsSrc;
                for (long y = 0; y < rows; ++y) {
                    const BYTE* row =
                        pixels + stride * static_cast<size_t>(h > 0 ? rows - 1 - y : y);
                    for (long x = 0; x < w; ++x) {
                        const BYTE* px = row + x * (bits / 8);
                        picture.pixels.push_back(RGB(px[2], px[1], px[0]));
                    }
                }
            }
        }
        r.page.pictures.push_back(std::move(picture));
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
