/*
 * Writes the shell's registry entries for the program's document templates. For each usable
 * template the type id is first checked for ownership, then its name, icon and commands are
 * written, and last its extension is pointed at the type. The two helpers read and write the
 * default value of a key, and both the ownership test and the extension test rest on what the
 * reading one finds.
 */
#include "ShellFileTypes.h"

#include "kvcom/UniqueHandle.h"

#include <set>
#include <string>

namespace {

// Fails for a missing key or value, for a type that is not a string and for text that does not fit
// the buffer; value is then left untouched. An expandable string is returned with its variables
// unexpanded.
bool ReadDefault(HKEY root, LPCSTR subKey, CString& value) {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExA(root, subKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    char buffer[1024] = {};
    // One byte is held back, so the zeroed buffer stays terminated even if the stored string has
    // no terminator.
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                           &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value = buffer;
    return true;
}

// Creates the missing keys along the path, so a nested command key needs no parent made
// beforehand. The extra byte in the length stores the terminator.
bool WriteDefault(LPCSTR subKey, const CString& value) {
    kvcom::unique_hkey key;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                          nullptr) != ERROR_SUCCESS)
        return false;
    return ::RegSetValueExA(key.get(), nullptr, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(value)),
                            static_cast<DWORD>(value.GetLength() + 1)) == ERROR_SUCCESS;
}

} // namespace

BOOL IsFileTypeOursOrFree(LPCSTR typeId, LPCSTR exePath) {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, typeId, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return TRUE;
    CString command;
    CString sub = CString(typeId) + "\\shell\\open\\command";
    if (!ReadDefault(HKEY_CLASSES_ROOT, sub, command))
        return FALSE; // someone else's type without an open command
    // The closing quote is part of the comparison, so the whole path has to match. For C:\K\k.exe
    // the first 12 characters of the command are compared, quotes included, and arguments after
    // them do not matter. Case is ignored, as in Windows paths.
    CString ours = CString("\"") + exePath + "\"";
    return command.Left(ours.GetLength()).CompareNoCase(ours) == 0;
}

void RegisterOwnShellFileTypes(const std::vector<CDocTemplate*>& templates, LPCSTR exePath) {
    std::set<std::string> typesDone, extensionsDone;
    int iconIndex = 0;
    for (CDocTemplate* tmpl : templates) {
        // Counted before any template is skipped, so the icon number follows the position in the
        // list: with an empty second entry, the third template still gets icon 2.
        ++iconIndex;
        CString typeId, typeName, ext;
        if (!tmpl || !tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId))
            continue;
        tmpl->GetDocString(typeName, CDocTemplate::regFileTypeName);
        tmpl->GetDocString(ext, CDocTemplate::filterExt);
        bool typeOurs = IsFileTypeOursOrFree(typeId, exePath) != FALSE;
        // Templates may share a type id; the first one supplies its name and icon.
        if (typeOurs && typesDone.insert(static_cast<LPCSTR>(typeId)).second) {
            CString value;
            WriteDefault(typeId, typeName);
            value.Format("%s,%d", exePath, iconIndex - 1);
            WriteDefault(typeId + "\\DefaultIcon", value);
            // Format turns the doubled percent sign into a single one, leaving "%1" for the shell
            // to replace with the file name.
            value.Format("\"%s\" \"%%1\"", exePath);
            WriteDefault(typeId + "\\shell\\open\\command", value);
            value.Format("\"%s\" /p \"%%1\"", exePath);
            WriteDefault(typeId + "\\shell\\print\\command", value);
            value.Format("\"%s\" /pt \"%%1\" \"%%2\" \"%%3\" \"%%4\"", exePath);
            WriteDefault(typeId + "\\shell\\printto\\command", value);
        }
        // The insertion comes last in the test, so a template whose type belongs to another
        // program does not use up the extension for a later one.
        if (!typeOurs || ext.IsEmpty() || ext[0] != '.' ||
            !extensionsDone.insert(static_cast<LPCSTR>(ext)).second)
            continue;
        // The extension is claimed when free or already one of our types;
        // the first template naming it wins.
        CString owner;
        if (!ReadDefault(HKEY_CLASSES_ROOT, ext, owner) || owner.IsEmpty())
            WriteDefault(ext, typeId);
    }
}
