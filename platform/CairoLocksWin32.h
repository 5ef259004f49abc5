// cairo's locks on Windows. A static cairo keeps them as critical sections
// that its DLL's DllMain would initialise; linked into our modules and
// programs nothing does, and cairo initialises them lazily only on some of
// its paths (surfaces and patterns, not the FreeType font map), so the
// first font face made before any surface waits forever on a lock that was
// never set up. Each Windows file that reaches cairo's fonts first calls
// this. Any thread; safe to call more than once.
#pragma once

namespace cindral {

void InitCairoLocks();

}  // namespace cindral
