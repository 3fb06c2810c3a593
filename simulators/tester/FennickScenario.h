// The Fennick tester's datasets for the simulator, read from a scenario file:
// one record a line, texts in double quotes, "#" starts a comment.
//
//   generation 6
//   current <id> <type>
//   dataset <id> type <t> system <s> samples <n> trigger <i> interval <ms>
//           date <yyyy-mm-dd> <hh:mm:ss> ecu "<text>" mode "<text>" name "<text>"
//   vehicle <id> "<tester mode>" "<VIN>" "<model>" "<year>" "<odometer>"
//           "<engine>" "<transmission>" "<options>" "<make>"
//   dtc <id> "<code>" "<description>" failure <f> symptom "<text>" status <s> freeze <0|1>
//   unit <id> <unit id> "<text>"
//
// It answers 1009, 1024, 1014, 1008 and 1013 with the bytes of its records.
#pragma once

#include "TesterSim.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testersim {

struct FennickDtc {
    std::string code, description, symptom;
    int failure = 0, status = 0, freeze = 0;
};

struct FennickDataset {
    int id = 0, type = 0, system = 0;
    long samples = 0, trigger = 0, interval = 0;
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string ecu, mode, name;
    std::vector<std::string> vehicle; // the nine texts of 1008, in order
    std::vector<FennickDtc> dtcs;     // the first is always sent (empty when none)
    std::vector<std::pair<int, std::string>> units;
};

struct FennickScenario {
    int generation = 6;
    int currentId = 0, currentType = 0;
    std::vector<FennickDataset> datasets;

    // False with the line and what is wrong with it in error.
    bool load(const std::string& path, std::string& error);
    // The payload of the reply to a request, or nothing for a request the
    // scenario does not answer (an unknown dataset among them).
    std::optional<Bytes> payloadFor(const Bytes& request) const;
};

} // namespace testersim
