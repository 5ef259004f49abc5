/*
 * Implements the plug-in base's channel model and its default hooks. The constructor parses the
 * channel-IO text, sizes the input and output data arrays to the largest counts among the legal
 * configurations, and points each channel record at its array entry. SetBlockSize then sizes the
 * scratch buffers and points disconnected channels at them. During a process call,
 * ConnectOutputChannels and ConvertDoubleInputs steer those entries, and ProcessFloatBlock copies
 * or zeroes only as far as FramesFor allows. The other methods give zeros or empty text, or store
 * what a binding learned about the host.
 */
#include "plugin/IPlugBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Version.h"

namespace cindral {

namespace {

// Reads the "in-out" pairs of a channel-IO text; a malformed pair is skipped.
std::vector<ChannelIO> ParseChannelIO(const char* text) {
    std::vector<ChannelIO> list;
    const char* p = text != nullptr ? text : "";
    // Tracing "0-1 0-2": strtol reads 0 and stops at '-', the second strtol reads 1, and {0,1} is
    // kept. The next pass skips the blank and keeps {0,2}. Pairs with a negative count are
    // dropped.
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        char* end = nullptr;
        const long in = std::strtol(p, &end, 10);
        if (end != p && *end == '-') {
            const char* q = end + 1;
            const long out = std::strtol(q, &end, 10);
            if (end != q && in >= 0 && out >= 0) list.push_back({static_cast<int32_t>(in), static_cast<int32_t>(out)});
        }
        // When no digits were read, the parser steps one character so the loop always advances.
        // The inner loop then drops the rest of the token, so "3-2x" keeps {3,2} and "x-1" gives
        // nothing.
        p = end != p ? end : p + 1;
        while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
    }
    return list;
}

}  // namespace

void CopyDoubleToFloat(float* dst, const double* src, int frames) {
    for (int i = 0; i < frames; ++i) dst[i] = static_cast<float>(src[i]);
}

void CopyFloatToDouble(double* dst, const float* src, int frames) {
    for (int i = 0; i < frames; ++i) dst[i] = src[i];
}

IPlugBase::IPlugBase(PluginApi api, const char* channelIO) : mLegalIO(ParseChannelIO(channelIO)), mApi(api) {
    // With the default "0-1 0-2" this gives 0 inputs and 2 outputs. An empty or unparsable text
    // gives no channels at all.
    int nIn = 0, nOut = 0;
    for (const ChannelIO& io : mLegalIO) {
        nIn = std::max(nIn, static_cast<int>(io.in));
        nOut = std::max(nOut, static_cast<int>(io.out));
    }
    // The data arrays never change size after this, so the records may
    // point into them.
    mInData.assign(static_cast<size_t>(nIn), nullptr);
    mOutData.assign(static_cast<size_t>(nOut), nullptr);
    mInChannels.resize(static_cast<size_t>(nIn));
    mOutChannels.resize(static_cast<size_t>(nOut));
    // Records start disconnected with empty scratch, so each entry stays null until the first
    // accepted SetBlockSize points it at a scratch buffer.
    for (int i = 0; i < nIn; ++i) mInChannels[static_cast<size_t>(i)].dest = &mInData[static_cast<size_t>(i)];
    for (int i = 0; i < nOut; ++i) mOutChannels[static_cast<size_t>(i)].dest = &mOutData[static_cast<size_t>(i)];
}

IPlugBase::~IPlugBase() = default;

int32_t IPlugBase::GetEffectVersion() const { return kPluginVersion; }

bool IPlugBase::LegalIO(int in, int out) const {
    for (const ChannelIO& io : mLegalIO) {
        // Any negative count acts as a wildcard: with the defaults, LegalIO(-1, 2) is true and
        // LegalIO(1, -1) is false.
        if ((in < 0 || io.in == in) && (out < 0 || io.out == out)) return true;
    }
    return false;
}

void IPlugBase::ConnectOutputChannels(int first, int count, bool connected) {
    // A negative first is clipped to 0 but the end stays first + count, so first = -1, count = 3
    // covers channels 0 and 1.
    for (int i = std::max(first, 0); i < first + count && i < NOutChannels(); ++i) {
        OutChannel& ch = mOutChannels[static_cast<size_t>(i)];
        ch.connected = connected;
        if (!connected) *ch.dest = ch.scratch.data();
    }
}

void IPlugBase::ConvertDoubleInputs(int first, int count, double** host, int frames, int offset) {
    int next = 0;
    for (int i = std::max(first, 0); i < first + count && i < NInChannels(); ++i) {
        InChannel& ch = mInChannels[static_cast<size_t>(i)];
        *ch.dest = ch.scratch.data();
        if (!ch.connected) continue;
        // Host buffers are consumed in order by connected channels only, so host[k] feeds the k-th
        // connected channel in the range.
        const double* src = host != nullptr ? host[next++] : nullptr;
        // Before any SetBlockSize the scratch is empty and nothing is copied.
        const int n = std::clamp(frames, 0, static_cast<int>(ch.scratch.size()));
        if (src != nullptr)
            CopyDoubleToFloat(ch.scratch.data(), src + offset, n);
        else
            std::fill_n(ch.scratch.data(), n, 0.0f);
    }
}

bool IPlugBase::SetBlockSize(int64_t frames) {
    if (frames <= 0 || frames > kMaxBlockSize) return false;
    // An unchanged size keeps both the buffer contents and the pointers to them.
    if (frames == GetBlockSize()) return true;
    const size_t n = static_cast<size_t>(frames);
    // Resizing moves the scratch buffers: disconnected channels follow them.
    for (InChannel& ch : mInChannels) {
        ch.scratch.assign(n, 0.0f);
        if (!ch.connected) *ch.dest = ch.scratch.data();
    }
    for (OutChannel& ch : mOutChannels) {
        ch.scratch.assign(n, 0.0f);
        if (!ch.connected) *ch.dest = ch.scratch.data();
    }
    mBlockSize.store(static_cast<int>(frames), std::memory_order_relaxed);
    return true;
}

int IPlugBase::FramesFor(const void* buffer, int frames) const {
    // Every scratch buffer holds a whole block: within it, any buffer does.
    if (frames <= GetBlockSize()) return frames;
    for (const InChannel& ch : mInChannels) {
        if (buffer == ch.scratch.data()) return std::min(frames, static_cast<int>(ch.scratch.size()));
    }
    for (const OutChannel& ch : mOutChannels) {
        if (buffer == ch.scratch.data()) return std::min(frames, static_cast<int>(ch.scratch.size()));
    }
    return frames;
}

void IPlugBase::ProcessFloatBlock(float** inputs, float** outputs, int frames) {
    if (outputs == nullptr || frames <= 0) return;
    for (int i = 0; i < NOutChannels(); ++i) {
        float* out = outputs[i];
        if (out == nullptr) continue;
        const int n = FramesFor(out, frames);
        // Outputs without a matching input are zeroed, so with the default channel set every
        // output is silent.
        const float* in = (inputs != nullptr && i < NInChannels()) ? inputs[i] : nullptr;
        if (in != nullptr) {
            const int m = std::min(n, FramesFor(in, frames));
            // memmove is used because an input and an output may be the same buffer. Frames from m
            // to n are zeroed after the copy.
            std::memmove(out, in, static_cast<size_t>(m) * sizeof(float));
            std::fill(out + m, out + n, 0.0f);
        } else {
            std::fill_n(out, n, 0.0f);
        }
    }
}

void IPlugBase::GetParamRangeInfo(int /*index*/, int16_t* min, int16_t* max, int16_t* def, char* name, size_t nameSize,
                                  char* unit, size_t unitSize) {
    if (min != nullptr) *min = 0;
    if (max != nullptr) *max = 0;
    if (def != nullptr) *def = 0;
    ClearText(name, nameSize);
    ClearText(unit, unitSize);
}

size_t IPlugBase::GetStateChunk(bool /*bank*/, const uint8_t** data, size_t* length) {
    if (data != nullptr) *data = nullptr;
    if (length != nullptr) *length = 0;
    return 0;
}

void IPlugBase::AttachGraphics(IGraphics* graphics) {
    if (graphics != nullptr) mGraphics = graphics;
}

void IPlugBase::SetHostIdentity(HostCode_t code, int32_t version) {
    mHostVersion.store(version, std::memory_order_relaxed);
    mHost.store(code, std::memory_order_relaxed);
}

void IPlugBase::SetHostName(std::string_view name) {
    std::memset(mHostName, 0, sizeof mHostName);
    // Copying stops at the view's end, at a zero byte, or at 255 bytes. The memset above leaves
    // the rest zero, so the name is always terminated.
    for (size_t i = 0; i < name.size() && i + 1 < sizeof mHostName && name[i] != '\0'; ++i) mHostName[i] = name[i];
}

}  // namespace cindral
