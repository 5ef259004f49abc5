#include "plugin/SettingsFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/GlobalSettings.h"
#include "engine/RecordsMutex.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace cindral {

namespace {

constexpr int kNumInts = 7;
constexpr int kMaxLine = 511;
constexpr size_t kMaxKey = 127;
constexpr size_t kMaxValue = 255;
constexpr size_t kMinLine = 9;

// A key the reader takes as a number, with the range its users can live
// with; a value outside it falls back to the record's start value. `slot`
// is the int's place in GlobalSettings_t (parameter index - 951). The file
// is written from the same table, in its order, with the saved keys alone.
struct IntKey {
    const char* key;
    int slot;
    int32_t lo;
    int32_t hi;
    bool saved;
};
constexpr IntKey kIntKeys[] = {
    {"skin_index", 0, 0, INT32_MAX, true},  // the editor checks the upper end against the skins found
    {"gui_scale_index", 1, -3, 8, true},
    {"gui_scale_percent", 6, 50, 400, true},
    {"octave_numbering", 2, 0, 2, true},
    // Read from older files, never written again.
    {"dummy_audio_outs_vst2", 3, INT32_MIN, INT32_MAX, false},
    {"dummy_audio_outs_vst3", 4, INT32_MIN, INT32_MAX, false},
    {"fixed_key_always_play", 5, 0, 1, true},
};
constexpr const char* kIntSection = "[SETTINGS]";
constexpr const char* kLastPathSection = "[PATH]";
constexpr const char* kLastPathKey = "last_path";

// What the file holds, copied out of gSettings or about to go into it.
struct Snapshot {
    int32_t ints[kNumInts]{};
    char lastPath[kMaxLastPath + 1]{};
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreak(const char* s) { return std::strpbrk(s, "\r\n") != nullptr; }

bool Fits(int written, size_t size) { return written >= 0 && static_cast<size_t>(written) < size; }

int32_t StartValue(int slot) {
    GlobalSettings_t defaults;
    return defaults.Ints()[slot];
}

Snapshot TakeSnapshot() {
    Snapshot s;
    for (int i = 0; i < kNumInts; ++i) s.ints[i] = LoadSetting(gSettings.Ints()[i]);
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    std::memcpy(s.lastPath, gSettings.last_path, kMaxLastPath);
    s.lastPath[kMaxLastPath] = '\0';
    return s;
}

void Commit(const Snapshot& s) {
    for (int i = 0; i < kNumInts; ++i) StoreSetting(gSettings.Ints()[i], s.ints[i]);
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    std::memcpy(gSettings.last_path, s.lastPath, sizeof s.lastPath);
}

// strtol with the result clamped to int32, where atoi's overflow would be
// undefined; no digits give 0.
int32_t ParseInt(const char* value) {
    char text[kMaxValue + 1]{};
    std::strncpy(text, value, kMaxValue);
    const long long v = std::strtoll(text, nullptr, 10);
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// One line of the file, at most kMaxLine characters, into the snapshot.
void ParseLine(char* line, Snapshot& s) {
    // Comments and section headers; the section a key stands in does not matter.
    if (line[0] == '/' || line[0] == '[') return;
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    // A file saved with CR LF line ends keeps its CR here.
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
    while (n > 0 && IsBlank(line[n - 1])) line[--n] = '\0';
    if (n < kMinLine) return;

    const char* eq = std::strchr(line, '=');
    if (eq == nullptr || eq == line) return;
    size_t keyLen = static_cast<size_t>(eq - line);
    while (keyLen > 0 && IsBlank(line[keyLen - 1])) --keyLen;
    if (keyLen == 0 || keyLen > kMaxKey) return;
    const char* value = eq + 1;
    while (IsBlank(*value)) ++value;

    auto keyIs = [&](const char* key) { return std::strlen(key) == keyLen && std::strncmp(line, key, keyLen) == 0; };
    if (keyIs(kLastPathKey)) {
        // A longer path would be cut into another file's name.
        const size_t len = std::strlen(value);
        if (len > kMaxLastPath || HasLineBreak(value)) return;
        std::memcpy(s.lastPath, value, len + 1);
        return;
    }
    for (const IntKey& k : kIntKeys) {
        if (!keyIs(k.key)) continue;
        const int32_t v = ParseInt(value);
        s.ints[k.slot] = (v >= k.lo && v <= k.hi) ? v : StartValue(k.slot);
        return;
    }
}

// The whole file: the saved number keys, then the last path (none that would
// break the line structure).
std::string SettingsText(const Snapshot& s) {
    std::string text = std::string(kIntSection) + "\n";
    for (const IntKey& k : kIntKeys) {
        if (k.saved) text += std::string(k.key) + "=" + std::to_string(s.ints[k.slot]) + "\n";
    }
    text += std::string(kLastPathSection) + "\n";
    text += std::string(kLastPathKey) + "=" + (HasLineBreak(s.lastPath) ? "" : s.lastPath) + "\n";
    return text;
}

void ReadSettings(FILE* f, Snapshot& s) {
    char line[kMaxLine + 1];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // The rest of an over-long line is dropped, not read as a line of its own.
        if (std::strchr(line, '\n') == nullptr && !std::feof(f)) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
        }
        ParseLine(line, s);
    }
}

}  // namespace

void LoadSettingsFile() {
    char root[sizeof gSettings.settings_folder];
    char folder[sizeof gSettings.settings_folder];
    char file[sizeof gSettings.settings_file];
    const bool named = GetUserConfigFolder(root, sizeof root) &&
                       Fits(std::snprintf(folder, sizeof folder, "%s/%s", root, kSettingsFolderName), sizeof folder) &&
                       Fits(std::snprintf(file, sizeof file, "%s/%s", folder, kSettingsFileName), sizeof file);
    if (!named) {
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        gSettings.settings_folder[0] = '\0';
        gSettings.settings_file[0] = '\0';
        return;
    }
    const bool folderMade = MakeFolders(folder);
    {
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        std::snprintf(gSettings.settings_folder, sizeof gSettings.settings_folder, "%s", folderMade ? folder : "");
        std::snprintf(gSettings.settings_file, sizeof gSettings.settings_file, "%s", file);
    }

    // Binary: the reader drops a CR before the LF itself, and the Windows
    // C library's text mode would end the file at any Ctrl-Z byte, so one
    // damaged byte would cost every line after it.
    FILE* f = OpenFile(file, "rb");
    if (f == nullptr) {
        // Only a missing file is made anew; one that exists but cannot be
        // read keeps the defaults in force and is left alone.
        if (errno == ENOENT && folderMade) SaveSettingsFile();
        return;
    }
    Snapshot s = TakeSnapshot();
    ReadSettings(f, s);
    std::fclose(f);
    Commit(s);
}

void SaveSettingsFile() {
    const Snapshot s = TakeSnapshot();
    char file[sizeof gSettings.settings_file];
    {
        std::lock_guard<std::mutex> lock(gRecordsMutex);
        std::snprintf(file, sizeof file, "%s", gSettings.settings_file);
    }
    if (file[0] == '\0') return;

    ReplaceFileContents(file, SettingsText(s));
}

bool SetLastPath(const char* path) {
    if (path == nullptr) path = "";
    const size_t len = std::strlen(path);
    if (len > kMaxLastPath || HasLineBreak(path)) return false;
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    std::memcpy(gSettings.last_path, path, len + 1);
    return true;
}

void GetLastPath(char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    std::snprintf(out, size, "%s", gSettings.last_path);
}

}  // namespace cindral
