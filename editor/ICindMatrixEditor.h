// The step matrix editor: the large grid of the lane panel. It shows one
// step row of the current program over the 16 steps of the visible pattern
// page, one column per step with the value axis running upwards, lets the
// user paint values with the mouse, and hosts the status message, the
// percentage box and the OK/CANCEL box over its grid.
//
// It never touches the engine: everything it reads or writes goes through
// the 14 callbacks the editor builder binds. Editor thread throughout.
#pragma once

#include "editor/IControl.h"
#include "editor/StatusMessage.h"
#include "engine/ParamInfo.h"

#include <cstdint>
#include <functional>

// What the confirmation box asks about; the answer travels beside it as an
// int, 1 OK and 0 cancelled.
enum ScreenDialogAction_t : int {
    kDialogNothing = 0,
    kDialogModeChange = 1,  // the change of the operation mode
};

// The buffers the text callbacks write into.
constexpr int kMatrixTextSize = 256;

// What the editor draws over its grid.
enum MatrixOverlayKind : int {
    kOverlayNone = 0,
    kOverlayMessage = 1,  // the status message
    kOverlayPercent = 2,  // the status message with a progress bar
    kOverlayConfirm = 3,  // OK/CANCEL
};

// The value axis of the shown lane: row i shows the value offset + i * step
// counted from the parameter's minimum.
struct LaneScale {
    int16_t min = 0;
    int16_t max = 0;
    int16_t offset = 0;
    int16_t divisions = 0;
    int16_t valueCount = 0;
    int16_t step = 1;
};

class ICindMatrixEditor : public IControl {
public:
    static constexpr int kColumns = 16;  // steps on a pattern page
    static constexpr uint32_t kMatrixModeMask = 15;

    // The text callbacks (5 and 6) receive buffers of kMatrixTextSize bytes
    // and write at most 255 characters and a zero.
    using CurrentPageFn = std::function<int()>;
    using PageStepCountFn = std::function<int()>;
    using OperationModeFn = std::function<int()>;
    using GetParamFn = std::function<int(int param, bool highestBit)>;
    using ParamTextFn = std::function<void(int param, char* text)>;
    using FormatValueFn = std::function<void(int param, char* text, int value, bool withUnit)>;
    using ParamInfoFn = std::function<const cindral::ParamInfo_t*(int param)>;
    using IsBitSetFn = std::function<bool(int param, int value)>;
    using ToggleBitFn = std::function<void(int param, int value)>;
    using SetParamFn = std::function<void(int param, int value)>;
    using GetCellFn = std::function<int(int param)>;
    using SetCellFn = std::function<void(int param, int velocity)>;
    using ScreenDialogFn = std::function<void(ScreenDialogAction_t action, int answer)>;
    using MatrixMenuFn = std::function<void(IRECT* anchor, int param, bool velocityArea, int value)>;

    // Takes the 14 callbacks in member order. Editor thread.
    ICindMatrixEditor(IGraphics* graphics, CurrentPageFn currentPage, PageStepCountFn pageStepCount,
                      OperationModeFn operationMode, GetParamFn getParam, ParamTextFn paramText,
                      FormatValueFn formatValue, ParamInfoFn paramInfo, IsBitSetFn isBitSet, ToggleBitFn toggleBit,
                      SetParamFn setParam, GetCellFn getCell, SetCellFn setCell, ScreenDialogFn screenDialog,
                      MatrixMenuFn matrixMenu);
    ~ICindMatrixEditor() override = default;

    // Mouse editing of the shown lane: a left press sets the cell under the
    // mouse, a drag paints the columns it crosses, the wheel steps a cell and
    // a right press opens the lane's menu. Editor thread.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) override;
    void OnMouseWheel(int x, int y, IMouseMod* mod, int notches) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;

    // The grid, then the overlay; always true. Editor thread.
    bool Draw(IGraphics* graphics) override;
    // With a lane to show, the grid's frame fills the whole rectangle first.
    IRECT OpaqueRect() const override;
    // Takes the metrics of the current GUI scale. Editor thread.
    void OnResize() override;

    // The confirmation box and its two buttons, from the draw rectangle.
    // Editor thread.
    struct ConfirmBox {
        IRECT box, ok, cancel;
    };
    ConfirmBox GetConfirmBox() const;

    // The lane shown: the first parameter of a step row (192..512). Editor thread.
    void SetLaneCode(int code);
    int LaneCode() const { return mBaseParamIdx; }

    // The value axis of a lane in the current operation mode. Editor thread.
    LaneScale GetLaneScale(int code);

    // The grid of the shown lane and its painter. Editor thread.
    void DrawMatrixGrid(IGraphics* graphics);

    // The status message the overlay shows, owned by the plug-in object.
    // Editor thread.
    void SetStatus(cindral::StatusMessage_t* status) { mStatus = status; }
    // Shows overlay `kind` (kOverlayNone takes it off) and marks the editor
    // dirty. Editor thread.
    void ShowOverlay(int kind) {
        mOverlayKind = kind;
        SetDirty();
    }

    // ---- State the builder, the status hooks and the painters share ----
    cindral::StatusMessage_t* mStatus = nullptr;
    int mLastMouseX = -1, mLastMouseY = -1;
    bool mBarLane = false;

    CurrentPageFn CurrentPageCallback;
    PageStepCountFn PageStepCountCallback;
    OperationModeFn OperationModeCallback;
    GetParamFn MatrixGetParamCallback;
    ParamTextFn MatrixParamTextCallback;
    FormatValueFn FormatValueCallback;
    ParamInfoFn ParamInfoCallback;
    IsBitSetFn MatrixIsBitSetCallback;
    ToggleBitFn MatrixToggleBitCallback;
    SetParamFn MatrixSetParamCallback;
    GetCellFn GetCellCallback;
    SetCellFn SetCellCallback;
    ScreenDialogFn ScreenDialogCallback;
    MatrixMenuFn MatrixMenuCallback;

    int mOverlayKind = kOverlayNone;

    // The drum lane's areas: velocity bars from the grid's top down to
    // veloHeight, a gap, then the drum value's rows from valueTop down to
    // the grid's bottom.
    struct DrumAreas {
        int veloHeight = 0;
        int valueTop = 0;
        int valueHeight = 0;
    };
    // The areas of the grid as it stands, at the current scale. Editor thread.
    DrumAreas DrumLaneAreas() const;

    // Grid geometry of the last drawing, read by the mouse code; the drum
    // painter keeps its areas in mDrumAreas.
    int mGridX = 0, mGridY = 0;
    DrumAreas mDrumAreas;
    int mGridW = 0, mActiveW = 0, mGridH = 0;

    // Metrics in pixels; design values until OnResize scales them.
    int mLabelWidth = 46, mTopMargin = 5, mBottomBand = 10, mColumnW = 29;

    int mLastColumn = -1;  // the column of the last edit, -1 when none

private:
    // Cell values and texts of the visible page, through the callbacks.
    int Steps();
    int Mode();
    int Page();
    int Value(int param);
    const cindral::ParamInfo_t* Info(int param);

    // The column under x, or -1 outside the grid.
    int ColumnAt(int x) const;
    // A press in the lanes of modes 1, 2 and 4, and in the drum lane.
    void EditValueLaneAt(int x, int y, IMouseMod* mod);
    void EditDrumLaneAt(int x, int y, IMouseMod* mod);
    // A press while the confirmation box is up.
    void ConfirmPress(int x, int y);

    // The overlay of the current kind over the grid.
    void DrawOverlay(IGraphics* g);
    void DrawMessageOverlay(IGraphics* g);
    void DrawPercentOverlay(IGraphics* g);
    void DrawConfirmOverlay(IGraphics* g);
    const char* StatusText() const;

    // The painter of the lane: drum, bar, bit-set or value lane.
    void PaintLane(IGraphics* g, const LaneScale& sc, const cindral::ParamInfo_t* info, int mode);
    // The four lane painters.
    void DrawValueLane(IGraphics* g, const LaneScale& sc, const cindral::ParamInfo_t& info);
    void DrawBitSetLane(IGraphics* g, const LaneScale& sc, const cindral::ParamInfo_t& info);
    void DrawBarLane(IGraphics* g, const LaneScale& sc);
    void DrawDrumLane(IGraphics* g);

    // Grid parts.
    void DrawColumnNumbers(IGraphics* g, int n, int page);
    void DrawRowLabels(IGraphics* g, const LaneScale& sc, int mode);

    // One brick of a value band and its text.
    void DrawBrick(IGraphics* g, const LaneScale& sc, int m, int v, int c, int ties, bool on, const char* text);
    bool StepIsOn(int stepType, int mode) const;
};
