// The module as a host meets it first: its exports, entry and exit, the
// factory, its information and the class information.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "ModuleFixture.h"
#include "platform/SharedLibrary.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Strings.h"

namespace cindral::test {
namespace {

using namespace vst3;

// The class ID the factory must report and accept; the createInstance cases flip one bit of it to
// make an unknown class.
const std::array<unsigned char, 16> kCid = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                            0x56, 0x6E, 0x74, 0x72, 0x43, 0x6E, 0x64, 0x6C};

// Returns everything the shell command printed, or an empty string if no pipe could be opened;
// reading in 512-byte pieces still joins long lines whole.
std::string Lines(const std::string& command) {
    std::string out;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

// The library of the bundle, by the host's rule.
std::string Library() { return host::Vst3Module::LibraryOf(CINDRAL_VST3_BUNDLE); }

TEST(Vst3Module, ExportsExactlyTheThreeEntryPointsAndFindsEveryLibrary) {
    std::set<std::string> names;
    // nm lists only the dynamic symbols the library defines, and the name is the last
    // space-separated field of each line.
    std::string listing = Lines("nm -D --defined-only '" + Library() + "'");
    size_t start = 0;
    while (start < listing.size()) {
        const size_t end = listing.find('\n', start);
        const std::string line = listing.substr(start, end - start);
        if (const size_t space = line.find_last_of(' '); space != std::string::npos)
            names.insert(line.substr(space + 1));
        // With no newline left, start jumps to the end, so a last line without a newline is
        // handled once and the loop stops.
        start = end == std::string::npos ? listing.size() : end + 1;
    }
    EXPECT_EQ(names, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"})) << listing;

    // Standard error is folded in so loader complaints reach the checks; "not found" marks a
    // dependency that could not be resolved.
    const std::string libraries = Lines("ldd '" + Library() + "' 2>&1");
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("not found"), std::string::npos) << libraries;
}

TEST(Vst3Module, EntryAndExitNestAndAnExitWithoutEntryFails) {
    // The library is loaded once more by path: the loader hands out the same
    // module, with the entry the shared fixture made.
    SharedLibrary again;
    std::string error;
    ASSERT_TRUE(again.Open(Library(), &error)) << error;
    const auto entry = reinterpret_cast<ModuleEntryFunc>(again.Symbol(kModuleEntryName));
    const auto exit = reinterpret_cast<ModuleExitFunc>(again.Symbol(kModuleExitName));
    ASSERT_TRUE(entry && exit);
    // The fixture's load made the first entry, so this one raises the count to 2; the two exits
    // bring it back to 0, and a third exit has nothing left to undo.
    EXPECT_TRUE(entry(again.Handle()));  // 2
    EXPECT_TRUE(exit());                 // 1
    EXPECT_TRUE(exit());                 // 0
    EXPECT_FALSE(exit()) << "below the entries";
    // This restores the single entry the fixture's Unload later ends.
    EXPECT_TRUE(entry(again.Handle())) << "the fixture's entry again";
}

TEST(Vst3Module, GetPluginFactoryHandsOutOneFactoryWithAReferenceEachTime) {
    SharedLibrary again;
    std::string error;
    ASSERT_TRUE(again.Open(Library(), &error)) << error;
    const auto get = reinterpret_cast<GetFactoryProc>(again.Symbol(kGetFactoryName));
    ASSERT_NE(get, nullptr);
    // Each call returns the same factory and adds one reference to it.
    IPluginFactory* a = get();
    IPluginFactory* b = get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, TheModule().Factory());
    // The fixture holds one reference: two more, then each release gives one back.
    EXPECT_EQ(b->release(), 2u);
    // After both releases only the fixture's reference remains.
    EXPECT_EQ(a->release(), 1u);
    // Released to its last reference and asked again: the same, living factory.
    IPluginFactory* c = get();
    EXPECT_EQ(c, a);
    // Answering a call shows the factory is still alive after the releases.
    EXPECT_EQ(c->countClasses(), 1);
    c->release();
}

TEST(Vst3Module, TheFactoryAnswersAllThreeFactoryInterfacesAndNoOther) {
    IPluginFactory* f = TheModule().Factory();
    struct Case {
        const char* name;
        Tuid iid;
        bool answered;
    };
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, true},          {"IPluginFactory", IPluginFactory::iid, true},
        {"IPluginFactory2", IPluginFactory2::iid, true}, {"IPluginFactory3", IPluginFactory3::iid, true},
        {"IComponent", IComponent::iid, false},     {"IPluginBase", IPluginBase::iid, false},
    };
    for (const Case& c : cases) {
        // A non-null start value shows that a refused query writes nullptr rather than leaving the
        // pointer as it was.
        void* obj = reinterpret_cast<void*>(1);
        const tresult r = f->queryInterface(c.iid.data(), &obj);
        EXPECT_EQ(r == kResultOk, c.answered) << c.name;
        if (c.answered) {
            EXPECT_EQ(obj, static_cast<void*>(f)) << c.name;
            // A successful query added a reference; giving it back keeps the fixture's count where
            // it was.
            f->release();
        } else {
            EXPECT_EQ(obj, nullptr) << c.name;
        }
    }
    // The cast relies on the factory being an IPluginFactory3, which the loop above found answered
    // by this same pointer.
    auto* f3 = static_cast<IPluginFactory3*>(f);
    EXPECT_EQ(f3->setHostContext(nullptr), kResultOk);
}

TEST(Vst3Module, FactoryInformation) {
    PFactoryInfo info;
    // Filling with 0xAB first exposes any field the factory leaves unwritten, such as a missing
    // terminator.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(TheModule().Factory()->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "vantor-labs");
    EXPECT_EQ(info.vendor[63], '\0');
    EXPECT_GT(std::strlen(info.url), 0u);
    EXPECT_GT(std::strlen(info.email), 0u);
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    // A null out-parameter must be refused, not written through.
    EXPECT_EQ(TheModule().Factory()->getFactoryInfo(nullptr), kInvalidArgument);
}

TEST(Vst3Module, ClassInformationInAllThreeForms) {
    auto* f = static_cast<IPluginFactory3*>(TheModule().Factory());
    ASSERT_EQ(f->countClasses(), 1);

    PClassInfo one;
    std::memset(&one, 0xAB, sizeof one);
    ASSERT_EQ(f->getClassInfo(0, &one), kResultOk);
    EXPECT_EQ(std::memcmp(one.cid, kCid.data(), 16), 0);
    // 0x7FFFFFFF is the SDK's value for any number of instances.
    EXPECT_EQ(one.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(one.category, "Audio Module Class");
    EXPECT_STREQ(one.name, "Cindral");

    PClassInfo2 two;
    std::memset(&two, 0xAB, sizeof two);
    ASSERT_EQ(f->getClassInfo2(0, &two), kResultOk);
    EXPECT_EQ(std::memcmp(two.cid, kCid.data(), 16), 0);
    EXPECT_EQ(two.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(two.category, "Audio Module Class");
    EXPECT_STREQ(two.name, "Cindral");
    EXPECT_EQ(two.classFlags, 2u);
    EXPECT_STREQ(two.subCategories, "Instrument|Synth");
    EXPECT_STREQ(two.vendor, "");
    EXPECT_STREQ(two.version, "2.8.8");
    EXPECT_STREQ(two.sdkVersion, "VST 3.7.1");

    PClassInfoW w;
    std::memset(&w, 0xAB, sizeof w);
    ASSERT_EQ(f->getClassInfoUnicode(0, &w), kResultOk);
    EXPECT_EQ(std::memcmp(w.cid, kCid.data(), 16), 0);
    EXPECT_EQ(w.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(w.category, "Audio Module Class");
    // UTF-16 fields are compared after conversion, reading at most 64 units since the fill left no
    // terminator of its own.
    EXPECT_EQ(Utf16ToUtf8(w.name, 64), "Cindral");
    EXPECT_EQ(w.classFlags, 2u);
    EXPECT_STREQ(w.subCategories, "Instrument|Synth");
    EXPECT_EQ(Utf16ToUtf8(w.vendor, 64), "");
    EXPECT_EQ(Utf16ToUtf8(w.version, 64), "2.8.8");
    EXPECT_EQ(Utf16ToUtf8(w.sdkVersion, 64), "VST 3.7.1");

    // -1 and every index past the single class must fail in all three forms.
    for (int32 index : {-1, 1, 2}) {
        EXPECT_NE(f->getClassInfo(index, &one), kResultOk) << index;
        EXPECT_NE(f->getClassInfo2(index, &two), kResultOk) << index;
        EXPECT_NE(f->getClassInfoUnicode(index, &w), kResultOk) << index;
    }
}

TEST(Vst3Module, CreateInstanceGivesTheObjectWithOneReferenceOrNothing) {
    IPluginFactory* f = TheModule().Factory();
    struct Case {
        const char* name;
        bool knownClass;
        Tuid iid;
        bool made;
    };
    const Case cases[] = {
        {"IComponent", true, IComponent::iid, true},
        {"IAudioProcessor", true, IAudioProcessor::iid, true},
        {"IEditController", true, IEditController::iid, true},
        {"IConnectionPoint", true, IConnectionPoint::iid, false},
        {"unknown class", false, IComponent::iid, false},
    };
    for (const Case& c : cases) {
        Tuid cid;
        std::memcpy(cid.bytes, kCid.data(), 16);
        // Flipping the last bit gives an ID the factory does not know, while every other byte
        // still matches.
        if (!c.knownClass) cid.bytes[15] ^= 1;
        void* obj = reinterpret_cast<void*>(1);
        const tresult r = f->createInstance(cid.data(), c.iid.data(), &obj);
        EXPECT_EQ(r == kResultOk, c.made) << c.name;
        if (!c.made) {
            EXPECT_EQ(obj, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(obj, nullptr) << c.name;
        // The caller holds the only reference: releasing it frees the object.
        EXPECT_EQ(static_cast<FUnknown*>(obj)->release(), 0u) << c.name;
    }
    // A null out-parameter is refused even for a known class and interface.
    EXPECT_EQ(f->createInstance(reinterpret_cast<const char*>(kCid.data()), IComponent::iid.data(), nullptr),
              kInvalidArgument);
}

}  // namespace
}  // namespace cindral::test
