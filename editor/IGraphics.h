// The graphics object: owner of the editor's controls and of the persistent
// draw bitmap. It keeps the parameter-to-control link table, the page and
// operation-mode masks, the draw pass that redraws only dirty controls, the
// anti-aliased primitives that write rounded boxes, rings and arcs straight
// into the bitmap, the resource paths and the editor's font installation.
// The window side (a derived class) supplies the screen, dialogs and paths.
//
// Everything here runs on the editor thread unless a comment says otherwise;
// other threads post to the editor's mailbox and never touch controls, the
// bitmap or this object. The plug-in lock is never held across drawing.
#pragma once

#include "editor/EditorMailbox.h"
#include "editor/IControl.h"
#include "platform/Bitmap.h"
#include "platform/Kit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class IPopupMenu;

// One entry of the parameter link table: a control and the next entry of
// the same parameter.
struct ParamLink_t {
    IControl* control = nullptr;
    ParamLink_t* next = nullptr;
};

// Kinds of GetResourcePath.
enum EResourceKind { kResourceSkins = 0, kResourceFonts = 1, kResourceManual = 2 };

// The editor's own faces: the name asked for and the file in the fonts folder.
struct EditorFont {
    const char* name;
    const char* file;
};
extern const EditorFont kEditorFonts[5];
extern const char* const kManualFileName;

class IGraphics {
public:
    // The mailbox posts for exactly the parameters that can be linked and
    // the pending areas there are.
    static constexpr int kLinkedParams = EditorMailbox::kParamCount;
    static constexpr int kLinkPoolSize = 100;
    static constexpr int kPendingAreaCount = EditorMailbox::kPendingAreaCount;

    // Width and height in pixels; the frame rate of the GUI timer. Editor thread.
    IGraphics(int width, int height, int fps = 60);
    // Frees every control in list order, then the bitmap. Editor thread.
    virtual ~IGraphics();
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    // ---- Slots, in the order the window side overrides them ----
    virtual void RequestRedraw(IRECT* r);
    // Files of a folder matching "folder/*suffix", at most capacity names of
    // 64 bytes each; see cindral::ListFiles. The count listed.
    virtual int ListFiles(const char* pattern, char (*names)[64], int capacity);
    virtual bool IsFolderAvailable(const char* path);
    virtual float GetDpiScale(void* window);
    // Copies the area of the draw bitmap to the screen.
    virtual bool DrawScreen(IRECT* r) = 0;
    // The kit's text placement in measure mode: r becomes the measured box.
    virtual bool MeasureIText(IText* text, const char* str, IRECT* r);
    virtual void CancelTextEntry() = 0;
    virtual void Resize(int w, int h);
    virtual void ResizeOwnWindow(int w, int h);
    virtual bool WindowIsOpen();
    virtual const char* GetGUIAPI();
    virtual int ShowMessageBox(const char* text, const char* caption, int type) = 0;
    // The menu holding the choice, null when dismissed.
    virtual IPopupMenu* ShowPopupMenu(IPopupMenu* menu, IRECT* anchor) = 0;
    virtual void OpenTextEntry(IControl* control, IText* text, IRECT* area, const char* initial) = 0;
    virtual void HostPath(IStrBuf* out) = 0;
    // The folder of the plug-in module, ending in "/".
    virtual void PluginPath(IStrBuf* out) = 0;
    virtual void GetDesktopPath(IStrBuf* out) = 0;
    virtual void GetAppDataPath(IStrBuf* out) = 0;
    virtual void GetUserDataPath(IStrBuf* out) = 0;
    // action 0 open, 1 save; file holds the suggested name and receives the
    // chosen path, left empty on a cancel.
    virtual void ChooseFile(IStrBuf* file, int action, const char* startFolder, const char* extensions) = 0;
    virtual bool PickColor(IColor* color) = 0;
    virtual bool OpenURL(const char* url, const char* caption, const char* confirm, const char* error) = 0;
    virtual void* OpenEditorWindow(void* parent) = 0;
    virtual void CloseEditorWindow() = 0;
    virtual void* GetWindow() = 0;
    virtual bool GetTextFromClipboard(IStrBuf* out) = 0;
    virtual void HideMouseCursor();
    virtual void ShowMouseCursor();
    virtual void* GetMainWindow();
    virtual bool InstallFont(const char* path);
    virtual bool UninstallFont(const char* path);
    virtual bool IsFontInstalled(const char* family);

    // ---- Controls ----
    // Lists the control and enters it in the link table under mLinkCount
    // parameters mLinkStride apart; returns its index. A parameter outside
    // 0..998, or an exhausted pool, leaves that link out (logged in debug
    // builds); the control is listed all the same.
    int AttachControl(IControl* control);
    int NControls() const { return static_cast<int>(mControlList.size()); }
    IControl* GetControl(int idx) const;
    // The first link entry of a parameter, null when none or out of range;
    // follow next for the others, in attach order.
    const ParamLink_t* GetParamLinks(int param) const;

    // The visibility rule: visible, on a shown page and in a shown mode.
    bool PassesMasks(const IControl* control) const;
    bool IsShown(const IControl* control) const { return control->mVisible && PassesMasks(control); }

    // ---- Drawing ----
    // Creates the draw bitmap at mWidth x mHeight.
    void PrepDraw();
    // Draws every dirty, shown control that meets the area, cleans it, then
    // copies the area to the screen, grown to the smallest rectangle that
    // also holds all that those controls painted. True at once while the
    // window is hidden.
    // While a control draws, the opaque rectangles of the controls this pass
    // draws after it are the bitmap's covered areas, so that its fills skip
    // pixels that are overwritten anyway; the pixels come out the same.
    bool DrawDirtyControls(IRECT* area);
    // Marks dirty the shown controls (index 1 on) that meet the area control.
    void SetControlsDirtyInRect(IControl* area);
    // Index of the control under the point (the captured one first), or -1.
    int GetMouseControlIdx(int x, int y);
    IColor* GetPixelColor(IColor* out, int x, int y);
    void UnscaleRect(IRECT* r);
    LICE_SysBitmap* GetDrawBitmap() { return mDrawBitmap.get(); }

    // Text through the kit: drawn into the draw bitmap, not clipped to the box.
    virtual bool DrawIText(IText* text, const char* str, IRECT* r);
    LICE_CachedFont* CacheFont(IText* text);

    // ---- Primitives (colour pointers may be null where a comment says so) ----
    // Rounded fill from drawing-library fills and circles; blend may be null.
    bool FillRoundRect(const IColor* c, const IRECT* r, const IBlend* blend, int k, bool antialias);
    // Ring of colour a on a square of background b; null colours write zero.
    bool FillCircleBordered(const IColor* a, const IColor* b, float cx, float cy, float R, float W);
    // Disc of fill f on a square of background b; null colours write zero.
    bool FillCircleAA(const IColor* f, const IColor* b, float cx, float cy, float R);
    // Border a, optional fill f, outside colour o for the corners.
    bool DrawRoundRectBordered(const IColor* a, const IColor* f, const IColor* o, const IRECT* r, int n, float R);
    bool DrawRectOutline(const IColor* c, const IRECT* r, int n);
    bool FillRectBordered(const IColor* a, const IColor* f, const IRECT* r, int n);
    // Part of a ring between the angles from and to (degrees, 0 up, clockwise);
    // false and nothing drawn when to <= from.
    bool FillArcAA(const IColor* a, const IColor* b, float cx, float cy, float R, float W, float from, float to);

    // a + (b - a) * t per colour byte, truncated toward zero after adding 0.5,
    // kept to 8 bits; the alpha byte comes from a. Any thread.
    static IColor Mix(const IColor& a, const IColor& b, float t);

    // ---- Resources and fonts ----
    // The plug-in folder, then "skins/", "fonts/" or the manual's file name
    // for kinds 0, 1 and 2; any other kind gives the folder alone. Returns 0.
    int GetResourcePath(int kind, IStrBuf* out);
    // Asks for the five editor faces first, then installs the missing ones
    // from the fonts folder. Results are not acted on.
    void InstallEditorFonts();
    // Uninstalls all five files of the fonts folder.
    void RemoveEditorFonts();

    // True on the thread that created this object (debug checks).
    bool OnEditorThread() const { return std::this_thread::get_id() == mEditorThread; }

    // ---- State (the window side and the builder work on these directly) ----
    ParamLink_t mParamLinks[kLinkedParams];
    ParamLink_t mLinkPool[kLinkPoolSize];
    std::function<void(int)> mDpiCallback;
    bool mWindowShown = false;
    uint32_t mActivePages = kPageAlways;
    IControl* mPendingAreas[kPendingAreaCount] = {nullptr, nullptr, nullptr};
    std::vector<IControl*> mControlList;
    std::unique_ptr<LICE_SysBitmap> mDrawBitmap;
    int32_t mLogicalWidth = 0, mLogicalHeight = 0;
    float mCoordScale = 1.0f;
    float mGuiScale = 1.0f;
    uint32_t mActiveModes = ModeBit(1);
    int32_t mWidth = 0, mHeight = 0;
    int32_t mFPS = 60;
    // Mouse state the window procedure keeps; Resize drops capture and the
    // last x unless the mouse is over the resize grip.
    int32_t mMouseCapture = -1;
    int32_t mMouseX = -1, mMouseY = -1;
    bool mGripCursor = false;

private:
    // One control the pass draws, with its run of covered rectangles.
    struct PlannedDraw {
        IControl* control;
        size_t first, count;
    };
    bool PassDraws(IControl* c, const IRECT& area) const;
    void PlanCoveredAreas(const IRECT& area);
    size_t KeepOpaque(const IRECT& drawRect, const IRECT& opaque);

    void PutRaw(int64_t x, int64_t y, const IColor& c);
    std::thread::id mEditorThread;
    // The draw pass's plan, kept between passes so that its memory is reused.
    std::vector<PlannedDraw> mPlan;
    std::vector<IRECT> mPlanCovered, mOpaqueLater;
};
