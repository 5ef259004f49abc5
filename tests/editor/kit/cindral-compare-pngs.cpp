// cindral-compare-pngs: compares the PNGs of two folders pixel for pixel,
// for the checks that hold the Windows build's pictures to the Linux ones.
//
//   cindral-compare-pngs FOLDER_A FOLDER_B
//
// One line per PNG of FOLDER_A, in name order:
//   same NAME WxH
//   differs NAME: N of M pixels, first at X,Y: AARRGGBB and AARRGGBB
//   differs NAME: size WxH and WxH
//   missing NAME            (FOLDER_B has no such file)
//   unreadable NAME: WHY
// Exits 0 when every PNG could be compared (whatever the outcome), 2 when
// a folder holds no PNG or cannot be read.
#include "platform/Bitmap.h"
#include "platform/Paths.h"
#include "platform/Png.h"

#include <cstdio>
#include <string>

namespace {

std::string Hex(LICE_pixel p) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(p));
    return text;
}

std::string Size(const LICE_SysBitmap& b) { return std::to_string(b.Width()) + "x" + std::to_string(b.Height()); }

// The line for one file, as the header says.
std::string Compare(const std::string& name, const std::string& a, const std::string& b) {
    LICE_SysBitmap left, right;
    std::string error;
    if (!ReadPng(a.c_str(), &left, &error)) return "unreadable " + name + ": " + error;
    std::FILE* f = std::fopen(b.c_str(), "rb");
    if (!f) return "missing " + name;
    std::fclose(f);
    if (!ReadPng(b.c_str(), &right, &error)) return "unreadable " + name + ": " + error;
    if (left.Width() != right.Width() || left.Height() != right.Height())
        return "differs " + name + ": size " + Size(left) + " and " + Size(right);
    long differing = 0;
    std::string first;
    for (int y = 0; y < left.Height(); ++y)
        for (int x = 0; x < left.Width(); ++x) {
            const LICE_pixel p = left.GetPixel(x, y), q = right.GetPixel(x, y);
            if (p == q) continue;
            if (differing++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + ": " + Hex(p) + " and " + Hex(q);
        }
    if (differing == 0) return "same " + name + " " + Size(left);
    return "differs " + name + ": " + std::to_string(differing) + " of " +
           std::to_string(static_cast<long>(left.Width()) * left.Height()) + " pixels, first at " + first;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cindral-compare-pngs FOLDER_A FOLDER_B\n");
        return 2;
    }
    const std::string a = std::string(argv[1]) + "/", b = std::string(argv[2]) + "/";
    static char names[512][cindral::kListNameSize];
    const int count = cindral::ListFiles((a + "*.png").c_str(), names, 512);
    if (count == 0) {
        std::fprintf(stderr, "cindral-compare-pngs: no PNG in %s\n", argv[1]);
        return 2;
    }
    for (int i = 0; i < count; ++i) std::printf("%s\n", Compare(names[i], a + names[i], b + names[i]).c_str());
    return 0;
}
