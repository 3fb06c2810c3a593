#include "WlanProfile.h"

#include "TraceLine.h"

#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <cstdio>

namespace adhoc {

namespace {
constexpr size_t kMaxSerialChars = 99;

struct Line {
    int indent;
    const char* text;  // a tag, or the element name when value is set
    const char* value; // literal value, or nullptr
    int field;         // 0 none, 1 serial, 2 hex SSID
};

// The published WLAN profile schema, version 1.
constexpr char kNamespace[] = "http://www.microsoft.com/networking/WLAN/profile/v1";
} // namespace

std::wstring ToHexSsid(const std::wstring& serial) {
    std::wstring hex;
    for (wchar_t c : serial.substr(0, kMaxSerialChars)) {
        wchar_t digits[8];
        std::swprintf(digits, 8, L"%02X", static_cast<unsigned>(c));
        hex += digits;
    }
    return hex;
}

std::string XmlEscape(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        switch (c) {
        case L'&':
            out += "&amp;";
            break;
        case L'<':
            out += "&lt;";
            break;
        case L'>':
            out += "&gt;";
            break;
        case L'"':
            out += "&quot;";
            break;
        case L'\'':
            out += "&apos;";
            break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                char ref[16];
                std::snprintf(ref, sizeof ref, "&#%u;", static_cast<unsigned>(c));
                out += ref;
            }
        }
    }
    return out;
}

std::string ProfileXml(const std::wstring& serial) {
    const std::string name = XmlEscape(serial);
    const std::string hex = XmlEscape(ToHexSsid(serial));
    const Line lines[] = {
        {0, "<?xml version=\"1.0\"?>", nullptr, 0},
        {0, nullptr, nullptr, -1}, // WLANProfile with its namespace
        {1, "name", nullptr, 1},
        {1, "<SSIDConfig>", nullptr, 0},
        {2, "<SSID>", nullptr, 0},
        {3, "hex", nullptr, 2},
        {3, "name", nullptr, 1},
        {2, "</SSID>", nullptr, 0},
        {2, "nonBroadcast", "false", 0},
        {1, "</SSIDConfig>", nullptr, 0},
        {1, "connectionType", "IBSS", 0},
        {1, "connectionMode", "manual", 0},
        {1, "<MSM>", nullptr, 0},
        {2, "<security>", nullptr, 0},
        {3, "<authEncryption>", nullptr, 0},
        {4, "authentication", "open", 0},
        {4, "encryption", "none", 0},
        {4, "useOneX", "false", 0},
        {3, "</authEncryption>", nullptr, 0},
        {2, "</security>", nullptr, 0},
        {1, "</MSM>", nullptr, 0},
        {0, "</WLANProfile>", nullptr, 0},
    };
    std::string xml;
    for (const Line& l : lines) {
        xml.append(static_cast<size_t>(l.indent), ' ');
        if (l.field == -1) {
            xml += "<WLANProfile xmlns=\"";
            xml += kNamespace;
            xml += "\">";
        } else if (l.value || l.field > 0) {
            const std::string value = l.value ? l.value : (l.field == 1 ? name : hex);
            xml += std::string("<") + l.text + ">" + value + "</" + l.text + ">";
        } else {
            xml += l.text;
        }
        xml += "\r\n";
    }
    return xml;
}

bool WriteProfileFile(const std::wstring& path, const std::wstring& serial) {
    kvcom::unique_handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        TraceLine(kTraceError, L"CFVCIAdHocSetupDlg::GenerateXmlFile() - unable to open file.");
        return false;
    }
    const std::string xml = ProfileXml(serial);
    DWORD written = 0;
    return ::WriteFile(file.get(), xml.data(), static_cast<DWORD>(xml.size()), &written, nullptr) &&
           written == xml.size();
}

} // namespace adhoc
