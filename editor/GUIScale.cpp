#include "editor/GUIScale.h"

#include "editor/EditorSize.h"
#include "editor/IGraphics.h"
#include "platform/Lice.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Made once by the editor thread; audio threads look at it (the deferred
// rescale of other plug-in objects), so the pointer itself is atomic.
std::atomic<GUIScale_t*> gGUIScale{nullptr};

GUIScale_t& Record() {
    GUIScale_t* s = gGUIScale.load(std::memory_order_acquire);
    return s ? *s : *CreateGUIScale(nullptr);
}

// One band of factors: the preset index a factor in it belongs to and the
// step sizes the controls use there. Bands end below `below`.
struct ScaleBand {
    float below;
    int index;
    int lineWidth, smallStep, markSize;
};
constexpr ScaleBand kBands[] = {
    {0.75f, -2, 1, 1, 5}, {1.0f, -1, 1, 1, 7}, {1.25f, 0, 1, 1, 9},     {1.5f, 1, 1, 2, 11},
    {1.75f, 2, 1, 2, 13}, {2.0f, 3, 1, 2, 15}, {2.5f, 4, 2, 2, 17},     {3.0f, 5, 2, 2, 23},
    {3.5f, 6, 3, 3, 27},  {4.0f, 7, 3, 3, 31}, {INFINITY, 8, 4, 4, 35},
};

const ScaleBand& BandOf(float x) {
    for (const ScaleBand& b : kBands)
        if (x < b.below) return b;
    return kBands[std::size(kBands) - 1];
}

// One calibrated sample: where its size and measured pair go, its face,
// its design size and its text.
struct Sample {
    int32_t GUIScale_t::*size;
    int32_t GUIScale_t::*height;
    int32_t GUIScale_t::*top;
    const char* face;
    float designSize;
    const char* text;
};
constexpr Sample kLaterSamples[] = {
    {&GUIScale_t::menuFontSize, &GUIScale_t::menuHeight, &GUIScale_t::menuTop, "Oxanium Bold", 14, "MENU"},
    {&GUIScale_t::panicFontSize, &GUIScale_t::panicHeight, &GUIScale_t::panicTop, "Oxanium Medium", 14, "PANIC"},
    {&GUIScale_t::boldFontSize, &GUIScale_t::boldHeight, &GUIScale_t::boldTop, "Oxanium Bold", 14, "KEY SELECT"},
    {&GUIScale_t::chordFontSize, &GUIScale_t::chordHeight, &GUIScale_t::chordTop, "Oxanium SemiBold", 12, "Chord"},
    {&GUIScale_t::buttonFontSize, &GUIScale_t::buttonHeight, &GUIScale_t::buttonTop, "Oxanium SemiBold", 16, "OK"},
    {&GUIScale_t::smallFontSize, &GUIScale_t::smallHeight, &GUIScale_t::smallTop, "Oxanium Medium", 11, "oooo"},
    {&GUIScale_t::titleFontSize, &GUIScale_t::titleHeight, &GUIScale_t::titleTop, "Oxanium Bold", 30, "CIND"},
};

// Measures a sample with the scratch style in a freshly looked-up font.
void MeasureSample(IGraphics* g, IText* t, const char* face, int size, const char* text, int32_t* height,
                   int32_t* top) {
    t->SetFont(face);
    t->mSize = size;
    int h = -1, tp = -1;
    if (g) MeasureTextRows(g, t, text, &h, &tp);
    *height = h;
    *top = tp;
}

// Gives the graphics object the record's coordinate scale and factor; the
// logical size follows its pixel size.
void TakeScale(IGraphics* g, const GUIScale_t& s) {
    g->mCoordScale = s.baseFactor;
    g->mLogicalWidth = static_cast<int>(g->mWidth / g->mCoordScale);
    g->mLogicalHeight = static_cast<int>(g->mHeight / g->mCoordScale);
    g->mGuiScale = s.factor;
}

// Stores 952 and 957 and writes the settings file; the store takes the
// plug-in lock per call, the file is written after.
void StoreScale(GUIScaleHost& plug, int index, int percent) {
    plug.StoreScaleSetting(kGuiScaleIndexParam, index);
    plug.StoreScaleSetting(kGuiScalePercentParam, percent);
    plug.SaveScaleSettings();
}

// The new window size, the record's scale in the graphics object, the
// layout, and the host's frame to match.
void ResizeToRecord(GUIScaleHost& plug, IGraphics* g) {
    const GUIScale_t& s = Record();
    g->Resize(s.windowWidth, s.windowHeight);
    TakeScale(g, s);
    plug.RelayoutEditor();
    plug.ResizeHostFrame(g->mLogicalWidth, g->mLogicalHeight);
}

// A percentage (kept within 50..400) as the new scale. Following the system,
// 952 must read -3 as well, so both settings are compared; otherwise only a
// changed percentage is stored, under the record's own index.
void ApplyScalePercent(GUIScaleHost& plug, int percent, bool followSystem) {
    IGraphics* g = plug.ScaleGraphics();
    if (!g) return;
    percent = std::clamp(percent, kMinScalePercent, kMaxScalePercent);
    SetGUIScale(g, static_cast<float>(percent) / 100.0f, followSystem);
    if (followSystem) {
        if (plug.ReadScaleSetting(kGuiScaleIndexParam) != kScaleIndexSystem ||
            plug.ReadScaleSetting(kGuiScalePercentParam) != percent)
            StoreScale(plug, kScaleIndexSystem, percent);
    } else if (percent != plug.ReadScaleSetting(kGuiScalePercentParam)) {
        StoreScale(plug, Record().index, percent);
    }
    ResizeToRecord(plug, g);
}

}  // namespace

GUIScale_t* GetGUIScale() { return gGUIScale.load(std::memory_order_acquire); }

GUIScale_t* CreateGUIScale(void* parentWindow) {
    GUIScale_t* s = gGUIScale.load(std::memory_order_acquire);
    if (!s) {
        s = new GUIScale_t;
        s->parentWindow = parentWindow;
        gGUIScale.store(s, std::memory_order_release);
    }
    return s;
}

void DestroyGUIScale() { delete gGUIScale.exchange(nullptr, std::memory_order_acq_rel); }

float ClampScaleFactor(float x) {
    if (std::isnan(x)) return 1.0f;
    return std::clamp(x, kMinScaleFactor, kMaxScaleFactor);
}

int ScaleIndexOfFactor(float x) { return BandOf(x).index; }

float GetScaleFactor(IGraphics* graphics, int index) {
    if (index == kScaleIndexSystem) {
        if (!graphics) return 1.0f;
        void* window = graphics->GetMainWindow();
        if (GUIScale_t* s = GetGUIScale(); !window && s) window = s->parentWindow;
        return graphics->GetDpiScale(window);
    }
    return cindral::EditorPresetFactor(index);
}

int SetGUIScale(IGraphics* graphics, float x, bool system) {
    GUIScale_t& s = Record();
    x = ClampScaleFactor(x);
    // The index comes from x as given; only presets up to 2.0 take the base factor.
    const int index = ScaleIndexOfFactor(x);
    s.index = system ? kScaleIndexSystem : index;
    s.factor = index <= 4 ? x * s.baseFactor : x;
    const ScaleBand& band = BandOf(s.factor);
    s.lineWidth = band.lineWidth;
    s.smallStep = band.smallStep;
    s.markSize = band.markSize;
    CalibrateFontMetrics(graphics, s.factor);
    s.windowWidth = cindral::EditorSide(kDesignWidth, s.factor);
    s.windowHeight = cindral::EditorSide(kDesignHeight, s.factor);
    return s.windowHeight;
}

void CalibrateFontMetrics(IGraphics* graphics, float x) {
    GUIScale_t& s = Record();
    IText t;
    t.mColor = IColor(255, 0, 0, 0);
    t.mStyle = kStyleNormal;
    t.mAlign = kAlignCenter;
    t.mQuality = kQualityClearType;
    t.mCached = nullptr;

    // Captions are drawn a size smaller from 125 % on.
    const float caption = x < 1.25f ? 14.0f * x : 13.0f * x;
    s.captionFontSize = static_cast<int>(caption);
    s.captionFontSizeUnscaled = static_cast<int>(caption / s.baseFactor);
    s.boxHeight = Scaled(16, x);
    s.boxOuterHeight = s.boxHeight + 2 * (s.lineWidth + s.smallStep);
    MeasureSample(graphics, &t, "Oxanium Medium", s.captionFontSize, "TIyg", &s.captionHeight, &s.captionTop);
    MeasureSample(graphics, &t, "Oxanium Medium", s.captionFontSize, "oooo", &s.captionXHeight, &s.captionXTop);
    s.valueFontSize = Scaled(14, x);
    MeasureSample(graphics, &t, "Oxanium SemiBold", s.valueFontSize, "TIT", &s.valueHeight, &s.valueTop);
    // Arrows are odd so that their tip sits on a pixel column.
    s.arrowWidth = Scaled(13, x);
    if (s.arrowWidth % 2 == 0) s.arrowWidth -= 1;
    for (const Sample& sample : kLaterSamples) {
        s.*sample.size = Scaled(sample.designSize, x);
        MeasureSample(graphics, &t, sample.face, s.*sample.size, sample.text, &(s.*sample.height), &(s.*sample.top));
    }
}

int MeasureTextRows(IGraphics* graphics, IText* text, const char* s, int* height, int* top) {
    *height = -1;
    *top = -1;
    if (!graphics || !text) return -1;
    if (!s) s = "";
    // The scale is applied before the window first opens; the sample is
    // drawn into the draw bitmap, so it must exist by then.
    if (!graphics->GetDrawBitmap()) graphics->PrepDraw();
    text->mColor = IColor(255, 255, 255, 255);
    IRECT m;
    graphics->MeasureIText(text, s, &m);
    const int w = m.R - m.L;
    LICE_FillRect(graphics->GetDrawBitmap(), 0, m.T, w + 11, (m.B + 10) - m.T + 1, 0xFF000000, 1.0f,
                  LICE_BLIT_MODE_COPY);
    if (*s) {
        IRECT box(0, m.T, w + 10, m.B + 10);
        graphics->DrawIText(text, s, &box);
    }
    constexpr int kRowsScanned = 100;
    for (int y = 0; y < kRowsScanned; ++y) {
        bool lit = false;
        for (int x = 0; x <= w + 9 && !lit; ++x) {
            IColor c;
            graphics->GetPixelColor(&c, x, y);
            lit = (c.R + c.G + c.B) / 3 > 80;
        }
        if (lit && *top < 0) {
            *top = y;
        } else if (!lit && *top >= 0) {
            *height = y - *top;
            break;
        }
    }
    return *top;
}

void SetGUIScaleIndex(GUIScaleHost& plug, int index) {
    IGraphics* g = plug.ScaleGraphics();
    if (!g) return;
    const float x = ClampScaleFactor(GetScaleFactor(g, index));
    SetGUIScale(g, x, index == kScaleIndexSystem);
    const GUIScale_t& s = Record();
    if (index == kScaleIndexSystem) {
        StoreScale(plug, s.index, static_cast<int>(x * 100.0f));
    } else if (s.index != index || plug.ReadScaleSetting(kGuiScalePercentParam) != kPresetPercent) {
        StoreScale(plug, s.index, kPresetPercent);
    }
    ResizeToRecord(plug, g);
}

void SetGUIScalePercent(GUIScaleHost& plug, int percent) { ApplyScalePercent(plug, percent, false); }

void SetGUIScaleSystemPercent(GUIScaleHost& plug, int percent) { ApplyScalePercent(plug, percent, true); }

void ResizeDragGUIScale(GUIScaleHost& plug, int width, int height) {
    IGraphics* g = plug.ScaleGraphics();
    if (!g || (width == g->mLogicalWidth && height == g->mLogicalHeight)) return;
    const float fx = static_cast<float>(width) / kDesignWidth, fy = static_cast<float>(height) / kDesignHeight;
    float x = std::min(fx, fy);
    // Beyond the range the window takes the size of the nearest end; within
    // it the side that limited x keeps its size and the other follows, so the
    // editor keeps its aspect.
    if (!(x >= kMinScaleFactor) || x > kMaxScaleFactor) {
        x = ClampScaleFactor(x >= kMinScaleFactor ? x : kMinScaleFactor);
        width = static_cast<int>(x * kDesignWidth);
        height = static_cast<int>(x * kDesignHeight);
    } else if (fx < fy) {
        height = static_cast<int>(x * kDesignHeight);
    } else {
        width = static_cast<int>(x * kDesignWidth);
    }
    SetGUIScale(g, x, false);
    const GUIScale_t& s = Record();

    int percent = static_cast<int>(x * 100.0f);
    if (percent != plug.ReadScaleSetting(kGuiScalePercentParam)) {
        // A drag that lands on a preset is stored as that preset.
        if (static_cast<int>(GetScaleFactor(g, s.index) * 100.0f) == percent) percent = kPresetPercent;
        StoreScale(plug, s.index, percent);
    }
    g->ResizeOwnWindow(static_cast<int>(width * s.baseFactor), static_cast<int>(height * s.baseFactor));
    TakeScale(g, s);
    plug.RelayoutEditor();
}
