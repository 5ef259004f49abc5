// The GoogleTest half of the editor test kit: PNG dumps into a folder per
// test, and the process set-up every graphics test runs under.
#pragma once

#include "tests/editor/kit/GfxKit.h"

#include <gtest/gtest.h>

#include <string>

namespace gfxkit {

// Writes the bitmap as <build>/test-png/<suite>/<test>/<name>.png and
// returns the path, or an empty text when it could not be written.
std::string DumpPng(LICE_SysBitmap& b, const std::string& name);

// The fonts folder beside the test program.
std::string FontsFolder();

}  // namespace gfxkit
