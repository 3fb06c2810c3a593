// Device ports, the engine analyzer address, the VCI keypad and sub-application
// file, and the start pages.
#include "KelvarinSettings.h"

#include "SettingsNames.h"
#include "SettingsServices.h"

namespace {

// Highest COM port number Windows hands out; USB serial adapters are often
// given numbers well above the four built-in ports.
constexpr int kMaxComPort = 256;

// Built-in addresses of start pages 1 to 3; the machine value
// "Splash Page Default<n>" of the product's "Settings" replaces them.
const char* const kDefaultSplashPages[] = {
    "http://www.darnovel.com/",
    "http://www.darnovel.com/support/",
    "http://www.darnovel.com/training/",
};

CString SplashValueName(LPCSTR format, int page) {
    CString name;
    name.Format(format, page);
    return name;
}

} // namespace

int CKelvarinSettings::GetComPort(LPCSTR name) const {
    int port = ReadInt(kvreg::kSettings, name, -1);
    return (port >= 1 && port <= kMaxComPort) ? port : 0;
}

int CKelvarinSettings::GetGasAnalyzerPort() const {
    return GetComPort(kvreg::kGasAnalyzerPort);
}

BOOL CKelvarinSettings::SetGasAnalyzerPort(int port) const {
    return WriteInt(kvreg::kSettings, kvreg::kGasAnalyzerPort, port);
}

int CKelvarinSettings::GetScanToolPort() const {
    return GetComPort(kvreg::kScanToolPort);
}

BOOL CKelvarinSettings::SetScanToolPort(int port) const {
    return WriteInt(kvreg::kSettings, kvreg::kScanToolPort, port);
}

int CKelvarinSettings::GetN6Port() const {
    return GetComPort(kvreg::kN6Port);
}

BOOL CKelvarinSettings::SetN6Port(int port) const {
    return WriteInt(kvreg::kSettings, kvreg::kN6Port, port);
}

BOOL CKelvarinSettings::GetEngineAnalyzerPort(DWORD& address) const {
    address = static_cast<DWORD>(ReadInt(kvreg::kSettings, kvreg::kEngineAnalyzerPort, 0));
    return address != 0;
}

BOOL CKelvarinSettings::SetEngineAnalyzerPort(DWORD address) const {
    return WriteInt(kvreg::kSettings, kvreg::kEngineAnalyzerPort, static_cast<int>(address));
}

void CKelvarinSettings::GetVCIKeypad(int& keypad) const {
    keypad = ReadInt(kvreg::kSettings, kvreg::kVCIKeypad, 0);
}

BOOL CKelvarinSettings::SetVCIKeypad(int keypad) const {
    return WriteInt(kvreg::kSettings, kvreg::kVCIKeypad, keypad);
}

void CKelvarinSettings::GetVCISubAppPath(CString& path) const {
    ReadMachineString(kvreg::kSettings, kvreg::kVCISubAppPath, path);
}

void CKelvarinSettings::GetSplashPage(CString& address, int page) const {
    ReadString(kvreg::kSettings, SplashValueName(kvreg::kSplashPageFormat, page), "", address);
    BOOL blank = address.CompareNoCase(kvreg::kSplashBlank) == 0;
    if (page >= 1 && page <= 3) {
        if (address.IsEmpty() || blank) {
            ReadMachineString(kvreg::kSettings,
                              SplashValueName(kvreg::kSplashPageDefaultFormat, page), address);
            if (address.IsEmpty())
                address = kDefaultSplashPages[page - 1];
        }
    } else if (blank) {
        address.Empty();
    }
}

BOOL CKelvarinSettings::SetSplashPage(LPCSTR address, int page) const {
    LPCSTR text = (address && *address) ? address : kvreg::kSplashBlank;
    return WriteString(kvreg::kSettings, SplashValueName(kvreg::kSplashPageFormat, page), text);
}

int CKelvarinSettings::CountSplashPages() const {
    if (!m_bSplashPageEnabled)
        return 0;
    int count = 0;
    for (int page = 1; page <= GetMaxSplashPages(); ++page) {
        CString address;
        GetSplashPage(address, page);
        if (!address.IsEmpty())
            ++count;
    }
    return count;
}
