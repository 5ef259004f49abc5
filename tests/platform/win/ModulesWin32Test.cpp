// The Windows modules as a Windows host meets them, loaded the way such a
// host loads them (LoadLibraryW, InitDll, GetPluginFactory; VSTPluginMain):
// the IDs in their Windows byte layout, the COM result codes, and the
// editor offered for a host's HWND.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/vst2/Vst2Effect.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3View.h"
#include "tools/Vst2Module.h"
#include "tools/Vst3Instance.h"
#include "tools/Vst3Module.h"

namespace cindral {
namespace {

using namespace vst3;

TEST(Vst3IdsOnWindows, InterfaceIdsTakeTheComLayoutAndTheClassIdItsBytes) {
    // {E831FF31-F2D5-4301-928E-BBEE25697802} as a Windows GUID lies in
    // memory as below: the first three groups least significant byte first.
    const unsigned char component[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                         0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
    EXPECT_EQ(std::memcmp(IComponent::iid.bytes, component, 16), 0);
    // The class ID is its 16 bytes on every platform.
    const unsigned char classId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                       'V',  'n',  't',  'r',  'C',  'n',  'd',  'l'};
    host::Vst3Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST3_BUNDLE, &error)) << error;
    Tuid cid{};
    ASSERT_TRUE(module.FindAudioModuleClass(&cid, nullptr));
    EXPECT_EQ(std::memcmp(cid.bytes, classId, 16), 0);
}

TEST(Vst3ModuleOnWindows, AnswersInComCodesAndOffersAViewForAnHwnd) {
    host::Vst3Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST3_BUNDLE, &error)) << error;
    host::Vst3Instance instance;
    ASSERT_TRUE(instance.Create(module, &error)) << error;
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(instance.component->queryInterface(IPlugFrame::iid.bytes, &obj), static_cast<tresult>(0x80004002))
        << "kNoInterface is COM's E_NOINTERFACE on Windows";
    EXPECT_EQ(obj, nullptr);
    IPlugView* view = instance.controller->createView(kEditorViewType);
    ASSERT_NE(view, nullptr);
    // A Windows host's window is an HWND; no other platform's type is taken.
    struct Case {
        const char* type;
        tresult answer;
    } cases[] = {
        {"HWND", kResultOk},       {"X11EmbedWindowID", kResultFalse}, {"NSView", kResultFalse},
        {"hwnd", kResultFalse},    {"HWNDx", kResultFalse},            {"", kResultFalse},
        {nullptr, kResultFalse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "(null)");
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeHWND), kInvalidArgument) << "no parent window";
    EXPECT_EQ(view->release(), 0u);
    instance.Destroy();
}

vst2::VstIntPtr NoHost(vst2::AEffect*, vst2::VstInt32, vst2::VstInt32, vst2::VstIntPtr, void*, float) { return 0; }

TEST(Vst2ModuleOnWindows, FlagsHaveTheEditorBit) {
    host::Vst2Module module;
    std::string error;
    ASSERT_TRUE(module.Load(CINDRAL_VST2_MODULE, &error)) << error;
    vst2::AEffect* effect = module.CreateEffect(&NoHost, &error);
    ASSERT_NE(effect, nullptr) << error;
    EXPECT_NE(effect->flags & vst2::kEffFlagsHasEditor, 0);
    EXPECT_NE(effect->flags & vst2::kEffFlagsProgramChunks, 0) << "the other flags stay";
    effect->dispatcher(effect, vst2::kEffClose, 0, 0, nullptr, 0.0f);
}

TEST(Vst3ModuleOnWindows, ALibraryWithoutTheEntryPointsIsRefusedNamingWindowsOnes) {
    // The VST 2 DLL is a library, but no VST 3 module: under a module's
    // name, it is loaded as one and refused.
    const std::filesystem::path copy = std::filesystem::temp_directory_path() / "cindral-not-a-module.vst3";
    std::filesystem::copy_file(CINDRAL_VST2_MODULE, copy, std::filesystem::copy_options::overwrite_existing);
    host::Vst3Module module;
    std::string error;
    EXPECT_FALSE(module.Load(copy.string(), &error));
    module.Unload();
    std::filesystem::remove(copy);
    EXPECT_NE(error.find("lacks InitDll, ExitDll or GetPluginFactory"), std::string::npos) << error;
}

}  // namespace
}  // namespace cindral
