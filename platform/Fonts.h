// The plug-in's private font registry and font cache. Faces installed here
// are seen by this module alone; the system's installed fonts are looked up
// behind them (platform/SystemFonts.h), never given ours.
#pragma once

#include "platform/Kit.h"

#include <string>
#include <vector>

// An IText size is the font's cell height in pixels (ascent plus descent,
// the height a font of that size asks of a line), not its em: a face whose
// cell is 1.25 em draws a size of 14 with an em of 11.2 pixels.

// Registers every face of the font file under its full name, its family,
// and its typographic family and style joined by a blank (case-insensitive).
// True when at least one face was registered. Editor thread.
bool InstallFont(const char* path);

// Drops the faces of the file and the cached fonts built on them. True when
// a face was registered from it. Editor thread.
bool UninstallFont(const char* path);

// True when the registry knows the name, or, with system lookups on, when
// the system has an installed face of that family or full name.
// Editor thread.
bool IsFontInstalled(const char* name);

// Turns the system lookups on (the default) or off; with them off only
// the registry and the DejaVu fallback are used. Tests switch them off so
// that no user font changes what they see. Before any editor exists.
void UseSystemFonts(bool on);

// Where a face name leads: the registry, a system family, or DejaVu Sans
// (DejaVu Sans Bold for SemiBold and heavier).
struct ResolvedFace {
    enum Source { kRegistry, kSystem, kFallback };
    std::string path;
    int index = 0;
    int weight = 400;  // OpenType weight class
    Source source = kFallback;
};

// Resolves a face name as text drawing does. False when not even the
// fallback file exists. Any thread.
bool ResolveFace(const char* name, ResolvedFace* out);

// The cached font for the style's face, size and quality, kept in the style
// for the next call. Null when no face could be opened. Any thread: the
// cache has its own lock.
LICE_CachedFont* CacheFont(IText* text);

// Frees the cache, the registry, cairo's caches and the FreeType library.
// Runs by itself when the module or program that carries the drawing
// libraries is unloaded or ends; test programs call it sooner, before the
// leak checker looks. No editor may exist. Any thread.
void ReleaseFontCachesAtExit();
