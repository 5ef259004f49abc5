/*
 * Gives a fixed display title for a parameter index by a linear search of a fifteen-entry table,
 * but only when ShowsFixedParamTitles accepts the host. Any other host, or an index absent from
 * the table, yields null, and the caller keeps the plug-in's own title.
 */
#include "vst2/Vst2ParamTitles.h"

#include "engine/ParamIndex.h"

namespace cindral {

namespace {

struct FixedTitle {
    int index;
    const char* title;
};

constexpr FixedTitle kFixedTitles[] = {
    {kParamArpState, "Arp State"},
    {kParamNumPrograms, "NumPrograms"},
    {kParamCurrentProgram, "CurProgram"},
    {kParamSelectedLane, "SelectedLane"},
    {kParamCurrentChain, "Cur_Chain"},
    {kParamFltProgChange, "Prog.chng msg"},
    {kParamOutOfRangeKeys, "Input range mode"},
    {kParamSendBankMsgFormat, "Send bank msg"},
    {kParamTranspOct, "Master transpose oct"},
    {kParamTranspSemi, "Master transpose semi"},
    {kParamPatternPage, "Page selected"},
    {kParamGateLaneMode, "GATE lane mode"},
    {kParamSustainPolarity, "Sustain polarity"},
    {kParamQuantTolerance, "In quantize tolerance"},
    {kParamSendAllNotesOff, "All notes off"},
};

}  // namespace

const char* Vst2FixedParamTitle(HostCode_t host, int index) {
    if (!ShowsFixedParamTitles(host)) return nullptr;
    // The first entry whose index matches wins, so each index should appear once.
    for (const FixedTitle& t : kFixedTitles)
        if (t.index == index) return t.title;
    return nullptr;
}

}  // namespace cindral
