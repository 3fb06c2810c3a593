#include "OwnerDrawMenu.h"

#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <cstring>

namespace {

// Nesting of ConvertMenu calls, shared by every menu object: the outermost
// call's popups are the menu bar's top-level items.
int g_convertNesting = 0;

struct TopLevelScope {
    TopLevelScope() { ++g_convertNesting; }
    ~TopLevelScope() { --g_convertNesting; }
};

constexpr UINT kCheckBitmap = 176;

struct GdiSelect {
    GdiSelect(HDC dc, HGDIOBJ obj) : m_dc(dc), m_old(::SelectObject(dc, obj)) {}
    ~GdiSelect() { ::SelectObject(m_dc, m_old); }
    GdiSelect(const GdiSelect&) = delete;
    GdiSelect& operator=(const GdiSelect&) = delete;
    HDC m_dc;
    HGDIOBJ m_old;
};

kvcom::unique_hpen SolidPen(COLORREF c) {
    return kvcom::unique_hpen(::CreatePen(PS_SOLID, 1, c));
}

void FillRect(HDC dc, const RECT& r, COLORREF c) {
    COLORREF old = ::SetBkColor(dc, c);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(dc, old);
}

void HLine(HDC dc, int x0, int x1, int y, COLORREF c) {
    kvcom::unique_hpen pen = SolidPen(c);
    GdiSelect sel(dc, pen.get());
    ::MoveToEx(dc, x0, y, nullptr);
    ::LineTo(dc, x1, y);
}

} // namespace

COwnerDrawMenu::COwnerDrawMenu() {
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof(ncm);
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
        m_defaultFont.reset(::CreateFontIndirect(&ncm.lfMenuFont));
    m_menuText = ::GetSysColor(COLOR_MENUTEXT);
    m_highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_buttonFace = ::GetSysColor(COLOR_BTNFACE);
    m_menu = ::GetSysColor(COLOR_MENU);
    m_highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_buttonHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_buttonShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_grayText = ::GetSysColor(COLOR_GRAYTEXT);

    COLORMAP map[3] = {{RGB(128, 128, 128), m_buttonShadow},
                       {RGB(192, 192, 192), m_buttonFace},
                       {RGB(255, 255, 255), m_buttonHighlight}};
    // The image list copies the bitmap; it goes at the end of this block.
    kvcom::unique_hbitmap check(
        ::CreateMappedBitmap(AfxGetResourceHandle(), kCheckBitmap, 0, map, 3));
    if (check) {
        m_checkImages.reset(ImageList_Create(19, 19, ILC_MASK | ILC_COLOR24, 1, 1));
        if (m_checkImages)
            ImageList_AddMasked(m_checkImages.get(), check.get(), m_buttonFace);
    }
}

BOOL COwnerDrawMenu::ReadToolbar(UINT resourceId, std::vector<UINT>& commands, SIZE& size) const {
    HINSTANCE inst = AfxGetResourceHandle();
    HRSRC res = ::FindResource(inst, MAKEINTRESOURCE(resourceId), MAKEINTRESOURCE(241));
    if (!res)
        return FALSE;
    DWORD bytes = ::SizeofResource(inst, res);
    HGLOBAL mem = ::LoadResource(inst, res);
    const WORD* data = mem ? static_cast<const WORD*>(::LockResource(mem)) : nullptr;
    if (!data || bytes < 8)
        return FALSE;
    // version, width, height, count, then the command ids
    size.cx = data[1];
    size.cy = data[2];
    WORD count = data[3];
    if (bytes < 8u + 2u * count)
        return FALSE;
    commands.assign(data + 4, data + 4 + count);
    return TRUE;
}

BOOL COwnerDrawMenu::AddBitmapImages(UINT resourceId, const std::vector<UINT>& commands) {
    kvcom::unique_hbitmap bitmap(
        static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(resourceId),
                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap)
        return FALSE;
    // The image list keeps a copy.
    const int first = ImageList_AddMasked(m_images.get(), bitmap.get(), RGB(192, 192, 192));
    bitmap.reset();
    if (first < 0)
        return FALSE;
    int image = first;
    for (UINT command : commands)
        if (command != 0)
            m_imageMap.push_back({image++, static_cast<int>(command)});
    return TRUE;
}

BOOL COwnerDrawMenu::LoadToolbar(UINT resourceId) {
    std::vector<UINT> commands;
    SIZE size{};
    if (!ReadToolbar(resourceId, commands, size))
        return FALSE;
    m_images.reset();
    m_imageMap.clear();
    m_imageSize = size;
    m_images.reset(ImageList_Create(size.cx, size.cy, ILC_MASK | ILC_COLOR24,
                                    static_cast<int>(commands.size()), 8));
    if (!m_images)
        return FALSE;
    ImageList_SetBkColor(m_images.get(), m_buttonFace);
    return AddBitmapImages(resourceId, commands);
}

BOOL COwnerDrawMenu::AddToolbar(UINT resourceId) {
    if (!m_images)
        return LoadToolbar(resourceId);
    std::vector<UINT> commands;
    SIZE size{};
    if (!ReadToolbar(resourceId, commands, size))
        return FALSE;
    return AddBitmapImages(resourceId, commands);
}

int COwnerDrawMenu::GetImageIndex(int commandId) const {
    for (const ImageMapEntry& e : m_imageMap)
        if (e.command == commandId)
            return e.image;
    return -1;
}

COwnerDrawMenuItem* COwnerDrawMenu::AddItem(LPCSTR text, int id) {
    char bounded[sizeof(COwnerDrawMenuItem::text)] = {};
    lstrcpynA(bounded, text ? text : "", sizeof(bounded));
    for (auto& rec : m_records)
        if (rec->id == id && std::strcmp(rec->text, bounded) == 0)
            return rec.get();
    auto rec = std::make_unique<COwnerDrawMenuItem>();
    rec->id = id;
    rec->image = id >= 0 ? GetImageIndex(id) : id;
    std::memcpy(rec->text, bounded, sizeof(bounded));
    m_records.push_back(std::move(rec));
    return m_records.back().get();
}

void COwnerDrawMenu::ConvertMenu(HMENU menu) {
    if (!menu)
        return;
    TopLevelScope scope;
    ConvertLevel(menu, g_convertNesting == 1);
}

void COwnerDrawMenu::ConvertLevel(HMENU menu, bool outermost) {
    for (int pos = ::GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        if (!::GetMenuItemInfo(menu, static_cast<UINT>(pos), TRUE, &mii))
            continue;
        if (mii.fType & (MFT_OWNERDRAW | MFT_BITMAP))
            continue;
        char text[512] = {};
        ::GetMenuString(menu, static_cast<UINT>(pos), text, sizeof(text), MF_BYPOSITION);
        COwnerDrawMenuItem* rec = nullptr;
        if (mii.hSubMenu) {
            ConvertLevel(mii.hSubMenu, false);
            if (text[0])
                rec = AddItem(text,
                              outermost ? COwnerDrawMenuItem::TopPopup : COwnerDrawMenuItem::Popup);
        } else if (mii.fType & MFT_SEPARATOR) {
            rec = AddItem("--", COwnerDrawMenuItem::Separator);
        } else {
            rec = AddItem(text, static_cast<int>(mii.wID));
        }
        if (!rec)
            continue;
        MENUITEMINFO set{};
        set.cbSize = sizeof(set);
        set.fMask = MIIM_FTYPE | MIIM_DATA;
        set.fType = (mii.fType & ~MFT_SEPARATOR) | MFT_OWNERDRAW;
        set.dwItemData = reinterpret_cast<ULONG_PTR>(rec);
        ::SetMenuItemInfo(menu, static_cast<UINT>(pos), TRUE, &set);
    }
}

BOOL COwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_MENU)
        return FALSE;
    auto* rec = reinterpret_cast<COwnerDrawMenuItem*>(item->itemData);
    auto own = std::find_if(m_records.begin(), m_records.end(),
                            [rec](const auto& r) { return r.get() == rec; });
    if (own == m_records.end())
        return FALSE;
    if (rec->id == COwnerDrawMenuItem::Separator) {
        item->itemWidth = 10;
        item->itemHeight = 6;
        return TRUE;
    }
    if (!rec->text[0]) {
        item->itemWidth = 100;
        item->itemHeight = static_cast<UINT>(m_imageSize.cy + 5);
        return TRUE;
    }
    CWnd* main = AfxGetMainWnd();
    HWND wnd = main ? main->GetSafeHwnd() : nullptr;
    HDC dc = ::GetDC(wnd);
    {
        GdiSelect font(dc, MenuFont());
        if (rec->id == COwnerDrawMenuItem::TopPopup) {
            RECT r{0, 0, 0, 0};
            ::DrawText(dc, rec->text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
            item->itemWidth = static_cast<UINT>(r.right - r.left);
            item->itemHeight = static_cast<UINT>(r.bottom - r.top);
        } else {
            DWORD ext = ::GetTabbedTextExtent(dc, rec->text, lstrlen(rec->text), 0, nullptr);
            int textHeight = HIWORD(ext);
            int height = std::max<int>(m_imageSize.cy + 5, textHeight);
            item->itemHeight = static_cast<UINT>(height);
            item->itemWidth =
                static_cast<UINT>(LOWORD(ext) + 17 + std::max<int>(m_imageSize.cx, height));
        }
    }
    ::ReleaseDC(wnd, dc);
    return TRUE;
}

void COwnerDrawMenu::Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) const {
    HLine(dc, r.left, r.right - 1, r.top, topLeft);
    {
        kvcom::unique_hpen pen = SolidPen(topLeft);
        GdiSelect sel(dc, pen.get());
        ::MoveToEx(dc, r.left, r.top, nullptr);
        ::LineTo(dc, r.left, r.bottom - 1);
    }
    kvcom::unique_hpen pen = SolidPen(bottomRight);
    GdiSelect sel(dc, pen.get());
    ::MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    ::LineTo(dc, r.right - 1, r.bottom - 1);
    ::LineTo(dc, r.right - 1, r.top - 1);
}

void COwnerDrawMenu::DrawText(HDC dc, const COwnerDrawMenuItem& rec, RECT r, COLORREF color) const {
    ::SetTextColor(dc, color);
    const char* tab = std::strchr(rec.text, '\t');
    int head = tab ? static_cast<int>(tab - rec.text) : lstrlen(rec.text);
    ::DrawText(dc, rec.text, head, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab)
        ::DrawText(dc, tab + 1, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

BOOL COwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_MENU)
        return FALSE;
    auto* rec = reinterpret_cast<COwnerDrawMenuItem*>(item->itemData);
    if (!rec)
        return TRUE; // a menu item without our data: nothing to draw
    auto own = std::find_if(m_records.begin(), m_records.end(),
                            [rec](const auto& r) { return r.get() == rec; });
    if (own == m_records.end())
        return FALSE;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    bool disabled = (item->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    bool checked = (item->itemState & ODS_CHECKED) != 0;
    GdiSelect font(dc, MenuFont());
    int oldMode = ::SetBkMode(dc, TRANSPARENT);

    if (rec->id == COwnerDrawMenuItem::Separator) {
        FillRect(dc, r, m_menu);
        HLine(dc, r.left + 2, r.right - 2, r.top + 2, m_buttonShadow);
        HLine(dc, r.left + 2, r.right - 2, r.top + 3, m_buttonHighlight);
    } else if (rec->id == COwnerDrawMenuItem::TopPopup) {
        FillRect(dc, r, m_menu);
        RECT t = r;
        if (selected && !disabled) {
            ::OffsetRect(&t, 2, 1);
            Frame(dc, r, m_buttonShadow, m_buttonHighlight);
        }
        ::SetTextColor(dc, disabled ? m_grayText : m_menuText);
        ::DrawText(dc, rec->text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        int square = r.bottom - r.top;
        RECT image{r.left, r.top, r.left + square, r.bottom};
        RECT text{image.right + 1, r.top, r.right, r.bottom};
        bool hasImage = rec->image >= 0 && m_images;
        FillRect(dc, r, m_menu);
        if (selected)
            FillRect(dc, (hasImage || checked) ? text : r, m_highlight);
        if (hasImage) {
            if (selected && !disabled)
                Frame(dc, image, m_buttonHighlight, m_buttonShadow);
            else
                Frame(dc, image, m_menu, m_menu);
            int x = image.left + (square - m_imageSize.cx) / 2;
            int y = image.top + (square - m_imageSize.cy) / 2;
            if (!disabled) {
                ImageList_Draw(m_images.get(), rec->image, dc, x, y, ILD_TRANSPARENT);
            } else {
                kvcom::unique_hicon icon(
                    ImageList_GetIcon(m_images.get(), rec->image, ILD_TRANSPARENT));
                if (icon)
                    ::DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.get()), 0, x, y,
                                m_imageSize.cx, m_imageSize.cy, DST_ICON | DSS_DISABLED);
            }
        } else if (checked && m_checkImages) {
            ImageList_Draw(m_checkImages.get(), 0, dc, image.left + (square - 19) / 2,
                           image.top + (square - 19) / 2 - 2, ILD_TRANSPARENT);
        }
        RECT t{text.left + 2, text.top, text.right - 15, text.bottom};
        if (disabled && !selected) {
            RECT emboss = t;
            ::OffsetRect(&emboss, 1, 1);
            DrawText(dc, *rec, emboss, m_buttonHighlight);
            DrawText(dc, *rec, t, m_grayText);
        } else if (disabled) {
            DrawText(dc, *rec, t, m_menu);
        } else {
            DrawText(dc, *rec, t, selected ? m_highlightText : m_menuText);
        }
    }
    ::SetBkMode(dc, oldMode);
    return TRUE;
}

BOOL COwnerDrawMenu::FindMnemonic(UINT ch, UINT, HMENU menu, LRESULT& result) const {
    if (!menu)
        return FALSE;
    char typed = static_cast<char>(reinterpret_cast<UINT_PTR>(
        ::CharLowerA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(ch & 0xFF)))));
    for (int pos = ::GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_DATA;
        if (!::GetMenuItemInfo(menu, static_cast<UINT>(pos), TRUE, &mii) ||
            !(mii.fType & MFT_OWNERDRAW) || !mii.dwItemData)
            continue;
        auto* rec = reinterpret_cast<const COwnerDrawMenuItem*>(mii.dwItemData);
        auto own = std::find_if(m_records.begin(), m_records.end(),
                                [rec](const auto& r) { return r.get() == rec; });
        if (own == m_records.end())
            continue;
        const char* amp = std::strchr(rec->text, '&');
        if (!amp || !amp[1])
            continue;
        char letter = static_cast<char>(reinterpret_cast<UINT_PTR>(::CharLowerA(
            reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<unsigned char>(amp[1]))))));
        if (letter == typed) {
            result = MAKELRESULT(pos, MNC_EXECUTE);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL COwnerDrawMenu::IsOwnerDrawnItem(HMENU menu, UINT item, BOOL byPosition) const {
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!::GetMenuItemInfo(menu, item, byPosition, &mii) || !(mii.fType & MFT_OWNERDRAW))
        return FALSE;
    auto* rec = reinterpret_cast<const COwnerDrawMenuItem*>(mii.dwItemData);
    return rec && std::any_of(m_records.begin(), m_records.end(),
                              [rec](const auto& r) { return r.get() == rec; });
}
