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
//   systemtype <id> "<description>" "<abbreviation>"
//   datasettype <id> "<description>"
//   param <id> <parameter id> kind <0-3> format <f> label "<text>" [min <n> max <n>]
//         [true <unit id> false <unit id>] [unit "<text>"] [vformat <f>] [live <start> <step>]
//   sample <id> <time> <value> ...   (one value a parameter in list order: a raw
//                                     integer, or a quoted text for kind 2)
//
// It answers 1005, 1006, 1008, 1009, 1010, 1011, 1012, 1013, 1014 and 1024
// with the bytes of its records. Live values (dataset 0) move by their step
// with every poll.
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

struct FennickParameter {
    int id = 0, kind = 1, format = 0, valueFormat = -1; // valueFormat -1: as format
    std::string label, unit;
    long min = 0, max = 0, trueUnit = 0, falseUnit = 0;
    long liveStart = 0, liveStep = 0;
};

struct FennickSample {
    long time = 0;
    std::vector<std::string> values; // raw integers or texts, by parameter
};

struct FennickDataset {
    int id = 0, type = 0, system = 0;
    long samples = 0, trigger = 0, interval = 0;
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string ecu, mode, name;
    std::vector<std::string> vehicle; // the nine texts of 1008, in order
    std::vector<FennickDtc> dtcs;     // the first is always sent (empty when none)
    std::vector<std::pair<int, std::string>> units;
    std::vector<FennickParameter> parameters;
    std::vector<FennickSample> samplesRecorded;
};

struct FennickType {
    int id = 0;
    std::string description, abbreviation;
};

struct FennickScenario {
    int generation = 6;
    int currentId = 0, currentType = 0;
    std::vector<FennickDataset> datasets;
    std::vector<FennickType> systemTypes, datasetTypes;

    // False with the line and what is wrong with it in error.
    bool load(const std::string& path, std::string& error);
    // The payload of the reply to a request, or nothing for a request the
    // scenario does not answer (an unknown dataset among them).
    // `poll` counts the live requests so far (live values move with it).
    std::optional<Bytes> payloadFor(const Bytes& request, long poll = 0) const;
};

} // namespace testersim
