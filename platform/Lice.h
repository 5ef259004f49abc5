// The drawing calls of the kit's bitmap library, as exact integer code on
// the draw bitmap. Every call clips to the bitmap and draws nothing for a
// non-positive size. All calls: the thread that owns the bitmap.
#pragma once

#include "platform/Bitmap.h"

// Modes: the low byte picks the operation, the flag honours the colour's alpha.
enum LiceMode {
    LICE_BLIT_MODE_COPY = 0,
    LICE_BLIT_MODE_ADD = 1,
    LICE_BLIT_MODE_DODGE = 2,
    LICE_BLIT_USE_ALPHA = 0x10000,
};

// Mixes colour c into destination pixel d at weight t (0..1, already
// multiplied by the colour's alpha where the mode asks for it):
//   copy:  each byte d + (c - d) * t, rounded, so t = 1 writes c exactly;
//   add:   d + c * t; dodge: d * 255 / (255 - c * t), 255 once c * t reaches 255;
// add and dodge clamp at 255.
LICE_pixel LICE_BlendPixel(LICE_pixel d, LICE_pixel c, float t, int mode);

// Fills w x h pixels from (x, y), leaving the bitmap's covered areas as they are.
void LICE_FillRect(LICE_SysBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha, int mode);

// A line with both ends included: the pixel nearest the ideal line in each
// column (or row, for steep lines). Anti-aliased lines are drawn by cairo.
void LICE_Line(LICE_SysBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float alpha, int mode,
               bool antialias);

// Every pixel whose centre lies inside the triangle or on an edge, vertices
// included; pixel centres sit on integer coordinates.
void LICE_FillTriangle(LICE_SysBitmap* dest, int x1, int y1, int x2, int y2, int x3, int y3, LICE_pixel color,
                       float alpha, int mode);

// A pixel is filled when its centre lies within r of (cx, cy); anti-aliased,
// its coverage is r + 0.5 - d clamped to 0..1.
void LICE_FillCircle(LICE_SysBitmap* dest, float cx, float cy, float r, LICE_pixel color, float alpha, int mode,
                     bool antialias);

// The outline of the rectangle from (x, y) to (x + w, y + h), both included,
// with midpoint arcs of the corner radius joined by straight runs. Every
// outline pixel is drawn once. Anti-aliased, cairo strokes the same path.
void LICE_RoundRect(LICE_SysBitmap* dest, float x, float y, float w, float h, float cornerRadius, LICE_pixel color,
                    float alpha, int mode, bool antialias);
