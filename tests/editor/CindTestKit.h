// A small fixture shared by the tests of the editor's own controls: a kit
// graphics object with the editor faces, a skin whose every slot has its own
// colour, the scale record at a chosen factor, and graphics that record the
// popup menus and text entries a control opens.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/GUIScale.h"
#include "editor/Skins.h"
#include "platform/IPopupMenu.h"
#include "tests/editor/kit/GfxKit.h"
#include "tests/editor/kit/SkinKit.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cindtest {

constexpr LICE_pixel kStale = 0xFF5A5A5A;

// Answers popup menus with `choice` (-1 dismisses) and records each menu's
// item texts and anchor, and each text entry opened.
class RecordingGraphics : public gfxkit::KitGraphics {
public:
    RecordingGraphics(int w, int h) : KitGraphics(w, h) {}
    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, IRECT* anchor) override {
        std::vector<std::string> texts;
        for (int i = 0; i < menu->GetNItems(); ++i) texts.push_back(menu->GetItemText(i));
        menus.push_back(texts);
        anchors.push_back(*anchor);
        if (choice < 0) return nullptr;
        menu->SetChosenItemIdx(choice);
        return menu;
    }
    void OpenTextEntry(IControl* control, IText* text, IRECT* area, const char* initial) override {
        entries.push_back({control, *text, *area, initial});
    }
    struct Entry {
        IControl* control;
        IText text;
        IRECT area;
        std::string initial;
    };
    int choice = -1;
    std::vector<std::vector<std::string>> menus;
    std::vector<IRECT> anchors;
    std::vector<Entry> entries;
};

// A little model behind a control's callbacks: values by parameter, a value
// count, whether the value is the default, the value text, and every call in
// order.
struct Model {
    std::map<int, int> values;
    int count = 16;
    bool isDefault = false;
    std::string text = "42";
    std::vector<std::string> calls;

    // Logs "set PARAM ENGINE VALUE" and stores the value.
    CindSetFunc Set() {
        return [this](int p, int e, int v) {
            calls.push_back("set " + std::to_string(p) + " " + std::to_string(e) + " " + std::to_string(v));
            values[p] = v;
        };
    }
    CindGetFunc Get() {
        return [this](int p, int, bool* def, int* n) {
            if (def) *def = isDefault;
            if (n) *n = count;
            return values[p];
        };
    }
    CindTextFunc Text() {
        return [this](int, int, char* out) { std::snprintf(out, kValueTextSize, "%s", text.c_str()); };
    }
    // Logs "NAME PARAM LEFT", LEFT the left edge of the rectangle handed over.
    CindClickFunc Click(const char* name) {
        return [this, name](IRECT* r, int p) {
            calls.push_back(std::string(name) + " " + std::to_string(p) + " " + std::to_string(r->L));
        };
    }
};

// Every skin slot in its probe colour; the scale record at factor f with the
// fonts measured; the draw bitmap cleared to kStale.
inline void SetUpLook(gfxkit::KitGraphics& g, float f) {
    *CreateSkin() = Skin_t{};
    gfxkit::PaintProbeColors(*GetSkin());
    g.InstallEditorFonts();
    CreateGUIScale(nullptr);
    SetGUIScale(&g, f, false);
    g.GetDrawBitmap()->Clear(kStale);
}

inline uint32_t Px(gfxkit::KitGraphics& g, int x, int y) { return gfxkit::Probe(*g.GetDrawBitmap(), x, y); }
inline uint32_t Slot(int s) { return gfxkit::ProbeColor(s).Pixel(); }

// Every attached control clean, so that a test sees what a change marks.
inline void CleanAll(IGraphics& g) {
    for (int i = 0; i < g.NControls(); ++i) g.GetControl(i)->SetClean();
}

}  // namespace cindtest
