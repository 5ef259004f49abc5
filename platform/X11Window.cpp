/*
 * Runs one editor window on its own xcb connection, either top-level or as a child of a host's
 * window that carries _XEMBED_INFO. Create chains connecting, choosing a 24-bit TrueColor visual,
 * making the window and cursors, and reading keys, DPI and MIT-SHM support. It then sends kCreate,
 * maps the window and waits for the server to finish. Frames reach the server through SendArea,
 * either via a shared segment or as put-image bands, with FillRow composing the modal overlay and
 * converting pixels. Dispatch drains events into HandleEvent, which turns them into WindowMessages
 * for the modal proc or the proc; damage from Invalidate is painted after the drain. A broken
 * connection or the window's own DestroyNotify marks the window lost and sends kDestroyed once.
 */
#include "platform/X11Window.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cindral {
namespace {

// Glyphs of the core cursor font; each mask is the glyph after it.
constexpr uint16_t kGlyphArrow = 68;         // left_ptr
constexpr uint16_t kGlyphSizeDiagonal = 14;  // bottom_right_corner

// StructureNotify brings the DestroyNotify that MarkLost reacts to; FocusChange feeds OnFocus.
constexpr uint32_t kEventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Bytes of a put-image request before its pixel data, subtracted from the request limit when
// sizing bands.
constexpr int kPutImageHeader = 24;

// The longest gap, in timer ticks, between two wake-ups of a host that has
// not shown our window: a few a second, however long it keeps it hidden.
constexpr int kMostTicksBetweenWakes = 16;

// Bits 1, 2 and 4 for buttons 1..3 in mProcHeld and mSwallowRelease; other buttons give 0, leaving
// those masks untouched.
uint32_t ButtonBit(int button) { return button >= 1 && button <= 3 ? 1u << (button - 1) : 0; }
uint16_t ButtonMask(int button) { return static_cast<uint16_t>(0x100u << (button - 1)); }

// An area wholly outside the window comes out with L >= R or T >= B, which callers test with
// EmptyArea.
IRECT Clip(const IRECT& r, int w, int h) {
    return IRECT(std::max(r.L, 0), std::max(r.T, 0), std::min(r.R, w), std::min(r.B, h));
}

// The DPI of a screen without "Xft.dpi".
constexpr int kDefaultDpi = 96;

// The "Xft.dpi" of the resource database on the root window
// (RESOURCE_MANAGER); 0 when it names none.
int ReadXftDpi(xcb_connection_t* c, xcb_window_t root) {
    // The length is counted in 4-byte units, so at most 256 KiB of the database is read. An absent
    // property gives an empty text, and XftDpiOf then answers 0.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
    if (r == nullptr) return 0;
    const std::string db(static_cast<const char*>(xcb_get_property_value(r)),
                         static_cast<size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return x11::XftDpiOf(db);
}

}  // namespace

// The connection and everything made on it.
struct X11Window::Conn {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t window = 0;
    xcb_colormap_t colormap = 0;
    xcb_gcontext_t gc = 0;
    xcb_cursor_t arrow = 0, size = 0;
    xcb_visualid_t visual = 0;
    xcb_atom_t wmProtocols = 0, wmDelete = 0, xembedInfo = 0, netWmName = 0, utf8 = 0;
    // The server states its limit in 4-byte units; stored here in bytes.
    uint32_t maxRequestBytes = 0;
    // keysyms holds perCode entries for each keycode, starting at minKeycode; OnKey indexes it by
    // row.
    uint8_t minKeycode = 8;
    int perCode = 0;
    std::vector<uint32_t> keysyms;
    bool shmServer = false;
    xcb_shm_seg_t seg = 0;
    void* shmAddr = nullptr;
    int shmW = 0, shmH = 0;
    // Set after each shared-memory put: the server may still be reading the segment, so it must
    // not be rewritten until a round trip.
    bool putPending = false;
    // Events that EventsQueued took off xcb's queue. They are owned here, served by Dispatch
    // before polling for more, and freed by the destructor if never dispatched.
    std::deque<xcb_generic_event_t*> queued;
    // The host's window we were made in, and WakeHostUntilShown's state.
    xcb_window_t parent = 0;
    bool seenShown = false;
    bool viewableAsked = false;
    // Sequence number of the outstanding get-window-attributes request, polled without blocking.
    unsigned int viewableQuery = 0;
    int ticksToQuery = 0;
    // Calls to wait before asking again; it doubles after each wake, up to kMostTicksBetweenWakes.
    int ticksBetweenWakes = 1;

    // Disconnecting frees every server resource made on the connection; the segment is only
    // detached locally here.
    ~Conn() {
        for (xcb_generic_event_t* e : queued) std::free(e);
        if (shmAddr) shmdt(shmAddr);
        if (c) xcb_disconnect(c);
    }

    bool Broken() const { return !c || xcb_connection_has_error(c) != 0; }

    // One request answered: everything sent before it has been carried out.
    void RoundTrip() {
        if (Broken()) return;
        // Any request with a reply would do; get-input-focus is small and has no side effects.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // only_if_exists is 0, so the atom is created when missing. 0 is returned when no reply comes.
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
};

X11Window::X11Window(const char* display) : mDisplayName(display ? display : "") {}

X11Window::~X11Window() { Destroy(); }

bool X11Window::IsOpen() const { return mOpen && !mLost; }

uintptr_t X11Window::NativeHandle() const { return IsOpen() ? mConn->window : 0; }

int X11Window::Fd() const { return IsOpen() ? xcb_get_file_descriptor(mConn->c) : -1; }

// Records why, tears everything down and returns false, so a failing step can end with "return
// Fail(...)".
bool X11Window::Fail(const std::string& why) {
    mLastError = why;
    Release();
    return false;
}

// Leaves mLost, mProc and the error texts alone; Create and Destroy reset those themselves.
void X11Window::Release() {
    mConn.reset();
    mOpen = false;
    mLastFrame = nullptr;
    mTimers.clear();
    mCapture = false;
    mEntry.Close();
    mHasDamage = false;
    mProcHeld = mSwallowRelease = 0;
    mOverlay.Resize(0, 0);
    mOverlay.TakeDamage(nullptr);
}

bool X11Window::CreateChild(uintptr_t parent, int width, int height, WindowProc* proc) {
    if (parent == 0) return Fail("no parent window given");
    return Create(parent, nullptr, width, height, proc);
}

bool X11Window::CreateTopLevel(const char* title, int width, int height, WindowProc* proc) {
    return Create(0, title ? title : "", width, height, proc);
}

// All per-window state is reset first, so a window created again after a close or loss starts
// afresh.
bool X11Window::Create(uintptr_t parent, const char* title, int width, int height, WindowProc* proc) {
    if (mOpen) {
        mLastError = "the window is open already";
        return false;
    }
    Release();
    mLost = false;
    mErrors = 0;
    mLastXError.clear();
    mShmRefusal.clear();
    mCursor = WindowCursor::kArrow;
    mTrackLeave = false;
    mClicks.Reset();
    // Sizes are kept to 1..32767 here and in ResizeWindow, so they fit the 16-bit fields that
    // requests carry.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return Fail("window size out of range");

    // Each step calls Fail itself, which has already released the connection.
    if (!ConnectToScreen() || !PickVisual()) return false;
    InternAtoms();
    if (!MakeWindow(parent, width, height)) return false;
    MakeCursors();

    mTopLevel = parent == 0;
    mWidth = width;
    mHeight = height;
    if (mTopLevel) {
        NameTopLevel(title);
        // Set before SetSizeHints, which does nothing unless the window is open.
        mOpen = true;
        SetSizeHints();
    } else {
        // XEmbed version 0, mapped: what a host's embedding parent looks for.
        const uint32_t info[2] = {0, 1};
        xcb_change_property(mConn->c, XCB_PROP_MODE_REPLACE, mConn->window, mConn->xembedInfo, mConn->xembedInfo, 32,
                            2, info);
    }
    mOpen = true;

    ReadKeyboardMapping();
    ReadScreenDpi();
    SetUpShm();

    mProc = proc;
    WindowMessage create;
    create.type = WindowMessageType::kCreate;
    // The proc may close the window while handling kCreate, which is why IsOpen is checked before
    // mapping.
    Send(create);
    if (!IsOpen()) return false;
    xcb_map_window(mConn->c, mConn->window);
    // Answered on this connection: the server has made the window, with its
    // _XEMBED_INFO and its size, and mapped it before we return. A flush
    // alone leaves that to the server's scheduling, and a host that looks
    // for our window on its own connection right after the attach (and
    // shows its own only once it found us) could find nothing.
    mConn->RoundTrip();
    return CheckConnection();
}

bool X11Window::ConnectToScreen() {
    mConn = std::make_unique<Conn>();
    int screenNumber = 0;
    // A null name lets xcb take the display from the DISPLAY environment variable; screenNumber
    // comes from the name.
    mConn->c = xcb_connect(mDisplayName.empty() ? nullptr : mDisplayName.c_str(), &screenNumber);
    if (mConn->Broken()) return Fail("cannot connect to the X display");
    xcb_screen_iterator_t si = xcb_setup_roots_iterator(xcb_get_setup(mConn->c));
    for (int i = 0; i < screenNumber && si.rem; ++i) xcb_screen_next(&si);
    if (!si.rem) return Fail("the X display has no such screen");
    mConn->screen = si.data;
    mConn->maxRequestBytes = xcb_get_maximum_request_length(mConn->c) * 4u;
    return true;
}

// Takes the first TrueColor visual of depth 24 and copies its colour masks into mFormat, to which
// ReadServerFormat then adds the byte order and layout.
bool X11Window::PickVisual() {
    // The screen's own 24-bit TrueColor visual: copying a 32-bit parent's
    // would let a compositor show unset (zero-alpha) pixels as holes.
    for (xcb_depth_iterator_t di = xcb_screen_allowed_depths_iterator(mConn->screen); di.rem && !mConn->visual;
         xcb_depth_next(&di)) {
        if (di.data->depth != 24) continue;
        for (xcb_visualtype_iterator_t vi = xcb_depth_visuals_iterator(di.data); vi.rem; xcb_visualtype_next(&vi)) {
            if (vi.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
            mConn->visual = vi.data->visual_id;
            mFormat.redMask = vi.data->red_mask;
            mFormat.greenMask = vi.data->green_mask;
            mFormat.blueMask = vi.data->blue_mask;
            break;
        }
    }
    if (!mConn->visual) return Fail("the X screen has no 24-bit TrueColor visual");
    ReadServerFormat();
    if (!mFormat.Supported()) return Fail("the X server's image format for depth 24 is not supported");
    return true;
}

void X11Window::InternAtoms() {
    mConn->wmProtocols = mConn->Atom("WM_PROTOCOLS");
    mConn->wmDelete = mConn->Atom("WM_DELETE_WINDOW");
    mConn->xembedInfo = mConn->Atom("_XEMBED_INFO");
    mConn->netWmName = mConn->Atom("_NET_WM_NAME");
    mConn->utf8 = mConn->Atom("UTF8_STRING");
}

bool X11Window::MakeWindow(uintptr_t parent, int width, int height) {
    xcb_connection_t* c = mConn->c;
    const xcb_window_t root = mConn->screen->root;
    // A top-level window keeps parent 0, and WakeHostUntilShown does nothing for it.
    const xcb_window_t parentId = parent ? static_cast<xcb_window_t>(parent) : root;
    mConn->parent = parent ? parentId : 0;
    if (parent) {
        // Checks for the parent up front with a reply, so a missing window is reported here and
        // not as a later error event.
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, parentId), nullptr);
        if (!g) return Fail("the parent window does not exist");
        std::free(g);
    }

    mConn->colormap = xcb_generate_id(c);
    // The chosen visual can differ from the parent's, and X then needs the window's own colormap
    // and border pixel. The values follow the order of the CW bits: back pixmap, border pixel,
    // event mask, colormap.
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, mConn->colormap, root, mConn->visual);
    mConn->window = xcb_generate_id(c);
    // No background pixmap: the server never clears what we are about to paint.
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, kEventMask, mConn->colormap};
    xcb_void_cookie_t made = xcb_create_window_checked(
        c, 24, mConn->window, parentId, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, mConn->visual,
        XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    // The checked request surfaces a refusal here, as a reply, instead of as an error event that
    // Dispatch would see later.
    if (xcb_generic_error_t* e = xcb_request_check(c, made)) {
        std::free(e);
        return Fail("the X server refused the window");
    }

    mConn->gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    // With graphics exposures off, drawing through this GC produces no GraphicsExpose or NoExpose
    // events.
    xcb_create_gc(c, mConn->gc, mConn->window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    return true;
}

void X11Window::MakeCursors() {
    xcb_connection_t* c = mConn->c;
    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    mConn->arrow = xcb_generate_id(c);
    xcb_create_glyph_cursor(c, mConn->arrow, font, font, kGlyphArrow, kGlyphArrow + 1, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    mConn->size = xcb_generate_id(c);
    xcb_create_glyph_cursor(c, mConn->size, font, font, kGlyphSizeDiagonal, kGlyphSizeDiagonal + 1, 0, 0, 0, 0xFFFF,
                            0xFFFF, 0xFFFF);
    // Closing the font is fine once the cursors exist, because they keep their own reference to
    // the glyphs.
    xcb_close_font(c, font);
    xcb_change_window_attributes(c, mConn->window, XCB_CW_CURSOR, &mConn->arrow);
}

void X11Window::NameTopLevel(const char* title) {
    xcb_connection_t* c = mConn->c;
    const std::string name = title;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, mConn->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(name.size()), name.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, mConn->window, mConn->netWmName, mConn->utf8, 8,
                        static_cast<uint32_t>(name.size()), name.data());
    // sizeof includes the final NUL, so both parts of WM_CLASS end in one, as the property needs.
    static const char kClass[] = "cindral\0Cindral";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, mConn->window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass,
                        kClass);
    // With WM_DELETE_WINDOW listed, the frame's close button arrives as a client message, which
    // OnClientMessage turns into kClose.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, mConn->window, mConn->wmProtocols, XCB_ATOM_ATOM, 32, 1,
                        &mConn->wmDelete);
}

void X11Window::ReadScreenDpi() {
    const int dpi = ReadXftDpi(mConn->c, mConn->screen->root);
    mScreenDpi = dpi ? dpi : kDefaultDpi;
}

// Before Create there is no connection, so each call opens and closes a temporary one; a failure
// there gives kDefaultDpi.
int X11Window::ScreenDpi() const {
    if (IsOpen()) return mScreenDpi;
    // Before the window is made there is no connection yet: one of its own
    // asks the display.
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(mDisplayName.empty() ? nullptr : mDisplayName.c_str(), &screenNumber);
    int dpi = 0;
    if (xcb_connection_has_error(c) == 0) {
        xcb_screen_iterator_t si = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && si.rem; ++i) xcb_screen_next(&si);
        if (si.rem) dpi = ReadXftDpi(c, si.data->root);
    }
    xcb_disconnect(c);
    return dpi ? dpi : kDefaultDpi;
}

// The last depth-24 pixmap format wins. With none, bitsPerPixel stays 0, and Supported then fails
// in PickVisual.
void X11Window::ReadServerFormat() {
    const xcb_setup_t* setup = xcb_get_setup(mConn->c);
    mFormat.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    mFormat.bitsPerPixel = 0;
    for (xcb_format_iterator_t fi = xcb_setup_pixmap_formats_iterator(setup); fi.rem; xcb_format_next(&fi)) {
        if (fi.data->depth != 24) continue;
        mFormat.bitsPerPixel = fi.data->bits_per_pixel;
        mFormat.scanlinePad = fi.data->scanline_pad;
    }
}

// Also runs on a keyboard MappingNotify. When the request fails the table stays empty with perCode
// 0, and OnKey then drops every key.
void X11Window::ReadKeyboardMapping() {
    if (!mConn || mConn->Broken()) return;
    const xcb_setup_t* setup = xcb_get_setup(mConn->c);
    mConn->minKeycode = setup->min_keycode;
    // Example: keycodes 8..255 give 248 rows, which fits in a byte.
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* r = xcb_get_keyboard_mapping_reply(
        mConn->c, xcb_get_keyboard_mapping(mConn->c, setup->min_keycode, count), nullptr);
    mConn->keysyms.clear();
    mConn->perCode = 0;
    if (!r) return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    mConn->keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
    mConn->perCode = r->keysyms_per_keycode;
    std::free(r);
}

// WM_SIZE_HINTS is 18 words. Flags 16 and 32 mark the min and max sizes in words 5-6 and 7-8;
// setting both to the current size stops the frame from resizing the window.
void X11Window::SetSizeHints() {
    if (!IsOpen() || !mTopLevel) return;
    // The editor sets its own size (the corner grip); the frame keeps it.
    uint32_t hints[18] = {};
    hints[0] = 16 | 32;  // min and max size given
    hints[5] = hints[7] = static_cast<uint32_t>(mWidth);
    hints[6] = hints[8] = static_cast<uint32_t>(mHeight);
    xcb_change_property(mConn->c, XCB_PROP_MODE_REPLACE, mConn->window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

// Notes whether the window was open and alive before clearing mOpen. The proc is taken off before
// Release so nothing is sent to it during teardown. kDestroyed goes out only for a window that was
// open and not already lost, because MarkLost sent one for a lost window.
void X11Window::Destroy() {
    if (!mConn) {
        mOpen = false;
        return;
    }
    const bool wasOpen = mOpen;
    const bool windowAlive = IsOpen();
    mOpen = false;
    if (windowAlive) {
        xcb_destroy_window(mConn->c, mConn->window);
        if (mConn->seg) xcb_shm_detach(mConn->c, mConn->seg);
        // Answered on this connection: the server has destroyed the window
        // before we return. A flush alone leaves it to the server's
        // scheduling, so a host that lists, reparents or destroys its window
        // right after the close could still find our window in it.
        mConn->RoundTrip();
    }
    WindowProc* proc = mProc;
    mProc = nullptr;
    mModalProc = nullptr;
    Release();
    if (wasOpen && proc && !mLost) {
        WindowMessage gone;
        gone.type = WindowMessageType::kDestroyed;
        proc->OnWindowMessage(gone);
    }
}

// Runs once per window: mLost stays set until the next Create, so the proc hears of a loss a
// single time.
void X11Window::MarkLost() {
    if (mLost) return;
    mLost = true;
    mCapture = false;
    if (mProc) {
        WindowMessage gone;
        gone.type = WindowMessageType::kDestroyed;
        mProc->OnWindowMessage(gone);
    }
}

bool X11Window::CheckConnection() {
    if (mConn && mOpen && mConn->Broken()) MarkLost();
    return IsOpen();
}

// ---- Presenting ----

void X11Window::SetUpShm() {
    mConn->shmServer = false;
    if (mForcedPath == PresentPath::kPut) {
        mShmRefusal = "put-image was asked for";
        return;
    }
    xcb_shm_query_version_reply_t* v = xcb_shm_query_version_reply(mConn->c, xcb_shm_query_version(mConn->c), nullptr);
    if (!v) {
        mShmRefusal = "the X server has no MIT-SHM extension";
        return;
    }
    std::free(v);
    mConn->shmServer = true;
}

// Detaching on the server is skipped on a broken connection, and the local mapping is dropped
// either way.
void X11Window::DropShm() {
    if (!mConn) return;
    if (mConn->seg && !mConn->Broken()) xcb_shm_detach(mConn->c, mConn->seg);
    mConn->seg = 0;
    if (mConn->shmAddr) shmdt(mConn->shmAddr);
    mConn->shmAddr = nullptr;
    mConn->shmW = mConn->shmH = 0;
    mConn->putPending = false;
}

// The round trip lets the server finish any pending shared-memory put before the segment is
// dropped.
void X11Window::ForcePresentPath(PresentPath path) {
    mForcedPath = path;
    if (!IsOpen()) return;
    if (path == PresentPath::kPut) {
        mConn->RoundTrip();
        DropShm();
        mConn->shmServer = false;
        mShmRefusal = "put-image was asked for";
    } else {
        mShmRefusal.clear();
        SetUpShm();
    }
}

// Rows or columns past the bitmap come out as zero bytes in the server's format unless the overlay
// covers them. Where it does, the overlay is composed over the bitmap, or used alone when the
// bitmap lacks the row.
void X11Window::FillRow(const LICE_SysBitmap& bitmap, int y, int x0, int n, uint8_t* dst) {
    const bool haveRow = y < bitmap.Height() && x0 + n <= bitmap.Width();
    const LICE_SysBitmap& ov = mOverlay.Bitmap();
    const bool overlay = y < ov.Height() && x0 + n <= ov.Width();
    if (!haveRow && !overlay) {
        std::memset(dst, 0, static_cast<size_t>(n) * static_cast<size_t>(mFormat.bitsPerPixel / 8));
        return;
    }
    const LICE_pixel* src = haveRow ? bitmap.Bits() + static_cast<size_t>(y) * bitmap.RowSpan() + x0 : nullptr;
    if (overlay) {
        mComposeRow.assign(static_cast<size_t>(n), 0);
        const LICE_pixel* over = ov.Bits() + static_cast<size_t>(y) * ov.RowSpan() + x0;
        if (src)
            ModalOverlay::ComposeSpan(src, over, mComposeRow.data(), n);
        else
            std::copy_n(over, n, mComposeRow.data());
        src = mComposeRow.data();
    }
    x11::ConvertRow(src, n, mFormat, dst);
}

// When SendShm fails it clears shmServer, so this frame and every later one go by put-image.
bool X11Window::SendArea(const LICE_SysBitmap& bitmap, const IRECT& area) {
    const IRECT a = Clip(area, mWidth, mHeight);
    if (EmptyArea(a)) return true;
    if (mConn->shmServer && mForcedPath != PresentPath::kPut && SendShm(bitmap, a)) {
        mLastPath = PresentPath::kShm;
        return true;
    }
    mLastPath = PresentPath::kPut;
    return SendPut(bitmap, a);
}

// The segment covers the whole window at the server's stride and is made again only when the
// window grows past it; it never shrinks.
bool X11Window::SendShm(const LICE_SysBitmap& bitmap, const IRECT& a) {
    Conn& k = *mConn;
    if (k.shmW < mWidth || k.shmH < mHeight) {
        // The old segment may still be in use by the server, so the round trip comes before it is
        // dropped.
        if (k.putPending) k.RoundTrip();
        DropShm();
        const size_t bytes = static_cast<size_t>(mFormat.Stride(mWidth)) * static_cast<size_t>(mHeight);
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            mShmRefusal = "no shared memory segment could be made";
            k.shmServer = false;
            return false;
        }
        void* addr = shmat(id, nullptr, 0);
        k.seg = xcb_generate_id(k.c);
        xcb_void_cookie_t attached = xcb_shm_attach_checked(k.c, k.seg, static_cast<uint32_t>(id), 1);
        // The attach is checked only when shmat succeeded; its error is the usual sign of a server
        // that cannot reach our memory.
        xcb_generic_error_t* error = addr == reinterpret_cast<void*>(-1) ? nullptr : xcb_request_check(k.c, attached);
        // The segment goes away once both sides have let go of it, even if
        // we or the server end without a word.
        shmctl(id, IPC_RMID, nullptr);
        if (addr == reinterpret_cast<void*>(-1) || error) {
            std::free(error);
            if (addr != reinterpret_cast<void*>(-1)) shmdt(addr);
            k.seg = 0;
            mShmRefusal = "the X server cannot attach our shared memory (a remote display?)";
            k.shmServer = false;
            return false;
        }
        k.shmAddr = addr;
        k.shmW = mWidth;
        k.shmH = mHeight;
    }
    // The server may still be reading the last frame from the segment.
    if (k.putPending) k.RoundTrip();
    const int stride = mFormat.Stride(k.shmW);
    const int bytesPerPixel = mFormat.bitsPerPixel / 8;
    uint8_t* base = static_cast<uint8_t*>(k.shmAddr);
    // The area sits in the segment at the same offset it has in the window, so the put below uses
    // a.L and a.T for both source and destination.
    uint8_t* first = base + static_cast<size_t>(a.T) * stride + static_cast<size_t>(a.L) * bytesPerPixel;
    // With no menu or box over the editor, rows already in the server's
    // layout go in one copy: a whole 400 % frame as one block.
    const bool plain = mFormat.Native() && !mOverlay.Bitmap().Bits() && a.R <= bitmap.Width() && a.B <= bitmap.Height();
    if (plain) {
        const size_t span = static_cast<size_t>(bitmap.RowSpan()) * sizeof(LICE_pixel);
        CopyRows(bitmap.Bits() + static_cast<size_t>(a.T) * bitmap.RowSpan() + a.L, span, first,
                 static_cast<size_t>(stride), static_cast<size_t>(a.R - a.L) * sizeof(LICE_pixel),
                 static_cast<size_t>(a.B - a.T));
    } else {
        for (int y = a.T; y < a.B; ++y)
            FillRow(bitmap, y, a.L, a.R - a.L, base + static_cast<size_t>(y) * stride + a.L * bytesPerPixel);
    }
    // send_event is 0, so no completion event comes back. putPending and a later round trip are
    // the only guard before the segment is reused.
    xcb_shm_put_image(k.c, k.window, k.gc, static_cast<uint16_t>(k.shmW), static_cast<uint16_t>(k.shmH),
                      static_cast<uint16_t>(a.L), static_cast<uint16_t>(a.T), static_cast<uint16_t>(a.R - a.L),
                      static_cast<uint16_t>(a.B - a.T), static_cast<int16_t>(a.L), static_cast<int16_t>(a.T), 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, k.seg, 0);
    k.putPending = true;
    return true;
}

bool X11Window::SendPut(const LICE_SysBitmap& bitmap, const IRECT& a) {
    Conn& k = *mConn;
    // Capped at 2^30 so the byte count fits an int in the arithmetic below.
    const int maxBytes = static_cast<int>(std::min<uint32_t>(k.maxRequestBytes, 1u << 30));
    // Columns per request: the whole width unless one row alone is too long.
    int columns = a.R - a.L;
    while (columns > 1 && mFormat.Stride(columns) + kPutImageHeader > maxBytes) columns /= 2;
    for (int x = a.L; x < a.R; x += columns) {
        const int w = std::min(columns, a.R - x);
        const int stride = mFormat.Stride(w);
        const int rows = x11::BandRows(maxBytes, stride, kPutImageHeader);
        for (int y = a.T; y < a.B; y += rows) {
            const int h = std::min(rows, a.B - y);
            // mBand is reused across calls, so its memory grows to the largest band and stays.
            mBand.resize(static_cast<size_t>(stride) * h);
            for (int r = 0; r < h; ++r) FillRow(bitmap, y + r, x, w, mBand.data() + static_cast<size_t>(r) * stride);
            xcb_put_image(k.c, XCB_IMAGE_FORMAT_Z_PIXMAP, k.window, k.gc, static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h), static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 24,
                          static_cast<uint32_t>(mBand.size()), mBand.data());
        }
    }
    return true;
}

bool X11Window::Present(const LICE_SysBitmap& bitmap, const IRECT& area) {
    if (!CheckConnection()) return false;
    // Only the pointer is kept. DefaultProcessing and PresentOverlayDamage read the bitmap later,
    // so it must outlive its use as the last frame.
    mLastFrame = &bitmap;
    SendArea(bitmap, area);
    xcb_flush(mConn->c);
    return CheckConnection();
}

void X11Window::PresentOverlayDamage() {
    IRECT d;
    if (!mOverlay.TakeDamage(&d) || !CheckConnection()) return;
    static const LICE_SysBitmap kNothing;
    // The overlay damage is inclusive on its right and bottom edges, hence the +1. With no frame
    // yet, the empty kNothing leaves only overlay pixels and zeros.
    SendArea(mLastFrame ? *mLastFrame : kNothing, IRECT(d.L, d.T, d.R + 1, d.B + 1));
    xcb_flush(mConn->c);
}

void X11Window::Invalidate(const IRECT& area) {
    if (!IsOpen()) return;
    const IRECT a = Clip(area, mWidth, mHeight);
    if (EmptyArea(a)) return;
    // Damage is kept as one bounding rectangle; two distant areas paint everything between them.
    mDamage = mHasDamage ? Union(mDamage, a) : a;
    mHasDamage = true;
}

// Example: damage (0,0,100,100) validated by (0,0,100,40) spans X and covers the top, so T becomes
// 40. A stripe through the middle leaves the damage unchanged, since what remains would not be one
// rectangle.
void X11Window::Validate(const IRECT& area) {
    if (!mHasDamage) return;
    const IRECT& d = mDamage;
    const bool spansX = area.L <= d.L && area.R >= d.R;
    const bool spansY = area.T <= d.T && area.B >= d.B;
    if (spansX && spansY) {
        mHasDamage = false;
        return;
    }
    // What is left stays one rectangle only when a whole side is taken off.
    if (spansX && area.T <= d.T && area.B > d.T)
        mDamage.T = area.B;
    else if (spansX && area.B >= d.B && area.T < d.B)
        mDamage.B = area.T;
    else if (spansY && area.L <= d.L && area.R > d.L)
        mDamage.L = area.R;
    else if (spansY && area.R >= d.R && area.L < d.R)
        mDamage.R = area.L;
    if (EmptyArea(mDamage)) mHasDamage = false;
}

void X11Window::PaintNow() {
    if (!IsOpen() || !mHasDamage) return;
    WindowMessage paint;
    paint.type = WindowMessageType::kPaint;
    paint.update = mDamage;
    // Cleared before sending, so an Invalidate made while painting is kept for the next PaintNow.
    mHasDamage = false;
    Send(paint);
}

// ---- Messages ----

void X11Window::Send(const WindowMessage& m) {
    // A modal proc, when set, receives every message in place of the window's proc.
    WindowProc* proc = mModalProc ? mModalProc : mProc;
    if (!proc || !IsOpen()) return;
    // A proc returning false leaves the message to DefaultProcessing.
    if (!proc->OnWindowMessage(m)) DefaultProcessing(m);
}

void X11Window::DefaultProcessing(const WindowMessage& m) {
    if (!IsOpen()) return;
    switch (m.type) {
        case WindowMessageType::kPaint:
            if (mLastFrame) {
                SendArea(*mLastFrame, m.update);
                xcb_flush(mConn->c);
            }
            break;
        case WindowMessageType::kSetCursor: SetCursor(WindowCursor::kArrow); break;
        case WindowMessageType::kClose: Destroy(); break;
        default: break;
    }
}

// Looks only at events xcb has already read, without reading the socket. An event found is kept so
// that Dispatch handles it first and in order.
bool X11Window::EventsQueued() {
    if (!IsOpen()) return false;
    if (!mConn->queued.empty()) return true;
    if (xcb_generic_event_t* e = xcb_poll_for_queued_event(mConn->c)) {
        mConn->queued.push_back(e);
        return true;
    }
    return false;
}

// stop is asked after each event, so a caller can end the drain early. Damage gathered from Expose
// and Invalidate is painted once, after the drain, and the flush sends the paint's requests.
bool X11Window::Dispatch(const std::function<bool()>& stop) {
    if (!CheckConnection()) return false;
    for (;;) {
        if (!mConn || !IsOpen()) break;
        xcb_generic_event_t* e = nullptr;
        if (!mConn->queued.empty()) {
            e = mConn->queued.front();
            mConn->queued.pop_front();
        } else {
            e = xcb_poll_for_event(mConn->c);
        }
        if (!e) break;
        HandleEvent(e);
        std::free(e);
        if (stop && stop()) break;
    }
    if (!CheckConnection()) return false;
    if (mHasDamage) PaintNow();
    if (IsOpen()) xcb_flush(mConn->c);
    return CheckConnection();
}

void X11Window::HandleEvent(void* raw) {
    const auto* generic = static_cast<const xcb_generic_event_t*>(raw);
    // Masking off the high bit treats events sent by other clients like the server's own.
    const uint8_t type = generic->response_type & 0x7F;
    switch (type) {
        // Type 0 is an error from an earlier request, counted and kept as text by OnXError.
        case 0: OnXError(raw); break;
        case XCB_EXPOSE: {
            const auto* e = static_cast<const xcb_expose_event_t*>(raw);
            Invalidate(IRECT(e->x, e->y, e->x + e->width, e->y + e->height));
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: OnButton(raw, type == XCB_BUTTON_PRESS); break;
        case XCB_MOTION_NOTIFY: {
            const auto* e = static_cast<const xcb_motion_notify_event_t*>(raw);
            OnPointerMove(e->event_x, e->event_y, e->root_x, e->root_y, e->state);
            break;
        }
        case XCB_ENTER_NOTIFY: {
            const auto* e = static_cast<const xcb_enter_notify_event_t*>(raw);
            // Enters caused by grabs are ignored; a normal enter counts as a move, so the cursor
            // is set at once.
            if (e->mode == XCB_NOTIFY_MODE_NORMAL) OnPointerMove(e->event_x, e->event_y, e->root_x, e->root_y, e->state);
            break;
        }
        case XCB_LEAVE_NOTIFY: OnLeave(raw); break;
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: OnFocus(raw, type == XCB_FOCUS_IN); break;
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: OnKey(raw, type == XCB_KEY_PRESS); break;
        case XCB_DESTROY_NOTIFY: {
            const auto* e = static_cast<const xcb_destroy_notify_event_t*>(raw);
            // Only the window's own destruction by someone else counts; Destroy clears mOpen
            // first, so IsOpen stops Dispatch before its own DestroyNotify is read.
            if (e->window == mConn->window) MarkLost();
            break;
        }
        case XCB_CLIENT_MESSAGE: OnClientMessage(raw); break;
        case XCB_MAPPING_NOTIFY: {
            const auto* e = static_cast<const xcb_mapping_notify_event_t*>(raw);
            if (e->request == XCB_MAPPING_KEYBOARD) ReadKeyboardMapping();
            break;
        }
        default: break;
    }
}

WindowMessage X11Window::MessageAtOrigin() const {
    WindowMessage m;
    m.originX = mOriginX;
    m.originY = mOriginY;
    return m;
}

void X11Window::OnXError(const void* raw) {
    const auto* e = static_cast<const xcb_generic_error_t*>(raw);
    ++mErrors;
    mLastXError = "X error " + std::to_string(e->error_code) + " for request " + std::to_string(e->major_code) +
                  " on resource " + std::to_string(e->resource_id);
}

void X11Window::OnButton(const void* raw, bool press) {
    const auto* e = static_cast<const xcb_button_press_event_t*>(raw);
    const int button = e->detail;
    WindowMessage m = MessageAtOrigin();
    // Root minus window position is the window's place on the root: root_x 500 with event_x 120
    // gives originX 380.
    mOriginX = m.originX = e->root_x - e->event_x;
    mOriginY = m.originY = e->root_y - e->event_y;
    mPointerX = e->event_x;
    mPointerY = e->event_y;
    m.alt = x11::AltOf(e->state);
    if (button == 4 || button == 5) {
        if (!press) return;
        m.type = WindowMessageType::kMouseWheel;
        // Wheel messages carry root coordinates, while button messages carry window ones.
        m.x = e->root_x;
        m.y = e->root_y;
        m.keyState = x11::KeyStateOf(e->state);
        m.wheelDelta = button == 4 ? kWheelDeltaPerNotch : -kWheelDeltaPerNotch;
        Send(m);
        return;
    }
    if (button < 1 || button > 3) return;  // 6 and 7 scroll sideways; nothing here uses them
    m.x = e->event_x;
    m.y = e->event_y;
    // Only buttons the window's own proc saw pressed are tracked, so ReleaseHeldButtons can send
    // it the missing releases.
    const bool toOwnProc = mModalProc == nullptr;
    if (press) {
        const bool dbl = mClicks.Press(button, e->time, e->event_x, e->event_y);
        m.keyState = x11::KeyStateOf(e->state, button);
        m.type = button == 1   ? (dbl ? WindowMessageType::kLButtonDblClk : WindowMessageType::kLButtonDown)
                 : button == 2 ? WindowMessageType::kMButtonDown
                               : WindowMessageType::kRButtonDown;
        if (toOwnProc) mProcHeld |= ButtonBit(button);
    } else {
        // ReleaseHeldButtons already sent this button's up; the real release is dropped once.
        if (mSwallowRelease & ButtonBit(button)) {
            mSwallowRelease &= ~ButtonBit(button);
            return;
        }
        m.keyState = x11::KeyStateOf(e->state, 0, button);
        m.type = button == 1   ? WindowMessageType::kLButtonUp
                 : button == 2 ? WindowMessageType::kMButtonUp
                               : WindowMessageType::kRButtonUp;
        if (toOwnProc) mProcHeld &= ~ButtonBit(button);
    }
    Send(m);
}

void X11Window::OnPointerMove(int x, int y, int rootX, int rootY, uint16_t state) {
    WindowMessage m = MessageAtOrigin();
    mOriginX = m.originX = rootX - x;
    mOriginY = m.originY = rootY - y;
    mPointerX = m.x = x;
    mPointerY = m.y = y;
    m.keyState = x11::KeyStateOf(state);
    m.alt = x11::AltOf(state);
    // The cursor is asked for on every move unless the mouse is captured.
    if (!mCapture) {
        m.type = WindowMessageType::kSetCursor;
        Send(m);
        // Handling kSetCursor may close the window.
        if (!IsOpen()) return;
    }
    m.type = WindowMessageType::kMouseMove;
    Send(m);
}

void X11Window::OnLeave(const void* raw) {
    const auto* e = static_cast<const xcb_leave_notify_event_t*>(raw);
    // mTrackLeave works as a one-shot flag: after one kMouseLeave, further leaves are ignored
    // until it is set again.
    if (!x11::LeaveCounts(e->mode, e->detail) || !mTrackLeave) return;
    mTrackLeave = false;
    WindowMessage m = MessageAtOrigin();
    m.type = WindowMessageType::kMouseLeave;
    Send(m);
}

void X11Window::OnFocus(const void* raw, bool in) {
    const auto* e = static_cast<const xcb_focus_in_event_t*>(raw);
    if (!x11::FocusOutCounts(e->mode, e->detail)) return;
    WindowMessage m = MessageAtOrigin();
    m.type = in ? WindowMessageType::kSetFocus : WindowMessageType::kKillFocus;
    Send(m);
}

void X11Window::OnKey(const void* raw, bool press) {
    const auto* e = static_cast<const xcb_key_press_event_t*>(raw);
    // A keycode outside the mapping that was read, or an empty mapping, drops the event.
    const int row = e->detail - mConn->minKeycode;
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(mConn->perCode);
    if (row < 0 || mConn->perCode <= 0 || at + mConn->perCode > mConn->keysyms.size()) return;
    WindowMessage m = MessageAtOrigin();
    m.type = press ? WindowMessageType::kKeyDown : WindowMessageType::kKeyUp;
    m.keyCode = x11::KeyCodeOfKeysym(x11::KeysymOfKey(&mConn->keysyms[at], mConn->perCode, e->state));
    m.x = e->event_x;
    m.y = e->event_y;
    m.keyState = x11::KeyStateOf(e->state);
    m.alt = x11::AltOf(e->state);
    Send(m);
}

void X11Window::OnClientMessage(const void* raw) {
    const auto* e = static_cast<const xcb_client_message_event_t*>(raw);
    if (e->format != 32) return;
    if (e->type == mConn->wmProtocols && e->data.data32[0] == mConn->wmDelete) {
        WindowMessage m = MessageAtOrigin();
        m.type = WindowMessageType::kClose;
        Send(m);
    } else if (mClientHook) {
        // Every other format-32 client message is handed to the hook with its five data words.
        mClientHook(e->type, e->data.data32);
    }
}

// ---- Pointer, focus, timers, size ----

void X11Window::SetCursor(WindowCursor cursor) {
    // Repeated requests for the same cursor send nothing; Create resets mCursor to the arrow that
    // MakeCursors installs.
    if (!IsOpen() || cursor == mCursor) return;
    mCursor = cursor;
    const uint32_t id = cursor == WindowCursor::kSizeDiagonal ? mConn->size : mConn->arrow;
    xcb_change_window_attributes(mConn->c, mConn->window, XCB_CW_CURSOR, &id);
    xcb_flush(mConn->c);
}

// Sends up messages for buttons the proc saw pressed, for example before a modal loop takes over.
// A button still physically down has its real release swallowed later in OnButton. The IsOpen
// check in the loop covers a proc that closes the window.
void X11Window::ReleaseHeldButtons() {
    if (!IsOpen() || !mProc || mModalProc) return;
    uint16_t mask = 0;
    if (xcb_query_pointer_reply_t* r =
            xcb_query_pointer_reply(mConn->c, xcb_query_pointer(mConn->c, mConn->window), nullptr)) {
        mask = r->mask;
        std::free(r);
    }
    for (int button = 1; button <= 3 && IsOpen(); ++button) {
        if (!(mProcHeld & ButtonBit(button))) continue;
        mProcHeld &= ~ButtonBit(button);
        if (mask & ButtonMask(button)) mSwallowRelease |= ButtonBit(button);
        WindowMessage up;
        up.type = button == 1   ? WindowMessageType::kLButtonUp
                  : button == 2 ? WindowMessageType::kMButtonUp
                                : WindowMessageType::kRButtonUp;
        up.x = mPointerX;
        up.y = mPointerY;
        up.originX = mOriginX;
        up.originY = mOriginY;
        up.keyState = x11::KeyStateOf(mask, 0, button);
        up.alt = x11::AltOf(mask);
        Send(up);
    }
}

void X11Window::TakeEntryFocus() {
    if (!IsOpen()) return;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(mConn->c, xcb_get_input_focus(mConn->c), nullptr);
    // When the query fails, PointerRoot is assumed as the previous focus.
    mFocusBefore = r ? r->focus : static_cast<uint32_t>(XCB_INPUT_FOCUS_POINTER_ROOT);
    std::free(r);
    xcb_set_input_focus(mConn->c, XCB_INPUT_FOCUS_PARENT, mConn->window, XCB_CURRENT_TIME);
    xcb_flush(mConn->c);
}

void X11Window::ReturnEntryFocus() {
    if (!IsOpen()) return;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(mConn->c, xcb_get_input_focus(mConn->c), nullptr);
    const bool ours = r && r->focus == mConn->window;
    std::free(r);
    // When the user has moved the focus elsewhere meanwhile, it stays there;
    // when it was ours before the entry, it stays ours.
    if (!ours || mFocusBefore == mConn->window) return;
    const uint8_t revert =
        mFocusBefore == XCB_INPUT_FOCUS_POINTER_ROOT ? XCB_INPUT_FOCUS_POINTER_ROOT : XCB_INPUT_FOCUS_PARENT;
    // The window that had the focus may be gone; the error is answered here.
    std::free(
        xcb_request_check(mConn->c, xcb_set_input_focus_checked(mConn->c, revert, mFocusBefore, XCB_CURRENT_TIME)));
}

namespace {
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void X11Window::StartTimer(int id, int intervalMs) {
    if (!IsOpen()) return;
    const int ms = std::max(intervalMs, 1);
    // A timer started again with the same id replaces the old one and is due one interval from
    // now. Intervals below 1 ms become 1 ms.
    mTimers[id] = Timer{ms, NowMs() + ms};
}

void X11Window::StopTimer(int id) { mTimers.erase(id); }

// Example: timers due at now + 30 and now - 5 give 0. -1 means there is no timer to wait for.
int X11Window::MsUntilTimer(int64_t nowMs) const {
    if (!IsOpen() || mTimers.empty()) return -1;
    int64_t best = INT64_MAX;
    for (const auto& [id, t] : mTimers) best = std::min(best, t.dueMs - nowMs);
    return static_cast<int>(std::clamp<int64_t>(best, 0, 1 << 30));
}

// Due ids are collected first because Send can start or stop timers, which changes the map being
// walked. A timer stopped by an earlier tick is skipped.
void X11Window::FireDueTimers(int64_t nowMs) {
    std::vector<int> due;
    for (auto& [id, t] : mTimers) {
        if (t.dueMs > nowMs) continue;
        // A late tick is not caught up: the next one comes a period from now.
        t.dueMs = nowMs + t.intervalMs;
        due.push_back(id);
    }
    for (int id : due) {
        if (!IsOpen() || !mTimers.count(id)) continue;
        WindowMessage tick;
        tick.type = WindowMessageType::kTimer;
        tick.timerId = id;
        Send(tick);
    }
}

// Each call moves a small state machine forward, for a child window that is not yet shown. It asks
// whether the window is viewable and polls for the answer without blocking. If the window is
// mapped but unviewable, it sends the parent a made-up MapNotify through SubstructureNotify and
// waits 1, 2, 4, 8 and then 16 calls before asking again. A viewable answer, or a failed query,
// ends it for good.
void X11Window::WakeHostUntilShown() {
    if (!IsOpen() || mTopLevel || mConn->seenShown) return;
    Conn& k = *mConn;
    if (k.viewableAsked) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // No answer yet: the same request is polled again on the next call.
        if (!xcb_poll_for_reply(k.c, k.viewableQuery, &reply, &error)) return;
        k.viewableAsked = false;
        auto* attributes = static_cast<xcb_get_window_attributes_reply_t*>(reply);
        // A failed request has no reply and counts as shown, which stops the wakes.
        const bool hidden = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_UNVIEWABLE;
        std::free(attributes);
        std::free(error);
        if (!hidden) {
            k.seenShown = true;
            return;
        }
        // Mapped, in a window nobody shows yet: what the host missed, again
        // (a sent event is always 32 bytes).
        union {
            xcb_map_notify_event_t map;
            char bytes[32];
        } news{};
        news.map.response_type = XCB_MAP_NOTIFY;
        news.map.event = k.parent;
        news.map.window = k.window;
        xcb_send_event(k.c, 0, k.parent, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, news.bytes);
        xcb_flush(k.c);
        k.ticksToQuery = k.ticksBetweenWakes;
        k.ticksBetweenWakes = std::min(2 * k.ticksBetweenWakes, kMostTicksBetweenWakes);
    }
    if (k.ticksToQuery > 0) {
        --k.ticksToQuery;
        return;
    }
    k.viewableQuery = xcb_get_window_attributes(k.c, k.window).sequence;
    k.viewableAsked = true;
    xcb_flush(k.c);
}

void X11Window::ResizeWindow(int width, int height) {
    if (!IsOpen() || width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(mConn->c, mConn->window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // The size hints pin min and max to the new size, so the frame accepts it. The overlay follows
    // only in each dimension where it already has a size.
    SetSizeHints();
    mOverlay.Resize(mOverlay.Bitmap().Width() > 0 ? width : 0, mOverlay.Bitmap().Height() > 0 ? height : 0);
    xcb_flush(mConn->c);
}

void X11Window::Sync() {
    if (IsOpen()) mConn->RoundTrip();
}

// Only level 0, the window itself, is known here; every other level answers a default
// WindowAncestor.
WindowAncestor X11Window::Ancestor(int level) const {
    WindowAncestor a;
    if (level != 0 || !IsOpen()) return a;
    a.exists = true;
    a.isChild = !mTopLevel;
    a.width = mWidth;
    a.height = mHeight;
    return a;
}

bool X11Window::OpenTextEntry(const TextEntryBox& box) {
    return mEntry.Open(*this, box, [this](const WindowMessage& m) { Send(m); });
}

}  // namespace cindral
