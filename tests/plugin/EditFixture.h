// A plug-in object as the edit commands meet it: its editor counts as built
// (headless), a scripted UI answers its menus and dialogs, and every answer
// queued must be used and every request answered by the end of the case.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "PluginFixture.h"
#include "engine/ArpEngine.h"
#include "engine/ParamIndex.h"
#include "platform/ScriptedUi.h"

namespace cindral::test {

inline PlugPtr MakePlugWithApi(PluginApi api) {
    return PlugPtr(Cindral::Create(IPlugBase::kChannelIO, std::string_view{}, api));
}

struct EditSession {
    explicit EditSession(PluginApi api = kApiVst3) : plug(MakePlugWithApi(api)) {
        ui.onUnanswered = [](const std::string& request) { ADD_FAILURE() << "unanswered request:\n" << request; };
        plug->BuildHeadlessEditor();
        plug->SetUiServices(&ui);
    }
    ~EditSession() {
        EXPECT_TRUE(ui.Clean()) << "an answer was left unused or a request unanswered";
        if (plug) plug->SetUiServices(nullptr);
    }
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    std::string Status() { return plug->GetStatusMessage().text; }
    int Remaining() { return plug->GetStatusMessage().remaining; }
    std::string LastRequest() const { return ui.Requests().empty() ? std::string() : ui.Requests().back(); }

    // Parameters of the current program, in stored or single-value form.
    int Stored(int index) {
        return WithEngine(*plug, [&](ArpEngine& e) { return e.GetParam(index, e.mProgram, false); });
    }
    int Value(int index) {
        return WithEngine(*plug, [&](ArpEngine& e) { return e.GetParam(index, e.mProgram, true); });
    }
    void SetStored(int index, int value) {
        WithEngine(*plug, [&](ArpEngine& e) { return e.SetParam(index, e.mProgram, value, false); });
    }
    void SetValue(int index, int value) {
        WithEngine(*plug, [&](ArpEngine& e) { return e.SetParam(index, e.mProgram, value, true); });
    }
    // A mode switch as the editor makes it (on a scratch copy).
    void SetMode(int mode) { plug->ChangeParam(kParamOperationMode, mode, false, kChangeFromEditor); }
    // Chain c (and variation v) playing at once.
    void PlayChain(int c, int v = kNone) {
        plug->ChangeParam(kParamCurrentChain, c, false, kChangeNow, true);
        if (v != kNone) plug->ChangeParam(kParamChainVariation, v, false, kChangeNow, true);
    }
    void SelectProgram(int p) {
        WithEngine(*plug, [&](ArpEngine& e) { e.SelectProgram(p, kEditRefresh); });
    }

    ScriptedUi ui;
    PlugPtr plug;
};

// The stored byte of the step cell of parameter `index` in the current
// program, and the byte written as it stands.
inline int CellByte(EditSession& s, int index) {
    return WithEngine(*s.plug, [&](ArpEngine& e) {
        return int{static_cast<uint8_t>(e.mSteps[e.mProgram].rows[StepRowOf(index)][StepOf(index)])};
    });
}

inline void SetCellByte(EditSession& s, int index, int byte) {
    WithEngine(*s.plug, [&](ArpEngine& e) {
        e.mSteps[e.mProgram].rows[StepRowOf(index)][StepOf(index)] = static_cast<int8_t>(byte);
        return 0;
    });
}

// The lines of a menu request at one level (1: the top level), without
// their indentation.
inline std::vector<std::string> MenuLines(const std::string& request, int level) {
    std::vector<std::string> out;
    std::istringstream in(request);
    std::string line;
    std::getline(in, line);  // "menu L,T,R,B"
    const size_t indent = static_cast<size_t>(2 * level);
    while (std::getline(in, line))
        if (line.size() > indent && line.compare(0, indent, std::string(indent, ' ')) == 0 && line[indent] != ' ')
            out.push_back(line.substr(indent));
    return out;
}

// Every checked line of a menu request at any level, without "[x] ".
inline std::vector<std::string> CheckedLines(const std::string& request) {
    std::vector<std::string> out;
    std::istringstream in(request);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("[x] ");
        if (at != std::string::npos && line.find_first_not_of(' ') == at) out.push_back(line.substr(at + 4));
    }
    return out;
}

// The anchor line of a menu request.
inline std::string MenuAnchor(const std::string& request) { return request.substr(0, request.find('\n')); }

}  // namespace cindral::test
