// The editor's window size at each preset scale (parameter 952
// 'GUI_Scale'): each side of 964 x 591 times the preset's factor, rounded
// up, as the GUI scale sizes the window. The size questions of both
// modules' hosts are held to it.
#pragma once

namespace cindral::test {

struct PresetSize {
    int index, width, height;
};

inline constexpr PresetSize kPresetSizes[] = {
    {-2, 482, 296},  {-1, 723, 444},  {0, 964, 591},   {1, 1205, 739},  {2, 1446, 887},  {3, 1687, 1035},
    {4, 1928, 1182}, {5, 2410, 1478}, {6, 2892, 1773}, {7, 3374, 2069}, {8, 3856, 2364},
};

}  // namespace cindral::test
