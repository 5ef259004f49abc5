/*
 * Interprets editor test scripts line by line against an editor session. Set-up verbs pick skins,
 * GUI scale and DPI; input verbs drive a headless window; answer verbs queue replies for the
 * scripted UI; output and expect verbs write PNGs, probe pixels, and check values, names, sizes
 * and requests. Line dispatches on the first word and returns an EditorLineResult: known separates
 * readable from unreadable lines, and passed records a failed check. After each known line,
 * requests the scripted UI received since the previous line are appended, and a request that found
 * no queued answer fails that line. Run feeds a whole script through Line and stops at the first
 * unreadable line.
 */
#include "tools/EditorScript.h"

#include "editor/GUIScale.h"
#include "editor/Skins.h"
#include "engine/ParamInfo.h"
#include "platform/HeadlessWindow.h"
#include "platform/Png.h"
#include "platform/ScriptedUi.h"
#include "plugin/ControlCallbacks.h"
#include "tools/EditorSession.h"
#include "tools/ProbeSkin.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cindral {
namespace {

namespace fs = std::filesystem;

// The moves of a scripted drag.
constexpr int kDragSteps = 16;

// Builds the result of a readable line, adding an output line only when the text is non-empty.
EditorLineResult Known(std::string output = {}) {
    EditorLineResult r;
    r.known = true;
    if (!output.empty()) r.output.push_back(std::move(output));
    return r;
}

// A line whose verb is known but whose arguments are not.
EditorLineResult Broken() { return EditorLineResult(); }

// Eight upper-case hex digits, zero-padded, so 0xFF00 prints as 0000FF00; expect probe reads its
// wanted pixel in the same form.
std::string HexPixel(uint32_t p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", p);
    return buf;
}

// The rest of the line after `count` words, without its leading blanks.
std::string RestAfterWords(const std::string& line, int count) {
    // Skips count words and the blanks around them, keeping the rest with its inner blanks. For
    // example, count 2 on "answer text  Bass 2" gives "Bass 2"; too few words, or nothing after
    // them, gives an empty string.
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return "";
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos) return "";
    }
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? "" : line.substr(at);
}

// Splits on " > " and keeps empty pieces, so "More > Two" gives More and Two, and a path without
// the separator gives one piece.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    const std::string sep = " > ";
    size_t start = 0;
    for (;;) {
        const size_t at = path.find(sep, start);
        parts.push_back(path.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + sep.size();
    }
    return parts;
}

// Any word other than L, R or M reports false and leaves *b untouched.
bool ButtonOf(const std::string& name, MouseButton* b) {
    if (name == "L")
        *b = MouseButton::kLeft;
    else if (name == "R")
        *b = MouseButton::kRight;
    else if (name == "M")
        *b = MouseButton::kMiddle;
    else
        return false;
    return true;
}

// A whole decimal number, sign allowed.
bool WholeNumber(const std::string& text, int* out) {
    // The empty check matters: strtol on an empty string consumes nothing and would read as 0. The
    // whole text must be consumed, so "12x" is refused, and the range check keeps the long-to-int
    // cast in range.
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// Turns a word such as param:3, control:7 or param:3@-5,2 into the target rectangle's centre plus
// the optional offset. For example, a rect of 100,40,140,60 with @-5,2 gives (115, 52). Returns
// false for another prefix, a malformed number or offset, or a target that is missing or hidden.
bool ScriptTargetPoint(const IGraphics& g, const std::string& word, int* x, int* y) {
    const size_t colon = word.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = word.substr(0, colon);
    if (kind != "param" && kind != "control") return false;
    const size_t at = word.find('@', colon);
    int number = 0, dx = 0, dy = 0;
    if (!WholeNumber(word.substr(colon + 1, at == std::string::npos ? std::string::npos : at - colon - 1), &number))
        return false;
    if (at != std::string::npos) {
        const std::string offset = word.substr(at + 1);
        const size_t comma = offset.find(',');
        if (comma == std::string::npos || !WholeNumber(offset.substr(0, comma), &dx) ||
            !WholeNumber(offset.substr(comma + 1), &dy))
            return false;
    }
    const IControl* target = nullptr;
    // A control index is taken as-is and must lie inside the control list.
    if (kind == "control") {
        if (number < 0 || number >= g.NControls()) return false;
        target = g.GetControl(number);
    } else {
        // The one the mouse reaches: the last shown control bound to it.
        for (int i = g.NControls() - 1; i >= 0 && !target; --i) {
            const IControl* c = g.GetControl(i);
            if (c->mParamIdx == number && c->mMouseEnabled && g.IsShown(c)) target = c;
        }
    }
    // Visibility is checked here for both kinds, since the control: path does not check it above.
    if (target == nullptr || !g.IsShown(target)) return false;
    const IRECT& r = target->mTargetRect;
    *x = (r.L + r.R) / 2 + dx;
    *y = (r.T + r.B) / 2 + dy;
    return true;
}

// A single printable non-space character maps to its own code, so "a" gives 97. Longer names come
// from the table. F1 to F12 map onto consecutive codes from kWindowKeyF1, so F5 gives kWindowKeyF1
// + 4. Anything else gives 0, which Input treats as unreadable.
int ScriptKeyCode(const std::string& name) {
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return name[0];
    struct Named {
        const char* name;
        int key;
    };
    static const Named kNames[] = {
        {"space", ' '},
        {"Enter", kWindowKeyEnter},
        {"Escape", kWindowKeyEscape},
        {"BackSpace", kWindowKeyBackspace},
        {"Backspace", kWindowKeyBackspace},
        {"Delete", kWindowKeyDelete},
        {"Home", kWindowKeyHome},
        {"End", kWindowKeyEnd},
        {"Tab", kWindowKeyTab},
        {"Left", kWindowKeyLeft},
        {"Right", kWindowKeyRight},
        {"Up", kWindowKeyUp},
        {"Down", kWindowKeyDown},
    };
    for (const Named& n : kNames)
        if (name == n.name) return n.key;
    if (name.size() >= 2 && name[0] == 'F') {
        char* end = nullptr;
        const long f = std::strtol(name.c_str() + 1, &end, 10);
        if (*end == '\0' && f >= 1 && f <= 12) return kWindowKeyF1 + static_cast<int>(f) - 1;
    }
    return 0;
}

// Flattens a request onto one line: each line break becomes " | ", and a CR directly before an LF
// is dropped so both break styles read alike. For example, "Save?\r\nYes" gives "Save? | Yes"; a
// lone CR is kept.
std::string RequestLine(const std::string& request) {
    std::string out;
    for (size_t i = 0; i < request.size(); ++i) {
        // A message's "\r\n" breaks its line as a request's "\n" does.
        if (request[i] == '\r' && i + 1 < request.size() && request[i + 1] == '\n') continue;
        if (request[i] == '\n')
            out += " | ";
        else
            out += request[i];
    }
    return out;
}

// Wraps the UI's onUnanswered hook, still calling any earlier handler, so unanswered requests are
// counted here; the hook captures this, so the script must outlive the UI's use of it.
// mRequestsSeen starts past the requests already recorded, so only later ones are reported.
EditorScript::EditorScript(EditorSession& session, HeadlessWindow* headless, ScriptedUi* ui, std::string skinsFolder)
    : mSession(session), mHeadless(headless), mUi(ui), mSkinsFolder(std::move(skinsFolder)) {
    if (mUi) {
        auto before = mUi->onUnanswered;
        mUi->onUnanswered = [this, before](const std::string& request) {
            ++mUnanswered;
            if (before) before(request);
        };
        mRequestsSeen = mUi->Requests().size();
    }
}

// Prints each request past mRequestsSeen and advances it, so every request appears once, on the
// line during which it arrived. A changed unanswered count fails this line once and is then taken
// as seen.
void EditorScript::AddNewRequests(EditorLineResult* r) {
    if (!mUi) return;
    const std::vector<std::string>& all = mUi->Requests();
    for (; mRequestsSeen < all.size(); ++mRequestsSeen)
        r->output.push_back("request " + RequestLine(all[mRequestsSeen]));
    if (mUnanswered != mUnansweredSeen) {
        mUnansweredSeen = mUnanswered;
        r->passed = false;
        r->output.push_back("no answer was queued for a request");
    }
}

// The verb is the first blank-separated word. Every other verb, including an empty one, goes to
// Input, which rejects verbs it does not know. Requests are reported only after known lines.
EditorLineResult EditorScript::Line(const std::string& line) {
    std::istringstream args(line);
    std::string verb;
    args >> verb;
    EditorLineResult r;
    if (verb == "skin" || verb == "preset" || verb == "percent" || verb == "dpi")
        r = SetUp(verb, args, line);
    else if (verb == "answer")
        r = Answer(args, line);
    else if (verb == "png" || verb == "probe")
        r = Output(verb, args);
    else if (verb == "expect")
        r = Check(args, line);
    else
        r = Input(verb, args, line);
    if (r.known) AddNewRequests(&r);
    return r;
}

// ---- Set-up ----

bool EditorScript::SelectSkinFile(const std::string& source, int section, std::string* error) {
    // Only the file name is kept. The file is copied into the skins folder under that name, unless
    // source already is that file, because the scan below reads only that folder.
    const std::string name = fs::path(source).filename().string();
    std::error_code ec;
    fs::create_directories(mSkinsFolder, ec);
    const std::string target = mSkinsFolder + name;
    if (fs::absolute(source, ec) != fs::absolute(target, ec)) {
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + source + " into " + mSkinsFolder + ": " + ec.message();
            return false;
        }
    }
    // The skins folder is scanned again, as a new process would.
    Skin_t* skin = GetSkin();
    // The skin state is reset to defaults except userCount, which is carried over. Then the
    // default skin is set, the folder rescanned, and the skin parameter's maximum matched to the
    // new count.
    const int32_t users = skin->userCount;
    *skin = Skin_t();
    skin->userCount = users;
    SetDefaultSkin();
    SetSkinGraphics(&mSession.Graphics());
    ScanSkins();
    SetSkinParamMax(GetSkinCount() - 1);
    int file = -1;
    // If the name appears more than once, the last matching file index is kept.
    for (int i = 0; i < skin->fileCount; ++i)
        if (name == skin->fileNames[i]) file = i;
    int found = 0;
    // Index 0 is skipped, being what "skin default" selects. Sections count from 1 among this
    // file's skins, so section 2 selects its second one.
    for (int k = 1; k < skin->skinCount; ++k) {
        if (skin->fileNo[k] != file || ++found != section) continue;
        SelectSkin(k);
        return true;
    }
    *error = "no section " + std::to_string(section) + " in " + name;
    return false;
}

// Each set-up verb draws at once, so a following probe or png sees the change; the line itself is
// echoed as output.
EditorLineResult EditorScript::SetUp(const std::string& verb, std::istringstream& args, const std::string& line) {
    Cindral& plug = mSession.Plug();
    if (verb == "skin") {
        std::string which;
        int section = 1;
        if (!(args >> which)) return Broken();
        // A missing or unreadable section number means the first section.
        if (!(args >> section)) section = 1;
        if (which == "default") {
            SelectSkin(0);
        } else {
            std::string file = which, error;
            // "probe" writes the built-in probe skin text to probe.ini in the skins folder,
            // replacing any earlier copy, then selects it like any other file.
            if (which == "probe") {
                file = mSkinsFolder + "probe.ini";
                std::error_code ec;
                fs::create_directories(mSkinsFolder, ec);
                std::ofstream(file, std::ios::binary | std::ios::trunc) << gfxkit::ProbeSkinText();
            }
            // A failed selection comes back as an unknown line carrying the error, so Run prints
            // that error and stops with 2.
            if (!SelectSkinFile(file, section, &error)) {
                EditorLineResult r;
                r.output.push_back(error);
                return r;
            }
        }
        // Relayout follows every skin change, the default included.
        plug.View().RelayoutEditor();
    } else if (verb == "preset") {
        int index = 0;
        if (!(args >> index)) return Broken();
        SetGUIScaleIndex(plug.View(), index);
    } else if (verb == "percent") {
        int percent = 0;
        if (!(args >> percent)) return Broken();
        SetGUIScalePercent(plug.View(), percent);
    } else {
        int window = 0, screen = 0;
        // dpi needs the headless window and two numbers, the window's first and the screen's
        // second.
        if (!mHeadless || !(args >> window >> screen)) return Broken();
        mHeadless->SetDpi(window, screen);
    }
    mSession.DrawNow();
    return Known(line);
}

// ---- Input ----

bool EditorScript::ReadPoint(std::istringstream& args, int* x, int* y) {
    std::string word;
    if (!(args >> word)) return false;
    // A word with a colon is a named target giving both coordinates; otherwise x must be a whole
    // number and y is read from the stream.
    if (word.find(':') != std::string::npos) return ScriptTargetPoint(mSession.Graphics(), word, x, y);
    return WholeNumber(word, x) && static_cast<bool>(args >> *y);
}

// Every input verb needs the headless window.
EditorLineResult EditorScript::Input(const std::string& verb, std::istringstream& args, const std::string& line) {
    if (!mHeadless) return Broken();
    HeadlessWindow& w = *mHeadless;
    int x = 0, y = 0;
    if (verb == "move") {
        if (!ReadPoint(args, &x, &y)) return Broken();
        w.MouseMove(x, y);
    } else if (verb == "down" || verb == "up") {
        std::string b, word;
        MouseButton button;
        if (!ReadPoint(args, &x, &y) || !(args >> b) || !ButtonOf(b, &button)) return Broken();
        uint32_t mods = 0;
        bool alt = false;
        while (args >> word) {
            // Modifier words (shift, ctrl, alt) are accepted only after down; any extra word after
            // up makes the line unreadable.
            if (verb == "up") return Broken();
            if (word == "shift")
                mods |= kKeyStateShift;
            else if (word == "ctrl")
                mods |= kKeyStateControl;
            else if (word == "alt")
                alt = true;
            else
                return Broken();
        }
        if (verb == "down")
            w.ButtonDown(x, y, button, mods, alt);
        else
            w.ButtonUp(x, y, button);
    } else if (verb == "dblclick") {
        if (!ReadPoint(args, &x, &y)) return Broken();
        w.DoubleClick(x, y);
    } else if (verb == "wheel") {
        int delta = 0;
        if (!ReadPoint(args, &x, &y) || !(args >> delta)) return Broken();
        w.Wheel(x, y, delta);
    } else if (verb == "key") {
        std::string name;
        if (!(args >> name)) return Broken();
        const int key = ScriptKeyCode(name);
        if (key == 0) return Broken();
        w.Key(key);
    } else if (verb == "drag") {
        int x1 = 0, y1 = 0;
        if (!ReadPoint(args, &x, &y) || !ReadPoint(args, &x1, &y1)) return Broken();
        // Moves to the start, presses left, walks kDragSteps moves and releases at the end.
        // Integer division places step i at x + (x1 - x) * i / 16, so a drag from 0 to 100 moves
        // to 6, 12, 18 and so on, ending exactly at 100.
        w.MouseMove(x, y);
        w.ButtonDown(x, y, MouseButton::kLeft);
        // In steps, as a hand moves: a control that starts its drag only
        // inside a zone of its own sees the first steps there.
        for (int i = 1; i <= kDragSteps; ++i) w.MouseMove(x + (x1 - x) * i / kDragSteps, y + (y1 - y) * i / kDragSteps);
        w.ButtonUp(x1, y1, MouseButton::kLeft);
    } else if (verb == "leave") {
        w.Leave();
    } else if (verb == "tick") {
        // With no count the verb ticks once; 0 is allowed and paints nothing. Each tick advances
        // the window by one and runs afterTick, and the output sums the paint counts Tick returns.
        int n = 1;
        if (!(args >> n)) n = 1;
        if (n < 0) return Broken();
        int painted = 0;
        for (int i = 0; i < n; ++i) {
            painted += w.Tick(1);
            if (afterTick) afterTick();
        }
        return Known("tick " + std::to_string(n) + " painted " + std::to_string(painted));
    } else {
        return Broken();
    }
    return Known(line);
}

// ---- Answers ----

EditorLineResult EditorScript::Answer(std::istringstream& args, const std::string& line) {
    // answer needs the scripted UI. ok ignores anything after it. For the other kinds, the text
    // after the kind is taken verbatim, and a rest of exactly "dismiss" dismisses instead. menu
    // and file need a rest, while text may answer an empty string.
    if (!mUi) return Broken();
    std::string kind;
    if (!(args >> kind)) return Broken();
    const std::string rest = RestAfterWords(line, 2);
    if (kind == "ok") {
        mUi->AnswerOk();
    } else if (kind != "menu" && kind != "file" && kind != "text") {
        return Broken();
    } else if (rest == "dismiss") {
        mUi->AnswerDismiss();
    } else if (kind == "menu") {
        if (rest.empty()) return Broken();
        mUi->AnswerMenu(SplitPath(rest));
    } else if (kind == "file") {
        if (rest.empty()) return Broken();
        mUi->AnswerFile(rest);
    } else {
        mUi->AnswerText(rest);
    }
    return Known(line);
}

// ---- Output ----

EditorLineResult EditorScript::Output(const std::string& verb, std::istringstream& args) {
    // probe prints the draw bitmap's pixel, or 0 without a bitmap. png writes the draw bitmap, or
    // with "screen" the headless window's screen, creating missing parent folders first.
    IGraphicsWindow& g = mSession.Graphics();
    if (verb == "probe") {
        int x = 0, y = 0;
        if (!(args >> x >> y)) return Broken();
        const uint32_t p = g.GetDrawBitmap() ? g.GetDrawBitmap()->GetPixel(x, y) : 0;
        return Known("probe " + std::to_string(x) + " " + std::to_string(y) + " " + HexPixel(p));
    }
    std::string file, which;
    if (!(args >> file)) return Broken();
    args >> which;
    LICE_SysBitmap* bitmap = nullptr;
    if (which.empty())
        bitmap = g.GetDrawBitmap();
    else if (which == "screen" && mHeadless)
        bitmap = &mHeadless->Screen();
    else
        return Broken();
    std::error_code ec;
    const fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string error;
    // A missing bitmap or failed write is returned as an unreadable line with the error, so the
    // script stops there.
    if (!bitmap || !WritePng(bitmap, file.c_str(), &error)) {
        EditorLineResult r;
        r.output.push_back("cannot write " + file + ": " + error);
        return r;
    }
    return Known("png " + file + " " + std::to_string(bitmap->Width()) + "x" + std::to_string(bitmap->Height()));
}

// ---- Checks ----

EditorLineResult EditorScript::Check(std::istringstream& args, const std::string& line) {
    // Every check starts as a known line and then sets passed. The found value is printed whether
    // or not it matches, so a failing line shows what was there.
    IGraphicsWindow& g = mSession.Graphics();
    std::string what;
    if (!(args >> what)) return Broken();
    EditorLineResult r = Known();
    if (what == "probe") {
        int x = 0, y = 0;
        std::string want;
        // The wanted pixel must be exactly eight hex digits, compared with the same value HexPixel
        // prints.
        if (!(args >> x >> y >> want) || want.size() != 8) return Broken();
        char* end = nullptr;
        const unsigned long w = std::strtoul(want.c_str(), &end, 16);
        if (*end != '\0') return Broken();
        const uint32_t p = g.GetDrawBitmap() ? g.GetDrawBitmap()->GetPixel(x, y) : 0;
        r.output.push_back("probe " + std::to_string(x) + " " + std::to_string(y) + " " + HexPixel(p));
        r.passed = p == static_cast<uint32_t>(w);
    } else if (what == "size") {
        int w = 0, h = 0;
        if (!(args >> w >> h)) return Broken();
        r.output.push_back("size " + std::to_string(g.mWidth) + " " + std::to_string(g.mHeight));
        r.passed = g.mWidth == w && g.mHeight == h;
    } else if (what == "value" || what == "text") {
        Cindral& plug = mSession.Plug();
        int param = 0;
        // Parameter indices must lie from 0 to kParamCount - 1.
        if (!(args >> param) || param < 0 || param >= EditorMailbox::kParamCount) return Broken();
        std::string shown;
        if (what == "value") {
            std::string want;
            if (!(args >> want)) return Broken();
            // value compares the callback's result, as printed by std::to_string, with the wanted
            // word as text.
            shown = std::to_string(GetParamCallback(&plug, param, -1, nullptr, nullptr));
            r.passed = shown == want;
        } else {
            char text[kValueTextSize] = {};
            ParamTextCallback(&plug, param, -1, text);
            shown = text;
            // text compares the parameter's display text with everything after the third word,
            // inner blanks kept.
            r.passed = shown == RestAfterWords(line, 3);
        }
        r.output.push_back(what + " " + std::to_string(param) + " " + shown);
    } else if (what == "name") {
        Cindral& plug = mSession.Plug();
        int program = 0;
        {
            // The current program is read under the plug's CommitScope; its name is looked up
            // after the scope ends.
            Cindral::CommitScope lock(plug);
            program = plug.CurrentEngine().mProgram;
        }
        char name[128] = {};
        plug.GetProgramNameAt(program, name, sizeof name);
        r.output.push_back(std::string("name ") + name);
        r.passed = RestAfterWords(line, 2) == name;
    } else if (what == "request") {
        const std::string text = RestAfterWords(line, 2);
        if (!mUi || text.empty()) return Broken();
        // Passes if any request recorded so far, not only new ones, contains the text after
        // "expect request" in its one-line form.
        r.passed = false;
        for (const std::string& request : mUi->Requests())
            if (RequestLine(request).find(text) != std::string::npos) r.passed = true;
        r.output.push_back(line);
    } else {
        return Broken();
    }
    return r;
}

// ---- Whole scripts ----

int EditorScript::Run(std::istream& script, std::ostream& out) {
    // Returns 0 when all checks pass and 1 when any fails, in which case the script keeps going.
    // It returns 2 at the first unknown or unreadable line, which stops it. Line numbers count
    // blank and comment lines too. A trailing CR is dropped, and lines that are blank or start
    // with # after blanks are skipped.
    int result = 0;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const EditorLineResult r = Line(line);
        if (!r.known) {
            out << "line " << number << ": " << (r.output.empty() ? "unknown line: " + line : r.output.front()) << "\n";
            return 2;
        }
        for (const std::string& o : r.output) out << o << "\n";
        if (!r.passed) {
            out << "FAILED: " << line << "\n";
            result = 1;
        }
    }
    return result;
}

}  // namespace cindral
