// The two plug-in modules as the unload tests load them: each kind's name
// and how the host tool loads it.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "tools/HostScript.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

namespace cindral::test {

struct ModuleKind {
    const char* name;
    std::unique_ptr<host::HostedPlugin> (*load)(std::string* error);
};

inline const ModuleKind kModuleKinds[] = {
    {"Vst3",
     [](std::string* error) -> std::unique_ptr<host::HostedPlugin> {
         return host::Vst3Plugin::Load(CINDRAL_VST3_BUNDLE, host::HostScriptRunner::kDefaultRate,
                                       host::HostScriptRunner::kDefaultBlock, "cindral-host", error);
     }},
    {"Vst2",
     [](std::string* error) -> std::unique_ptr<host::HostedPlugin> {
         return host::Vst2Plugin::Load(CINDRAL_VST2_MODULE, host::HostScriptRunner::kDefaultRate,
                                       host::HostScriptRunner::kDefaultBlock, "cindral-host", error);
     }},
};

inline void PrintTo(const ModuleKind& k, std::ostream* os) { *os << k.name; }

}  // namespace cindral::test
