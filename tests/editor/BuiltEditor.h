// Whole editors on a real plug-in object over the headless window: one whose
// controls CreateControls made, for the tests of what the builder makes, and
// one the plug-in's own open hook built and laid out, for the tests of the
// layout, the life-cycle hooks and the refresh.
#pragma once

#include "editor/GUIScale.h"
#include "editor/ICindDragBoxBar.h"
#include "engine/ParamIndex.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/plugin/WithEngine.h"

#include <memory>

namespace gfxkit {

// What both editors offer on their plug-in object; Self gives P().
template <class Self>
class EditorPlugAccess {
public:
    // The control of a member slot as the class the builder made it.
    template <class T>
    T* Slot(int slot) {
        return dynamic_cast<T*>(Plug().View().Control(slot));
    }
    // The bar of lane `lane` (0 the top row).
    ICindDragBoxBar* Bar(int lane) { return Slot<ICindDragBoxBar>(cindral::kSlotFirstLaneBar + lane); }
    // Runs f on the plug-in's engine under its lock.
    template <class F>
    auto Engine(F f) {
        return cindral::test::WithEngine(Plug(), f);
    }
    // The parameter's value in the current program, as the controls read it.
    int Value(int param) {
        return Engine([param](cindral::ArpEngine& e) { return e.GetParam(param, e.mProgram, true); });
    }

private:
    cindral::Cindral& Plug() { return static_cast<Self*>(this)->P(); }
};

class BuiltEditor : public EditorPlugAccess<BuiltEditor> {
public:
    // Opened in operation mode `mode` for the binding `api`.
    explicit BuiltEditor(int mode = 1, cindral::PluginApi api = cindral::kApiVst3) : ed(api) {
        if (mode != 1) ed.Plug().ChangeParam(cindral::kParamOperationMode, mode, false, cindral::kChangeRefresh);
        ok = ed.Open([this](IGraphicsWindow&) { ed.Plug().View().CreateControls(); });
    }

    cindral::Cindral& P() { return ed.Plug(); }
    IGraphicsWindow& G() { return ed.G(); }
    // The control's place in the graphics object's list, -1 when not listed.
    int IndexOf(const IControl* c) {
        for (int i = 0; i < G().NControls(); ++i)
            if (G().GetControl(i) == c) return i;
        return -1;
    }
    // Whether the parameter link table names c under param.
    bool Linked(int param, const IControl* c) {
        for (const ParamLink_t* l = G().GetParamLinks(param); l; l = l->next)
            if (l->control == c) return true;
        return false;
    }

    TestEditor ed;
    bool ok = false;
};

// A plug-in object of its own on the kit's folders, UI and headless window,
// its editor built by the open hook in operation mode `mode`, then set to
// preset scale index `scaleIndex` (0: 1.0, 4: 2.0) unless it is -1. The
// window itself is not opened.
class OpenedEditor : public EditorPlugAccess<OpenedEditor> {
public:
    explicit OpenedEditor(int mode = 1, int scaleIndex = -1) {
        plug->SetUiServices(&ed.ui);
        if (mode != 1) plug->ChangeParam(cindral::kParamOperationMode, mode, false, cindral::kChangeRefresh);
        plug->OpenEditorOn(ed.window, nullptr);
        ok = plug->EditorWindow() != nullptr;
        if (ok && scaleIndex >= 0) SetGUIScaleIndex(plug->View(), scaleIndex);
    }
    // As a host does before it drops the object: the fonts leave with the
    // last editor, before this editor's module folder goes.
    ~OpenedEditor() { plug->ReleaseEditor(); }
    OpenedEditor(const OpenedEditor&) = delete;
    OpenedEditor& operator=(const OpenedEditor&) = delete;

    cindral::Cindral& P() { return *plug; }
    IGraphicsWindow& G() { return *plug->EditorWindow(); }

    TestEditor ed;
    std::unique_ptr<cindral::Cindral> plug{cindral::Cindral::Create(cindral::kApiVst3)};
    bool ok = false;
};

}  // namespace gfxkit
