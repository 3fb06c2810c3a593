// Reading dialog templates (DLGTEMPLATE and DLGTEMPLATEEX) and their DLGINIT
// data: the items whose class names an ActiveX control ("{CLSID}" or a
// ProgID with a dot) are taken out of the copy handed to the dialog manager,
// which could not make them, and made by the dialog at initialisation.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvui {

struct TemplateControl {
    int id = 0;
    std::wstring classText; // "{CLSID}" or ProgID
    std::wstring title;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT dialogUnits{}; // left, top, right, bottom in dialog units
};

struct DlgInitEntry {
    int id = 0;
    UINT msg = 0;
    std::vector<BYTE> data;
};

// DLGINIT messages of this framework for ActiveX controls: the data is what
// the control's IPersistStreamInit::Save wrote.
constexpr UINT kDlgInitLoadFromStream = 0x0376;

// Copies templ without its ActiveX items into out and lists those items.
// FALSE when the template cannot be read.
bool SplitTemplate(const void* templ, std::vector<BYTE>& out,
                   std::vector<TemplateControl>& activeX);

// Turns a copied template into a plain child's: WS_CHILD, no caption,
// popup, system menu or modal frame.
void MakeChildTemplate(std::vector<BYTE>& templ);

// The DLGINIT resource of the dialog resource name (type 240), if any.
std::vector<DlgInitEntry> LoadDlgInit(HINSTANCE module, LPCTSTR name);

// A dialog template resource of module, or NULL.
const void* LoadTemplateResource(HINSTANCE module, LPCTSTR name);

} // namespace kvui
