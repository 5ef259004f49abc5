// A small fixture shared by the tests of the editor's own controls: a kit
// graphics object with the editor faces, a skin whose every slot has its own
// colour, the scale record at a chosen factor, and graphics that record the
// popup menus and text entries a control opens.
#pragma once

#include "editor/GUIScale.h"
#include "editor/Skins.h"
#include "platform/IPopupMenu.h"
#include "tests/editor/kit/GfxKit.h"
#include "tests/editor/kit/SkinKit.h"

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
        for (int i = 0; i < menu->GetNItems(); ++i) texts.push_back(menu->GetItemLabel(i));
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

}  // namespace cindtest
