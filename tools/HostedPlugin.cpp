#include "tools/HostedPlugin.h"

#include <algorithm>

#include "engine/ArpEngine.h"
#include "engine/Chunks.h"

namespace cindral::host {

HostedPlugin::HostedPlugin() : mMirror(std::make_unique<ArpEngine>()) { mMirror->InitEngine(); }

HostedPlugin::~HostedPlugin() = default;

bool HostedPlugin::MirrorBank(const std::vector<uint8_t>& bytes, std::string* error) {
    auto buf = std::make_unique<ChunkBuf_t>();
    buf->Reset();
    // At most one bank's room, as the module reads its host's chunk.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(kChunkCapacity));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), buf->data);
    buf->length = static_cast<int32_t>(n);
    char err[kErrorTextSize] = {};
    if (mMirror->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err) == LoadStatus::kOk && err[0] == '\0') return true;
    if (error) *error = err;
    return false;
}

bool HostedPlugin::MirrorModule(std::string* error) {
    std::vector<uint8_t> state;
    if (!SaveState(&state, error)) return false;
    std::string message;
    if (MirrorBank(state, &message)) return true;
    if (error) *error = "the module's state could not be read: " + message;
    return false;
}

bool HostedPlugin::ModuleParamInfo(int index, ParamInfo_t* info, std::string* error) {
    if (!MirrorModule(error)) return false;
    *info = mMirror->GetParamInfo(index);
    // A range that follows the bank spans its widest range for a host; the
    // module keeps a value within the range of the moment.
    mMirror->GetParamWidestRange(index, &info->min, &info->max);
    return true;
}

bool HostedPlugin::ModuleParamValue(int index, int* value, std::string* error) {
    if (!MirrorModule(error)) return false;
    *value = mMirror->GetParam(index, mMirror->mProgram, true);
    return true;
}

}  // namespace cindral::host
