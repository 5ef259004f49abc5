// Linked into a Linux module that carries libstdc++ inside it
// (cindral_link_module, plugin/CMakeLists.txt). The runtime allocates its
// emergency exception pool as the module loads and never frees it, so
// every unload would lose the pool with the module's memory. It is freed
// as the module unloads, when none of the module's code runs any more.
namespace __gnu_cxx {
void __freeres();
}  // namespace __gnu_cxx

namespace {

struct FreeRuntimeAtUnload {
    ~FreeRuntimeAtUnload() { __gnu_cxx::__freeres(); }
} gFreeRuntimeAtUnload;

}  // namespace
