// The skin half of the editor test kit: a module folder per test with its
// skins/ folder, the probe skin (a distinct colour in every keyed slot,
// and the way back from a colour to its slot), a sparse skin for the
// fallback chain, and line-end conversion for CRLF files.
#pragma once

#include "editor/Skins.h"
#include "platform/Bitmap.h"
#include "platform/Kit.h"

#include <string>
#include <vector>

namespace gfxkit {

// A fresh module folder under the temporary folder: skins/ and Presets/
// (empty) and fonts/ (a link to the faces beside the test program). Removed
// with its contents at the end.
class ModuleFolder {
public:
    ModuleFolder();
    ~ModuleFolder();
    ModuleFolder(const ModuleFolder&) = delete;
    ModuleFolder& operator=(const ModuleFolder&) = delete;

    // Ends in "/"; what the kit's graphics object should answer as PluginPath.
    const std::string& Path() const { return mPath; }
    std::string SkinsFolder() const { return mPath + "skins/"; }
    // Writes skins/<name> byte for byte; returns its path.
    std::string WriteSkin(const std::string& name, const std::string& text) const;
    // Deletes skins/<name>, as a file that vanishes after the scan.
    bool RemoveSkin(const std::string& name) const;

private:
    std::string mPath;
};

// The keyed colour slots, each with the first of its keys, in slot order.
struct ProbeSlot {
    int slot;
    const char* key;
};
const std::vector<ProbeSlot>& ProbeSlots();

// The probe colour of a slot (opaque, blue byte = slot, so no two slots
// share one), and the slot a colour is the probe colour of (-1 for none).
IColor ProbeColor(int slot);
int ProbeSlotOf(const IColor& color);
// The slot whose probe colour the bitmap holds at (x, y), -1 for none.
int ProbeSlotAt(const LICE_SysBitmap& b, int x, int y);
// Every colour slot of the skin record in its probe colour.
void PaintProbeColors(Skin_t& skin);

// A skin section that sets every keyed slot to its probe colour ($BBGGRR
// values), LF line ends.
std::string ProbeSkinText(const std::string& name = "Probe");

// A skin section that sets only these keys, so that every other slot it
// shows comes from the fallback chain.
struct SparseKey {
    const char* key;
    int slot;
    IColor color;
};
const std::vector<SparseKey>& SparseSkinKeys();
std::string SparseSkinText(const std::string& name = "Sparse");

// "\n" becomes "\r\n".
std::string WithCrlf(const std::string& text);

}  // namespace gfxkit
