// The data and the behaviour of the LedgerPlus stand-in, read from a
// scenario file. The file is named by the value "Scenario" under
// HKCU\Software\KelvarinTest\LedgerPlus (the repo's demo scenario, built into
// the DLL, when none is named); each call the objects take is appended to the
// file the value "Log" names, one line per call: "<object> <slot> <arguments>",
// texts in double quotes (a line break in a text as \r and \n, a backslash
// as \\), arguments separated by commas.
//
// Scenario format (UTF-8 text, one item a line, '#' starts a comment line):
//   shop <Field> = <text>      Field: Number Name Street City State ZipCode
//                              Phone Fax License1 License2 Slogan Comment
//                              ManagerName ManagerTitle
//   technician <id> <kind> <first>|<last>
//   year <id> <name>
//   make <yearId> <id> <name>
//   model <yearId> <makeId> <id> <second number> <name>
//   body <yearId> <makeId> <modelId> <id> <name>
//   engine <yearId> <makeId> <modelId> <bodyId> <id> <name>
//   ro <handle> <RO number> <order type>
//     then, for that RO, "<key> = <value>" lines:
//     customer = name|last|first|street|city|state|zip|phone 1|phone 2|email
//     vehicle = year|make|model|engine|sub model|unit|license|VIN|body style|year make model
//     vehicleids = <catalog> <year> <make> <model> <generic model> <body style> <engine>
//     odometer = <in> <out>
//     texts = hat|reference number|writer
//     scheduled = YYYY-MM-DD HH:MM        promised = YYYY-MM-DD HH:MM
//     technicians = <id> <id> ...         (for the search by technician)
//     note = <text>                       (for the search by note)
//     currenthandle = <handle>            (what slot 34 answers once selected)
//     line = type|description|quantity|part number|code|sale price|other amount|
//            labor hours|inventory|core flag|technician ids (blank separated)|
//            symptom|note text|note id|print flag
//   history <RO handle or number> <record text, fields separated by ^>
//                              ("\n" in the text is a line break, "\\" a backslash)
//   fault <object> <slot> <call> <HRESULT>
//     object: ro, technicians, shop, catalog, detail; slot 0 is the creation;
//     call n is the n-th call of that slot since the scenario was loaded, 0
//     every call; HRESULT in hexadecimal (0x80041004) or S_FALSE.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kvledgerplus {

inline constexpr wchar_t kScenarioKey[] = L"Software\\KelvarinTest\\LedgerPlus";

enum class Object { RepairOrder, Technicians, Shop, Catalog, Detail };

struct Line {
    long type = 0;
    std::wstring description, partNumber, code, symptom, noteText;
    float quantity = 0, laborHours = 0, inventory = 0;
    int64_t salePrice = 0, otherAmount = 0; // currency units of 1/10000
    long coreFlag = 0, noteId = 0, printFlag = 0;
    long technicians[6] = {};
};

struct RepairOrder {
    long handle = 0, number = 0, orderType = 0;
    long currentHandle = -1; // -1: the RO's own handle
    std::wstring customer[10];
    std::wstring vehicle[10];
    long vehicleIds[7] = {};
    long odometerIn = 0, odometerOut = 0;
    std::wstring texts[3];
    DATE scheduled = 0, promised = 0;
    std::vector<long> technicians;
    std::wstring note;
    std::vector<Line> lines;
};

struct Technician {
    long id = 0, kind = 0;
    std::wstring first, last;
};

struct CatalogEntry {
    std::vector<long> parents; // the ids the list is asked by
    long id = 0, second = 0;
    std::wstring name;
};

struct Fault {
    Object object;
    int slot;
    int call;
    HRESULT hr;
};

struct Scenario {
    std::map<std::wstring, std::wstring> shop;
    std::vector<Technician> technicians;
    // years, makes, models, body styles, engines
    std::vector<CatalogEntry> catalog[5];
    std::vector<RepairOrder> ros;
    std::multimap<long, std::wstring> history;
    std::vector<Fault> faults;

    RepairOrder* FindByHandle(long handle);
    RepairOrder* FindByNumberOrHandle(long number);
};

// Parses a scenario; a line it does not understand is skipped.
Scenario ParseScenario(const std::string& utf8);
// Locale-free amount ("12.5", "-3.25") to currency units.
int64_t ParseAmount(const std::wstring& text);

// The scenario the objects answer from, shared by every object of the
// process and reloaded when the named file changes (checked at every
// creation and every call).
class Ledger {
public:
    static Ledger& Instance();

    // Loads the named scenario again when it changed; call at each creation.
    void Refresh();
    std::recursive_mutex& Lock() { return m_lock; }
    Scenario& Data() { return m_data; }

    // Counts the call, logs it and answers the injected result, if any.
    std::optional<HRESULT> Call(Object object, int slot, const std::wstring& arguments);
    void Log(Object object, int slot, const std::wstring& arguments);

private:
    std::recursive_mutex m_lock;
    Scenario m_data;
    std::wstring m_path;
    FILETIME m_written{};
    bool m_loaded = false;
    std::map<std::pair<int, int>, int> m_calls;
};

// Argument text for the log.
std::wstring Quote(const wchar_t* text);
std::wstring Number(long value);

} // namespace kvledgerplus
