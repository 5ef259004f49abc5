// The GUI scale: one process-wide record of every size the controls derive
// from the scale factor (line widths, font sizes and their measured ink,
// box heights, the window size), the preset table behind parameter 952, the
// manual percentage of parameter 957 and the corner drag.
//
// The editor is designed at 964 x 591 pixels; every design size is
// multiplied by the factor and truncated. The factor is kept within
// [0.5, 4.0], the range of parameter 957, whatever asks for it (presets,
// percentages, the display's DPI or the corner drag): a factor of 0 would
// give an empty window and divide by zero, a huge one a gigantic bitmap.
#pragma once

#include "editor/EditorSize.h"
#include "engine/ParamInfo.h"
#include "platform/Kit.h"

#include <cstdint>

class IGraphics;

constexpr int kGuiScaleIndexParam = cindral::kFirstSettingParam + 1;  // 952 'GUI_Scale'
constexpr int kGuiScalePercentParam = cindral::kLastSettingParam;     // 957 'GUI_Scale_Percent'

constexpr int kDesignWidth = cindral::kEditorDesignWidth;
constexpr int kDesignHeight = cindral::kEditorDesignHeight;
constexpr float kMinScaleFactor = 0.5f;
constexpr float kMaxScaleFactor = 4.0f;
constexpr int kMinScalePercent = cindral::kEditorMinPercent;
constexpr int kMaxScalePercent = cindral::kEditorMaxPercent;
constexpr int kScaleIndexSystem = cindral::kEditorSystemIndex;
constexpr int kPresetPercent = cindral::kEditorPresetPercent;

// A measured pair: the height in rows and the top row of a sample's ink
// (-1 both when nothing lit, and height -1 when the ink runs past row 99).
// Fonts: caption "Oxanium Medium", value "Oxanium SemiBold", menu and bold
// "Oxanium Bold", panic and small "Oxanium Medium", chord and button
// "Oxanium SemiBold", title "Oxanium Bold".
struct GUIScale_t {
    int32_t captionFontSize = 0;
    int32_t captionFontSizeUnscaled = 0;
    int32_t captionHeight = 0, captionTop = 0;    // "TIyg"
    int32_t captionXHeight = 0, captionXTop = 0;  // "oooo"
    int32_t valueFontSize = 0;
    int32_t valueHeight = 0, valueTop = 0;  // "TIT"
    int32_t lineWidth = 1;
    int32_t smallStep = 1;
    int32_t boxHeight = 0;
    int32_t boxOuterHeight = 0;
    int32_t arrowWidth = 0;  // always odd
    int32_t markSize = 0;
    int32_t menuFontSize = 0;
    int32_t menuHeight = 0, menuTop = 0;  // "MENU"
    int32_t panicFontSize = 0;
    int32_t panicHeight = 0, panicTop = 0;  // "PANIC"
    int32_t boldFontSize = 0;
    int32_t boldHeight = 0, boldTop = 0;  // "KEY SELECT"
    int32_t chordFontSize = 0;
    int32_t chordHeight = 0, chordTop = 0;  // "Chord"
    int32_t buttonFontSize = 0;
    int32_t buttonHeight = 0, buttonTop = 0;  // "OK"
    int32_t smallFontSize = 0;
    int32_t smallHeight = 0, smallTop = 0;  // "oooo"
    int32_t titleFontSize = 0;
    int32_t titleHeight = 0, titleTop = 0;  // "CIND"
    float factor = 1.0f;
    int32_t index = kScaleIndexSystem;
    // Nothing changes it; factors of preset index 4 or less are multiplied by
    // it and the graphics object's coordinate scale copies it.
    float baseFactor = 1.0f;
    int32_t windowWidth = kDesignWidth, windowHeight = kDesignHeight;
    // The deferred rescale shared by all plug-in objects: audio threads read
    // it, idle ticks and parameter reactions write it, so every touch goes
    // through std::atomic_ref.
    int32_t rescaleSignal = 0;
    void* parentWindow = nullptr;  // the parent given to the first editor open
};

// A design size at factor x, truncated toward zero. Any thread.
inline int Scaled(float design, float x) { return static_cast<int>(design * x); }

// The process-wide record, null until the first editor open creates it.
// Any thread (audio threads read only rescaleSignal, through atomic_ref).
GUIScale_t* GetGUIScale();
// Creates the record at its start values when it is missing; returns it.
// Editor thread.
GUIScale_t* CreateGUIScale(void* parentWindow);
// Frees the record when the module is unloaded, after every plug-in object
// is gone. The host's main thread.
void DestroyGUIScale();

// The factor of a preset index: -2..8 give 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2,
// 2.5, 3, 3.5, 4; -3 the display's DPI scale of the main window (or of the
// record's parent window); any other index 1.0. Editor thread.
float GetScaleFactor(IGraphics* graphics, int index);

// The preset index a factor falls in: below 0.75 -2, below 1 -1, ... 4 and
// above 8. Any thread.
int ScaleIndexOfFactor(float x);

// x kept within [0.5, 4.0]; a NaN gives 1.0. Any thread.
float ClampScaleFactor(float x);

// Fills the record for factor x (kept within range first): index (-3 with
// system set), factor, the step sizes, the font metrics and the window
// size. Returns the window height. Editor thread, no lock held: the
// calibration draws into the draw bitmap.
int SetGUIScale(IGraphics* graphics, float x, bool system);

// Font sizes for factor x and the ink of each sample, measured in the draw
// bitmap with the editor's faces, in a fixed order, each font looked up
// afresh. Leaves black boxes and white samples in the top-left corner of
// the draw bitmap; callers redraw. Editor thread.
void CalibrateFontMetrics(IGraphics* graphics, float x);

// Draws the text in white on a black box at the top-left corner of the draw
// bitmap and scans rows 0..99: top is the first lit row, height the count
// of lit rows from there to the first unlit one (-1 when the ink reaches
// past row 99); both -1 when no row is lit. A row is lit when a pixel of
// columns 0..w + 9 has (R + G + B) / 3 > 80. Sets the style's colour to
// white. Returns top. Editor thread.
int MeasureTextRows(IGraphics* graphics, IText* text, const char* s, int* height, int* top);

// What the scale operations need from the editor's side of the plug-in
// object. Its editor view implements it; every call comes on the editor
// thread.
class GUIScaleHost {
public:
    virtual ~GUIScaleHost() = default;
    // The editor's graphics object; null while there is none, and then the
    // operations below do nothing.
    virtual IGraphics* ScaleGraphics() = 0;
    // Reads setting parameter 952 or 957 through the engine, taking the
    // plug-in lock for this one call.
    virtual int ReadScaleSetting(int param) = 0;
    // Stores through the engine's setter alone (no parameter reaction, which
    // would come back here), taking the plug-in lock for this one call.
    virtual void StoreScaleSetting(int param, int value) = 0;
    // Writes the settings file. Called with no lock held.
    virtual void SaveScaleSettings() = 0;
    // Lays the controls out for the new scale and marks the visible ones dirty.
    virtual void RelayoutEditor() = 0;
    // Asks the host to resize its editor frame to the logical size.
    virtual void ResizeHostFrame(int width, int height) = 0;
};

// Applies a preset index (parameter 952; -3 follows the display): sets the
// scale, stores 952 and 957 and saves the settings file when they change
// (always for -3), resizes the graphics object, lays out and asks the host
// for the new size. Editor thread.
void SetGUIScaleIndex(GUIScaleHost& plug, int index);

// Applies a manual percentage (kept within 50..400); stores and saves only
// when it differs from the stored one. Editor thread.
void SetGUIScalePercent(GUIScaleHost& plug, int percent);

// The display's DPI changed while the scale follows the system: takes the
// percentage (kept within 50..400) and goes on following the system; stores
// 952 (-3) and 957 and saves the settings file when they change. Editor thread.
void SetGUIScaleSystemPercent(GUIScaleHost& plug, int percent);

// The corner drag to a wanted logical size: the smaller of the two ratios
// to the design size wins, the other side follows, the editor's own window
// is resized (the window procedure asks the host afterwards). A percentage
// that lands on a preset is stored as 100. Nothing when the size equals the
// current logical size. The plug-in object's OnResizeDrag, once the editor
// is built. Editor thread.
void ResizeDragGUIScale(GUIScaleHost& plug, int width, int height);
