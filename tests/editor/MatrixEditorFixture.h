// A step matrix editor on the kit's graphics object, its 14 callbacks bound
// to a small lane model that records every edit, the probe skin in the
// colour slots and a fixed GUI scale of 1.
#pragma once

#include "editor/GUIScale.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/SkinColors.h"
#include "editor/Skins.h"
#include "engine/ParamIndex.h"
#include "platform/Lice.h"
#include "tests/editor/kit/GfxKit.h"
#include "tests/editor/kit/SkinKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace matrixtest {

using cindral::kRowGateStep;
using cindral::kRowGuitarOneString;
using cindral::kRowGuitarStepType;
using cindral::kRowGuitarStringsHit;
using cindral::kRowGuitarStrumSpeed;
using cindral::kRowKeySelect;
using cindral::kRowOctave;
using cindral::kRowScaleStep;
using cindral::kRowStepType;
using cindral::kRowVelocity;
// Drum cases address a step of the first drum lane as kRowDrumLane plus the column, and a right
// press reports kRowDrumLane itself as the lane.
constexpr int kRowDrumLane = cindral::kRowDrumLane1;

// The editor's rectangle: a grid 216 pixels high at scale 1.
constexpr int kL = 100, kT = 100, kGridH = 216;
// Bottom edge: 100 + 2 * 5 + 10 + 216 = 336, the figure the overlay tests quote.
constexpr int kB = kT + 2 * 5 + 10 + kGridH;
// Right edge: 100 + 46 + 16 columns of 29 pixels (464) + 10 = 620. The width 29 is the column
// pitch that CellX and the mouse tests' ColX use.
constexpr int kR = kL + 46 + 16 * 29 + 10;

// One recorded callback: a tag naming which callback ran and its two integer arguments. For
// "dialog", param holds the action; for "menu", it holds the parameter. Equality compares all
// three fields, so EXPECT_EQ on whole vectors checks the order, the count and every argument.
struct Call {
    std::string what;
    int param;
    int value;
    bool operator==(const Call& o) const { return what == o.what && param == o.param && value == o.value; }
};
// Lets gtest print a mismatching Call as tag(param, value) instead of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << c.what << "(" << c.param << ", " << c.value << ")";
}

// The cells of the current program and what the editor asked to change.
struct LaneModel {
    // The page, step count and mode callbacks return these fields. Mode 3 switches infoOf and the
    // value-text callback to drum behaviour.
    int mode = 1, page = 0, steps = 16;
    std::map<int, int> values;          // parameter -> value
    std::map<int, std::set<int>> bits;  // bit-set cells
    std::map<int, int> cells;           // drum velocities
    // Edits are only recorded here, never applied to values, bits or cells. A later read therefore
    // still sees the seeded value, and tests check what was asked for, not its effect.
    std::vector<Call> calls;
    // anchors and velocityAreas are filled only by the menu callback, one entry per "menu" call,
    // in the same order as calls.
    std::vector<IRECT> anchors;
    std::vector<bool> velocityAreas;
    // The descriptor the editor was last handed; it reads it through a pointer.
    cindral::ParamInfo_t info{};

    // A parameter never seeded reads as 0, so an untouched cell looks like value 0 to the editor.
    int Get(int param) const {
        auto it = values.find(param);
        return it == values.end() ? 0 : it->second;
    }

    // Descriptors of the step rows in the current mode.
    cindral::ParamInfo_t infoOf(int param) const {
        // Zero-initialised, with step 1 and integer kind as defaults that set() overrides.
        cindral::ParamInfo_t d{};
        d.step = 1;
        d.kind = cindral::kKindInt;
        // Maps any step parameter to the first parameter of its row, rows being 64 parameters
        // apart, so the switch can compare it with the kRow constants. A parameter whose row
        // matches none of them falls to the 0..127 default.
        const int row = cindral::StepRowOf(param) * 64 + cindral::kFirstStepParam;
        // The descriptor's fields are int16_t, so the bounds are narrowed here.
        auto set = [&](int mn, int mx, int def, int kind) {
            d.min = static_cast<int16_t>(mn);
            d.max = static_cast<int16_t>(mx);
            d.def = static_cast<int16_t>(def);
            d.kind = kind;
        };
        // In drum mode, every step parameter is a drum cell from 0 to 7 whatever its row; the
        // wheel and press tests rely on this top value of 7.
        if (mode == 3) {
            set(0, 7, 0, cindral::kKindDrumCell);
            return d;
        }
        // Octave spans -3..3, which is why a press at the grid top asks for 3 and one at the
        // bottom asks for -3. The default 0..127 with default 100 covers velocity and any other
        // row.
        switch (row) {
            case kRowScaleStep: set(-12, 12, 0, cindral::kKindInt); break;
            case kRowOctave: set(-3, 3, 0, cindral::kKindInt); break;
            case kRowKeySelect: set(0, 6, 0, cindral::kKindBits); break;
            case kRowStepType: set(0, 5, 1, cindral::kKindInt); break;
            case kRowGateStep: set(0, 8, 4, cindral::kKindInt); break;
            default: set(0, 127, 100, cindral::kKindInt); break;
        }
        return d;
    }
};

// Shared fixture: a drawn editor whose every callback either reads LaneModel or appends to its
// call log, plus helpers to draw and probe pixels.
class MatrixEditorTest : public ::testing::Test {
protected:
    // CreateGUIScale and CreateSkin hand back a record that is overwritten whole here, so nothing
    // set by an earlier test carries over.
    void SetUp() override {
        GUIScale_t& gs = *CreateGUIScale(nullptr);
        gs = GUIScale_t{};
        gs.factor = 1.0f;
        gs.lineWidth = 1;
        gs.chordHeight = 9;
        gs.chordTop = 3;
        gs.valueHeight = 10;
        gs.valueTop = 4;
        gs.buttonHeight = 11;
        gs.buttonTop = 4;
        Skin_t& skin = *CreateSkin();
        skin = Skin_t{};
        // Only the probe slots get a colour, each its own probe colour, so SlotAt can name the
        // slot that painted a pixel; every other slot stays zero.
        for (const gfxkit::ProbeSlot& p : gfxkit::ProbeSlots()) skin.colors[p.slot] = gfxkit::ProbeColor(p.slot);
        skin.radii[kRadiusBar] = 3.0f;
        // The step count is also seeded as a parameter value, alongside the steps callback's own
        // field.
        model.values[cindral::kParamSteps] = 16;

        // The lambdas capture a raw pointer to model. ed is declared after model, so it is
        // destroyed first and the pointer never outlives what it points to.
        LaneModel* m = &model;
        // The 14 callbacks, in order: page, steps, mode, value read, label text, value text,
        // descriptor, bit test, toggle, set, cell read, cell write, dialog answer and menu.
        ed = std::make_unique<ICindMatrixEditor>(
            &g, [m] { return m->page; }, [m] { return m->steps; }, [m] { return m->mode; },
            [m](int param, bool highest) {
                // When asked for the highest value of a bit-set cell, this returns its largest
                // member, or -1 if the set is empty; otherwise it returns the plain value.
                // Example: bits {1, 4} give 4, which the wheel test steps to 5.
                if (highest && m->bits.count(param)) return m->bits[param].empty() ? -1 : *m->bits[param].rbegin();
                return m->Get(param);
            },
            [m](int param, char* text) { std::snprintf(text, 256, "ks%d", param); },
            [m](int param, char* text, int value, bool withUnit) {
                // Names for step-type values 0..5, indexed by the value.
                static const char* const kTypes[] = {"Off", "Nrm", "Rst", "Tie", "Chr", "Rnd"};
                // Names are used only for a step parameter in the step-type row, compared by param
                // / 64, and never in drum mode.
                const bool types = cindral::IsStepParam(param) && param / 64 == kRowStepType / 64 && m->mode != 3;
                // An out-of-range value or any other row is printed as a number, with "u" appended
                // when a unit is asked for.
                if (types && value >= 0 && value < 6)
                    std::snprintf(text, 256, "%s", kTypes[value]);
                else
                    std::snprintf(text, 256, "%d%s", value, withUnit ? "u" : "");
            },
            [m](int param) {
                // Each call overwrites model.info and returns the same address, so a pointer the
                // editor keeps always shows the last descriptor asked for.
                m->info = m->infoOf(param);
                return &m->info;
            },
            [m](int param, int value) { return m->bits.count(param) && m->bits[param].count(value) > 0; },
            [m](int param, int value) {
                m->calls.push_back({"toggle", param, value});
            },
            [m](int param, int value) {
                m->calls.push_back({"set", param, value});
            },
            [m](int param) { return m->cells.count(param) ? m->cells[param] : 0; },
            [m](int param, int velocity) {
                m->calls.push_back({"cell", param, velocity});
            },
            [m](ScreenDialogAction_t action, int answer) {
                // The dialog action enum is stored in the param field of the Call.
                m->calls.push_back({"dialog", static_cast<int>(action), answer});
            },
            [m](IRECT* anchor, int param, bool velocityArea, int value) {
                m->calls.push_back({"menu", param, value});
                // The anchor is copied, since the pointer is only known to be valid during the
                // call.
                m->anchors.push_back(*anchor);
                m->velocityAreas.push_back(velocityArea);
            });
        // Drawing and hit-testing both use the editor's rectangle, (100, 100)-(620, 336).
        ed->mDrawRect = ed->mTargetRect = IRECT(kL, kT, kR, kB);
        // The overlays read their text, value and dialog argument from this record; the overlay
        // tests' Show fills it.
        ed->mStatus = &status;
        ed->SetLaneCode(kRowOctave);
    }

    // Fills the whole draw bitmap with colour 0 at full alpha, so pixels a previous case drew
    // cannot be taken for this draw's.
    void Clear() {
        LICE_SysBitmap* b = g.GetDrawBitmap();
        LICE_FillRect(b, 0, 0, b->Width(), b->Height(), 0, 1.0f, 0);
    }
    // Draw also fixes the grid geometry (mGridX, mGridY, mGridW) that the mouse handlers and the
    // helpers below read.
    void Draw(int lane) {
        ed->SetLaneCode(lane);
        Clear();
        EXPECT_TRUE(ed->Draw(&g));
    }
    // Returns the probe slot whose colour is at that pixel of the draw bitmap.
    int SlotAt(int x, int y) { return gfxkit::ProbeSlotAt(*g.GetDrawBitmap(), x, y); }
    // Centre of column c.
    int CellX(int c) const { return ed->mGridX + c * 29 + 29 / 2; }
    // Near the top of a brick in that row, above any brick text.
    int BrickY(int D, int row) const { return ed->mGridY + kGridH * (D - 1 - row) / D + 4; }

    // 800 by 400 pixels, large enough for the editor's far corner at (620, 336).
    gfxkit::KitGraphics g{800, 400};
    LaneModel model;
    cindral::StatusMessage_t status;
    std::unique_ptr<ICindMatrixEditor> ed;
};

}  // namespace matrixtest
