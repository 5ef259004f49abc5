#include "tools/EditorSession.h"

#include "editor/Skins.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamInfo.h"
#include "platform/Window.h"
#include "plugin/SettingsFile.h"

namespace cindral {

EditorSession::EditorSession(Window& window, UiServices& ui, PluginApi api)
    : mWindow(window), mPlug(Cindral::Create(api)) {
    if (mPlug) mPlug->SetUiServices(&ui);
}

EditorSession::~EditorSession() {
    if (!mGraphics) return;
    mGraphics->CloseEditorWindow();
    Skin_t* skin = GetSkin();
    if (skin && mHoldsFonts && --skin->userCount == 0) mGraphics->RemoveEditorFonts();
    if (skin && skin->graphics == mGraphics.get()) SetSkinGraphics(nullptr);
    mDemo.reset();
    mGraphics.reset();
}

bool EditorSession::Open(uintptr_t parent, const Builder& build, bool rescanSkins) {
    if (!mPlug) {
        mError = "no memory for the plug-in object";
        return false;
    }
    if (!mGraphics) Build(parent, build, rescanSkins);
    if (mGraphics->WindowIsOpen()) {
        mError = "the window is open already";
        return false;
    }
    if (!mGraphics->OpenEditorWindow(reinterpret_cast<void*>(parent))) {
        mError = mWindow.LastError();
        return false;
    }
    DrawNow();
    return true;
}

void EditorSession::Build(uintptr_t parent, const Builder& build, bool rescanSkins) {
    void* parentWindow = reinterpret_cast<void*>(parent);
    const GUIScale_t* scale = CreateGUIScale(parentWindow);
    mGraphics =
        std::make_unique<IGraphicsWin>(mPlug.get(), mPlug.get(), &mWindow, scale->windowWidth, scale->windowHeight);
    mPlug->AttachEditorWindow(mGraphics.get(), parentWindow);

    // The faces are installed by the first editor of the process and stay
    // while one holds them.
    Skin_t* skin = GetSkin();
    if (skin->userCount == 0) mGraphics->InstallEditorFonts();
    ++skin->userCount;
    mHoldsFonts = true;

    if (build)
        build(*mGraphics);
    else
        mDemo = std::make_unique<DemoPanels>(*mGraphics);
    mGraphics->mHandleMouseOver = true;

    if (rescanSkins) {
        const int32_t users = skin->userCount;
        *skin = Skin_t();
        skin->userCount = users;
        SetDefaultSkin();
    }
    if (!SkinsScanned()) {
        SetSkinGraphics(mGraphics.get());
        ScanSkins();
        const int n = GetSkinCount();
        const int stored = LoadSetting(gSettings.skin_index);
        if (stored < n) {
            SelectSkin(stored);
        } else {
            SelectSkin(0);
            StoreSetting(gSettings.skin_index, 0);
            SaveSettingsFile();
        }
        SetSkinParamMax(n - 1);
    }

    mPlug->BuildHeadlessEditor();
    mPlug->ApplyStoredGuiScale();
    mPlug->RelayoutEditor();
    mGraphics->mWindowShown = true;
}

void EditorSession::DrawNow() {
    if (!mGraphics || !mGraphics->WindowIsOpen()) return;
    IRECT all(0, 0, mGraphics->mWidth - 1, mGraphics->mHeight - 1);
    mGraphics->RequestRedraw(&all);
    mWindow.PaintNow();
}

}  // namespace cindral
