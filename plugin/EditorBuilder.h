// What the editor builder hands its controls: the callback sets, each a
// fixed combination of the control callback bodies bound to one plug-in
// object (every function object captures that object alone), the hooks of
// the push buttons, and the store code a parameter box shows.
//
// Every call: the editor thread.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindButton.h"
#include "editor/ICindLabel.h"
#include "plugin/Cindral.h"

namespace cindral {

// Parameter boxes, lane bars and box rows.
struct ParamCallbackSet {
    CindSetFunc set;
    CindGetFunc get;
    CindTextFunc text;
    CindClickFunc click;
    CindClickFunc menu;
};
ParamCallbackSet ParamCallbacks(Cindral* plug);

// Check boxes.
struct CheckBoxCallbackSet {
    CindSetFunc set;
    CindGetFunc get;
    CindClickFunc menu;
};
CheckBoxCallbackSet CheckBoxCallbacks(Cindral* plug);

// Labels bound to a parameter: the program counter, the variation labels.
struct ValueLabelCallbackSet {
    CindSetFunc set;
    CindGetFunc get;
    CindClickFunc click;
};
ValueLabelCallbackSet ValueLabelCallbacks(Cindral* plug);

// The program-name and chain-name fields.
struct NameEditCallbackSet {
    ICindEdit::CommitFunc commit;
    ICindEdit::EnabledFunc enabled;
    ICindEdit::ClickFunc click;
};
NameEditCallbackSet NameEditCallbacks(Cindral* plug);

// The block selector's page choice.
ICindBlockSelector::PageFunc BlockSelectorCallback(Cindral* plug);

// What a push button reaches: the plug-in's engine under its lock, and the
// program chooser.
CindButtonHooks ButtonHooks(Cindral* plug);

// The store class of the parameter's descriptor as operation mode `mode`
// defines it; the engine is not read. Any thread.
int StoreCodeInMode(int mode, int param);

}  // namespace cindral
