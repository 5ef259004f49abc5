// One process call, as the VST 3 binding, the VST 2 binding and the tests'
// fixture all make it: in one place, so that they cannot drift apart.
#pragma once

#include "plugin/Cindral.h"

namespace cindral {

// What the block of a process call reported.
struct ProcessCallReports {
    int count = 0;               // reports taken into the caller's array
    bool program = false;        // the program was reported (a chain slot loaded one)
    bool valuesChanged = false;  // most values changed at once (a program change)
};

// The steps, in order:
//  1. the echo guards count down by the block, before it: a report this
//     block makes holds its whole time, as one made between blocks does;
//  2. the plug-in lock for the block (BlockScope: MIDI queued outside
//     process calls joins the block at offset 0 as it opens);
//  3. input(): the host's context, parameter changes and MIDI;
//  4. render(): the block;
//  5. the block's reports are taken into reports[0, capacity);
//  6. a reported program arms the program echo guard for `programParam`,
//     the parameter the host echoes it as: the echo would select the
//     program again after a chain has moved on to its next slot;
//  7. handOver(reports): what the binding hands its host with the lock
//     still held.
// Audio thread.
template <class Input, class Render, class HandOver>
ProcessCallReports RunProcessCall(Cindral& plug, int frames, ParamReport* reports, int capacity, int programParam,
                                  Input&& input, Render&& render, HandOver&& handOver) {
    plug.CountDownEchoGuards(frames);
    Cindral::BlockScope block(plug);
    input();
    render();
    ProcessCallReports r;
    r.count = plug.TakeBlockReports(reports, capacity, &r.program, &r.valuesChanged);
    if (r.program) plug.GetProgramEchoGuard().Arm(programParam);
    handOver(r);
    return r;
}

}  // namespace cindral
