/*
 * Checks, at compile time and at run time, that the VST3 interface classes have the binary shape
 * that hosts index: a single vptr, a plain base, and each method in a fixed vtable slot.
 * PlainInterface runs static_asserts over each interface. SlotOf reads a method's slot out of an
 * Itanium member function pointer, and a table compares it with the expected number. A Mock then
 * implements IComponent, IAudioProcessor and IEditController in one object. CallSlot invokes raw
 * vtable entries on the addresses its queryInterface hands out, showing that each subobject's
 * slots reach the intended override with the Mock as this.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/vst3/Vst3Base.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3View.h"

namespace cindral::vst3 {
namespace {

// ---- Shape of every interface ----------------------------------------------------
// One vptr and nothing else, no virtual destructor, and a plain (non-virtual)
// base: anything else moves slots or subobjects away from where hosts look.

template <typename I, typename Base>
constexpr bool PlainInterface() {
    // Abstract and polymorphic: the class has a vptr and pure methods for an implementation to
    // fill.
    static_assert(std::is_abstract_v<I> && std::is_polymorphic_v<I>);
    // A virtual destructor would take vtable slots of its own and push later methods away from the
    // slots hosts call.
    static_assert(!std::has_virtual_destructor_v<I>);
    // Exactly one pointer, so a data member or a second vptr fails here.
    static_assert(sizeof(I) == sizeof(void*));
    // Checks the expected parent, whose slots the interface's own methods follow; IPluginFactory2,
    // for example, starts where IPluginFactory ends.
    static_assert(std::is_base_of_v<Base, I>);
    // A downcast by static_cast is ill-formed through a virtual base.
    static_assert(requires(Base * b) { static_cast<I*>(b); });
    // Returns true so each check can sit in a namespace-scope static_assert; a broken rule fails
    // compilation inside the function.
    return true;
}

// FUnknown names itself as base, since is_base_of holds for a class and itself.
static_assert(PlainInterface<FUnknown, FUnknown>());
static_assert(PlainInterface<IPluginBase, FUnknown>());
static_assert(PlainInterface<IPluginFactory, FUnknown>());
static_assert(PlainInterface<IPluginFactory2, IPluginFactory>());
static_assert(PlainInterface<IPluginFactory3, IPluginFactory2>());
static_assert(PlainInterface<IComponent, IPluginBase>());
static_assert(PlainInterface<IAudioProcessor, FUnknown>());
static_assert(PlainInterface<IProcessContextRequirements, FUnknown>());
static_assert(PlainInterface<IEditController, IPluginBase>());
static_assert(PlainInterface<IEditController2, FUnknown>());
static_assert(PlainInterface<IUnitInfo, FUnknown>());
static_assert(PlainInterface<IMidiMapping, FUnknown>());
static_assert(PlainInterface<IConnectionPoint, FUnknown>());
static_assert(PlainInterface<IMessage, FUnknown>());
static_assert(PlainInterface<IAttributeList, FUnknown>());
static_assert(PlainInterface<IPlugView, FUnknown>());
static_assert(PlainInterface<IPlugFrame, FUnknown>());
static_assert(PlainInterface<IPlugViewContentScaleSupport, FUnknown>());
static_assert(PlainInterface<Linux::IRunLoop, FUnknown>());
static_assert(PlainInterface<Linux::ITimerHandler, FUnknown>());
static_assert(PlainInterface<Linux::IEventHandler, FUnknown>());
static_assert(PlainInterface<IComponentHandler, FUnknown>());
static_assert(PlainInterface<IComponentHandler3, FUnknown>());
static_assert(PlainInterface<IContextMenu, FUnknown>());
static_assert(PlainInterface<IContextMenuTarget, FUnknown>());
static_assert(PlainInterface<IHostApplication, FUnknown>());
static_assert(PlainInterface<IBStream, FUnknown>());
static_assert(PlainInterface<IEventList, FUnknown>());
static_assert(PlainInterface<IParameterChanges, FUnknown>());
static_assert(PlainInterface<IParamValueQueue, FUnknown>());

// ---- Slot of every method ----------------------------------------------------------

// The vtable slot a virtual member function pointer names. Under the Itanium
// C++ ABI (g++ and clang on Linux) such a pointer holds 1 + the slot's byte
// offset in the vtable; -1 means the method is not virtual or not where the
// interface's own vptr points.
template <typename M>
long SlotOf(M method) {
    // Itanium layout of a member function pointer: ptr holds a function address, or for a virtual
    // method 1 plus its vtable byte offset; adj is added to this before the call.
    struct Repr {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } r;
    // Fails to compile where member function pointers are not two words, instead of reading
    // unrelated bytes.
    static_assert(sizeof(M) == sizeof(Repr));
    // memcpy is the defined way to view the pointer's bytes as the struct.
    std::memcpy(&r, &method, sizeof r);
    // An even ptr is a plain function address, and a nonzero adj means the method reaches through
    // a base at another offset; both give -1.
    if ((r.ptr & 1) == 0 || r.adj != 0) return -1;
    // On a 64-bit build slot 3 sits at byte offset 24, so ptr is 25 and (25 - 1) / 8 gives 3.
    return static_cast<long>((r.ptr - 1) / sizeof(void*));
}

// slot holds what SlotOf read and expected holds the slot hosts index; method names the row on
// failure.
struct SlotCase {
    const char* method;
    long slot;
    long expected;
};

// Stringizes interface and method for the failure message, e.g. "IComponent::setState" or
// "Linux::IRunLoop::registerTimer".
#define SLOT(I, m, n) \
    SlotCase { #I "::" #m, SlotOf(&I::m), n }

// Each method at the slot hosts call. A method declared out of order, or a
// stray virtual, shifts every slot after it.
TEST(Vst3Vtable, EveryMethodSitsInItsSlot) {
    // Slots 0 to 2 are FUnknown's in every interface, so direct children of FUnknown start at 3,
    // and derived interfaces continue their parent's numbering: getClassInfo2 is 7 after
    // IPluginFactory's 3 to 6. The IPluginBase methods are listed again under IComponent and
    // IEditController, so a wrong base in either class shows too.
    const SlotCase cases[] = {
        SLOT(FUnknown, queryInterface, 0),
        SLOT(FUnknown, addRef, 1),
        SLOT(FUnknown, release, 2),

        SLOT(IPluginBase, initialize, 3),
        SLOT(IPluginBase, terminate, 4),

        SLOT(IPluginFactory, getFactoryInfo, 3),
        SLOT(IPluginFactory, countClasses, 4),
        SLOT(IPluginFactory, getClassInfo, 5),
        SLOT(IPluginFactory, createInstance, 6),
        SLOT(IPluginFactory2, getClassInfo2, 7),
        SLOT(IPluginFactory3, getClassInfoUnicode, 8),
        SLOT(IPluginFactory3, setHostContext, 9),

        SLOT(IComponent, initialize, 3),
        SLOT(IComponent, terminate, 4),
        SLOT(IComponent, getControllerClassId, 5),
        SLOT(IComponent, setIoMode, 6),
        SLOT(IComponent, getBusCount, 7),
        SLOT(IComponent, getBusInfo, 8),
        SLOT(IComponent, getRoutingInfo, 9),
        SLOT(IComponent, activateBus, 10),
        SLOT(IComponent, setActive, 11),
        SLOT(IComponent, setState, 12),
        SLOT(IComponent, getState, 13),

        SLOT(IAudioProcessor, setBusArrangements, 3),
        SLOT(IAudioProcessor, getBusArrangement, 4),
        SLOT(IAudioProcessor, canProcessSampleSize, 5),
        SLOT(IAudioProcessor, getLatencySamples, 6),
        SLOT(IAudioProcessor, setupProcessing, 7),
        SLOT(IAudioProcessor, setProcessing, 8),
        SLOT(IAudioProcessor, process, 9),
        SLOT(IAudioProcessor, getTailSamples, 10),

        SLOT(IProcessContextRequirements, getProcessContextRequirements, 3),

        SLOT(IEditController, initialize, 3),
        SLOT(IEditController, terminate, 4),
        SLOT(IEditController, setComponentState, 5),
        SLOT(IEditController, setState, 6),
        SLOT(IEditController, getState, 7),
        SLOT(IEditController, getParameterCount, 8),
        SLOT(IEditController, getParameterInfo, 9),
        SLOT(IEditController, getParamStringByValue, 10),
        SLOT(IEditController, getParamValueByString, 11),
        SLOT(IEditController, normalizedParamToPlain, 12),
        SLOT(IEditController, plainParamToNormalized, 13),
        SLOT(IEditController, getParamNormalized, 14),
        SLOT(IEditController, setParamNormalized, 15),
        SLOT(IEditController, setComponentHandler, 16),
        SLOT(IEditController, createView, 17),

        SLOT(IEditController2, setKnobMode, 3),
        SLOT(IEditController2, openHelp, 4),
        SLOT(IEditController2, openAboutBox, 5),

        SLOT(IUnitInfo, getUnitCount, 3),
        SLOT(IUnitInfo, getUnitInfo, 4),
        SLOT(IUnitInfo, getProgramListCount, 5),
        SLOT(IUnitInfo, getProgramListInfo, 6),
        SLOT(IUnitInfo, getProgramName, 7),
        SLOT(IUnitInfo, getProgramInfo, 8),
        SLOT(IUnitInfo, hasProgramPitchNames, 9),
        SLOT(IUnitInfo, getProgramPitchName, 10),
        SLOT(IUnitInfo, getSelectedUnit, 11),
        SLOT(IUnitInfo, selectUnit, 12),
        SLOT(IUnitInfo, getUnitByBus, 13),
        SLOT(IUnitInfo, setUnitProgramData, 14),

        SLOT(IMidiMapping, getMidiControllerAssignment, 3),

        SLOT(IConnectionPoint, connect, 3),
        SLOT(IConnectionPoint, disconnect, 4),
        SLOT(IConnectionPoint, notify, 5),

        SLOT(IMessage, getMessageID, 3),
        SLOT(IMessage, setMessageID, 4),
        SLOT(IMessage, getAttributes, 5),

        SLOT(IAttributeList, setInt, 3),
        SLOT(IAttributeList, getInt, 4),
        SLOT(IAttributeList, setFloat, 5),
        SLOT(IAttributeList, getFloat, 6),
        SLOT(IAttributeList, setString, 7),
        SLOT(IAttributeList, getString, 8),
        SLOT(IAttributeList, setBinary, 9),
        SLOT(IAttributeList, getBinary, 10),

        SLOT(IPlugView, isPlatformTypeSupported, 3),
        SLOT(IPlugView, attached, 4),
        SLOT(IPlugView, removed, 5),
        SLOT(IPlugView, onWheel, 6),
        SLOT(IPlugView, onKeyDown, 7),
        SLOT(IPlugView, onKeyUp, 8),
        SLOT(IPlugView, getSize, 9),
        SLOT(IPlugView, onSize, 10),
        SLOT(IPlugView, onFocus, 11),
        SLOT(IPlugView, setFrame, 12),
        SLOT(IPlugView, canResize, 13),
        SLOT(IPlugView, checkSizeConstraint, 14),

        SLOT(IPlugFrame, resizeView, 3),
        SLOT(IPlugViewContentScaleSupport, setContentScaleFactor, 3),

        SLOT(Linux::IRunLoop, registerEventHandler, 3),
        SLOT(Linux::IRunLoop, unregisterEventHandler, 4),
        SLOT(Linux::IRunLoop, registerTimer, 5),
        SLOT(Linux::IRunLoop, unregisterTimer, 6),
        SLOT(Linux::ITimerHandler, onTimer, 3),
        SLOT(Linux::IEventHandler, onFDIsSet, 3),

        SLOT(IComponentHandler, beginEdit, 3),
        SLOT(IComponentHandler, performEdit, 4),
        SLOT(IComponentHandler, endEdit, 5),
        SLOT(IComponentHandler, restartComponent, 6),
        SLOT(IComponentHandler3, createContextMenu, 3),

        SLOT(IContextMenu, getItemCount, 3),
        SLOT(IContextMenu, getItem, 4),
        SLOT(IContextMenu, addItem, 5),
        SLOT(IContextMenu, removeItem, 6),
        SLOT(IContextMenu, popup, 7),
        SLOT(IContextMenuTarget, executeMenuItem, 3),

        SLOT(IHostApplication, getName, 3),
        SLOT(IHostApplication, createInstance, 4),

        SLOT(IBStream, read, 3),
        SLOT(IBStream, write, 4),
        SLOT(IBStream, seek, 5),
        SLOT(IBStream, tell, 6),

        SLOT(IEventList, getEventCount, 3),
        SLOT(IEventList, getEvent, 4),
        SLOT(IEventList, addEvent, 5),

        SLOT(IParameterChanges, getParameterCount, 3),
        SLOT(IParameterChanges, getParameterData, 4),
        SLOT(IParameterChanges, addParameterData, 5),

        SLOT(IParamValueQueue, getParameterId, 3),
        SLOT(IParamValueQueue, getPointCount, 4),
        SLOT(IParamValueQueue, getPoint, 5),
        SLOT(IParamValueQueue, addPoint, 6),
    };
    // EXPECT per row, so every misplaced method is named in one run.
    for (const SlotCase& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
}

#undef SLOT

// ---- One object, two IPluginBase subobjects ----------------------------------------
// A single-component plug-in as a host sees it: the host holds the address
// queryInterface gave it and calls slot numbers through that subobject's
// vtable. IComponent and IEditController each carry an IPluginBase, and both
// declare setState and getState with one signature; two intermediate classes
// with final overrides keep the two pairs apart while initialize and
// terminate stay one implementation.

struct Mock;

// Overrides IComponent's setState and getState as final and forwards them to distinctly named pure
// methods. Mock can then implement component state separately from controller state, although both
// bases declare the same signatures.
struct ComponentSide : IComponent {
    tresult setState(IBStream*) final { return ComponentSetState(); }
    tresult getState(IBStream*) final { return ComponentGetState(); }
    virtual tresult ComponentSetState() = 0;
    virtual tresult ComponentGetState() = 0;
};

// Mirror of ComponentSide for IEditController, whose setState and getState sit at slots 6 and 7
// rather than 12 and 13.
struct ControllerSide : IEditController {
    tresult setState(IBStream*) final { return ControllerSetState(); }
    tresult getState(IBStream*) final { return ControllerGetState(); }
    virtual tresult ControllerSetState() = 0;
    virtual tresult ControllerGetState() = 0;
};

// Three bases, each with its own vptr at its own offset. ComponentSide comes first, so an
// IComponent pointer shares the Mock's address. The IAudioProcessor and IEditController subobjects
// sit further in, and calls through them must have this adjusted back to the Mock.
struct Mock : ComponentSide, IAudioProcessor, ControllerSide {
    // Set by Hit so a test can tell which override ran.
    std::string last;            // the method reached last
    // Compared with the Mock's address to show the call arrived with this adjusted to the whole
    // object.
    const Mock* self = nullptr;  // and the object it saw
    // Starts at 1 for the creator's reference; a successful queryInterface and addRef raise it,
    // and release lowers it.
    uint32 refs = 1;

    // Records the method and the this it saw, then returns r. Numeric methods pass their results
    // through it, as process does with numSamples.
    tresult Hit(const char* name, tresult r = kResultOk) {
        last = name;
        self = this;
        return r;
    }

    // Every base's FUnknown and IPluginBase slots land here.
    tresult queryInterface(const TUID id, void** obj) override {
        Hit("queryInterface");
        // The FUnknown and IPluginBase IDs resolve to the IComponent subobject, so a host asking
        // for a base interface gets an address whose slot 5 is getControllerClassId. The last
        // host-call case relies on this.
        if (SameTuid(id, FUnknown::iid) || SameTuid(id, IPluginBase::iid) || SameTuid(id, IComponent::iid)) {
            *obj = static_cast<IComponent*>(this);
        } else if (SameTuid(id, IAudioProcessor::iid)) {
            *obj = static_cast<IAudioProcessor*>(this);
        } else if (SameTuid(id, IEditController::iid)) {
            *obj = static_cast<IEditController*>(this);
        } else {
            *obj = nullptr;
            // An unknown ID clears *obj and leaves refs unchanged.
            return kNoInterface;
        }
        // Each successful query hands out one more reference for the caller to release.
        ++refs;
        return kResultOk;
    }
    uint32 addRef() override {
        Hit("addRef");
        return ++refs;
    }
    uint32 release() override {
        Hit("release");
        // Nothing is freed at zero; every Mock here lives on the test's stack.
        return --refs;
    }
    tresult initialize(FUnknown*) override { return Hit("initialize"); }
    tresult terminate() override { return Hit("terminate"); }

    tresult ComponentSetState() override { return Hit("component setState"); }
    tresult ComponentGetState() override { return Hit("component getState"); }
    tresult ControllerSetState() override { return Hit("controller setState"); }
    tresult ControllerGetState() override { return Hit("controller getState"); }

    // Returns kResultFalse unlike the other overrides, so the last host-call case can identify the
    // method by result as well as by name.
    tresult getControllerClassId(TUID) override { return Hit("getControllerClassId", kResultFalse); }
    tresult setIoMode(IoMode) override { return Hit("setIoMode"); }
    int32 getBusCount(MediaType, BusDirection) override { return Hit("getBusCount"); }
    tresult getBusInfo(MediaType, BusDirection, int32, BusInfo*) override { return Hit("getBusInfo"); }
    tresult getRoutingInfo(RoutingInfo*, RoutingInfo*) override { return Hit("getRoutingInfo"); }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override { return Hit("activateBus"); }
    tresult setActive(TBool) override { return Hit("setActive"); }

    tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override {
        return Hit("setBusArrangements");
    }
    tresult getBusArrangement(BusDirection, int32, SpeakerArrangement*) override { return Hit("getBusArrangement"); }
    tresult canProcessSampleSize(int32) override { return Hit("canProcessSampleSize"); }
    uint32 getLatencySamples() override { return Hit("getLatencySamples"); }
    tresult setupProcessing(ProcessSetup*) override { return Hit("setupProcessing"); }
    tresult setProcessing(TBool) override { return Hit("setProcessing"); }
    // Returns the sample count, so the test sees the ProcessData pointer arrive intact: 64 in, 64
    // out.
    tresult process(ProcessData* data) override { return Hit("process", data->numSamples); }
    uint32 getTailSamples() override { return Hit("getTailSamples"); }

    tresult setComponentState(IBStream*) override { return Hit("setComponentState"); }
    int32 getParameterCount() override { return Hit("getParameterCount"); }
    tresult getParameterInfo(int32, ParameterInfo*) override { return Hit("getParameterInfo"); }
    tresult getParamStringByValue(ParamID, ParamValue, String128) override { return Hit("getParamStringByValue"); }
    tresult getParamValueByString(ParamID, TChar*, ParamValue*) override { return Hit("getParamValueByString"); }
    ParamValue normalizedParamToPlain(ParamID, ParamValue) override { return Hit("normalizedParamToPlain"); }
    ParamValue plainParamToNormalized(ParamID, ParamValue) override { return Hit("plainParamToNormalized"); }
    // Adds id / 1000 to Hit's kResultOk, so both the argument and the double return are checked.
    // With kResultOk as 0, id 500 gives 0.5.
    ParamValue getParamNormalized(ParamID id) override { return Hit("getParamNormalized") + id / 1000.0; }
    tresult setParamNormalized(ParamID, ParamValue) override { return Hit("setParamNormalized"); }
    tresult setComponentHandler(IComponentHandler*) override { return Hit("setComponentHandler"); }
    // Returns no view; only the slot is under test.
    IPlugView* createView(FIDString) override {
        Hit("createView");
        return nullptr;
    }
};

// Calls vtable slot `slot` of the interface at `iface` the way a host's
// compiled code does: through the vptr at that address, `this` first.
template <typename R, typename... A>
R CallSlot(void* iface, int slot, A... args) {
    using Fn = R (*)(void*, A...);
    // The first word of an interface object is its vptr; read as void**, it gives the vtable
    // array, whose entry at slot is a function pointer.
    void** vtable = *static_cast<void***>(iface);
    // Passes iface as the first argument, where the Itanium convention puts this. No adjustment is
    // applied here, so iface must be the exact address queryInterface handed out.
    return reinterpret_cast<Fn>(vtable[slot])(iface, args...);
}

// Queries through slot 0 of the IComponent subobject, as a host holding only that pointer would;
// the EXPECT marks a failed query, which leaves obj null.
void* Query(Mock& m, const Tuid& iid) {
    void* obj = nullptr;
    EXPECT_EQ(CallSlot<tresult>(static_cast<IComponent*>(&m), 0, iid.data(), &obj), kResultOk);
    return obj;
}

TEST(Vst3Vtable, HostCallsThroughEachSubobjectReachTheRightMethod) {
    struct Case {
        const char* name;
        std::function<void(Mock&)> call;
        const char* reached;
    };
    // Value-initialized so only numSamples carries a value; the process case captures it by
    // reference.
    ProcessData data{};
    data.numSamples = 64;
    // Slot numbers match the table above. Slots 3 and 4 must reach the one shared initialize and
    // terminate through either IPluginBase. Slots 12 and 13 on IComponent and 6 and 7 on
    // IEditController must reach different setState and getState implementations.
    const Case cases[] = {
        {"IComponent #3", [](Mock& m) { CallSlot<tresult>(Query(m, IComponent::iid), 3, nullptr); }, "initialize"},
        {"IEditController #3", [](Mock& m) { CallSlot<tresult>(Query(m, IEditController::iid), 3, nullptr); },
         "initialize"},
        {"IComponent #4", [](Mock& m) { CallSlot<tresult>(Query(m, IComponent::iid), 4); }, "terminate"},
        {"IEditController #4", [](Mock& m) { CallSlot<tresult>(Query(m, IEditController::iid), 4); }, "terminate"},
        {"IComponent #12", [](Mock& m) { CallSlot<tresult>(Query(m, IComponent::iid), 12, nullptr); },
         "component setState"},
        {"IComponent #13", [](Mock& m) { CallSlot<tresult>(Query(m, IComponent::iid), 13, nullptr); },
         "component getState"},
        {"IEditController #6", [](Mock& m) { CallSlot<tresult>(Query(m, IEditController::iid), 6, nullptr); },
         "controller setState"},
        {"IEditController #7", [](Mock& m) { CallSlot<tresult>(Query(m, IEditController::iid), 7, nullptr); },
         "controller getState"},
        {"IEditController #2", [](Mock& m) { CallSlot<uint32>(Query(m, IEditController::iid), 2); }, "release"},
        {"IAudioProcessor #1", [](Mock& m) { CallSlot<uint32>(Query(m, IAudioProcessor::iid), 1); }, "addRef"},
        {"IAudioProcessor #9",
         [&data](Mock& m) { EXPECT_EQ(CallSlot<tresult>(Query(m, IAudioProcessor::iid), 9, &data), 64); }, "process"},
        {"IEditController #14",  // a double result comes back in xmm0
         [](Mock& m) { EXPECT_DOUBLE_EQ(CallSlot<double>(Query(m, IEditController::iid), 14, 500u), 0.5); },
         "getParamNormalized"},
        {"IComponent #5 through FUnknown's id",
         [](Mock& m) {
             // Writable 16-byte buffer for getControllerClassId's TUID argument.
             char cid[16];
             // Querying FUnknown's ID returns the IComponent address, so slot 5 there is
             // getControllerClassId, and kResultFalse confirms that exact method ran.
             EXPECT_EQ(CallSlot<tresult>(Query(m, FUnknown::iid), 5, cid), kResultFalse);
         },
         "getControllerClassId"},
    };
    for (const Case& c : cases) {
        // A fresh Mock per case, so last and self reflect only this call.
        Mock m;
        c.call(m);
        EXPECT_EQ(m.last, c.reached) << c.name;
        // An unadjusted this would make the override record a different address than the Mock's.
        EXPECT_EQ(m.self, &m) << c.name << ": the call saw another object";
    }
}

}  // namespace
}  // namespace cindral::vst3
