#include "LedgerScenario.h"

#include "kvcom/Module.h"
#include "kvcom/UniqueHandle.h"

#include <oleauto.h>

#include <cwchar>
#include <sstream>

namespace kvledgerplus {

namespace {

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::wstring Trim(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return {};
    const size_t last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, at == std::wstring::npos ? at : at - start)));
        if (at == std::wstring::npos)
            return parts;
        start = at + 1;
    }
}

std::vector<long> Numbers(const std::wstring& text) {
    std::vector<long> numbers;
    std::wistringstream in(text);
    long value = 0;
    while (in >> value)
        numbers.push_back(value);
    return numbers;
}

// Takes count numbers off the front of text; the rest is the name.
bool TakeNumbers(const std::wstring& text, size_t count, std::vector<long>& numbers,
                 std::wstring& rest) {
    std::wistringstream in(text);
    numbers.assign(count, 0);
    for (long& n : numbers)
        if (!(in >> n))
            return false;
    std::getline(in, rest);
    rest = Trim(rest);
    return true;
}

// "\n" in a history record stands for a line break ("\\" for a backslash), so
// one scenario line can carry a multi-line text.
std::wstring Unescape(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\\' && i + 1 < text.size() &&
            (text[i + 1] == L'n' || text[i + 1] == L'\\')) {
            out += text[++i] == L'n' ? std::wstring(L"\r\n") : std::wstring(L"\\");
            continue;
        }
        out += text[i];
    }
    return out;
}

DATE ParseDate(const std::wstring& text) {
    SYSTEMTIME time{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (swscanf(text.c_str(), L"%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) < 3)
        return 0;
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    DATE date = 0;
    return ::SystemTimeToVariantTime(&time, &date) ? date : 0;
}

void Fill(std::wstring* fields, size_t count, const std::wstring& value) {
    const std::vector<std::wstring> parts = Split(value, L'|');
    for (size_t i = 0; i < count && i < parts.size(); ++i)
        fields[i] = parts[i];
}

Line ParseLine(const std::wstring& value) {
    std::vector<std::wstring> f = Split(value, L'|');
    f.resize(15);
    Line line;
    line.type = wcstol(f[0].c_str(), nullptr, 10);
    line.description = f[1];
    line.quantity = static_cast<float>(wcstod(f[2].c_str(), nullptr));
    line.partNumber = f[3];
    line.code = f[4];
    line.salePrice = ParseAmount(f[5]);
    line.otherAmount = ParseAmount(f[6]);
    line.laborHours = static_cast<float>(wcstod(f[7].c_str(), nullptr));
    line.inventory = static_cast<float>(wcstod(f[8].c_str(), nullptr));
    line.coreFlag = wcstol(f[9].c_str(), nullptr, 10);
    const std::vector<long> techs = Numbers(f[10]);
    for (size_t i = 0; i < techs.size() && i < 6; ++i)
        line.technicians[i] = techs[i];
    line.symptom = f[11];
    line.noteText = f[12];
    line.noteId = wcstol(f[13].c_str(), nullptr, 10);
    line.printFlag = wcstol(f[14].c_str(), nullptr, 10);
    return line;
}

void ParseROKey(RepairOrder& ro, const std::wstring& key, const std::wstring& value) {
    if (key == L"customer") {
        Fill(ro.customer, 10, value);
    } else if (key == L"vehicle") {
        Fill(ro.vehicle, 10, value);
    } else if (key == L"vehicleids") {
        const std::vector<long> ids = Numbers(value);
        for (size_t i = 0; i < ids.size() && i < 7; ++i)
            ro.vehicleIds[i] = ids[i];
    } else if (key == L"odometer") {
        const std::vector<long> n = Numbers(value);
        ro.odometerIn = n.size() > 0 ? n[0] : 0;
        ro.odometerOut = n.size() > 1 ? n[1] : 0;
    } else if (key == L"texts") {
        Fill(ro.texts, 3, value);
    } else if (key == L"scheduled") {
        ro.scheduled = ParseDate(value);
    } else if (key == L"promised") {
        ro.promised = ParseDate(value);
    } else if (key == L"technicians") {
        ro.technicians = Numbers(value);
    } else if (key == L"note") {
        ro.note = value;
    } else if (key == L"currenthandle") {
        ro.currentHandle = wcstol(value.c_str(), nullptr, 10);
    } else if (key == L"line") {
        ro.lines.push_back(ParseLine(value));
    }
}

std::optional<Object> ObjectNamed(const std::wstring& name) {
    if (name == L"ro")
        return Object::RepairOrder;
    if (name == L"technicians")
        return Object::Technicians;
    if (name == L"shop")
        return Object::Shop;
    if (name == L"catalog")
        return Object::Catalog;
    if (name == L"detail")
        return Object::Detail;
    return std::nullopt;
}

const wchar_t* ObjectName(Object object) {
    switch (object) {
    case Object::RepairOrder:
        return L"ro";
    case Object::Technicians:
        return L"technicians";
    case Object::Shop:
        return L"shop";
    case Object::Catalog:
        return L"catalog";
    case Object::Detail:
        return L"detail";
    }
    return L"?";
}

std::wstring ReadValue(const wchar_t* name) {
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kScenarioKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return {};
    wchar_t text[MAX_PATH] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t), type = 0;
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return text;
}

std::string ReadFileBytes(const std::wstring& path, FILETIME* written) {
    const kvcom::unique_handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    ::GetFileTime(file.get(), nullptr, nullptr, written);
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

std::string DemoScenario() {
    const HMODULE module = kvcom::Module::instance();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(10) /*RCDATA*/);
    if (!found)
        return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    return data ? std::string(data, ::SizeofResource(module, found)) : std::string();
}

} // namespace

int64_t ParseAmount(const std::wstring& text) {
    const wchar_t* p = text.c_str();
    while (*p == L' ')
        ++p;
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+')
        ++p;
    int64_t units = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        units = units * 10 + (*p - L'0');
    units *= 10000;
    if (*p == L'.') {
        ++p;
        int64_t scale = 1000;
        for (; *p >= L'0' && *p <= L'9' && scale > 0; ++p, scale /= 10)
            units += (*p - L'0') * scale;
    }
    return negative ? -units : units;
}

RepairOrder* Scenario::FindByHandle(long handle) {
    for (RepairOrder& ro : ros)
        if (ro.handle == handle)
            return &ro;
    return nullptr;
}

RepairOrder* Scenario::FindByNumberOrHandle(long number) {
    for (RepairOrder& ro : ros)
        if (ro.number == number)
            return &ro;
    return FindByHandle(number);
}

Scenario ParseScenario(const std::string& utf8) {
    Scenario scenario;
    std::wistringstream in(Widen(utf8));
    std::wstring raw;
    RepairOrder* ro = nullptr;
    while (std::getline(in, raw)) {
        const std::wstring line = Trim(raw);
        if (line.empty() || line[0] == L'#')
            continue;
        const size_t space = line.find_first_of(L" \t=");
        const std::wstring word = line.substr(0, space);
        std::wstring rest = space == std::wstring::npos ? L"" : Trim(line.substr(space));
        if (!rest.empty() && rest[0] == L'=') {
            if (ro)
                ParseROKey(*ro, word, Trim(rest.substr(1)));
            continue;
        }
        std::vector<long> n;
        std::wstring name;
        if (word == L"shop") {
            const size_t eq = rest.find(L'=');
            if (eq != std::wstring::npos)
                scenario.shop[Trim(rest.substr(0, eq))] = Trim(rest.substr(eq + 1));
        } else if (word == L"technician" && TakeNumbers(rest, 2, n, name)) {
            std::vector<std::wstring> names = Split(name, L'|');
            names.resize(2);
            scenario.technicians.push_back({n[0], n[1], names[0], names[1]});
        } else if (word == L"ro" && TakeNumbers(rest, 3, n, name)) {
            scenario.ros.emplace_back();
            ro = &scenario.ros.back();
            ro->handle = n[0];
            ro->number = n[1];
            ro->orderType = n[2];
        } else if (word == L"history" && TakeNumbers(rest, 1, n, name)) {
            scenario.history.emplace(n[0], Unescape(name));
        } else if (word == L"fault") {
            std::wistringstream f(rest);
            std::wstring object, result;
            int slot = 0, call = 0;
            if (f >> object >> slot >> call >> result && ObjectNamed(object)) {
                const HRESULT hr = result == L"S_FALSE"
                                       ? S_FALSE
                                       : static_cast<HRESULT>(wcstoul(result.c_str(), nullptr, 16));
                scenario.faults.push_back({*ObjectNamed(object), slot, call, hr});
            }
        } else {
            // The catalogue: parents, the id, the second number (models), the name.
            static const struct {
                const wchar_t* word;
                size_t parents;
                bool second;
            } lists[] = {{L"year", 0, false},
                         {L"make", 1, false},
                         {L"model", 2, true},
                         {L"body", 3, false},
                         {L"engine", 4, false}};
            for (size_t i = 0; i < 5; ++i) {
                const size_t count = lists[i].parents + 1 + (lists[i].second ? 1 : 0);
                if (word == lists[i].word && TakeNumbers(rest, count, n, name)) {
                    CatalogEntry entry;
                    entry.parents.assign(n.begin(), n.begin() + lists[i].parents);
                    entry.id = n[lists[i].parents];
                    entry.second = lists[i].second ? n[lists[i].parents + 1] : 0;
                    entry.name = name;
                    scenario.catalog[i].push_back(entry);
                }
            }
        }
    }
    // Ids stay stable: the RO pointer above points into the vector, which
    // grows only by the "ro" lines that also move the pointer.
    return scenario;
}

Ledger& Ledger::Instance() {
    static Ledger ledger;
    return ledger;
}

void Ledger::Refresh() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const std::wstring path = ReadValue(L"Scenario");
    FILETIME written{};
    std::string bytes;
    if (path.empty()) {
        if (m_loaded && m_path.empty())
            return;
        bytes = DemoScenario();
    } else {
        bytes = ReadFileBytes(path, &written);
        if (m_loaded && path == m_path && ::CompareFileTime(&written, &m_written) == 0)
            return;
    }
    m_data = ParseScenario(bytes);
    m_path = path;
    m_written = written;
    m_loaded = true;
    m_calls.clear();
}

std::optional<HRESULT> Ledger::Call(Object object, int slot, const std::wstring& arguments) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A scenario rewritten while objects live (the partner's data changed
    // between two reads) answers from the next call on.
    Refresh();
    Log(object, slot, arguments);
    const int call = ++m_calls[{static_cast<int>(object), slot}];
    for (const Fault& fault : m_data.faults)
        if (fault.object == object && fault.slot == slot && (fault.call == 0 || fault.call == call))
            return fault.hr;
    return std::nullopt;
}

void Ledger::Log(Object object, int slot, const std::wstring& arguments) {
    const std::wstring path = ReadValue(L"Log");
    if (path.empty())
        return;
    const kvcom::unique_handle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    std::wstring text = ObjectName(object);
    text += L" " + std::to_wstring(slot);
    if (!arguments.empty())
        text += L" " + arguments;
    text += L"\r\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                            nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(),
                          bytes, nullptr, nullptr);
    DWORD done = 0;
    ::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
}

std::wstring Quote(const wchar_t* text) {
    // One call a line: line breaks inside a text (a technician note's
    // header) are written as \r and \n, a backslash as \\.
    std::wstring quoted = L"\"";
    for (const wchar_t* c = text ? text : L""; *c; ++c) {
        if (*c == L'\r')
            quoted += L"\\r";
        else if (*c == L'\n')
            quoted += L"\\n";
        else if (*c == L'\\')
            quoted += L"\\\\";
        else
            quoted += *c;
    }
    return quoted + L"\"";
}

std::wstring Number(long value) {
    return std::to_wstring(value);
}

} // namespace kvledgerplus
