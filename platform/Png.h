// PNG files of the draw bitmap, through cairo.
#pragma once

#include "platform/Bitmap.h"

#include <string>

// Writes what a screen would show: R, G and B of every pixel, no alpha, so
// unset (all-zero) pixels come out black. False with a text on failure.
// The thread that owns the bitmap.
bool WritePng(LICE_SysBitmap* bitmap, const char* path, std::string* error);

// Reads a PNG into the bitmap (resized to the image); pixels without alpha
// in the file come out opaque. False with a text on failure. Tests and tools.
bool ReadPng(const char* path, LICE_SysBitmap* bitmap, std::string* error);
