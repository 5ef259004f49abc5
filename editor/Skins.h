// Skins: every colour the editor draws, its corner radii and style flags
// come from one process-wide record. Skin 0 is built in; further skins are
// the sections of the "*.ini" files in the skins folder beside the module,
// found by one scan per process and numbered in file order, then section
// order. Parameter 951 chooses one; choosing loads its colours, fills the
// slots the file left unset from related ones, and the editor redraws.
//
// A skin file, read line by line (254 characters at most; the rest of a
// longer line counts as the next line; a trailing CR LF or LF is dropped):
//   [Name]                 starts a skin
//   /...                   a comment
//   key = value            a key line, when it is longer than 8 characters
//                          once trailing blanks are gone
//   value $BBGGRR          a colour, red in the low byte
//   value 0xRRGGBB         a colour
//   value with a "."       a radius (kept within 0..32 design pixels)
//   other digits           a flag, read as C reads an int (010 is 8)
// Keys are case-sensitive and must start the line. Anything that does not
// fit is skipped without a message.
#pragma once

#include "platform/Kit.h"

#include <cstdint>
#include <cstdio>

class IGraphics;

constexpr int kSkinColorSlots = 128;
constexpr int kSkinFlagCount = 5;
constexpr int kSkinRadiusCount = 7;
constexpr int kMaxSkins = 128;  // the built-in skin and 127 sections
constexpr int kMaxSkinFiles = 16;
constexpr int kSkinNameSize = 64;
constexpr float kMaxSkinRadius = 32.0f;
extern const char* const kDefaultSkinName;

// A key of a skin file and the slot of the colour, flag or radius it sets.
struct SkinKey {
    const char* key;
    int slot;
};
// Colour keys in table order; a slot may have two keys.
extern const SkinKey kSkinColorKeys[];
extern const int kSkinColorKeyCount;
// Flag keys: slots 1..4 of Skin_t::flags.
extern const SkinKey kSkinFlagKeys[];
extern const int kSkinFlagKeyCount;
// Radius keys: slots 1..6 of Skin_t::radii.
extern const SkinKey kSkinRadiusKeys[];
extern const int kSkinRadiusKeyCount;

struct Skin_t {
    IGraphics* graphics = nullptr;  // gives the plug-in folder and the listing
    // All four bytes 0 means unset. At creation every slot is opaque black.
    IColor colors[kSkinColorSlots];
    uint16_t flags[kSkinFlagCount] = {};
    float radii[kSkinRadiusCount] = {};
    int32_t selected = 0;
    int32_t skinCount = 1;
    int32_t fileCount = -1;  // -1 until the scan
    bool scanned = false;
    // Editors of the process that have been built; fonts stay installed while
    // it is above 0.
    int32_t userCount = 0;
    IStrBuf skinsPath;  // ends in "/"
    char names[kMaxSkins][kSkinNameSize] = {};
    int32_t fileNo[kMaxSkins] = {};
    int32_t fileOffset[kMaxSkins] = {};  // just after the section line
    char fileNames[kMaxSkinFiles][kSkinNameSize] = {};

    Skin_t();
};

// ---- The process-wide record ----

// The record, null until the first editor open creates it. Editor thread,
// or wherever parameter 951 is set.
Skin_t* GetSkin();
// Creates the record at its start values when it is missing; returns it.
// The caller fills it with SetDefaultSkin. Editor thread.
Skin_t* CreateSkin();
// Frees the record when the module is unloaded, after every plug-in object
// is gone. The host's main thread.
void DestroySkin();

// Lists the skin files and records every section. Editor thread (builder).
void ScanSkins();
// 0 gives the built-in skin, any other index below the skin count loads
// that skin; an index below 0 or not below the count gives skin 0. Editor
// thread, or wherever parameter 951 is set.
void SelectSkin(int index);
// The built-in skin. Same threads as SelectSkin.
void SetDefaultSkin();
// Loads skin k from its file. When the file cannot be read the built-in
// colours, flags and radii stand in, so nothing draws in zero colours;
// `selected` stays k. An index outside 1..count - 1 gives skin 0. Same
// threads as SelectSkin.
void LoadSkin(int k);
// Opens listed file i for reading; null when i is not a listed file or it
// cannot be opened. The caller closes it. Same threads as SelectSkin.
std::FILE* OpenSkinFile(int i);
// Puts the colour in the slot of a colour key; other keys change nothing.
// Same threads as SelectSkin.
void SetSkinColorByKey(const char* key, const IColor* color);
// Accessors of the builder. Editor thread.
void SetSkinGraphics(IGraphics* graphics);
int GetSkinCount();
bool SkinsScanned();
// The name of skin k, or null when there is no such skin: the value texts
// of parameter 951. Any thread that may read the record.
const char* GetSkinName(int k);

// ---- The reader on an open stream (a file, or memory for the fuzzer) ----
// Any thread, on a record and a stream no other thread touches meanwhile.

// Records every section of the stream as skins of file `fileIndex`, from
// the current position to the end. Stops once the record holds kMaxSkins.
void ScanSkinSections(Skin_t& skin, std::FILE* f, int fileIndex);
// Puts the record at the start values of a loaded skin with `selected` k,
// reads skin k's key lines from its recorded offset up to the next section
// or the end, then fills the unset slots. False, with the record untouched,
// when the stream cannot be positioned there.
bool LoadSkinFromStream(Skin_t& skin, int k, std::FILE* f);
// Applies the key lines from the current position up to the next section
// line or the end of the stream.
void ReadSkinKeys(Skin_t& skin, std::FILE* f);
// Fills each unset colour slot from a related one, in a fixed order in
// which later steps see earlier copies.
void FillUnsetSkinColors(Skin_t& skin);
// The built-in skin's colours, flags and radii into the record, `selected`
// untouched.
void PutDefaultSkin(Skin_t& skin);
