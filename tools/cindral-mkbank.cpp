// cindral-mkbank: builds the built-in bank images from their text sources
// (engine/banks/*.txt; the format is described at the top of each file) with
// the engine's own chunk writer and LZSS encoder, and writes them as one
// C++ source that the engine links.
//
//   cindral-mkbank OUT.cpp ARP.txt DRUM.txt GUITAR.txt
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/DefaultBanks.h"

using namespace cindral;

namespace {

struct Vary {
    int index;
    std::vector<int> values;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    std::exit(1);
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Splits on blanks; "quoted text" is one word.
std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> w;
    for (size_t i = 0; i < s.size();) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        } else if (s[i] == '"') {
            const size_t e = s.find('"', i + 1);
            w.push_back(s.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1));
            i = e == std::string::npos ? s.size() : e + 1;
        } else {
            size_t e = i;
            while (e < s.size() && !std::isspace(static_cast<unsigned char>(s[e]))) ++e;
            w.push_back(s.substr(i, e - i));
            i = e;
        }
    }
    return w;
}

std::string StripComment(const std::string& s) {
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') quoted = !quoted;
        if (s[i] == '#' && !quoted) return s.substr(0, i);
    }
    return s;
}

class BankBuilder {
public:
    BankBuilder(const std::string& file) : mFile(file), mEngine(std::make_unique<ArpEngine>()) {
        mEngine->InitEngine();
    }

    void Run() {
        std::ifstream in(mFile);
        if (!in) Fail(mFile, 0, "cannot open");
        std::string line;
        while (std::getline(in, line)) {
            ++mLine;
            line = Trim(StripComment(line));
            if (!line.empty()) Apply(line);
        }
        Finish();
    }

    std::vector<uint8_t> Image() {
        auto buf = std::make_unique<ChunkBuf_t>();
        buf->Reset();
        if (!mEngine->WriteFXBHeader(buf.get()) || !mEngine->Bank_GetChunk(buf.get(), true))
            Fail(mFile, 0, "bank does not fit");
        const uint32_t byteSize = static_cast<uint32_t>(buf->length - 8);
        const uint32_t chunkSize = static_cast<uint32_t>(buf->length - kFxbHeaderSize);
        for (int i = 0; i < 4; ++i) {
            buf->data[4 + i] = static_cast<uint8_t>(byteSize >> (24 - 8 * i));
            buf->data[156 + i] = static_cast<uint8_t>(chunkSize >> (24 - 8 * i));
        }
        return std::vector<uint8_t>(buf->data, buf->data + buf->length);
    }

private:
    ArpEngine& E() { return *mEngine; }

    int ParamIndex(const std::string& name) {
        for (int i = 0; i < kNumHostParams; ++i)
            if (name == E().GetParamInfo(i).name) return i;
        Fail(mFile, mLine, "unknown parameter '" + name + "'");
    }

    int Value(int index, const std::string& text) {
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (!text.empty() && *end == '\0') return static_cast<int>(v);
        bool found = false;
        const int32_t t = E().ParamValueFromText(index, text.c_str(), &found);
        if (!found) Fail(mFile, mLine, "no value '" + text + "' for parameter " + std::to_string(index));
        return t;
    }

    void Set(int index, int value) { E().SetParam(index, mProgram < 0 ? 0 : mProgram, value, true); }

    void Apply(const std::string& line) {
        const std::vector<std::string> w = Words(line);
        const std::string& cmd = w[0];
        if (cmd == "mode") {
            const int mode = std::atoi(w.at(1).c_str());
            E().mBank.b[bank::kMode] = static_cast<int8_t>(mode);
            E().mMode = static_cast<uint8_t>(mode);
            E().InitBank(InitScope::kWholeBank, 0);
            for (Chain_t& c : E().mChains) {
                for (ChainVar_t& v : c.vars) {
                    std::memset(v.params, -1, sizeof v.params);
                    std::memset(v.slots, -1, sizeof v.slots);
                    const int8_t none[5] = {-1, 0, -1, -1, -1};
                    std::memcpy(v.cond, none, 5);
                    std::memcpy(v.cond + 5, none, 5);
                }
                std::memset(c.params, -1, sizeof c.params);
                std::memset(c.slots, -1, sizeof c.slots);
            }
        } else if (cmd == "set") {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) Fail(mFile, mLine, "set NAME = VALUE");
            const int index = ParamIndex(Trim(line.substr(3, eq - 3)));
            Set(index, Value(index, Trim(line.substr(eq + 1))));
        } else if (cmd == "chain" || cmd == "variation") {
            ApplyChain(w, cmd == "variation");
        } else if (cmd == "program") {
            StartProgram(std::atoi(w.at(1).c_str()) - 1, w.at(2));
        } else if (cmd == "like") {
            const int src = std::atoi(w.at(1).c_str()) - 1;
            if (src < 0 || src >= mProgram) Fail(mFile, mLine, "like: an earlier program");
            const ProgramName_t keep = E().mNames[mProgram];
            E().CopyProgram(mProgram, src, mEngine.get());
            E().mNames[mProgram] = keep;
        } else if (cmd == "row") {
            const int row = std::atoi(w.at(1).c_str());
            if (row < 0 || row >= kNumRows || w.size() < 3) Fail(mFile, mLine, "row R v ...");
            const int base = LaneCode(row);
            for (int s = 0; s < kNumSteps; ++s) Set(base + s, Value(base + s, w[2 + s % (w.size() - 2)]));
        } else if (cmd == "drum") {
            ApplyDrum(w);
        } else if (cmd == "condition") {
            ApplyCondition(w);
        } else if (cmd == "fill") {
            mFillFirst = std::atoi(w.at(1).c_str()) - 1;
            mFillLast = std::atoi(w.at(2).c_str()) - 1;
            if (mFillFirst < 0 || mFillLast < mFillFirst || mFillLast >= kNumPrograms)
                Fail(mFile, mLine, "fill FIRST LAST");
        } else if (cmd == "vary") {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) Fail(mFile, mLine, "vary NAME = v1 v2 ...");
            Vary v{ParamIndex(Trim(line.substr(4, eq - 4))), {}};
            for (const std::string& t : Words(line.substr(eq + 1))) v.values.push_back(Value(v.index, t));
            mVary.push_back(v);
        } else {
            Fail(mFile, mLine, "unknown command '" + cmd + "'");
        }
    }

    void StartProgram(int p, const std::string& name) {
        if (p <= mLast || p >= kNumPrograms) Fail(mFile, mLine, "programs must follow in order");
        mProgram = mLast = p;
        mAuthored[p] = true;
        E().mProgram = static_cast<int8_t>(p);
        std::snprintf(E().mNames[p].text, kNameSize, "%s", name.c_str());
    }

    // chain C "name" s1 .. s8   /   variation C V p1 p2 p3 p4 s1 .. s8
    void ApplyChain(const std::vector<std::string>& w, bool variation) {
        const int c = std::atoi(w.at(1).c_str()) - 1;
        if (c < 0 || c >= kNumChains) Fail(mFile, mLine, "chain number 1-16");
        Chain_t& ch = E().mChains[c];
        auto slot = [&](const std::string& t) -> int8_t {
            return t == "-" ? kNone : static_cast<int8_t>(std::atoi(t.c_str()) - 1);
        };
        if (!variation) {
            std::snprintf(ch.name, kNameSize, "%s", w.at(2).c_str());
            for (size_t i = 3; i < w.size() && i - 3 < kNumSlots; ++i) ch.slots[i - 3] = slot(w[i]);
            return;
        }
        const int v = std::atoi(w.at(2).c_str()) - 1;
        if (v < 0 || v >= kNumChainVars || w.size() < 7) Fail(mFile, mLine, "variation C V p1 p2 p3 p4 slots");
        for (int i = 0; i < 4; ++i) ch.vars[v].params[i] = static_cast<int8_t>(std::atoi(w[3 + i].c_str()));
        for (size_t i = 7; i < w.size() && i - 7 < kNumSlots; ++i) ch.vars[v].slots[i - 7] = slot(w[i]);
    }

    // condition C V N INPUT OP LO MID HI
    void ApplyCondition(const std::vector<std::string>& w) {
        if (w.size() != 9) Fail(mFile, mLine, "condition C V N INPUT OP LO MID HI");
        const int c = std::atoi(w[1].c_str()) - 1, v = std::atoi(w[2].c_str()) - 1, n = std::atoi(w[3].c_str()) - 1;
        if (c < 0 || c >= kNumChains || v < 0 || v >= kNumChainVars || n < 0 || n > 1)
            Fail(mFile, mLine, "condition numbers out of range");
        for (int i = 0; i < 5; ++i)
            E().mChains[c].vars[v].cond[5 * n + i] = static_cast<int8_t>(std::atoi(w[4 + i].c_str()));
    }

    // drum LANE "pattern": '.' rest, '1'-'5' note at velocity 96, 'A'-'E'
    // accented (124), 'a'-'e' soft (48), '-' tie; repeated over 64 steps.
    void ApplyDrum(const std::vector<std::string>& w) {
        const int lane = std::atoi(w.at(1).c_str()) - 1;
        if (lane < 0 || lane >= kNumRows || w.size() < 3 || w[2].empty()) Fail(mFile, mLine, "drum L \"pattern\"");
        const std::string& pat = w[2];
        for (int s = 0; s < kNumSteps; ++s) {
            const char ch = pat[s % pat.size()];
            int value = 0, velocity = 96;
            if (ch >= '1' && ch <= '5')
                value = ch - '0';
            else if (ch >= 'A' && ch <= 'E')
                value = ch - 'A' + 1, velocity = 124;
            else if (ch >= 'a' && ch <= 'e')
                value = ch - 'a' + 1, velocity = 48;
            else if (ch == '-')
                value = 6;
            else if (ch == '.')
                velocity = 64;  // a rest keeps the initial velocity code
            else
                Fail(mFile, mLine, std::string("bad drum cell '") + ch + "'");
            E().mSteps[mProgram].rows[lane][s] = static_cast<int8_t>(((velocity / 4) << 3) | value);
        }
    }

    // Programs beyond the authored ones are variations of them: round r of
    // the authored list takes value r of every "vary" line.
    void Finish() {
        std::vector<int> sources;
        for (int p = 0; p < kNumPrograms; ++p) {
            const bool inRange = mFillFirst < 0 ? (p <= mLast) : (p >= mFillFirst && p <= mFillLast);
            if (mAuthored[p] && inRange) sources.push_back(p);
        }
        if (sources.empty()) Fail(mFile, mLine, "no programs to vary");
        const int count = static_cast<int>(sources.size());
        int made = 0;
        for (int p = 0; p < kNumPrograms; ++p) {
            if (mAuthored[p]) continue;
            const int src = sources[static_cast<size_t>(made % count)];
            const int round = made / count;
            ++made;
            E().CopyProgram(p, src, mEngine.get());
            mProgram = p;
            E().mProgram = static_cast<int8_t>(p);
            for (const Vary& v : mVary) Set(v.index, v.values[static_cast<size_t>(round) % v.values.size()]);
            char name[64] = {};  // the whole field is stored: no stack bytes after the text
            std::snprintf(name, sizeof name, "%.40s v%d", E().mNames[src].text, round + 2);
            name[kNameSize - 1] = '\0';
            std::memcpy(E().mNames[p].text, name, kNameSize);
        }
        E().mProgram = 0;
        E().mBank.b[bank::kNumPrograms] = 120;  // 128 programs
        E().mBank.b[bank::kCurProgram] = 0;
        E().mBank.b[bank::kCurChain] = kNone;
        E().mBank.b[bank::kChainVariation] = kNone;
    }

    std::string mFile;
    int mLine = 0;
    std::unique_ptr<ArpEngine> mEngine;
    int mProgram = -1;
    int mLast = -1;
    bool mAuthored[kNumPrograms] = {};
    int mFillFirst = -1, mFillLast = -1;
    std::vector<Vary> mVary;
};

void WriteArray(std::ostream& out, const char* name, const std::vector<uint8_t>& bytes) {
    out << "const uint8_t " << name << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        char b[8];
        std::snprintf(b, sizeof b, " 0x%02X,", bytes[i]);
        out << b;
    }
    out << "\n};\nconst int " << name << "Size = " << bytes.size() << ";\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: cindral-mkbank OUT.cpp ARP.txt DRUM.txt GUITAR.txt\n");
        return 2;
    }
    const char* names[3] = {"kDefaultBankArp", "kDefaultBankDrum", "kDefaultBankGuitar"};
    std::ostringstream out;
    out << "// Generated by cindral-mkbank from engine/banks/*.txt; do not edit.\n"
           "#include \"engine/DefaultBanks.h\"\n\nnamespace cindral {\n\n";
    for (int i = 0; i < 3; ++i) {
        BankBuilder b(argv[2 + i]);
        b.Run();
        WriteArray(out, names[i], b.Image());
    }
    out << "}  // namespace cindral\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    return file ? 0 : 1;
}
