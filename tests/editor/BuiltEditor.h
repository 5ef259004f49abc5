// A whole editor whose controls CreateControls made, on a real plug-in
// object over the headless window, for the tests of what the builder makes.
#pragma once

#include "engine/ParamIndex.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <string>

namespace gfxkit {

class BuiltEditor {
public:
    // Opened in operation mode `mode` for the binding `api`. A menu or dialog
    // request that no test answered fails the test.
    explicit BuiltEditor(int mode = 1, cindral::PluginApi api = cindral::kApiVst3) : ed(api) {
        ed.ui.onUnanswered = [](const std::string& request) { ADD_FAILURE() << "unanswered request:\n" << request; };
        if (mode != 1) ed.Plug().ChangeParam(cindral::kParamOperationMode, mode, false, cindral::kChangeRefresh);
        ok = ed.Open([this](IGraphicsWin&) { ed.Plug().CreateControls(); });
    }

    cindral::Cindral& P() { return ed.Plug(); }
    IGraphicsWin& G() { return ed.G(); }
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
    // The control of a member slot as the class the builder made it.
    template <class T>
    T* Slot(int slot) {
        return dynamic_cast<T*>(P().mControls[slot]);
    }
    // Runs f on the plug-in's engine under its lock.
    template <class F>
    auto Engine(F f) {
        cindral::Cindral::CommitScope lock(P());
        return f(P().CurrentEngine());
    }

    TestEditor ed;
    bool ok = false;
};

}  // namespace gfxkit
