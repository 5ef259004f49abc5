// A binding with no host, for the editor's tools and tests: the plug-in
// object runs with its editor in a tool's window or a test's headless one.
// Reports to the host and MIDI out are dropped, the transport stands still,
// and the editor's requests to resize the host's frame and for the host's
// parameter menu are recorded. The API code is chosen at creation: 1
// behaves as the VST 3 module, 0 as the VST 2 module (whose host runs the
// idle work).
#pragma once

#include <utility>
#include <vector>

#include "plugin/IPlugBase.h"

namespace cindral {

class HeadlessBinding : public IPlugBase {
public:
    explicit HeadlessBinding(PluginApi api = kApiVst3) : IPlugBase(api) {}

    // Host or editor thread.
    void InformHostOfParamChange(int) override {}
    void InformHostOfProgramChange() override {}
    void InformHostOfProgramParam() override {}
    void GetTimeSig(int* numerator, int* denominator) override {
        if (numerator != nullptr) *numerator = 4;
        if (denominator != nullptr) *denominator = 4;
    }
    // Editor thread.
    void ResizeGraphics(int width, int height) override { mHostResizes.emplace_back(width, height); }
    // Audio thread: nobody listens.
    void SendMidiMsg(const IMidiMsg&) override {}
    // Editor thread: no host has a menu to show; the request is recorded.
    void PopupHostContextMenuForParam(int index, int x, int y) override { mHostMenus.push_back({index, x, y}); }

    // A request for the host's context menu of a parameter.
    struct HostMenu {
        int param, x, y;
        bool operator==(const HostMenu&) const = default;
    };
    // The host menus the editor asked for, in order. Editor thread.
    const std::vector<HostMenu>& HostMenus() const { return mHostMenus; }

    // The host-frame sizes the editor asked for, in order. Editor thread.
    const std::vector<std::pair<int, int>>& HostResizes() const { return mHostResizes; }

private:
    std::vector<std::pair<int, int>> mHostResizes;
    std::vector<HostMenu> mHostMenus;
};

}  // namespace cindral
