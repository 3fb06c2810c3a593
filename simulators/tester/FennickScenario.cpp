#include "FennickScenario.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace testersim {

namespace {

void put16(Bytes& b, long v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, long v) {
    put16(b, (v >> 16) & 0xFFFF);
    put16(b, v & 0xFFFF);
}
void putText(Bytes& b, const std::string& s) {
    b.push_back(0x05);
    put16(b, static_cast<long>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

FennickDataset* find(std::vector<FennickDataset>& sets, int id) {
    for (auto& d : sets)
        if (d.id == id)
            return &d;
    return nullptr;
}

// "key value" pairs after the record's leading fields.
bool readPairs(std::istringstream& in, FennickDataset& d) {
    std::string key;
    while (in >> key) {
        if (key == "type")
            in >> d.type;
        else if (key == "system")
            in >> d.system;
        else if (key == "samples")
            in >> d.samples;
        else if (key == "trigger")
            in >> d.trigger;
        else if (key == "interval")
            in >> d.interval;
        else if (key == "date") {
            char dash = 0, colon = 0;
            in >> d.year >> dash >> d.month >> dash >> d.day >> d.hour >> colon >> d.minute >>
                colon >> d.second;
        } else if (key == "ecu")
            in >> std::quoted(d.ecu);
        else if (key == "mode")
            in >> std::quoted(d.mode);
        else if (key == "name")
            in >> std::quoted(d.name);
        else
            return false;
        if (!in)
            return false;
    }
    return true;
}

} // namespace

bool FennickScenario::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos && line.find('"') > hash)
            line.erase(hash);
        std::istringstream in(line);
        std::string kind;
        if (!(in >> kind))
            continue;
        bool ok = true;
        int id = 0;
        if (kind == "generation") {
            ok = static_cast<bool>(in >> generation);
        } else if (kind == "current") {
            ok = static_cast<bool>(in >> currentId >> currentType);
        } else if (kind == "systemtype" || kind == "datasettype") {
            FennickType t;
            ok = static_cast<bool>(in >> t.id >> std::quoted(t.description));
            if (ok && kind == "systemtype")
                ok = static_cast<bool>(in >> std::quoted(t.abbreviation));
            if (ok)
                (kind == "systemtype" ? systemTypes : datasetTypes).push_back(t);
        } else if (kind == "dataset") {
            FennickDataset d;
            ok = (in >> d.id) && readPairs(in, d);
            if (ok)
                datasets.push_back(d);
        } else if (!(in >> id) || !find(datasets, id)) {
            ok = false;
        } else if (kind == "vehicle") {
            FennickDataset& d = *find(datasets, id);
            d.vehicle.assign(9, "");
            for (auto& text : d.vehicle)
                ok = ok && static_cast<bool>(in >> std::quoted(text));
        } else if (kind == "dtc") {
            FennickDtc t;
            std::string key;
            ok = static_cast<bool>(in >> std::quoted(t.code) >> std::quoted(t.description));
            while (ok && in >> key) {
                if (key == "failure")
                    in >> t.failure;
                else if (key == "symptom")
                    in >> std::quoted(t.symptom);
                else if (key == "status")
                    in >> std::setbase(0) >> t.status;
                else if (key == "freeze")
                    in >> t.freeze;
                else
                    ok = false;
                ok = ok && static_cast<bool>(in);
            }
            if (ok)
                find(datasets, id)->dtcs.push_back(t);
        } else if (kind == "param") {
            FennickParameter q;
            std::string key;
            ok = static_cast<bool>(in >> q.id);
            while (ok && in >> key) {
                if (key == "kind")
                    in >> q.kind;
                else if (key == "format")
                    in >> q.format;
                else if (key == "vformat")
                    in >> q.valueFormat;
                else if (key == "label")
                    in >> std::quoted(q.label);
                else if (key == "unit")
                    in >> std::quoted(q.unit);
                else if (key == "min")
                    in >> q.min;
                else if (key == "max")
                    in >> q.max;
                else if (key == "true")
                    in >> q.trueUnit;
                else if (key == "false")
                    in >> q.falseUnit;
                else if (key == "live")
                    in >> q.liveStart >> q.liveStep;
                else
                    ok = false;
                ok = ok && static_cast<bool>(in);
            }
            if (ok)
                find(datasets, id)->parameters.push_back(q);
        } else if (kind == "sample") {
            FennickSample m;
            ok = static_cast<bool>(in >> m.time);
            std::string v;
            while (ok && in >> std::quoted(v))
                m.values.push_back(v);
            if (ok)
                find(datasets, id)->samplesRecorded.push_back(m);
        } else if (kind == "unit") {
            std::pair<int, std::string> u;
            ok = static_cast<bool>(in >> u.first >> std::quoted(u.second));
            if (ok)
                find(datasets, id)->units.push_back(u);
        } else {
            ok = false;
        }
        if (!ok) {
            error = path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

namespace {

// One sample value of a parameter as the tester sends it.
void putValue(Bytes& b, const FennickParameter& q, const std::string& raw) {
    if (q.kind == 2) {
        putText(b, raw);
        return;
    }
    const long v = std::strtol(raw.c_str(), nullptr, 0);
    if (q.kind == 0) {
        b.push_back(v ? 1 : 0);
        return;
    }
    if (q.kind == 1)
        put16(b, v & 0xFFFF);
    else
        put32(b, v);
    putText(b, q.unit);
    b.push_back(static_cast<std::uint8_t>(q.valueFormat >= 0 ? q.valueFormat : q.format));
}

} // namespace

std::optional<Bytes> FennickScenario::payloadFor(const Bytes& request, long poll) const {
    if (request.size() < 2)
        return std::nullopt;
    const int code = (request[0] << 8) | request[1];
    Bytes b;
    if (code == 1005 || code == 1006) {
        const auto& types = code == 1006 ? systemTypes : datasetTypes;
        put16(b, static_cast<long>(types.size()));
        for (const auto& t : types) {
            put16(b, t.id);
            putText(b, t.description);
            if (code == 1006)
                putText(b, t.abbreviation);
        }
        return b;
    }
    if (code == 1009) {
        put16(b, static_cast<long>(datasets.size()));
        for (const auto& d : datasets)
            put16(b, d.id);
        return b;
    }
    if (code == 1024) {
        put16(b, currentId);
        put16(b, currentType);
        return b;
    }
    if (request.size() < 4)
        return std::nullopt;
    const int id = (request[2] << 8) | request[3];
    const FennickDataset* d = nullptr;
    for (const auto& s : datasets)
        if (s.id == id)
            d = &s;
    if (!d)
        return std::nullopt;
    const bool wide = generation >= 6;
    auto putDtc = [&](const FennickDtc& t) {
        putText(b, t.code);
        putText(b, t.description);
        if (wide) {
            b.push_back(static_cast<std::uint8_t>(t.failure));
            putText(b, t.symptom);
            b.push_back(static_cast<std::uint8_t>(t.status));
        }
        b.push_back(static_cast<std::uint8_t>(t.freeze));
    };
    switch (code) {
    case 1014: {
        put16(b, d->id);
        put16(b, d->system);
        put16(b, d->type);
        put32(b, d->samples);
        put32(b, d->trigger);
        put32(b, d->interval);
        b.push_back(static_cast<std::uint8_t>(d->month));
        b.push_back(static_cast<std::uint8_t>(d->day));
        put16(b, d->year);
        b.push_back(static_cast<std::uint8_t>(d->hour));
        b.push_back(static_cast<std::uint8_t>(d->minute));
        b.push_back(static_cast<std::uint8_t>(d->second));
        putText(b, d->ecu);
        putDtc(d->dtcs.empty() ? FennickDtc{} : d->dtcs.front());
        const long more = d->dtcs.empty() ? 0 : static_cast<long>(d->dtcs.size()) - 1;
        put16(b, more);
        for (std::size_t i = 1; i < d->dtcs.size(); ++i)
            putDtc(d->dtcs[i]);
        putText(b, d->mode);
        putText(b, d->name);
        return b;
    }
    case 1008:
        put16(b, d->id);
        for (std::size_t i = 0; i < 9; ++i)
            putText(b, i < d->vehicle.size() ? d->vehicle[i] : std::string());
        return b;
    case 1010:
        put16(b, d->id);
        b.push_back(0);
        put16(b, static_cast<long>(d->parameters.size()));
        for (const auto& q : d->parameters)
            put16(b, q.id);
        return b;
    case 1011: {
        if (request.size() < 6)
            return std::nullopt;
        const int pid = (request[4] << 8) | request[5];
        for (const auto& q : d->parameters) {
            if (q.id != pid)
                continue;
            put16(b, d->id);
            put16(b, q.id);
            b.push_back(static_cast<std::uint8_t>(q.kind));
            b.push_back(static_cast<std::uint8_t>(q.format));
            put16(b, 0);
            putText(b, q.label);
            auto putWidth = [&](long v) { wide ? put32(b, v) : put16(b, v & 0xFFFF); };
            if (q.kind == 0) {
                putWidth(q.trueUnit);
                putWidth(q.falseUnit);
            } else if (q.kind == 1 || q.kind == 3) {
                putWidth(q.min);
                putWidth(q.max);
                b.push_back(static_cast<std::uint8_t>(q.format));
            }
            return b;
        }
        return std::nullopt;
    }
    case 1012: {
        if (request.size() < 10)
            return std::nullopt;
        const long index = (long(request[4]) << 24) | (long(request[5]) << 16) |
                           (long(request[6]) << 8) | long(request[7]);
        const int n = (request[8] << 8) | request[9];
        put16(b, d->id);
        put32(b, index);
        if (n == 0) {
            // A recorded sample: every parameter in list order.
            if (index < 0 || index >= static_cast<long>(d->samplesRecorded.size()))
                return std::nullopt;
            const FennickSample& m = d->samplesRecorded[static_cast<std::size_t>(index)];
            put32(b, m.time);
            for (std::size_t i = 0; i < d->parameters.size(); ++i)
                putValue(b, d->parameters[i], i < m.values.size() ? m.values[i] : "0");
            return b;
        }
        // A live poll: the asked parameters' values at this poll.
        put32(b, (poll + 1) * 100);
        for (int k = 0; k < n && 10 + 2 * k + 1 < static_cast<int>(request.size()); ++k) {
            const int pid = (request[10 + 2 * k] << 8) | request[11 + 2 * k];
            const FennickParameter* q = nullptr;
            for (const auto& p : d->parameters)
                if (p.id == pid)
                    q = &p;
            if (!q)
                return std::nullopt;
            const long v = q->liveStart + poll * q->liveStep;
            putValue(b, *q, q->kind == 2 ? "live " + std::to_string(v) : std::to_string(v));
        }
        return b;
    }
    case 1013:
        put16(b, d->id);
        b.push_back(0);
        put16(b, static_cast<long>(d->units.size()));
        for (const auto& u : d->units) {
            put16(b, u.first);
            putText(b, u.second);
        }
        return b;
    default:
        return std::nullopt;
    }
}

} // namespace testersim
