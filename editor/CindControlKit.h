// What the editor's own controls share: the callback types the editor
// builder binds to the plug-in's parameter functions, the skin colour and
// scale record a control draws with, and the drag rule that turns mouse
// travel into value steps.
#pragma once

#include "editor/GUIScale.h"
#include "editor/SkinColors.h"
#include "platform/Kit.h"

#include <functional>

class IControl;
class IGraphics;

// Writes a value: (param, engine, value).
using CindSetFunc = std::function<void(int param, int engine, int value)>;
// Reads a value; either pointer may be null: (param, engine, isGuiDefault, valueCount).
using CindGetFunc = std::function<int(int param, int engine, bool* isGuiDefault, int* valueCount)>;
// The value text into a 128-byte buffer: (param, engine, out).
using CindTextFunc = std::function<void(int param, int engine, char* out)>;
// A press on a control, with its draw rectangle: (rect, param).
using CindClickFunc = std::function<void(IRECT* rect, int param)>;

// The size of the buffer a text callback fills.
constexpr int kValueTextSize = 128;

// The process-wide scale record, or a record at its start values while the
// editor has not made one yet. Editor thread.
const GUIScale_t& ControlScale();

// What a skin colour reads without a skin record, and the overlays' black.
extern const IColor kOpaqueBlack;

// The colour of a skin slot; opaque black while there is no skin record or
// for a slot outside the table. The reference stays valid while the skin
// record lives, so callers may pass its address on. Editor thread.
const IColor& SkinColor(int slot);
// A style flag of the skin (slots 1..4), 0 without a record. Editor thread.
int SkinFlag(int slot);
// A corner radius of the skin (slots 1..6, design pixels), 0 without a record.
// Editor thread.
float SkinRadius(int slot);

// The value change of a vertical drag of dy pixels (positive = upward) on a
// parameter of `count` values at scale factor f: every product in single
// precision, then + 0.5 in double precision, truncated toward zero. One
// step takes about 71.4 * f / sqrt(count) pixels. Any thread.
int DragValueDelta(int count, float f, int dy);

// Fills the rectangle, edges included, with the colour at alpha 1.0
// honouring the colour's alpha byte. Editor thread.
void FillRectSolid(IGraphics* graphics, const IRECT& r, const IColor& c);

// A lane bar's rounded frame: the bar outline around the fill slot's
// colour, on the main panel's. Editor thread.
void DrawBarFrame(IGraphics* graphics, const IRECT& r, int fillSlot);

// The width of the text in the style, 0 when no face opens. Editor thread.
int TextWidth(IGraphics* graphics, IText* style, const char* text);

// A size in pixels from a scaled float, truncated toward zero. Any thread.
inline int Trunc(float v) { return static_cast<int>(v); }

// Places a part of a compound control: its draw and target rectangles
// become r, then it lays itself out. A null part is left alone. Editor
// thread.
void FitPart(IControl* part, const IRECT& r);

// Sets a hover or highlight flag to `on`; true when that changed it, so
// the caller repaints only on a change. Editor thread.
bool SwitchHover(bool& flag, bool on);
