// The controller side of a VST 3 plug-in: parameters, units and program
// lists, MIDI controller mapping, and the host's component handler and
// context menu that the controller calls back.
#pragma once

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

// Only declared here, since every use below passes them by pointer and never needs their full
// definitions.
struct IBStream;
struct IPlugView;

// ---- Constants --------------------------------------------------------------

constexpr ParamID kNoParamId = 0xFFFFFFFF;

// Units and program lists.
constexpr UnitID kRootUnitId = 0;
// Goes in UnitInfo::parentUnitId for a unit with no parent; being negative, it can't be mistaken
// for kRootUnitId (0).
constexpr UnitID kNoParentUnitId = -1;
// Goes in UnitInfo::programListId for a unit that has no program list.
constexpr ProgramListID kNoProgramListId = -1;

// Knob modes of IEditController2.
constexpr KnobMode kCircularMode = 0;
constexpr KnobMode kRelativeCircularMode = 1;
constexpr KnobMode kLinearMode = 2;

// restartComponent flags.
constexpr int32 kReloadComponent = 0x1;
constexpr int32 kIoChanged = 0x2;
constexpr int32 kParamValuesChanged = 0x4;
constexpr int32 kLatencyChanged = 0x8;
constexpr int32 kParamTitlesChanged = 0x10;
constexpr int32 kMidiCCAssignmentChanged = 0x20;
constexpr int32 kNoteExpressionChanged = 0x40;
constexpr int32 kIoTitlesChanged = 0x80;
constexpr int32 kPrefetchableSupportChanged = 0x100;
constexpr int32 kRoutingInfoChanged = 0x200;
constexpr int32 kKeyswitchChanged = 0x400;
// These twelve flags are single bits from 0x1 to 0x800, so all of them ORed together give 0xFFF.
constexpr int32 kParamIDMappingChanged = 0x800;

// Controller numbers of IMidiMapping and LegacyMIDICCOutEvent: 0..127 are
// the MIDI control changes, the rest stand for other channel messages.
constexpr CtrlNumber kCtrlModWheel = 1;
constexpr CtrlNumber kCtrlSustainOnOff = 64;
constexpr CtrlNumber kCtrlAllNotesOff = 123;
constexpr CtrlNumber kCtrlAfterTouch = 128;  // channel pressure
constexpr CtrlNumber kCtrlPitchBend = 129;
constexpr CtrlNumber kCtrlProgramChange = 130;
constexpr CtrlNumber kCtrlPolyPressure = 131;
// 132 is above kCtrlCountHostsAsk (130), so a host that asks only about 0..129 never asks about
// kCtrlQuarterFrame, kCtrlProgramChange or kCtrlPolyPressure.
constexpr CtrlNumber kCtrlQuarterFrame = 132;
// Hosts usually ask getMidiControllerAssignment about 0..129.
constexpr int32 kCtrlCountHostsAsk = 130;

// ---- Records ---------------------------------------------------------------

struct ParameterInfo {
    // The flags are single bits ORed into ParameterInfo::flags. For example, an automatable list
    // parameter has kCanAutomate | kIsList = 0x9, and a reader tests a flag with flags &
    // kIsBypass.
    static constexpr int32 kNoFlags = 0;
    static constexpr int32 kCanAutomate = 0x1;
    static constexpr int32 kIsReadOnly = 0x2;
    static constexpr int32 kIsWrapAround = 0x4;
    static constexpr int32 kIsList = 0x8;
    static constexpr int32 kIsHidden = 0x10;
    static constexpr int32 kIsProgramChange = 0x8000;
    static constexpr int32 kIsBypass = 0x10000;

    // getParameterInfo is asked by index, 0 up to getParameterCount() - 1. The id it returns is
    // the handle that every per-parameter call of IEditController then takes.
    ParamID id;
    // Each String128 holds at most 127 UTF-16 units of text before its NUL.
    String128 title;
    String128 shortTitle;
    String128 units;
    int32 stepCount;  // 0 = continuous
    // This is on the same normalized scale that setParamNormalized and getParamNormalized use.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
// Layout: id takes 4 bytes and the three 256-byte strings end at 772. stepCount ends at 776, which
// is a multiple of 8, so the double needs no padding. unitId and flags end at 792, also a multiple
// of 8, so there is no tail padding.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);

// No member is 8 bytes wide, so the alignment is 4: 4 + 4 + 256 + 4 = 268 bytes.
struct UnitInfo {
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    // Names a list that getProgramListInfo describes, or kNoProgramListId.
    ProgramListID programListId;
};
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    int32 programCount;
};
// 4 + 256 + 4 = 264 bytes, with no padding.
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 && offsetof(ProgramListInfo, programCount) == 260);

// One entry of the host's context menu.
struct IContextMenuItem {
    static constexpr int32 kIsSeparator = 0x1;
    static constexpr int32 kIsDisabled = 0x2;
    static constexpr int32 kIsChecked = 0x4;
    // kIsGroupStart (0xA) and kIsGroupEnd (0x11) are not single bits. 0xA contains kIsDisabled
    // (0x2) and 0x11 contains kIsSeparator (0x1). Test them as (flags & kIsGroupStart) ==
    // kIsGroupStart, not with a plain bit test.
    static constexpr int32 kIsGroupStart = 0xA;
    static constexpr int32 kIsGroupEnd = 0x11;

    String128 name;
    // When the entry is chosen, the host passes this value to executeMenuItem on the target that
    // was given with addItem.
    int32 tag;
    int32 flags;
};
// The 256-byte name is followed by two ints: 256 + 4 + 4 = 264 bytes.
static_assert(sizeof(IContextMenuItem) == 264 && alignof(IContextMenuItem) == 4);
static_assert(offsetof(IContextMenuItem, tag) == 256 && offsetof(IContextMenuItem, flags) == 260);

// ---- Host interfaces the controller calls ------------------------------------

// Implemented by the host. The plug-in calls it on the host's main thread,
// never from the audio thread.
struct IComponentHandler : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

    // These three bracket one edit of a parameter: one beginEdit, any number of performEdit calls
    // with normalized values, then endEdit with the same id.
    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;                                // #3
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;  // #4
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;                                  // #5
    // flags is the restart constants ORed together. For example, kParamValuesChanged |
    // kLatencyChanged = 0xC reports both changes in one call.
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;                        // #6
};

// Implemented by the plug-in; the host calls it on its user-interface thread
// when a menu entry is chosen.
struct IContextMenuTarget : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);

    virtual tresult PLUGIN_API executeMenuItem(int32 tag) = 0;  // #3
};

// Implemented by the host; used on its user-interface thread.
struct IContextMenu : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

    using Item = IContextMenuItem;

    virtual int32 PLUGIN_API getItemCount() = 0;                                                   // #3
    // index runs from 0 to getItemCount() - 1. The item is copied into *item, and the target it
    // was added with goes to *target.
    virtual tresult PLUGIN_API getItem(int32 index, Item* item, IContextMenuTarget** target) = 0;  // #4
    virtual tresult PLUGIN_API addItem(const Item* item, IContextMenuTarget* target) = 0;          // #5
    virtual tresult PLUGIN_API removeItem(const Item* item, IContextMenuTarget* target) = 0;       // #6
    virtual tresult PLUGIN_API popup(UCoord x, UCoord y) = 0;                                      // #7
};

// Optional, offered by the host's component handler.
struct IComponentHandler3 : FUnknown {
    // Derives from FUnknown alone, so it lies outside IComponentHandler's vtable. It has to be
    // asked for through queryInterface on the handler.
    static constexpr Tuid iid = MakeTuid(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);

    // paramId may be null. The menu carries one reference for the caller.
    virtual IContextMenu* PLUGIN_API createContextMenu(IPlugView* view, const ParamID* paramId) = 0;  // #3
};

// ---- Plug-in interfaces --------------------------------------------------------

// Called by the host on its main thread.
struct IEditController : IPluginBase {
    // Because this derives from IPluginBase, slots 3 and 4 are initialize and terminate, and this
    // interface's own methods begin at slot 5.
    static constexpr Tuid iid = MakeTuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

    // setComponentState receives the processing component's state. setState and getState carry the
    // controller's own state.
    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;                       // #5
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;                                // #6
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;                                // #7
    virtual int32 PLUGIN_API getParameterCount() = 0;                                        // #8
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;  // #9
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string) = 0;  // #10
    // The reverse of getParamStringByValue: it parses text and writes the normalized value through
    // the out pointer.
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                     ParamValue* valueNormalized) = 0;                 // #11
    // These two return the value directly, so they have no result code with which to report an
    // unknown id.
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;  // #12
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;       // #13
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;                                  // #14
    // This is the host's way of setting a value. Changes made by the plug-in go out the other way,
    // through the IComponentHandler edit calls.
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;                   // #15
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;                    // #16
    // name is kEditorViewType. The view carries one reference for the caller.
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;  // #17
};

// Called by the host on its main thread.
struct IEditController2 : FUnknown {
    // Derives from FUnknown alone, so a host reaches it through queryInterface rather than through
    // IEditController's slots.
    static constexpr Tuid iid = MakeTuid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

    // mode is one of kCircularMode, kRelativeCircularMode or kLinearMode.
    virtual tresult PLUGIN_API setKnobMode(KnobMode mode) = 0;     // #3
    // With onlyCheck set to 1, the call answers whether the action is available without performing
    // it.
    virtual tresult PLUGIN_API openHelp(TBool onlyCheck) = 0;      // #4
    virtual tresult PLUGIN_API openAboutBox(TBool onlyCheck) = 0;  // #5
};

// Called by the host on its main thread.
struct IUnitInfo : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

    // Units are asked for by index, from 0 to getUnitCount() - 1, and getUnitInfo fills one
    // UnitInfo for each.
    virtual int32 PLUGIN_API getUnitCount() = 0;                                                              // #3
    virtual tresult PLUGIN_API getUnitInfo(int32 unitIndex, UnitInfo* info) = 0;                              // #4
    virtual int32 PLUGIN_API getProgramListCount() = 0;                                                       // #5
    virtual tresult PLUGIN_API getProgramListInfo(int32 listIndex, ProgramListInfo* info) = 0;                // #6
    virtual tresult PLUGIN_API getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;  // #7
    // attributeId is 8-bit text naming the attribute; the value comes back in UTF-16.
    virtual tresult PLUGIN_API getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                              String128 attributeValue) = 0;                        // #8
    // Answers kResultTrue or kResultFalse rather than a TBool; kResultTrue equals kResultOk.
    virtual tresult PLUGIN_API hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;  // #9
    virtual tresult PLUGIN_API getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                   String128 name) = 0;  // #10
    virtual UnitID PLUGIN_API getSelectedUnit() = 0;                     // #11
    virtual tresult PLUGIN_API selectUnit(UnitID unitId) = 0;            // #12
    virtual tresult PLUGIN_API getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                            UnitID* unitId) = 0;                                                // #13
    // One int32 carries either a program list ID or a unit ID.
    virtual tresult PLUGIN_API setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;  // #14
};

// Called by the host on its main thread.
struct IMidiMapping : FUnknown {
    static constexpr Tuid iid = MakeTuid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

    // midiControllerNumber is a CC number 0..127 or one of the kCtrl values above 127; pitch bend,
    // for example, arrives as 129. A mapped controller writes its parameter to *id.
    virtual tresult PLUGIN_API getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber,
                                                           ParamID* id) = 0;  // #3
};

}  // namespace cindral::vst3
