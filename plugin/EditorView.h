// The editor's side of the plug-in object: it owns the editor's controls.
// The plug-in object makes one and gives it itself (its engine, read under a
// short commit, and the callback bodies the controls are bound to) and the
// status message the matrix editor shows. The view builds every control once
// on the graphics object (EditorBuilder.cpp), keeps each one in one slot
// table, places them (EditorLayout.cpp) and carries out what the plug-in
// object's refresh posts and idle tick ask of them (EditorRefresh.cpp). It
// only reaches the plug-in object through its public hooks; the plug-in
// object reaches the controls only through the view.
//
// Every method: the editor thread, without the plug-in lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/GUIScale.h"
#include "editor/StatusMessage.h"
#include "platform/Kit.h"
#include "plugin/ControlSlots.h"
#include "plugin/LayoutMetrics.h"

class IControl;
class IGraphics;
class ICindBGPanel;
class ICindBlockSelector;
class ICindButton;
class ICindCheckBox;
class ICindDragBoxBar;
class ICindDragBoxBt;
class ICindDragBoxLine;
class ICindEdit;
class ICindLEDBar;
class ICindLabel;
class ICindMainMenuButton;
class ICindMatrixEditor;
class ICindPanel;
class EditorMailbox;

namespace cindral {

class Cindral;

class EditorView : public GUIScaleHost {
public:
    static constexpr int kPanelCount = 7;
    static constexpr int kPageLabelCount = 4;
    static constexpr int kCondFields = 5;
    static constexpr int kCondCount = 2;
    static constexpr int kInfoLabelCount = 18;

    EditorView(Cindral& plug, StatusMessage_t& status);
    ~EditorView() override;
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    // ---- The build (EditorBuilder.cpp) -------------------------------------
    // Builds the whole editor on the plug-in object's graphics object: page
    // mask, mode mask, the first skin scan of the process, background,
    // panels and every control, each bound to the plug-in object through its
    // callbacks. Does nothing without a graphics object. Called once per
    // object by the editor's open hook.
    void CreateControls();
    // Whether CreateControls built the editor.
    bool IsBuilt() const { return mSlots[kBackground] != nullptr; }
    // Shows the block selector's first page of the left panel, as the editor
    // opens.
    void SelectFirstBlockPage();

    // ---- The controls, as the builder made them; null before ----------------
    // A slot of the header, the left panel, the lane bars, the LED bars and
    // the matrix editor (ControlSlot).
    IControl* Control(int slot) const { return At(0, slot, kSlotCount); }
    // A control of the chain panel (ChainControl).
    IControl* ChainControl(int index) const { return At(kChainFirst, index, kChainControlSlots); }
    // An info panel text (by row) or a credit label (CreditLabel).
    ICindLabel* InfoLabel(int index) const;
    ICindBGPanel* Background() const;
    ICindPanel* Panel(int index) const;
    ICindDragBoxBt* StateBox() const;
    ICindDragBoxBt* ModeBox() const;
    // The pattern-page row of the lane area.
    ICindMainMenuButton* MenuButton() const;
    ICindLabel* MainLabel() const;
    ICindDragBoxBt* PageBox() const;
    ICindLabel* PageLabel(int index) const;
    ICindLabel* ShiftLabel() const;
    ICindCheckBox* AutoScrollBox() const;
    ICindCheckBox* PageLockBox() const;
    ICindButton* ShiftLeftButton() const;
    ICindButton* ShiftRightButton() const;
    // A condition box of the chain panel: field 0..4 (input, operator, three
    // values) of condition 0 or 1.
    ICindDragBoxBt* CondBox(int field, int cond) const;

    // ---- The layout pass (EditorLayout.cpp) -----------------------------------
    // Places every control the builder made at the current GUI scale.
    void LayoutControls();
    // The metrics of the last LayoutControls (LayoutMetrics.h).
    const LayoutMetrics& Layout() const { return mLayout; }
    // The lane layout of operation mode `mode` (1 to 4; any other does
    // nothing): the mode's controls of the ARP / MAIN page on the grid, then
    // the six lane bars' captions, title widths and marks. It reads the
    // metrics of the last LayoutControls.
    void LayoutLanes(int mode);
    // Places the three value boxes of a condition (0 or 1) from the stored
    // metrics.
    void PlaceCondValues(int cond);
    // Places the program-sequence header for whether a chain plays, and the
    // condition texts for one condition or two.
    void PlaceChainHeaderTexts(int conditions);
    // The mode's screen: its lane layout, and the block selector's mode
    // page shown again when it is the one up.
    void ShowModeScreen(int mode);

    // ---- The GUI scale (CindralEditor.cpp) -------------------------------------
    // GUIScaleHost: the scale operations place and redraw the controls, read
    // and store the scale settings through the plug-in object's engine and
    // ask its host to resize the frame.
    IGraphics* ScaleGraphics() override;
    int ReadScaleSetting(int param) override;
    void StoreScaleSetting(int param, int value) override;
    void SaveScaleSettings() override;
    void RelayoutEditor() override;
    void ResizeHostFrame(int width, int height) override;
    // Applies the stored GUI scale as opening the editor does: the preset
    // index when the stored percentage is 100 or the index follows the
    // display, else the percentage. No lock held.
    void ApplyStoredGuiScale();
    // Marks every visible control dirty, once the editor is built.
    void RedrawVisibleControls();

    // ---- The refresh and the idle tick (EditorRefresh.cpp) ----------------------
    // Carries out every posted view and value of the mailbox (step 2 of its
    // drain order, EditorMailbox.h), reading the engine under short commits.
    void CarryOutPosts(EditorMailbox& mail);
    // The idle tick's steps: the engine's key texts formatted; the info
    // panel's position texts (external, internal, step) and its key, note
    // and chord texts read from the engine; the step LED bar's blink; the
    // drum note lights counted down and put out.
    void UpdateKeyTexts();
    void UpdatePositionLabels();
    void UpdateInfoTexts();
    void BlinkStepLed();
    void DimDrumLights();
    // Takes the status message's overlay off the matrix editor.
    void HideStatusOverlay();

private:
    // The slot table: the ControlSlot slots first, then the chain panel
    // (ChainControl), the info panel (CreditLabel), and the controls the
    // view names itself.
    static constexpr int kChainFirst = kSlotCount;
    static constexpr int kInfoFirst = kChainFirst + kChainControlSlots;
    static constexpr int kBackground = kInfoFirst + kInfoLabelCount;
    static constexpr int kFirstPanel = kBackground + 1;
    static constexpr int kStateBox = kFirstPanel + kPanelCount;
    static constexpr int kModeBox = kStateBox + 1;
    static constexpr int kMenuButton = kModeBox + 1;
    static constexpr int kMainLabel = kMenuButton + 1;
    static constexpr int kPageBox = kMainLabel + 1;
    static constexpr int kFirstPageLabel = kPageBox + 1;
    static constexpr int kShiftLabel = kFirstPageLabel + kPageLabelCount;
    static constexpr int kAutoScrollBox = kShiftLabel + 1;
    static constexpr int kPageLockBox = kAutoScrollBox + 1;
    static constexpr int kShiftLeft = kPageLockBox + 1;
    static constexpr int kShiftRight = kShiftLeft + 1;
    // [field][condition] at kFirstCondBox + field * kCondCount + condition.
    static constexpr int kFirstCondBox = kShiftRight + 1;
    static constexpr int kTableSize = kFirstCondBox + kCondFields * kCondCount;
    // The control at `first` + `index`; null outside 0..count-1.
    IControl* At(int first, int index, int count) const {
        return index >= 0 && index < count ? mSlots[first + index] : nullptr;
    }
    // Keeps `control` at `slot` and hands it back.
    template <class T>
    T* Keep(int slot, T* control) {
        mSlots[slot] = control;
        return control;
    }

    // The control of a chain panel index as the class the builder made it
    // (instantiated where that class is complete).
    template <class T>
    T* ChainAs(int index) const {
        return static_cast<T*>(ChainControl(index));
    }
    // The controls the layout, the refresh and the idle tick work on, as
    // their own classes.
    ICindLabel* Counter() const;
    ICindEdit* NameEdit() const;
    ICindBlockSelector* BlockSelector() const;
    ICindDragBoxLine* DrumNotes() const;
    ICindDragBoxBt* DrumLaneBox(int index) const;
    ICindCheckBox* DrumLaneCheck(int index) const;
    ICindDragBoxBar* LaneBar(int lane) const;
    ICindLEDBar* StepLEDs() const;
    ICindLEDBar* EditPageLEDs() const;
    ICindLEDBar* PlayPageLEDs() const;
    ICindMatrixEditor* Matrix() const;
    ICindDragBoxLine* ProgramRow() const;

    // The areas of the editor, in the order CreateControls builds them; each
    // attaches its controls in creation order. `mode` is the operation mode
    // CreateControls read.
    void BuildPanels(IGraphics* graphics);
    void BuildHeader(IGraphics* graphics, int mode);
    void BuildLeftPanel(IGraphics* graphics, int mode);
    void BuildLaneArea(IGraphics* graphics, int mode);
    void BuildChainPanel(IGraphics* graphics, int mode);
    // The chain panel's arrows and its variation selectors (circles under
    // their labels), with the panel's colour slot.
    void BuildChainSelectors(IGraphics* graphics, int colorSlot);
    void BuildInfoPanel(IGraphics* graphics);

    // The steps of LayoutControls: the seven panels, the header, the grid
    // of the left panel's pages (a page's groups; one cell of a row), the
    // lane area, the chain panel and the info panel.
    void PlacePanels(const PanelFrame& frame);
    void LayoutHeader(const GUIScale_t& scale, const PanelFrame& frame);
    void PlaceGrid(const GridGroup* groups, int groupCount);
    void PlaceCell(const GUIScale_t& scale, int slot, int column, int span, int rowTop);
    void LayoutLaneArea(int laneLeft, int top, int width, int height);
    void LayoutChainPanel();
    // `credits` is the credits panel's rectangle.
    void LayoutInfoPanel(int left, int top, int width, int height, const IRECT& credits);
    void EquipLaneBars(int mode);

    // What the posts ask for.
    void ShowModeView();
    void ShowProgramView();
    void ShowProgramName();
    void ShowChainName();
    void ShowMatrixRowNow(int row);
    void ShowLaneGroups();
    void ShowLaneCaption(int lane);
    void ShowPanelSelector(int page);
    void ShowChainHeader();
    void ShowConditionInputs(int cond, bool switchPage);
    void ShowChainPending(uint32_t work);
    void ShowDrumLights();
    void ShowInfoLine(int param);
    void ShowOverlay(int kind);
    void ClearStepSelection();
    void BindDrumLane(int lane);
    // Puts out the light of drum note `note` (0-4) of drum lane `lane` when
    // the note row shows it.
    void DimDrumLight(int lane, int note);

    Cindral& mPlug;
    StatusMessage_t& mStatus;
    // Every control by slot; each slot's accessor hands it back as the class
    // the builder made it.
    IControl* mSlots[kTableSize] = {};
    // Containers the builder makes without attaching them (box rows, lane
    // bars): their parts belong to the graphics object, they to the view.
    std::vector<std::unique_ptr<IControl>> mUnattached;
    LayoutMetrics mLayout;
};

}  // namespace cindral
