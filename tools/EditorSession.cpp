#include "tools/EditorSession.h"

#include "editor/Skins.h"
#include "engine/ParamInfo.h"
#include "platform/Window.h"

namespace cindral {
namespace {

// The process-wide skin record starts over, so that the next build scans
// the module's skins folder again; its font users stay counted.
void ForgetScannedSkins() {
    Skin_t* skin = GetSkin();
    if (skin == nullptr) return;
    const int32_t users = skin->userCount;
    *skin = Skin_t();
    skin->userCount = users;
    SetDefaultSkin();
}

}  // namespace

EditorSession::EditorSession(Window& window, UiServices& ui, PluginApi api)
    : mWindow(window), mPlug(Cindral::Create(api)) {
    if (mPlug) mPlug->SetUiServices(&ui);
}

EditorSession::~EditorSession() {
    if (!mGraphics) return;
    mGraphics->CloseEditorWindow();
    Skin_t* skin = GetSkin();
    if (mReal) {
        // The host's order: the window goes, then the editor is released;
        // the plug-in object owns the graphics object and the controls.
        mPlug->HideEditor();
        mPlug->ReleaseEditor();
    } else if (skin && mHoldsFonts && --skin->userCount == 0) {
        mGraphics->RemoveEditorFonts();
    }
    if (skin && skin->graphics == mGraphics) SetSkinGraphics(nullptr);
    mGraphics = nullptr;
    mOwnGraphics.reset();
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
    if (rescanSkins) ForgetScannedSkins();
    if (!build) {
        mPlug->OpenEditorOn(mWindow, parentWindow);
        mGraphics = mPlug->EditorWindow();
        mReal = true;
        return;
    }

    const GUIScale_t* scale = CreateGUIScale(parentWindow);
    mOwnGraphics = std::make_unique<IGraphicsWindow>(mPlug.get(), &mWindow, scale->windowWidth, scale->windowHeight);
    mGraphics = mOwnGraphics.get();
    mPlug->AttachEditorWindow(mGraphics, parentWindow);

    // The faces are installed by the first editor of the process and stay
    // while one holds them.
    Skin_t* skin = GetSkin();
    if (skin->userCount == 0) mGraphics->InstallEditorFonts();
    ++skin->userCount;
    mHoldsFonts = true;

    build(*mGraphics);
    mGraphics->mHandleMouseOver = true;

    mPlug->ScanSkinsOnce(mGraphics);

    mPlug->BuildHeadlessEditor();
    mPlug->View().ApplyStoredGuiScale();
    mPlug->View().RelayoutEditor();
    mGraphics->mWindowShown = true;
}

void EditorSession::DrawNow() {
    if (!mGraphics || !mGraphics->WindowIsOpen()) return;
    IRECT all(0, 0, mGraphics->mWidth - 1, mGraphics->mHeight - 1);
    mGraphics->RequestRedraw(&all);
    mWindow.PaintNow();
}

}  // namespace cindral
