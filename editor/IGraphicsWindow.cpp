#include "editor/IGraphicsWindow.h"

#include "platform/Fonts.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <string>

using cindral::WindowCursor;
using cindral::WindowMessage;
using cindral::WindowMessageType;

namespace {

// The plug-in API code of the VST 2 module, whose host runs the idle work.
constexpr int kApiVst2Code = 0;
// Plug-in API code of the VST 3 module, whose host resizes its frame itself.
constexpr int kApiVst3Code = 1;
// The resize grip's side at scale 1.
constexpr float kGripSide = 16.0f;

// Window rectangles exclude their right and bottom edges; the editor's
// include them.
IRECT ToWindowRect(const IRECT& r) { return IRECT(r.L, r.T, r.R + 1, r.B + 1); }

constexpr size_t kPathSize = 4096;

}  // namespace

IGraphicsWindow::IGraphicsWindow(EditorWindowHost* host, cindral::Window* window, int width, int height, int fps)
    : IGraphics(width, height, fps), mHost(host), mWindow(window) {}

IGraphicsWindow::~IGraphicsWindow() { CloseEditorWindow(); }

// ---- The window procedure ----

bool IGraphicsWindow::OnWindowMessage(const WindowMessage& m) {
    switch (m.type) {
        case WindowMessageType::kCreate:
            if (mFPS > 0) mWindow->StartTimer(cindral::kEditorTimerId, static_cast<int>(1000.0 / mFPS));
            mWindow->TakeFocus();
            return true;
        case WindowMessageType::kDestroyed:
            mTextEntryControl = nullptr;
            mTextEntryState = kEntryIdle;
            mResizing = false;
            mMouseCapture = -1;
            return true;
        // The box reports its own course, as the kit's edit box procedure does.
        case WindowMessageType::kTextEntryFocus:
            if (TextEntryOpen()) mTextEntryState = kEntryFocused;
            return true;
        case WindowMessageType::kTextEntryCommit:
            if (TextEntryOpen()) mTextEntryState = kEntryCommit;
            return true;
        case WindowMessageType::kTextEntryCancel:
            if (TextEntryOpen()) mTextEntryState = kEntryCancel;
            return true;
        default: break;
    }

    // While the user types, a press elsewhere cancels; everything else, the
    // timer and paint included, gets default processing, so no idle work and
    // no drawing run under the box.
    if (TextEntryOpen() && mTextEntryState == kEntryFocused) {
        if (m.type == WindowMessageType::kLButtonDown || m.type == WindowMessageType::kRButtonDown) {
            mTextEntryState = kEntryCancel;
            return true;
        }
        return false;
    }

    switch (m.type) {
        case WindowMessageType::kSetFocus:
        case WindowMessageType::kKillFocus: return true;
        case WindowMessageType::kPaint:
            if (!EmptyArea(m.update)) {
                IRECT area(m.update.L, m.update.T, m.update.R - 1, m.update.B - 1);
                DrawDirtyControls(&area);
            }
            return true;
        case WindowMessageType::kClose: CloseEditorWindow(); return true;
        case WindowMessageType::kSetCursor: return OnSetCursor(m);
        case WindowMessageType::kKeyDown: return OnKeyDown(m);
        case WindowMessageType::kKeyUp: mWindow->ForwardKeyToRoot(m); return false;
        case WindowMessageType::kTimer:
            if (m.timerId == cindral::kEditorTimerId) OnGuiTimer();
            return true;
        case WindowMessageType::kMouseMove: OnMouseMove(m); return true;
        case WindowMessageType::kLButtonDown:
        case WindowMessageType::kRButtonDown:
        case WindowMessageType::kMButtonDown: OnButtonDown(m); return true;
        case WindowMessageType::kLButtonUp:
        case WindowMessageType::kRButtonUp: OnButtonUp(m); return true;
        case WindowMessageType::kLButtonDblClk: OnDoubleClick(m); return true;
        case WindowMessageType::kMouseWheel: OnWheel(m); return true;
        case WindowMessageType::kMouseLeave: OnMouseLeave(); return true;
        default: return false;
    }
}

// A wheel turn goes to the control under the pointer, in whole notches;
// over an open text entry it cancels the entry.
void IGraphicsWindow::OnWheel(const WindowMessage& m) {
    if (TextEntryOpen()) {
        mTextEntryState = kEntryCancel;
        return;
    }
    const int x = m.x - m.originX, y = m.y - m.originY;
    if (IControl* c = GetControl(GetMouseControlIdx(x, y))) {
        IMouseMod mod = m.Mod();
        // Integer division: a partial notch gives 0.
        c->OnMouseWheel(x, y, &mod, m.wheelDelta / cindral::kWheelDeltaPerNotch);
    }
}

// The pointer left the window: no control stays hovered.
void IGraphicsWindow::OnMouseLeave() {
    for (IControl* c : mControlList)
        if (IsShown(c)) c->OnMouseOut();
    mMouseOver = -1;
}

bool IGraphicsWindow::OnSetCursor(const WindowMessage& m) {
    const int side = static_cast<int>(mGuiScale * kGripSide);
    const bool inGrip = m.x >= mWidth - side && m.y >= mHeight - side;
    if (inGrip) {
        if (!mGripCursor) {
            mWindow->SetCursor(WindowCursor::kSizeDiagonal);
            mGripCursor = true;
        }
        return true;
    }
    if (TextEntryOpen()) return false;
    if (mGripCursor && !mResizing) {
        mWindow->SetCursor(WindowCursor::kArrow);
        mGripCursor = false;
        return true;
    }
    if (mWindow->CursorShowing()) {
        mWindow->SetCursor(WindowCursor::kArrow);
        return true;
    }
    return false;
}

bool IGraphicsWindow::OnKeyDown(const WindowMessage& m) {
    // Only keys with a code reach a control, and never the background.
    const int code = KeyCodeOf(m.keyCode);
    if (code >= 0) {
        const int idx = GetMouseControlIdx(m.x, m.y);
        if (idx > 0 && GetControl(idx)->OnKeyDown(m.x, m.y, code)) return true;
    }
    mWindow->ForwardKeyToRoot(m);
    return false;
}

void IGraphicsWindow::OnMouseMove(const WindowMessage& m) {
    IMouseMod mod = m.Mod();
    if (m.keyState & (cindral::kKeyStateLeft | cindral::kKeyStateRight)) {
        if (!mWindow->HasCapture() || TextEntryOpen() || mMouseCapture < 0) return;
        // Asked once, before the position is stored, so that the corner drag
        // below sees the same answer as the drag.
        const bool changed = m.x != mMouseX || m.y != mMouseY;
        if (changed) {
            const int dx = m.x - mMouseX, dy = m.y - mMouseY;
            mMouseX = m.x;
            mMouseY = m.y;
            if (IControl* c = GetControl(mMouseCapture)) c->OnMouseDrag(m.x, m.y, dx, dy, &mod);
        }
        if (mResizing && changed && mHost) {
            mHost->EditorResizeDrag(static_cast<int>((m.x - mResizeStartX) / mCoordScale) + mResizeStartW,
                                    static_cast<int>((m.y - mResizeStartY) / mCoordScale) + mResizeStartH);
            mHost->EditorAskHostResize(mLogicalWidth, mLogicalHeight);
        }
        return;
    }
    if (!mHandleMouseOver) return;
    const int idx = GetMouseControlIdx(m.x, m.y);
    if (IControl* c = GetControl(idx)) {
        mMouseX = m.x;
        mMouseY = m.y;
        c->OnMouseOver(m.x, m.y, &mod);
        if (mMouseOver >= 0 && mMouseOver != idx)
            if (IControl* old = GetControl(mMouseOver)) old->OnMouseOut();
        mMouseOver = idx;
    }
    mWindow->TrackMouseLeave();
}

void IGraphicsWindow::OnButtonDown(const WindowMessage& m) {
    // A press outside a box that no longer has the focus stores its text.
    if (TextEntryOpen()) {
        mTextEntryState = kEntryCommit;
        return;
    }
    mWindow->TakeFocus();
    mWindow->SetCapture();
    mMouseCapture = -1;
    mMouseX = mMouseY = -1;
    const int idx = GetMouseControlIdx(m.x, m.y);
    if (IControl* c = GetControl(idx)) {
        mMouseCapture = idx;
        mMouseX = mPressX = m.x;
        mMouseY = mPressY = m.y;
        mPressParam = c->mParamIdx;
        IMouseMod mod = m.Mod();
        c->OnMouseDown(m.x, m.y, &mod);
    }
    if (mGripCursor && !mResizing) {
        mResizeStartW = mLogicalWidth;
        mResizeStartH = mLogicalHeight;
        mResizeStartX = m.x;
        mResizeStartY = m.y;
        mResizing = true;
    }
}

void IGraphicsWindow::OnButtonUp(const WindowMessage& m) {
    mWindow->ReleaseCapture();
    const int idx = mMouseCapture >= 0 ? mMouseCapture : GetMouseControlIdx(m.x, m.y);
    mMouseCapture = -1;
    mMouseX = mMouseY = -1;
    if (IControl* c = GetControl(idx)) {
        IMouseMod mod = m.Mod();
        c->OnMouseUp(m.x, m.y, &mod);
    }
    if (mResizing) {
        mResizing = false;
        mResizeDone = true;
    }
}

void IGraphicsWindow::OnDoubleClick(const WindowMessage& m) {
    mMouseCapture = -1;
    mMouseX = mMouseY = -1;
    const int idx = GetMouseControlIdx(m.x, m.y);
    IControl* c = GetControl(idx);
    if (!c) return;
    IMouseMod mod = m.Mod();
    if (c->mDblClickAsDown) {
        // A second press, captured as a press is; the press record and the
        // corner drag stay as the first press left them.
        mWindow->TakeFocus();
        mWindow->SetCapture();
        mMouseCapture = idx;
        mMouseX = m.x;
        mMouseY = m.y;
        c->OnMouseDown(m.x, m.y, &mod);
    } else {
        c->OnMouseDblClick(m.x, m.y, &mod);
    }
}

// ---- The timer ----

void IGraphicsWindow::ApplyMailbox() {
    if (!mHost) return;
    mHost->Mailbox().TakeGuiSettings([this](int index, int value) { mHost->ApplyPostedGuiSetting(index, value); });
    ApplyDirtyPosts();
}

void IGraphicsWindow::ApplyDirtyPosts() {
    if (!mHost) return;
    EditorMailbox& box = mHost->Mailbox();
    box.TakeParamDirty([this](int param) {
        for (const ParamLink_t* link = GetParamLinks(param); link; link = link->next)
            if (link->control && link->control->mVisible) link->control->SetDirty();
    });
    const uint32_t areas = box.TakePendingAreas();
    for (int i = 0; i < kPendingAreaCount; ++i)
        if ((areas & (1u << i)) && mAreaControls[i]) mPendingAreas[i] = mAreaControls[i];
}

void IGraphicsWindow::OnGuiTimer() {
    ApplyMailbox();

    // A text entry that ended is carried out, and no idle work runs in this
    // tick; its control, which did not draw under the box, is drawn in it.
    bool entryEnded = false;
    if (TextEntryOpen() && mTextEntryState != kEntryIdle) {
        if (mTextEntryState == kEntryCommit || mTextEntryState == kEntryCancel) {
            IControl* control = mTextEntryControl;
            if (mTextEntryState == kEntryCommit) {
                std::string text = mWindow->TextEntryText();
                if (control->mTextEntryMaxLen >= 0 && text.size() > static_cast<size_t>(control->mTextEntryMaxLen))
                    text.resize(static_cast<size_t>(control->mTextEntryMaxLen));
                control->TextFromTextEntry(text.c_str());
            }
            CloseTextEntry();
            control->SetDirty();
            entryEnded = true;
        } else {
            mTextEntryState = kEntryIdle;
            return;
        }
    }

    // The VST 2 module's host runs the idle work through its own idle calls.
    if (!entryEnded && mHost && mHost->EditorApiCode() != kApiVst2Code) {
        mHost->EditorIdle();
        // The idle work's refreshes (a program change's panels, the
        // parameters a host changed) post what they mark: drawn in this
        // tick, not the next.
        ApplyDirtyPosts();
    }

    for (IControl*& area : mPendingAreas) {
        if (!area) continue;
        SetControlsDirtyInRect(area);
        area = nullptr;
    }

    bool any = false;
    IRECT u;
    auto drawn = [this](IControl* c) { return c->mVisible && PassesMasks(c) && !c->mDrawRect.Empty(); };
    auto meet = [](const IRECT& a, const IRECT& b) { return a.L <= b.R && b.L <= a.R && a.T <= b.B && b.T <= a.B; };
    for (size_t i = 0; i < mControlList.size(); ++i) {
        IControl* c = mControlList[i];
        if (!c->IsDirty() || !drawn(c)) continue;
        const IRECT r = c->PaintedRect();
        // A text that runs past its control is drawn over by the controls
        // after it in a full redraw: they are drawn again over the overhang.
        if (r.L != c->mDrawRect.L || r.T != c->mDrawRect.T || r.R != c->mDrawRect.R || r.B != c->mDrawRect.B)
            for (size_t j = i + 1; j < mControlList.size(); ++j) {
                IControl* later = mControlList[j];
                if (drawn(later) && meet(r, later->mDrawRect) && !meet(c->mDrawRect, later->mDrawRect))
                    later->SetDirty();
            }
        u = any ? Union(u, r) : r;
        any = true;
    }
    if (!any) return;
    RequestRedraw(&u);
    if (!TextEntryOpen()) {
        mWindow->PaintNow();
        return;
    }
    // The box covers its control: paint around it.
    mWindow->Validate(ToWindowRect(mTextEntryControl->mDrawRect));
    mWindow->PaintNow();
    mTextEntryState = kEntryRepainted;
}

void IGraphicsWindow::CloseTextEntry() {
    if (mWindow) mWindow->CloseTextEntry();
    mTextEntryControl = nullptr;
    mTextEntryState = kEntryIdle;
}

// ---- Slots ----

void IGraphicsWindow::RequestRedraw(IRECT* r) {
    // The last column and row belong to the rectangle; invalidating them too
    // keeps the screen equal to the draw bitmap.
    if (r && WindowIsOpen()) mWindow->Invalidate(ToWindowRect(*r));
}

int IGraphicsWindow::ListFiles(const char* pattern, char (*names)[64], int capacity) {
    return cindral::ListFiles(pattern, names, capacity);
}

bool IGraphicsWindow::IsFolderAvailable(const char* path) { return Ui().IsFolderAvailable(path ? path : ""); }

float IGraphicsWindow::GetDpiScale(void* window) {
    if (!mWindow) return 1.0f;
    if (window) {
        if (const int dpi = mWindow->WindowDpi(reinterpret_cast<uintptr_t>(window)))
            return static_cast<float>(dpi) / 96.0f;
    }
    if (const int dpi = mWindow->ScreenDpi()) return static_cast<float>(dpi) / 96.0f;
    return 1.0f;
}

bool IGraphicsWindow::DrawScreen(IRECT* r) {
    if (!WindowIsOpen() || !mDrawBitmap) return true;
    const IRECT area = r ? ToWindowRect(*r) : IRECT(0, 0, mWidth, mHeight);
    mWindow->Present(*mDrawBitmap, area);
    return true;
}

void IGraphicsWindow::CancelTextEntry() {
    if (TextEntryOpen()) mTextEntryState = kEntryCancel;
}

void IGraphicsWindow::ResizeAncestors(int dw, int dh) {
    // A host's frame is the host's: the VST 3 host is asked to resize it, and
    // no back-end resizes a window it did not create (the headless one only
    // records the growth).
    if (!mHost || mHost->EditorApiCode() == kApiVst3Code) return;
    const cindral::WindowAncestor self = mWindow->Ancestor(0);
    if (!self.isChild || self.isMdiChild) return;
    mWindow->ResizeAncestorBy(1, dw, dh);
    const cindral::WindowAncestor parent = mWindow->Ancestor(1);
    if (parent.exists && parent.isChild && !parent.isMdiChild) mWindow->ResizeAncestorBy(2, dw, dh);
}

void IGraphicsWindow::Resize(int w, int h) {
    if (w == mWidth && h == mHeight) return;
    const int dw = w - mWidth, dh = h - mHeight;
    IGraphics::Resize(w, h);
    if (WindowIsOpen()) {
        mWindow->ResizeWindow(w, h);
        ResizeAncestors(dw, dh);
    }
    IRECT all(0, 0, w - 1, h - 1);
    RequestRedraw(&all);
}

void IGraphicsWindow::ResizeOwnWindow(int w, int h) {
    if (w == mWidth && h == mHeight) return;
    IGraphics::Resize(w, h);
    if (WindowIsOpen()) mWindow->ResizeWindow(w, h);
    IRECT all(0, 0, w, h);
    RequestRedraw(&all);
}

bool IGraphicsWindow::WindowIsOpen() { return mWindow && mWindow->IsOpen(); }

const char* IGraphicsWindow::GetGUIAPI() { return mWindow ? mWindow->ApiName() : ""; }

cindral::UiServices& IGraphicsWindow::Ui() { return mHost->EditorUi(); }

int IGraphicsWindow::ShowMessageBox(const char* text, const char* caption, int type) {
    if (!mHost) return cindral::kMessageBoxDismissed;
    return Ui().ShowMessageBox(text ? text : "", caption ? caption : "", type);
}

IPopupMenu* IGraphicsWindow::ShowPopupMenu(IPopupMenu* menu, IRECT* anchor) {
    if (!mHost || !menu) return nullptr;
    IRECT a = anchor ? *anchor : IRECT();
    UnscaleRect(&a);
    return Ui().ShowPopupMenu(menu, a);
}

void IGraphicsWindow::OpenTextEntry(IControl* control, IText* text, IRECT* area, const char* initial) {
    if (!control || !area || !WindowIsOpen() || TextEntryOpen()) return;
    cindral::TextEntryBox box;
    // Control rectangles are window pixels, as the mouse positions they answer.
    box.area = ToWindowRect(*area);
    box.designArea = *area;
    UnscaleRect(&box.designArea);
    if (text) box.style = *text;
    // The entry is drawn without anti-aliasing.
    box.style.mQuality = kQualityNonAntiAliased;
    box.style.mCached = nullptr;
    box.initial = initial ? initial : "";
    box.maxLen = control->mTextEntryMaxLen;
    // Set first: the back-end may report the box's whole course before it returns.
    mTextEntryControl = control;
    mTextEntryState = kEntryIdle;
    if (!mWindow->OpenTextEntry(box)) {
        mTextEntryControl = nullptr;
        mTextEntryState = kEntryIdle;
    }
}

void IGraphicsWindow::HostPath(IStrBuf* out) {
    char buf[kPathSize];
    cindral::HostPath(buf, sizeof buf);
    *out = buf;
}

void IGraphicsWindow::PluginPath(IStrBuf* out) {
    if (mHost) {
        *out = Ui().PluginPath();
        if (!out->empty()) return;
    }
    char buf[kPathSize];
    cindral::GetModuleFolder(buf, sizeof buf);
    *out = buf;
}

void IGraphicsWindow::GetDesktopPath(IStrBuf* out) {
    char buf[kPathSize];
    cindral::GetDesktopPath(buf, sizeof buf);
    *out = buf;
}

void IGraphicsWindow::GetAppDataPath(IStrBuf* out) {
    char buf[kPathSize];
    *out = cindral::GetUserConfigFolder(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
}

void IGraphicsWindow::GetUserDataPath(IStrBuf* out) { GetAppDataPath(out); }

void IGraphicsWindow::ChooseFile(IStrBuf* file, int action, const char* startFolder, const char* extensions) {
    if (!file) return;
    const std::string suggested = *file;
    file->clear();
    if (!mHost) return;
    const cindral::FileDialogAction a =
        action == 1 ? cindral::FileDialogAction::kSave : cindral::FileDialogAction::kOpen;
    *file = Ui().ChooseFile(a, startFolder ? startFolder : "", suggested, extensions ? extensions : "");
}

bool IGraphicsWindow::PickColor(IColor*) { return false; }

bool IGraphicsWindow::OpenURL(const char* url, const char* caption, const char* /*confirm*/, const char* error) {
    if (!mHost || !url) return false;
    return Ui().OpenURL(url, caption ? caption : "", error ? error : "");
}

void* IGraphicsWindow::OpenEditorWindow(void* parent) {
    if (!mWindow) return nullptr;
    if (mWindow->IsOpen()) return GetWindow();
    PrepDraw();
    const bool ok = parent ? mWindow->CreateChild(reinterpret_cast<uintptr_t>(parent), mWidth, mHeight, this)
                           : mWindow->CreateTopLevel("Cindral", mWidth, mHeight, this);
    if (!ok) return nullptr;
    // The draw bitmap starts out empty with every window, and the pass
    // draws only dirty controls: everything shown is drawn anew, so that a
    // reopened editor shows what its first open showed.
    MarkVisibleControlsDirty();
    // A new window is damaged all over.
    mWindow->Invalidate(IRECT(0, 0, mWidth, mHeight));
    return GetWindow();
}

void IGraphicsWindow::CloseEditorWindow() {
    if (!mWindow) return;
    if (TextEntryOpen()) CloseTextEntry();
    // Also a window the host destroyed first (lost, no longer open): its
    // back-end lets go of it, so the next open can make a new one.
    mWindow->Destroy();
}

void* IGraphicsWindow::GetWindow() {
    return WindowIsOpen() ? reinterpret_cast<void*>(mWindow->NativeHandle()) : nullptr;
}

bool IGraphicsWindow::GetTextFromClipboard(IStrBuf* out) {
    if (out) out->clear();
    return false;
}

bool IGraphicsWindow::InstallFont(const char* path) { return ::InstallFont(path); }
bool IGraphicsWindow::UninstallFont(const char* path) { return ::UninstallFont(path); }
bool IGraphicsWindow::IsFontInstalled(const char* family) { return ::IsFontInstalled(family); }

// ---- The editor's own additions ----

void IGraphicsWindow::SetPendingAreaControl(int area, IControl* control) {
    if (area >= 0 && area < kPendingAreaCount) mAreaControls[area] = control;
}

void IGraphicsWindow::MarkVisibleControlsDirty() {
    for (IControl* c : mControlList)
        if (c->mVisible) c->SetDirty();
}
