// The demo panels: a neutral set of controls for the tests of the window
// layer itself (the window, the GUI scale, the skins and the dialogs), which
// must not hang on what the editor's own controls do. Panels; a label in each of
// the editor's faces; a box whose popup menu has a submenu and check marks;
// a name field; a button that asks for a file; a button that shows a message
// box; an LED. Everything is placed from the GUI scale record (design pixels
// of the 964 x 591 editor times the factor) and coloured from skin slots.
//
// Design rectangles (left, top, right, bottom, edges included) of the
// controls a script aims at; window pixels are these times the factor:
//   menu box      kDemoMenuBox       its menu: Alpha, Beta, ---, More >
//                                    {One, Two, Three (disabled)}, Gamma
//                                    (disabled); the current choice is
//                                    checked, and so is the submenu holding it
//   name field    kDemoNameField     a text entry of at most 47 characters
//   file button   kDemoFileButton    asks for a ".fxb" file to open
//   message       kDemoMessageButton shows a message box
//   LED           kDemoLed           a press switches it on and off
//
// Every call: the editor thread.
#pragma once

#include "editor/IGraphicsWindow.h"

#include <string>
#include <vector>

namespace cindral {

inline const IRECT kDemoMenuBox{24, 250, 276, 274};
inline const IRECT kDemoNameField{24, 300, 276, 324};
inline const IRECT kDemoFileButton{24, 350, 144, 376};
inline const IRECT kDemoMessageButton{156, 350, 276, 376};
inline const IRECT kDemoLed{24, 400, 40, 416};

class DemoControl;

class DemoPanels {
public:
    // Attaches the controls to the graphics object (which owns them), makes
    // the panels the pending areas 0..2 and the layout pass Layout.
    explicit DemoPanels(IGraphicsWindow& graphics);
    DemoPanels(const DemoPanels&) = delete;
    DemoPanels& operator=(const DemoPanels&) = delete;

    // Places every control for the GUI scale record's factor and text sizes.
    void Layout();

    // What the controls hold now.
    // The last menu choice: "none", or the item's text path ("Alpha",
    // "More > Two").
    const std::string& MenuChoice() const { return mMenuChoice; }
    const std::string& Name() const { return mName; }
    // The last file chosen; empty after a cancel.
    const std::string& ChosenFile() const { return mFile; }
    bool LedOn() const { return mLedOn; }
    // The chosen position each menu of the last menu tree held when it
    // closed: the top menu's and the submenu's (-1: none).
    int LastTopChosen() const { return mTopChosen; }
    int LastSubChosen() const { return mSubChosen; }

    // The control of one of the design rectangles above, null for another.
    IControl* ControlAt(const IRECT& design) const;

private:
    friend class DemoMenuBox;
    friend class DemoNameField;
    friend class DemoButton;
    friend class DemoLed;

    void ShowMenu(IControl& box);
    void AskForFile();
    void ShowMessage();
    // What a control holds changed: everything that shows it is redrawn.
    void Changed();

    IGraphicsWindow& mGraphics;
    std::vector<DemoControl*> mControls;
    std::string mMenuChoice = "none";
    std::string mName = "Bass 1";
    std::string mFile;
    bool mLedOn = false;
    int mTopChosen = -1, mSubChosen = -1;
};

// A demo control: its design rectangle and what it draws. Editor thread.
class DemoControl : public IControl {
public:
    DemoControl(IGraphicsWindow& g, const IRECT& design);
    // Places the control for the factor.
    void Place(float factor);
    const IRECT& Design() const { return mDesign; }

protected:
    IRECT mDesign;
};

}  // namespace cindral
