// The window side of the graphics object: the editor's window procedure,
// written once over the neutral messages of the window layer
// (platform/Window.h), so that the headless back-end of tests and tools and
// the X11 and Win32 back-ends of real windows run the same code. It turns
// messages into control events, runs the 16 ms timer that applies the
// editor's mailbox, drives idle work and redraws dirty controls, lets the
// user resize the editor by dragging its bottom-right corner, and reads the
// text entry back.
// The dialog slots (menus, message boxes, files, web addresses, paths) go to
// the plug-in object's UI services.
//
// A host's windows are never resized here: the back-end is asked to grow
// its ancestors (the headless one records it, the X11 and Win32 ones
// decline) and the host is asked through the plug-in object (ResizeGraphics).
//
// Everything here runs on the editor thread; other threads post to the
// plug-in object's EditorMailbox. The plug-in lock is never held across
// drawing, presenting or a modal dialog.
#pragma once

#include "editor/EditorMailbox.h"
#include "editor/IGraphics.h"
#include "platform/Window.h"

#include <functional>

namespace cindral {
class UiServices;
}

// What the window procedure and its timer need from the plug-in object.
// The plug-in object implements it; every call comes on the editor thread.
class EditorWindowHost {
public:
    virtual ~EditorWindowHost() = default;
    // The mailbox the timer takes at the start of each tick.
    virtual EditorMailbox& Mailbox() = 0;
    // Applies a posted skin (951) or GUI scale (952) setting; no lock held.
    virtual void ApplyPostedGuiSetting(int index, int value) = 0;
    // The dialogs of the editor.
    virtual cindral::UiServices& EditorUi() = 0;
    // The plug-in API code: 1 VST 3, 0 VST 2 (whose host runs the idle work).
    virtual int EditorApiCode() = 0;
    // The plug-in's idle hook (OnEditorIdle).
    virtual void EditorIdle() = 0;
    // The corner drag wants this logical size (OnResizeDrag).
    virtual void EditorResizeDrag(int width, int height) = 0;
    // Asks the host to give its editor frame this size (ResizeGraphics).
    virtual void EditorAskHostResize(int width, int height) = 0;
};

class IGraphicsWindow : public IGraphics, public cindral::WindowProc {
public:
    // Text-entry states.
    enum TextEntryState {
        kEntryIdle = 0,
        kEntryFocused = 1,    // the box has the focus: the user types
        kEntryRepainted = 2,  // the timer repainted while the box is open
        kEntryCancel = 3,     // carried out at the next tick
        kEntryCommit = 4,     // carried out at the next tick
    };

    // The graphics object of a plug-in object over a window back-end, which
    // must outlive it. Editor thread.
    IGraphicsWindow(EditorWindowHost* host, cindral::Window* window, int width, int height, int fps = 60);
    // Closes the window when it is open. Editor thread.
    ~IGraphicsWindow() override;

    // ---- The window procedure (WindowProc). Editor thread.
    bool OnWindowMessage(const cindral::WindowMessage& m) override;

    // ---- Slots ----
    // Invalidates the rectangle, whose right and bottom edges belong to it.
    void RequestRedraw(IRECT* r) override;
    int ListFiles(const char* pattern, char (*names)[64], int capacity) override;
    bool IsFolderAvailable(const char* path) override;
    // The window's DPI / 96 when a window is given and it has one, else the
    // screen's, else 1.
    float GetDpiScale(void* window) override;
    // Presents the area (right and bottom edges included) of the draw bitmap.
    bool DrawScreen(IRECT* r) override;
    void CancelTextEntry() override;
    // Nothing for the current size; else the draw bitmap, our window, and
    // (for a child window outside the VST 3 module) its parent and
    // grandparent grow by the difference, and the whole window is redrawn.
    void Resize(int w, int h) override;
    // As Resize, for our own window alone (the corner drag).
    void ResizeOwnWindow(int w, int h) override;
    bool WindowIsOpen() override;
    // The back-end's name ("headless", "X11 (xcb) + cairo").
    const char* GetGUIAPI() override;
    int ShowMessageBox(const char* text, const char* caption, int type) override;
    // The anchor is divided by mCoordScale for the UI services.
    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, IRECT* anchor) override;
    // Opens the back-end's one-line box over the area (window pixels, edges
    // included) for the control; its course arrives as messages and the
    // timer hands a committed text to the control's TextFromTextEntry.
    void OpenTextEntry(IControl* control, IText* text, IRECT* area, const char* initial) override;
    void HostPath(IStrBuf* out) override;
    // The UI services' folder when they name one, else the module's folder.
    void PluginPath(IStrBuf* out) override;
    void GetDesktopPath(IStrBuf* out) override;
    void GetAppDataPath(IStrBuf* out) override;
    void GetUserDataPath(IStrBuf* out) override;
    // file: the suggested name in, the chosen path out (empty on a cancel);
    // extensions: one extension without its dot.
    void ChooseFile(IStrBuf* file, int action, const char* startFolder, const char* extensions) override;
    // No caller in this system.
    bool PickColor(IColor* color) override;
    bool OpenURL(const char* url, const char* caption, const char* confirm, const char* error) override;
    // Opens the window: a child of `parent`, or top-level when it is null.
    // Answers the window's native id, null on failure.
    void* OpenEditorWindow(void* parent) override;
    void CloseEditorWindow() override;
    void* GetWindow() override;
    // No caller in this system.
    bool GetTextFromClipboard(IStrBuf* out) override;
    void* GetMainWindow() override { return GetWindow(); }
    bool InstallFont(const char* path) override;
    bool UninstallFont(const char* path) override;
    bool IsFontInstalled(const char* family) override;

    // ---- The editor's own additions ----
    // The controls whose rectangles the pending areas 0, 1 and 2 repaint
    // (the left panel, the lane panel, the chain panel); set by the builder.
    void SetPendingAreaControl(int area, IControl* control);
    // The builder's layout pass; the plug-in object's LayoutControls runs it.
    // Test seam: the demo panels of the tests.
    void SetLayoutPass(std::function<void()> pass) { mLayoutPass = std::move(pass); }
    void RunLayoutPass() {
        if (mLayoutPass) mLayoutPass();
    }
    // Marks every visible control dirty.
    void MarkVisibleControlsDirty();
    // From now on a moving mouse reaches OnMouseOver of the control under it
    // and OnMouseOut of the one it left; the builder calls it once.
    void HandleMouseOver() { mHandleMouseOver = true; }
    cindral::Window* WindowBackEnd() { return mWindow; }
    // True while a text entry is open.
    bool TextEntryOpen() const { return mTextEntryControl != nullptr; }

    // ---- State the window procedure keeps ----
    bool mResizing = false;
    bool mResizeDone = false;  // OnEditorIdle consumes it
    int32_t mResizeStartW = 0, mResizeStartH = 0;
    int32_t mResizeStartX = 0, mResizeStartY = 0;
    int32_t mMouseOver = -1;
    int32_t mPressParam = -1;
    int32_t mPressX = 0, mPressY = 0;
    bool mHandleMouseOver = false;
    IControl* mTextEntryControl = nullptr;
    int32_t mTextEntryState = kEntryIdle;

private:
    void OnGuiTimer();
    void ApplyMailbox();
    // The mailbox's dirty parameters and pending areas.
    void ApplyDirtyPosts();
    void CloseTextEntry();
    void OnButtonDown(const cindral::WindowMessage& m);
    void OnButtonUp(const cindral::WindowMessage& m);
    void OnDoubleClick(const cindral::WindowMessage& m);
    void OnMouseMove(const cindral::WindowMessage& m);
    void OnWheel(const cindral::WindowMessage& m);
    void OnMouseLeave();
    bool OnSetCursor(const cindral::WindowMessage& m);
    bool OnKeyDown(const cindral::WindowMessage& m);
    void ResizeAncestors(int dw, int dh);
    cindral::UiServices& Ui();

    EditorWindowHost* mHost = nullptr;
    cindral::Window* mWindow = nullptr;
    IControl* mAreaControls[kPendingAreaCount] = {nullptr, nullptr, nullptr};
    std::function<void()> mLayoutPass;
};
