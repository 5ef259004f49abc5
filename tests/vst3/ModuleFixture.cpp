/*
 * Loads the built VST 3 bundle once for the whole test program, through a gtest global environment
 * that points XDG_CONFIG_HOME at a temporary folder before loading and unloads the module before
 * removing that folder. Tests reach the loaded module through TheModule and make their own
 * instances from it with MakeInstance. AddNotes queues note input, and Play runs one block and
 * then clears the input lists. The block's output can then be read as MIDI bytes (from Play) or as
 * the last value of each output parameter change (from OutputChanges).
 */
#include "ModuleFixture.h"

#include <cstdlib>
#include <sstream>

#include "TestFolders.h"
#include "engine/ParamIndex.h"

#ifndef CINDRAL_VST3_BUNDLE
#error "the build names the module's bundle (CINDRAL_VST3_BUNDLE)"
#endif

namespace cindral::test {

namespace {

class ModuleEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        mConfig = std::make_unique<TempFolder>();
        // Set before Load so the module sees the temporary folder from its first read; the final 1
        // overwrites any value inherited from the environment.
        setenv("XDG_CONFIG_HOME", mConfig->Path().c_str(), 1);
        std::string error;
        ASSERT_TRUE(TheModule().Load(CINDRAL_VST3_BUNDLE, &error)) << error;
    }
    void TearDown() override {
        TheModule().Unload();
        mConfig.reset();
    }

private:
    std::unique_ptr<TempFolder> mConfig;
};

// Registering during static initialisation makes gtest run SetUp before the first test; gtest owns
// the environment from here on.
[[maybe_unused]] ::testing::Environment* const kModule = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

}  // namespace

host::Vst3Module& TheModule() {
    // A function-local static exists whenever it is first asked for, so the environment's SetUp
    // can use it regardless of the order in which files are initialised.
    static host::Vst3Module module;
    return module;
}

std::unique_ptr<host::Vst3Instance> MakeInstance(double rate, int block) {
    auto p = std::make_unique<host::Vst3Instance>();
    std::string error;
    // Setup is tried only after Create succeeds; either failure marks the test failed and returns
    // null, which callers must check.
    if (!p->Create(TheModule(), &error) || !p->Setup(rate, block, &error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return p;
}

void AddNotes(host::Vst3Instance& p, const std::vector<IMidiMsg>& notes) {
    for (const IMidiMsg& m : notes) {
        vst3::Event e;
        if (host::NoteToInputEvent(m, &e)) p.inEvents.addEvent(&e);
    }
}

std::vector<IMidiMsg> Play(host::Vst3Instance& p, int frames) {
    EXPECT_EQ(p.Process(frames), vst3::kResultOk);
    // Only the input lists are cleared; the output lists stay for OutputChanges to read after this
    // call.
    p.inEvents.Clear();
    p.inChanges.Clear();
    std::vector<IMidiMsg> out;
    for (int i = 0; i < p.outEvents.getEventCount(); ++i) {
        IMidiMsg m;
        if (host::OutputEventToMidi(p.outEvents[i], &m)) out.push_back(m);
    }
    return out;
}

std::vector<Change> OutputChanges(host::Vst3Instance& p) {
    std::vector<Change> out;
    for (int i = 0; i < p.outChanges.getParameterCount(); ++i) {
        vst3::ParamValue v = 0;
        // A queue with no last value adds no entry.
        if (p.outChanges.Queue(i).LastValue(&v)) out.push_back({p.outChanges.Queue(i).getParameterId(), v});
    }
    return out;
}

vst3::tresult SetPlain(host::Vst3Instance& p, int index, double plain) {
    return p.SetPlain(static_cast<vst3::ParamID>(index), plain);
}

std::string Describe(const std::vector<IMidiMsg>& msgs) {
    std::ostringstream out;
    for (const IMidiMsg& m : msgs)
        out << "[" << m.offset << ": " << int(m.status) << " " << int(m.data1) << " " << int(m.data2) << "] ";
    return out.str();
}

void UseThruProgram(host::Vst3Instance& p) {
    // Normalised as program / 128, so program 2 is sent as 0.015625.
    p.controller->setParamNormalized(kParamCtrlProgramChange, kThruProgram / 128.0);
    Play(p);
}

}  // namespace cindral::test
