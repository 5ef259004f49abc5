// The editor's controls by name: the slots of the editor view's control
// table (EditorView.h), which the builder fills and the layout pass, the
// refresh and the tests read.
#pragma once

#include "engine/BankRecords.h"

namespace cindral {

// The control slots: the header, the left panel, the lane bars, the LED
// bars and the matrix editor, numbered as the editor's design numbers them
// (by group; the left panel's rows are created in another order). A left
// panel slot is named after the parameter its control shows. A new control
// takes a name above kSlotCount, without a number, and so the next free
// slot; the builder checks at compile time that its tables fill every slot
// exactly once.
enum ControlSlot : int {
    // The header's program row and the block selector.
    kSlotProgramPrev = 0,
    kSlotProgramChooser = 1,
    kSlotProgramNext = 2,
    kSlotCounter = 3,
    kSlotNameEdit = 4,
    kSlotBlockSelector = 5,
    // INPUT FILTER.
    kSlotInputFilterTitle = 6,
    kSlotInputRangeLow = 7,
    kSlotInputRangeHigh = 8,
    kSlotInputWrapLow = 9,
    kSlotInputWrapHigh = 10,
    kSlotOutOfRangeKeys = 11,
    kSlotOrderAlgorithm = 12,
    kSlotMissingKeySubst = 13,
    kSlotMissingKeyTransp = 14,
    kSlotInputQuantize = 15,
    kSlotLatch = 16,
    kSlotQuantTolerance = 17,
    kSlotFixedInputKey1 = 18,  // key K (0-4) at kSlotFixedInputKey1 + K
    kSlotNotesOff = 23,
    // ARP ENGINE.
    kSlotArpEngineTitle = 24,
    kSlotSteps = 25,
    kSlotSync = 26,
    kSlotGate = 27,
    kSlotSwing = 28,
    kSlotOutputVeloMode = 29,
    kSlotRestartOn = 30,
    kSlotFixedKey = 31,
    // DRUM LANE.
    kSlotDrumLaneTitle = 32,
    kSlotDrumNotesText = 33,
    kSlotDrumNotes = 34,
    kSlotDrumNotesMark = 35,
    kSlotDrumSelectedLane = 36,
    kSlotDrumVeloAmp = 37,
    kSlotDrumVeloBase = 38,
    kSlotDrumRandVelocity = 39,
    kSlotDrumRandStart = 40,
    kSlotDrumChance = 41,
    kSlotDrumRoll = 42,
    kSlotDrumActive = 43,
    kSlotDrumDynamics = 44,
    kSlotDrumLaneSolo = 45,
    kSlotDrumNotesArrow = 46,
    // GUITAR STRUM.
    kSlotGuitarTitle = 47,
    kSlotGuitarVoicing = 48,
    kSlotGuitarPalmNote = 49,
    kSlotGuitarPalmChannel = 50,
    kSlotGuitarChuckMode = 51,
    kSlotGuitarChuckValue = 52,
    kSlotGuitarSpeed = 53,
    kSlotGuitarSpeedRand = 54,
    kSlotGuitarSpread = 55,
    kSlotGuitarSpreadRand = 56,
    kSlotGuitarHitsRand = 57,
    kSlotGuitarCapo = 58,
    kSlotGuitarVeloAmp = 59,
    kSlotGuitarVeloBase = 60,
    // OUTPUT FILTER (force to scale sits in the ARP ENGINE rows).
    kSlotOutputFilterTitle = 61,
    kSlotScale = 62,
    kSlotScaleKey = 63,
    kSlotScaleMode = 64,
    kSlotTranspOct = 65,
    kSlotTranspSemi = 66,
    kSlotOutputWrapLow = 67,
    kSlotOutputWrapHigh = 68,
    kSlotRandVelocity = 69,
    kSlotRandGate = 70,
    kSlotRandStart = 71,
    // CHAINS.
    kSlotChainsTitle = 72,
    kSlotNumChains = 73,
    kSlotChainQuantize = 74,
    kSlotSendBankMsgFormat = 75,
    kSlotChainRestart = 76,
    // The SETTINGS page.
    kSlotMidiRoutingTitle = 77,
    kSlotMidiFiltersTitle = 78,
    kSlotTimingTitle = 79,
    kSlotGuiTitle = 80,
    kSlotMidiInChannel = 81,
    kSlotMidiOutChannel = 82,
    kSlotMidiThruMode = 83,
    kSlotSemitoneRange = 84,
    kSlotFltProgChange = 85,
    kSlotFltPitchBend = 86,
    kSlotFltModWheel = 87,
    kSlotFltAftertouch = 88,
    kSlotFltSustain = 89,
    kSlotSustainPolarity = 90,
    kSlotFltOtherCC = 91,
    kSlotSampleAccurate = 92,
    kSlotClockOffset = 93,
    kSlotGuiSkin = 94,
    kSlotGuiScale = 95,
    kSlotOctNumbering = 96,
    // The lane area: lane bar L (0 the first step row) at kSlotFirstLaneBar + L.
    kSlotFirstLaneBar = 97,
    kSlotStepLEDs = 103,
    kSlotEditPageLEDs = 104,
    kSlotPlayPageLEDs = 105,
    kSlotMatrix = 106,
    kSlotCount,
};
constexpr int kControlSlots = kSlotCount;
constexpr int kNumFixedInputKeys = 5;

// The chain panel's controls (EditorView::ChainControl).
enum ChainControl : int {
    kChainCurrent = 0,
    kChainNext = 1,
    kChainVariation = 2,
    kChainBank = 3,
    kChainPatch = 4,
    kChainVolume = 5,
    kChainCondButton = 6,
    kChainSequenceText = 7,
    kChainProgramRow = 8,
    kChainNameEdit = 9,
    kChainCondText = 10,
    kChainFollowText = 11,
    kChainFirstArrow = 12,     // five arrows, 12-16
    kChainFirstCircle = 17,    // the variation circles, 17-19
    kChainFirstVarLabel = 20,  // their labels, 20-22
};
constexpr int kChainArrowCount = kChainFirstCircle - kChainFirstArrow;
constexpr int kChainVarSelectors = kChainFirstVarLabel - kChainFirstCircle;
constexpr int kChainControlSlots = kChainFirstVarLabel + kChainVarSelectors;
static_assert(kChainVarSelectors == kNumChainVars);

// The EditorView::InfoLabel indexes of the credits panel's three labels; the info
// panel's own texts come before them, in the order of their rows.
enum CreditLabel : int {
    kCreditAuthor = 15,
    kCreditWeb = 16,
    kCreditMiddle = 17,  // centred between the two, empty
};

// The pending areas of the graphics object: each repaints one panel.
enum PendingArea : int {
    kAreaLeftPanel = 0,
    kAreaLanePanel = 1,
    kAreaChainPanel = 2,
    kPendingAreaCount = 3,
};

// The drum lane's controls that follow the selected lane: boxes and check
// boxes over the six lanes' parameters ("drum lane solo" is one switch for
// every lane and stays).
constexpr int kDrumLaneBoxCount = 4;
constexpr int kDrumLaneCheckCount = 2;

}  // namespace cindral
