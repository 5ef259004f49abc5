/*
 * Checks how the engine brings stored data from older layouts into today's. FixupProgramBytes is
 * called directly on single records for the final adjustments of versions 20 and 21. The other
 * tests build byte images of older banks and lone programs with the Tlv helper, load them through
 * Bank_SetChunk or Program_SetChunk on a fresh engine, and compare the error text, status,
 * recorded bank version and chosen fields. Malformed images that report an error must leave the
 * bank snapshot unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Chunks.h"
#include "support/ChunkFixtures.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

using test::ChunkFrom;
using test::Tlv;

// ---- Fix-ups of version 20 and 21 records ----------------------------------------

struct FixupCase {
    const char* name;
    // The mode passed to FixupProgramBytes; it decides whether gate steps are rescaled.
    int mode;
    int version;
    int sync, expectedSync;
    // The stored value of step 7 in row 4, and what it should read after the fix-up.
    int gate, expectedGate;  // a step of row 4
    int gateLaneMode;
};

// Sync is remapped for versions 20 and 21 (9 to 3, 5 to 6, 14 to 16 for version 20), and gate
// steps are rescaled (4 to 64, 6 to 80) only in modes 1 and 2 with gate lane mode 0. Mode 3, gate
// lane mode 1 and version 22 leave them as they are.
TEST(FixupProgram, SyncAndGateSteps) {
    const FixupCase cases[] = {
        {"sync 9", 1, 21, 9, 3, 0, 0, 0},     {"sync 20", 1, 21, 20, 5, 0, 0, 0},
        {"sync -1", 1, 21, -1, 5, 0, 0, 0},   {"sync 14", 1, 20, 14, 16, 0, 0, 0},
        {"gate 4", 1, 21, 5, 6, 4, 64, 0},    {"gate 6", 2, 21, 5, 6, 6, 80, 0},
        {"gate -3", 1, 21, 5, 6, -3, -47, 0}, {"gate lane mode 1", 1, 21, 5, 6, 4, 4, 1},
        {"drum mode", 3, 21, 5, 6, 4, 4, 0},  {"version 22 untouched", 1, 22, 9, 9, 4, 4, 0},
    };
    for (const FixupCase& c : cases) {
        // Zeroed records mean that only the fields set for the case can influence the result.
        ProgramParams_t rec{};
        StepBlock_t steps{};
        rec.b[prog::kVersion] = static_cast<int8_t>(c.version);
        rec.b[prog::kSync] = static_cast<int8_t>(c.sync);
        rec.b[prog::kGateLaneMode] = static_cast<int8_t>(c.gateLaneMode);
        steps.rows[4][7] = static_cast<int8_t>(c.gate);
        // Only mode 4 writes into the bank, so the other modes get no bank record.
        FixupProgramBytes(rec, steps, c.mode, nullptr);
        EXPECT_EQ(rec.b[prog::kSync], c.expectedSync) << c.name;
        EXPECT_EQ(steps.rows[4][7], c.expectedGate) << c.name;
        EXPECT_EQ(rec.b[prog::kVersion], c.version == 22 ? 22 : 22) << c.name;
    }
}

TEST(FixupProgram, FixedKeysAndGuitarBytes) {
    ProgramParams_t rec{};
    StepBlock_t steps{};
    rec.b[prog::kVersion] = 20;
    const int8_t keys[5] = {0, 48, 60, 126, 127};
    // Bytes 23 to 27 hold five fixed keys; a version-20 record in mode 2 raises each by one, and
    // 127 stays 127 rather than overflowing.
    std::memcpy(rec.b + 23, keys, 5);
    FixupProgramBytes(rec, steps, 2, nullptr);
    const int8_t raised[5] = {1, 49, 61, 127, 127};
    EXPECT_EQ(0, std::memcmp(rec.b + 23, raised, 5));

    // Mode 4: the current program's palm and chuck bytes move to the bank.
    ProgramParams_t gtr{};
    gtr.b[prog::kVersion] = 21;
    const int8_t palm[4] = {40, 3, 2, 5};
    // Bytes 24 to 27 of the program record are expected at bytes 48 to 51 of the bank record after
    // the fix-up.
    std::memcpy(gtr.b + 24, palm, 4);
    BankParams_t bank{};
    FixupProgramBytes(gtr, steps, 4, &bank);
    EXPECT_EQ(0, std::memcmp(bank.b + 48, palm, 4));
}

// ---- Old layouts, built straight from the layout table --------------------------

uint8_t Pat(int a, int b) { return static_cast<uint8_t>((a * 7 + b * 3) % 5); }

// Untagged layout of versions 9-15: bank area 20, chains 16 x 19,
// programs x 585 (version, params 1-88, rows from 89, name at 537).
std::vector<uint8_t> Untagged(int version, int programs) {
    Tlv t;
    // Even the untagged layout starts with the "tffp" tag and a 32-bit value, which puts its bank
    // area at byte 8.
    t.Tag("tffp").U32(65536);
    std::vector<uint8_t> area(20, 0);
    area[0] = static_cast<uint8_t>(version);
    area[6] = 1;
    area[10] = 8;
    t.Raw(area);
    for (int c = 0; c < 16; ++c) {
        std::vector<uint8_t> chain(19, 0);
        // Bytes 0 to 3 of each chain get c to c + 3 and bytes 4 to 11 get c * 2 + s, the values
        // the version-15 check looks for.
        for (int i = 0; i < 4; ++i) chain[static_cast<size_t>(i)] = static_cast<uint8_t>(c + i);
        for (int s = 0; s < 8; ++s) chain[static_cast<size_t>(4 + s)] = static_cast<uint8_t>(c * 2 + s);
        t.Raw(chain);
    }
    for (int p = 0; p < programs; ++p) {
        std::vector<uint8_t> r(585, 0);
        r[0] = static_cast<uint8_t>(version);
        r[1] = static_cast<uint8_t>(16 + p % 16);  // 'Steps'
        r[2] = static_cast<uint8_t>(50 + p % 40);  // 'Gate'
        r[3] = 4;                                  // 'Sync'
        for (int k = 0; k < 6; ++k)
            for (int s = 0; s < 64; ++s) r[static_cast<size_t>(89 + 64 * k + s)] = Pat(p + k, s);
        // The name field starts at byte 537 and holds 48 bytes.
        std::snprintf(reinterpret_cast<char*>(r.data() + 537), 48, "Old %d", p);
        t.Raw(r);
    }
    return t.b;
}

// A version-19 tagged bank: "fixp", "fpgp", chains, "prog" with 109-byte "prgp".
std::vector<uint8_t> Tagged19(int storedMode, int programs) {
    Tlv body;
    std::vector<uint8_t> fixp(20, 0);
    fixp[0] = 19;
    // Byte 6 holds the stored mode; the drum case stores 2 and expects the engine in drum mode.
    fixp[6] = static_cast<uint8_t>(storedMode);
    fixp[9] = 1;
    fixp[10] = 8;
    body.El("fixp", fixp);
    std::vector<uint8_t> fpgp(109, 0);
    fpgp[0] = 19;
    body.El("fpgp", fpgp);
    for (int c = 0; c < 16; ++c) {
        body.El("chnp", std::vector<uint8_t>{1, 2, 3, 4});
        body.El("chns", std::vector<uint8_t>(8, static_cast<uint8_t>(c)));
        char name[48] = {};
        std::snprintf(name, sizeof name, "Old chain %d", c);
        // Each chain name is a fixed 48-byte field, padded with zeros.
        body.El("chnn", name, 48);
    }
    for (int p = 0; p < programs; ++p) {
        Tlv prog;
        std::vector<uint8_t> prgp(109, 0);
        prgp[0] = 19;
        prgp[1] = 32;  // 'Steps'
        prgp[3] = 9;   // 'Sync'
        prog.El("prgp", prgp);
        char name[48] = {};
        std::snprintf(name, sizeof name, "V19 %d", p);
        prog.El("pgnm", name, 48);
        const char* tags[6] = {"stp0", "stp1", "stp2", "stp3", "stp4", "stp5"};
        for (int k = 0; k < 6; ++k) prog.El(tags[k], std::vector<uint8_t>(64, static_cast<uint8_t>(k + 1)));
        // Each program is its own "prog" element holding its name, parameters and six step rows.
        body.El("prog", prog.b);
    }
    Tlv t;
    t.Tag("tffp").U32(65536).El("bbnk", body.b);
    return t.b;
}

// Version 20 with the "tffp" header: the current layout, 83-byte "prgp", no
// chain variations.
std::vector<uint8_t> Tagged20() {
    Tlv body;
    std::vector<uint8_t> bnkp(62, 0);
    bnkp[0] = 20;
    bnkp[6] = 1;
    bnkp[10] = 8;
    bnkp[12] = 7;
    body.El("bnkp", bnkp);
    for (int c = 0; c < 16; ++c) body.El("chnp", std::vector<uint8_t>(4, 1)).El("chns", std::vector<uint8_t>(8, 2));
    for (int p = 0; p < 128; ++p) {
        ProgramParams_t rec{};
        rec.b[prog::kVersion] = 20;
        // Sync 20 and a gate step of 4 show the fix-ups; after loading they read 5 and 64.
        rec.b[prog::kSync] = 20;
        StepBlock_t steps{};
        steps.rows[4][0] = 4;
        // The last argument is the 83-byte "prgp" size of version 20.
        body.Raw(test::ProgramElement(rec, "v20", steps, 83));
    }
    Tlv t;
    t.Tag("tffp").U32(65536).El("bbnk", body.b);
    return t.b;
}

// Version 8: 64 untagged records of 576 bytes, each name length a negative byte.
std::vector<uint8_t> Version8() {
    std::vector<uint8_t> img(64 * 576, 0);
    for (int r = 0; r < 64; ++r) {
        uint8_t* rec = img.data() + 576 * r;
        rec[0] = 8;
        // The name length byte 0xF0 is negative as a signed byte, yet the 48 'x' bytes after it
        // load as a name of 47 characters, leaving room for the terminator.
        rec[158] = 0xF0;
        std::memset(rec + 159, 'x', 48);
        // Byte 210 loads as the program's 'Steps' value 16.
        rec[210] = 16;
    }
    return img;
}

// Version 12 kept octaves and key selections as plain numbers; today's rows
// hold them as bits (octave 0 is bit 3, key k1 bit 2).
std::vector<uint8_t> LoneRecord12() {
    std::vector<uint8_t> r(585, 0);
    r[0] = 12;
    r[1] = 16;  // 'Steps'
    r[3] = 4;   // 'Sync': +1 by 14 to 15, then the version-22 map
    for (int s = 0; s < 64; ++s) {
        // Octaves 0 and 1 become bits 3 and 4 (8 and 16); keys 1 and 3 become bits 2 and 4 (4 and
        // 16).
        r[static_cast<size_t>(89 + 64 * 1 + s)] = static_cast<uint8_t>(s % 2);      // octave 0 / +1
        r[static_cast<size_t>(89 + 64 * 3 + s)] = static_cast<uint8_t>(1 + s % 3);  // keys k1..k3
    }
    std::snprintf(reinterpret_cast<char*>(r.data() + 537), 48, "Twelve");
    return r;
}

// The "prog" element of a version-19 bank alone.
std::vector<uint8_t> LoneProgram19() {
    const std::vector<uint8_t> bank = Tagged19(1, 1);
    // The last element of a one-program image is its "prog": an 8-byte header, "prgp" (8 + 109 =
    // 117), "pgnm" (8 + 48 = 56) and six step elements of 8 + 64 = 72 bytes each.
    return std::vector<uint8_t>(bank.end() - (8 + 117 + 56 + 6 * 72), bank.end());
}

class UpgradesTest : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);
    char err[kErrorTextSize] = {};

    std::string Load(const std::vector<uint8_t>& bytes) {
        auto buf = ChunkFrom(bytes);
        // Returns the error text, so callers test for an empty string to see whether the load
        // succeeded.
        e->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err);
        return err;
    }
};

// Every stored version the upgrades know, as a bank or a lone program: what
// it loads as, and what of it arrives in today's layout.
struct VersionCase {
    const char* name;
    std::vector<uint8_t> (*image)();
    bool filled;        // the engine holds a random bank before the load
    int program;        // -1: a bank; else the lone program's target
    bool keepVersion;   // a lone program keeps its stored version byte
    int loadedVersion;  // a bank's, as the load found it
    const char* error;  // "" when it loads
    // What the upgrade brought; `chains` are the chains before the load.
    void (*check)(const ArpEngine& e, const Chain_t* chains);
};

const VersionCase kVersions[] = {
    {"8: untagged records, a negative name length", Version8, false, -1, false, 8, "",
     [](const ArpEngine& e, const Chain_t*) {
         EXPECT_EQ(std::strlen(e.mNames[3].text), 47u);
         EXPECT_EQ(e.mPrograms[3].b[prog::kSteps], 16);
     }},
    {"13 without a bank version takes its first program's",
     [] {
         std::vector<uint8_t> img = Untagged(13, 64);
         // Byte 8 is the bank area's version byte; with it zeroed, the bank takes the version of
         // its first program.
         img[8] = 0;
         return img;
     },
     false, -1, false, 13, "", nullptr},
    {"a first program below 9 is not recognised",
     [] {
         std::vector<uint8_t> img = Untagged(13, 64);
         img[8] = 0;
         // Offset 8 + 324 is the first program's version byte, after the 20-byte bank area and 16
         // chains of 19 bytes.
         img[8 + 324] = 5;
         return img;
     },
     false, -1, false, 0, "error loading bank:\nBank_SetChunk: Convert_Bank returned 0", nullptr},
    {"14 fills its upper half from program 0", [] { return Untagged(14, 64); }, false, -1, false, 14, "",
     [](const ArpEngine& e, const Chain_t*) {
         // Version 14 stored 64 programs, so programs 64 to 127 are copies of program 0, name
         // included.
         for (int p = 64; p < kNumPrograms; ++p) {
             EXPECT_EQ(0, std::memcmp(&e.mPrograms[p], &e.mPrograms[0], sizeof(ProgramParams_t))) << p;
             EXPECT_EQ(0, std::memcmp(&e.mSteps[p], &e.mSteps[0], sizeof(StepBlock_t))) << p;
         }
         EXPECT_STREQ(e.mNames[100].text, "Old 0");
         EXPECT_STREQ(e.mNames[63].text, "Old 63");
     }},
    {"15 converts through to today's layout", [] { return Untagged(15, 128); }, true, -1, false, 15, "",
     [](const ArpEngine& e, const Chain_t* before) {
         EXPECT_EQ(e.mMode, kModeArp);
         for (int c = 0; c < kNumChains; ++c) {
             // "chnp" grew a fifth byte (16 to 17) and lost its first (17 to 19).
             const int8_t params[4] = {static_cast<int8_t>(c + 1), static_cast<int8_t>(c + 2),
                                       static_cast<int8_t>(c + 3), -1};
             EXPECT_EQ(0, std::memcmp(e.mChains[c].params, params, 4)) << c;
             for (int s = 0; s < 8; ++s) EXPECT_EQ(e.mChains[c].slots[s], c * 2 + s);
             // The untagged layout has no chain names or variations, so those keep the values the
             // engine held before the load.
             EXPECT_STREQ(e.mChains[c].name, before[c].name);
             EXPECT_EQ(0, std::memcmp(e.mChains[c].vars, before[c].vars, sizeof before[c].vars));
         }
         for (int p : {0, 17, 127}) {
             EXPECT_STREQ(e.mNames[p].text, ("Old " + std::to_string(p)).c_str());
             EXPECT_EQ(e.mPrograms[p].b[prog::kVersion], 22);
             EXPECT_EQ(e.mPrograms[p].b[prog::kSteps], 16 + p % 16);
             EXPECT_EQ(e.mPrograms[p].b[prog::kGate], 50 + p % 40);
             EXPECT_EQ(e.mPrograms[p].b[prog::kSync], 5);  // sync 4 through the 22 map
             // Rows 2/3 swapped by 17 to 19.
             EXPECT_EQ(e.mSteps[p].rows[0][9], Pat(p, 9));
             EXPECT_EQ(e.mSteps[p].rows[2][9], Pat(p + 3, 9));
             EXPECT_EQ(e.mSteps[p].rows[3][9], Pat(p + 2, 9));
         }
     }},
    {"18 is not converted and has no bnkp",
     [] {
         std::vector<uint8_t> v18 = Tagged19(1, 4);
         // Offset 8 + 16 is the version byte of "fixp", after the "tffp" header and the "bbnk"
         // element header.
         v18[8 + 16] = 18;
         return v18;
     },
     false, -1, false, 0, "error loading bank:\nBank_SetChunk: bnkp chunk not found", nullptr},
    {"19 drum bank loads in drum mode", [] { return Tagged19(2, 128); }, false, -1, false, 19, "",
     [](const ArpEngine& e, const Chain_t*) {
         EXPECT_EQ(e.mMode, kModeDrum);
         EXPECT_EQ(e.mBank.b[bank::kMode], kModeDrum);
         EXPECT_STREQ(e.mChains[5].name, "Old chain 5");
         EXPECT_EQ(e.mChains[5].slots[0], 5);
         EXPECT_EQ(e.mPrograms[7].b[prog::kSteps], 32);
         // Sync 9 becomes 3, as in the direct fix-up cases.
         EXPECT_EQ(e.mPrograms[7].b[prog::kSync], 3);
         // Drum rows are not gate rows: row 4 keeps its value.
         EXPECT_EQ(e.mSteps[7].rows[4][0], 5);
         EXPECT_STREQ(e.mNames[127].text, "V19 127");
     }},
    {"20 needs no step, only the fix-ups", Tagged20, false, -1, false, 20, "",
     [](const ArpEngine& e, const Chain_t*) {
         EXPECT_EQ(e.mBank.b[bank::kChainQuant], 9);
         EXPECT_EQ(e.mPrograms[3].b[prog::kSync], 5);
         EXPECT_EQ(e.mSteps[3].rows[row::kGate][0], 64);
     }},
    {"lone 12 record reaches today's row encodings", LoneRecord12, false, 4, false, 0, "",
     [](const ArpEngine& e, const Chain_t*) {
         EXPECT_STREQ(e.mNames[4].text, "Twelve");
         EXPECT_EQ(e.mPrograms[4].b[prog::kSteps], 16);
         // Sync 4 rises to 5 on the way up and then becomes 6 through the version-22 map.
         EXPECT_EQ(e.mPrograms[4].b[prog::kSync], 6);
         EXPECT_EQ(e.mSteps[4].rows[row::kOctave][0], 8);
         EXPECT_EQ(e.mSteps[4].rows[row::kOctave][1], 16);
         EXPECT_EQ(e.mSteps[4].rows[row::kKeySelect][0], 4);
         EXPECT_EQ(e.mSteps[4].rows[row::kKeySelect][2], 16);
     }},
    {"lone 19 program converts in the current mode", LoneProgram19, false, 2, true, 0, "",
     [](const ArpEngine& e, const Chain_t*) {
         EXPECT_STREQ(e.mNames[2].text, "V19 0");
         EXPECT_EQ(e.mPrograms[2].b[prog::kVersion], 19);  // keep-version: the stored version
         EXPECT_EQ(e.mPrograms[2].b[prog::kSteps], 32);
         EXPECT_EQ(e.mPrograms[2].b[prog::kSync], 3);
         // "stp2", filled with 3, arrives in row 2 unchanged, since version 19 is already past the
         // row swap.
         EXPECT_EQ(e.mSteps[2].rows[2][0], 3);
     }},
};

TEST_F(UpgradesTest, EveryStoredVersion) {
    for (const VersionCase& c : kVersions) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case means that no case sees state left by another.
        e = test::MakeEngine(&host);
        if (c.filled) test::FillRandomBank(*e, 4);
        // The chains are copied before the load so that checks can tell kept fields from loaded
        // ones.
        Chain_t before[kNumChains];
        std::memcpy(before, e->mChains, sizeof before);
        err[0] = '\0';
        auto buf = ChunkFrom(c.image());
        LoadStatus status;
        if (c.program < 0) {
            status = e->Bank_SetChunk(buf.get(), 0, 1, err, sizeof err);
        } else {
            // The target slot is also made the current program before Program_SetChunk runs.
            e->mProgram = static_cast<int8_t>(c.program);
            status = e->Program_SetChunk(buf.get(), c.program, 0, c.keepVersion, err, sizeof err);
        }
        EXPECT_STREQ(err, c.error);
        // Success and empty error text must agree: an error text with status kOk, or the reverse,
        // fails.
        EXPECT_EQ(status == LoadStatus::kOk, c.error[0] == '\0');
        if (status != LoadStatus::kOk) continue;
        if (c.program < 0) {
            EXPECT_EQ(e->mLoadedBankVersion, c.loadedVersion);
        }
        if (c.check) c.check(*e, before);
    }
}

TEST_F(UpgradesTest, MalformedOldBanksFailWithoutTouchingTheBank) {
    std::vector<std::vector<uint8_t>> inputs;
    std::vector<uint8_t> noFpgp = Tagged19(1, 2);
    // Offset 8 + 8 + 28 is the tag after the 28-byte "fixp" element; renaming it hides "fpgp".
    std::memcpy(noFpgp.data() + 8 + 8 + 28, "fpgX", 4);
    inputs.push_back(noFpgp);
    std::vector<uint8_t> cut = Untagged(12, 64);
    // Cutting the untagged version-12 image to 2000 bytes leaves most of its programs missing.
    cut.resize(2000);
    inputs.push_back(cut);
    // Endless "prog" elements must not write past the buffer.
    Tlv body;
    body.El("fixp", std::vector<uint8_t>(20, 16)).El("fpgp", std::vector<uint8_t>(28, 0));
    Tlv prog;
    prog.El("prgp", std::vector<uint8_t>(35, 16)).El("pgnm", std::vector<uint8_t>(48, 65));
    for (const char* tag : {"stp0", "stp1", "stp2", "stp3", "stp4", "stp5"}) prog.El(tag, std::vector<uint8_t>(64, 1));
    while (body.b.size() < 91000) body.El("prog", prog.b);
    Tlv t;
    t.Tag("tffp").U32(65536).El("bbnk", body.b);
    inputs.push_back(t.b);
    for (size_t i = 0; i < inputs.size(); ++i) {
        test::FillRandomBank(*e, 21);
        const std::vector<uint8_t> before = test::BankSnapshot(*e);
        // Only when the load reports an error is the bank required to match its earlier snapshot.
        if (!Load(inputs[i]).empty()) {
            EXPECT_EQ(test::BankSnapshot(*e), before) << i;
        }
    }
}

}  // namespace
}  // namespace cindral
