// Plug-in objects on the recording binding, a process call as a binding
// makes it, and the bank records of an engine for byte-wise comparison.
#pragma once

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "RecordingBinding.h"
#include "WithEngine.h"
#include "engine/ArpEngine.h"
#include "engine/ParamIndex.h"
#include "plugin/Cindral.h"
#include "plugin/ProcessCall.h"

namespace cindral::test {

using PlugPtr = std::unique_ptr<Cindral>;

inline PlugPtr MakePlug(std::string_view hostName = {}) {
    return PlugPtr(Cindral::Create(IPlugBase::kChannelIO, hostName));
}

// Everything a bank chunk carries.
struct BankRecords {
    BankParams_t bank;
    Chain_t chains[kNumChains];
    ProgramParams_t programs[kNumPrograms];
    StepBlock_t steps[kNumPrograms];
    ProgramName_t names[kNumPrograms];

    static BankRecords Of(const ArpEngine& e) {
        BankRecords r;
        r.bank = e.mBank;
        std::memcpy(r.chains, e.mChains, sizeof r.chains);
        std::memcpy(r.programs, e.mPrograms, sizeof r.programs);
        std::memcpy(r.steps, e.mSteps, sizeof r.steps);
        std::memcpy(r.names, e.mNames, sizeof r.names);
        return r;
    }
    bool operator==(const BankRecords& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

inline BankRecords RecordsOf(Cindral& plug) {
    Cindral::CommitScope lock(plug);
    return BankRecords::Of(plug.CurrentEngine());
}

// One process call as the bindings make it (RunProcessCall): the incoming
// messages, the block into two output buffers, the block's reports; the
// echo guards count down, a reported program arms its guard.
struct Block {
    int frames = 256;
    std::vector<IMidiMsg> midi;
};

inline std::vector<ParamReport> PlayBlock(Cindral& plug, const Block& block, bool* programReported = nullptr) {
    std::vector<float> left(static_cast<size_t>(block.frames)), right(static_cast<size_t>(block.frames));
    float* outs[2] = {left.data(), right.data()};
    std::vector<ParamReport> reports(kNumHostParams);
    const ProcessCallReports r = RunProcessCall(
        plug, block.frames, reports.data(), static_cast<int>(reports.size()), kParamCurrentProgram,
        [&] {
            for (const IMidiMsg& m : block.midi) plug.ProcessMidiMsg(m);
        },
        [&] { plug.ProcessFloatBlock(nullptr, outs, block.frames); }, [](const ProcessCallReports&) {});
    if (programReported != nullptr) *programReported = r.program;
    reports.resize(static_cast<size_t>(r.count));
    return reports;
}

inline IMidiMsg Msg(int status, int d1, int d2, int offset = 0) {
    IMidiMsg m;
    m.offset = offset;
    m.status = static_cast<uint8_t>(status);
    m.data1 = static_cast<uint8_t>(d1);
    m.data2 = static_cast<uint8_t>(d2);
    return m;
}

inline bool SameMsg(const IMidiMsg& a, const IMidiMsg& b) {
    return a.offset == b.offset && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2;
}

}  // namespace cindral::test
