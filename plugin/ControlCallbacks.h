// The bodies behind the editor controls' callbacks. Controls never reach the
// engine or the plug-in object themselves: the editor builder binds each of
// their callback slots to one of these bodies with BindToPlugin, which makes
// a function object that captures the plug-in object and nothing else, so
// every copy is interchangeable.
//
// An engine argument names an entry of the plug-in object's engine table:
// -1 the object's own engine. Every parameter index is taken as 16 bits.
// The bodies take the plug-in lock only around their engine work and never
// hold it while a menu is shown.
//
// Every body: the editor thread (the window procedure, its timer, text entry).
#pragma once

#include <functional>
#include <utility>

#include "editor/CindControlKit.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindEdit.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindMatrixEditor.h"
#include "engine/ParamInfo.h"
#include "plugin/Cindral.h"

namespace cindral {

// The callback shapes as the controls and the graphics object declare them.
using StepSwapFunc = ICindLEDBar::SwapFunc;
using BlockPageFunc = ICindBlockSelector::PageFunc;
using DpiChangedFunc = decltype(IGraphics::mDpiCallback);

// A function object for one body: calling it with the control's arguments
// runs Body(plug, arguments...). It holds the plug-in object alone.
// Editor thread.
template <auto Body>
auto BindToPlugin(Cindral* plug) {
    return [plug](auto... args) { return Body(plug, args...); };
}

// Runs `f` on the object's own engine inside a short commit and hands back
// what it returns. Editor thread.
template <class F>
auto WithEngine(Cindral* plug, F&& f) {
    Cindral::CommitScope lock(*plug);
    return std::forward<F>(f)(plug->LockedEngine());
}

// ---- Parameter boxes, lane bars, box rows, check boxes, labels, circles ----
// Each body below: the editor thread.
// Stores the value in the engine's current program (the setter clamps or
// encodes it), then refreshes the linked controls, shows it in the info line
// and reports it to the host. An engine index naming no engine of the
// object changes nothing.
void SetParamCallback(Cindral* plug, int param, int engine, int value);
// The value in single-value form; *isGuiDefault and *valueCount when given.
int GetParamCallback(Cindral* plug, int param, int engine, bool* isGuiDefault, int* valueCount);
// The value text, into a buffer of kValueTextSize bytes.
void ParamTextCallback(Cindral* plug, int param, int engine, char* text);
// A left press: only the chain program slot boxes react.
void ParamClickCallback(Cindral* plug, IRECT* rect, int param);
// A right press: a drum lane's 'Active' in the drum sequencer opens the
// solo/mute menu, anything else the parameter's context menu.
void ParamMenuCallback(Cindral* plug, IRECT* rect, int param);
// A press on a label bound to a parameter: 'Current program' opens the
// program menu; other labels do nothing.
void LabelClickCallback(Cindral* plug, IRECT* rect, int param);

// ---- Name fields -----------------------------------------------------------
// Each body below: the editor thread.
// A right press: the program menu or the chain-name menu.
void NameEditClickCallback(Cindral* plug, CindEditType_t kind, IRECT* rect);
// Whether the field may open its text entry: the chain name only while a
// chain plays.
bool NameEditEnabledCallback(Cindral* plug, CindEditType_t kind);
// Stores a committed name (cut to 47 characters by the setters): the current
// program's, or the playing chain's; nothing while no chain plays.
void NameEditCommitCallback(Cindral* plug, CindEditType_t kind, const char* text);

// ---- LED bars and the block selector ---------------------------------------
// Each body below: the editor thread.
// Swaps two steps (low 8 bits of each argument) in all six rows of the
// current program and refreshes the program view.
void StepSwapCallback(Cindral* plug, int from, int to);
// Shows the pages `page` in place of those of `mask` and, with `repaint`,
// has the panel that holds them repainted at the next timer tick. Nothing
// without a graphics object.
void BlockPageCallback(Cindral* plug, int page, int mask, bool repaint);

// ---- The step matrix editor, in the order of its callbacks -----------------
// Each body below: the editor thread.
int CurrentPageCallback(Cindral* plug);
int PageStepCountCallback(Cindral* plug);
int OperationModeCallback(Cindral* plug);
int MatrixGetParamCallback(Cindral* plug, int param, bool highestBit);
// Texts go into buffers of kMatrixTextSize bytes.
void MatrixParamTextCallback(Cindral* plug, int param, char* text);
void FormatValueCallback(Cindral* plug, int param, char* text, int value, bool withUnit);
// The descriptor in the engine's current mode. The record it points to is
// rewritten by the next call on the same thread.
const ParamInfo_t* ParamInfoCallback(Cindral* plug, int param);
// Whether the member `value` of a bit-set step is set.
bool MatrixIsBitSetCallback(Cindral* plug, int param, int value);
void MatrixToggleBitCallback(Cindral* plug, int param, int value);
void MatrixSetParamCallback(Cindral* plug, int param, int value);
int GetCellCallback(Cindral* plug, int param);
// Gives a drum cell the velocity `value` (kept to 0..127), keeping its cell
// value, then tells the host that the program changed.
void SetCellCallback(Cindral* plug, int param, int value);
// The answer of the confirmation box: a confirmed mode change is applied, a
// cancelled one puts 'Operation Mode' back.
void ScreenDialogCallback(Cindral* plug, ScreenDialogAction_t action, int answer);
void MatrixMenuCallback(Cindral* plug, IRECT* rect, int param, bool velocityArea, int value);

// ---- The display's DPI -----------------------------------------------------
// Each body below: the editor thread.
// While the GUI scale follows the system, the editor takes the new DPI's
// scale (96 dpi is 100 %); a chosen scale is kept.
void OnDpiChanged(Cindral* plug, int dpi);

}  // namespace cindral
