/*
 * Drives the editor's X11 window from outside, as a test or script tool would: it opens its own X
 * connection, fakes pointer and key input through XTEST, and reads back pixels, window state and
 * drawing. Every input call first waits until the server shows the faked event, then calls Sync,
 * which sends a client message to the target window and blocks until the editor thread, through
 * the hook that Attach installs, has handled it. Because the editor handles events in order, a
 * returned Sync means the editor has processed the earlier input. Window helpers send their
 * request and end with RoundTrip, so the server has carried them out when they return.
 */
#include "platform/X11InputDriver.h"

#include "platform/X11Translate.h"
#include "platform/X11Window.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace cindral {
namespace {

// The keysym of the left Shift key, which PressKeysym holds down around a character that sits in a
// key's shifted column.
constexpr uint32_t kShiftKeysym = 0xFFE1;

struct NamedKey {
    const char* name;
    uint32_t keysym;
};
// Key names that Key accepts besides single printable characters and F1..F12, each with its
// keysym.
const NamedKey kNamedKeys[] = {
    {"space", 0x20}, {"Enter", 0xFF0D}, {"Escape", 0xFF1B}, {"BackSpace", 0xFF08}, {"Delete", 0xFFFF}, {"Home", 0xFF50},
    {"End", 0xFF57}, {"Left", 0xFF51},  {"Right", 0xFF53},  {"Up", 0xFF52},        {"Down", 0xFF54},   {"Tab", 0xFF09},
};

// A single printable ASCII character is its own keysym. Other names are matched against
// kNamedKeys, then as "F" plus a number from 1 to 12: "F3" gives 0xFFBE + 2 = 0xFFC0. Anything
// else gives 0, which Key treats as unknown.
uint32_t KeysymOfName(const std::string& name) {
    if (name.size() == 1 && name[0] >= 0x20 && name[0] <= 0x7E) return static_cast<unsigned char>(name[0]);
    for (const NamedKey& k : kNamedKeys)
        if (name == k.name) return k.keysym;
    if (name.size() >= 2 && name[0] == 'F') {
        const int n = std::atoi(name.c_str() + 1);
        if (n >= 1 && n <= 12) return 0xFFBE + static_cast<uint32_t>(n - 1);
    }
    return 0;
}

}  // namespace

// The connection state and the keyboard map read once in the constructor; the pixel format is what
// Grab and SetBackground use to convert pixels.
struct X11InputDriver::Conn {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    x11::PixelFormat format;
    // The keycode of the first row in keysyms; KeycodeOf adds a row's index to it.
    uint8_t minKeycode = 8;
    // How many keysyms each keycode has in keysyms. It stays 0 when the mapping could not be read,
    // and KeycodeOf then finds nothing.
    int perCode = 0;
    std::vector<uint32_t> keysyms;

    // xcb_connect returns a connection object even when it fails, so that object is disconnected
    // here too.
    ~Conn() {
        if (c) xcb_disconnect(c);
    }
};

// A failed connect leaves mError set and everything else unset; Connected() reports false from
// then on, and every call that needs the connection returns early.
X11InputDriver::X11InputDriver(const char* display) : mConn(std::make_unique<Conn>()) {
    int screenNumber = 0;
    mConn->c = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(mConn->c)) {
        mError = "cannot connect to the X display";
        return;
    }
    xcb_connection_t* c = mConn->c;
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t si = xcb_setup_roots_iterator(setup);
    // Steps to the screen number that xcb_connect chose from the display name.
    for (int i = 0; i < screenNumber && si.rem; ++i) xcb_screen_next(&si);
    mConn->screen = si.data;
    // The channel masks come from a TrueColor visual of depth 24; when none exists the masks stay
    // as the format's defaults, and Grab then checks Supported() before reading anything.
    for (xcb_depth_iterator_t di = xcb_screen_allowed_depths_iterator(mConn->screen); di.rem; xcb_depth_next(&di)) {
        if (di.data->depth != 24) continue;
        for (xcb_visualtype_iterator_t vi = xcb_depth_visuals_iterator(di.data); vi.rem; xcb_visualtype_next(&vi)) {
            if (vi.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR) continue;
            mConn->format.redMask = vi.data->red_mask;
            mConn->format.greenMask = vi.data->green_mask;
            mConn->format.blueMask = vi.data->blue_mask;
            break;
        }
    }
    mConn->format.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    // The depth-24 pixmap format gives the bits per pixel and the row padding, which Stride uses
    // to find the row length of an image reply.
    for (xcb_format_iterator_t fi = xcb_setup_pixmap_formats_iterator(setup); fi.rem; xcb_format_next(&fi))
        if (fi.data->depth == 24) {
            mConn->format.bitsPerPixel = fi.data->bits_per_pixel;
            mConn->format.scanlinePad = fi.data->scanline_pad;
        }

    // Without XTEST every fake-input call fails, but the connection stays usable for the window
    // and image helpers.
    xcb_test_get_version_reply_t* v = xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr);
    mXTest = v != nullptr;
    std::free(v);
    if (!mXTest) mError = "the X server has no XTEST extension";

    // The whole keycode range, in one request. For example, codes 8..255 give 248 rows of perCode
    // keysyms each.
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    if (xcb_get_keyboard_mapping_reply_t* r =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
        mConn->keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
        mConn->perCode = r->keysyms_per_keycode;
        mConn->minKeycode = setup->min_keycode;
        std::free(r);
    }
    // Interned with only_if_exists 0, so the atom is created when missing; Sync tags its messages
    // with it and the hook in Attach matches on it.
    static const char kSync[] = "_CINDRAL_SCRIPT_SYNC";
    if (xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kSync - 1, kSync), nullptr)) {
        mSyncAtom = a->atom;
        std::free(a);
    }
}

X11InputDriver::~X11InputDriver() = default;

bool X11InputDriver::Connected() const { return mConn->c && !xcb_connection_has_error(mConn->c); }

// The hook runs on the editor thread for each client message the window gets. For a sync message
// it takes every queued function whose sequence number is at most the one in data[0]; these are in
// rising order because Sync queues them so. It runs them outside the lock, then raises mAck and
// wakes the thread waiting in Sync.
void X11InputDriver::Attach(X11Window& window) {
    window.SetClientMessageHook([this](uint32_t type, const uint32_t* data) {
        if (type != mSyncAtom) return;
        std::deque<std::pair<uint32_t, std::function<void()>>> run;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            while (!mOnEditor.empty() && mOnEditor.front().first <= data[0]) {
                run.push_back(std::move(mOnEditor.front()));
                mOnEditor.pop_front();
            }
        }
        for (auto& [seq, fn] : run)
            if (fn) fn();
        std::lock_guard<std::mutex> lock(mMutex);
        // std::max keeps mAck from going back if an older sequence number arrives after a newer
        // one.
        mAck = std::max(mAck, data[0]);
        mAcked.notify_all();
    });
}

// GetInputFocus is a cheap request; once its reply arrives, the server has carried out every
// request sent before it.
void X11InputDriver::RoundTrip() {
    if (!Connected()) return;
    std::free(xcb_get_input_focus_reply(mConn->c, xcb_get_input_focus(mConn->c), nullptr));
}

uintptr_t X11InputDriver::Root() const { return mConn->screen != nullptr ? mConn->screen->root : 0; }

// Returns true once the editor has run onEditor, and false if that does not happen within 60
// seconds. When acknowledgments are off, only a round trip is made and onEditor is dropped without
// being run.
bool X11InputDriver::Sync(std::function<void()> onEditor) {
    if (!Connected() || !mTarget) return false;
    if (!mAcknowledges) {
        RoundTrip();
        return Connected();
    }
    // Numbers are unique and rising, so one acknowledgment also covers every earlier message still
    // in the queue.
    const uint32_t seq = ++mSent;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOnEditor.emplace_back(seq, std::move(onEditor));
    }
    // The input sent before is carried out first; then the message follows
    // it into the editor's queue.
    RoundTrip();
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(mTarget);
    e.type = mSyncAtom;
    e.data.data32[0] = seq;
    xcb_send_event(mConn->c, 0, static_cast<xcb_window_t>(mTarget), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(mConn->c);
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate is checked under the lock, so an acknowledgment that arrives before the wait
    // starts is still seen.
    return mAcked.wait_for(lock, std::chrono::seconds(60), [&] { return mAck >= seq; });
}

// A negative delay is sent as 0. No window is given, so the server takes the coordinates of a
// motion as root-window pixels.
void X11InputDriver::SendFake(uint8_t type, uint8_t detail, int delayMs, int rootX, int rootY) {
    xcb_test_fake_input(mConn->c, type, detail, static_cast<uint32_t>(delayMs > 0 ? delayMs : 0), XCB_NONE,
                        static_cast<int16_t>(rootX), static_cast<int16_t>(rootY), 0);
}

// When the translation fails, the window coordinates are returned unchanged.
void X11InputDriver::ToRoot(int x, int y, int* rootX, int* rootY) {
    *rootX = x;
    *rootY = y;
    if (xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
            mConn->c,
            xcb_translate_coordinates(mConn->c, static_cast<xcb_window_t>(mTarget), mConn->screen->root,
                                      static_cast<int16_t>(x), static_cast<int16_t>(y)),
            nullptr)) {
        *rootX = r->dst_x;
        *rootY = r->dst_y;
        std::free(r);
    }
}

// Returns true once the server's state matches the event: the key bit set or clear for key events,
// the pointer at (rootX, rootY) for a motion, the button's mask bit set or clear for button
// events. It polls every millisecond for up to 60 seconds plus the delay, and returns false on
// timeout, a lost connection or a failed query.
bool X11InputDriver::FakeInput(uint8_t type, uint8_t detail, int delayMs, int rootX, int rootY) {
    if (!Connected() || !mXTest) return false;
    xcb_connection_t* c = mConn->c;
    SendFake(type, detail, delayMs, rootX, rootY);
    xcb_flush(c);
    // The server may carry out faked input after later requests; ask until
    // the pointer or the keyboard shows it, so that a sync that follows
    // comes after the events it caused.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60000 + std::max(delayMs, 0));
    while (std::chrono::steady_clock::now() < end && Connected()) {
        bool done = false;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            xcb_query_keymap_reply_t* k = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
            if (!k) return false;
            // The keymap reply holds one bit per keycode, 8 per byte; keycode 38 is bit 6 of byte
            // 4.
            const bool down = (k->keys[detail / 8] >> (detail % 8) & 1) != 0;
            std::free(k);
            done = down == (type == XCB_KEY_PRESS);
        } else {
            xcb_query_pointer_reply_t* p =
                xcb_query_pointer_reply(c, xcb_query_pointer(c, mConn->screen->root), nullptr);
            if (!p) return false;
            if (type == XCB_MOTION_NOTIFY) {
                done = p->root_x == rootX && p->root_y == rootY;
            } else {
                // The button masks of the pointer state start at bit 8 for button 1, so button 3
                // tests 0x400.
                const bool down = (p->mask & (0x100u << (detail - 1))) != 0;
                done = down == (type == XCB_BUTTON_PRESS);
            }
            std::free(p);
        }
        if (done) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool X11InputDriver::Move(int x, int y) {
    if (!Connected() || !mTarget) return false;
    int rx = 0, ry = 0;
    ToRoot(x, y, &rx, &ry);
    // The target coordinates are window pixels; they are made root pixels because the faked motion
    // is absolute on the root window.
    return FakeInput(XCB_MOTION_NOTIFY, 0, 0, rx, ry) && Sync();
}

bool X11InputDriver::Press(int button, int delayMs) {
    return FakeInput(XCB_BUTTON_PRESS, static_cast<uint8_t>(button), delayMs) && Sync();
}

bool X11InputDriver::Release(int button, int delayMs) {
    return FakeInput(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), delayMs) && Sync();
}

bool X11InputDriver::Click(int x, int y, int button) { return Move(x, y) && Press(button) && Release(button); }

// The two clicks are queued back to back, without waiting in between, so the server delivers them
// close together; the second press waits delayMs. A final motion one pixel to the right serves as
// a marker: once the pointer shows it, the whole sequence has been carried out.
bool X11InputDriver::ClickTwice(int x, int y, int delayMs) {
    if (!Connected() || !mTarget || !mXTest) return false;
    int rx = 0, ry = 0;
    ToRoot(x, y, &rx, &ry);
    SendFake(XCB_BUTTON_PRESS, 1, 0);
    SendFake(XCB_BUTTON_RELEASE, 1, 0);
    SendFake(XCB_MOTION_NOTIFY, 0, 0, rx, ry);
    SendFake(XCB_BUTTON_PRESS, 1, delayMs);
    SendFake(XCB_BUTTON_RELEASE, 1, 0);
    // The server carries out faked input in order: once the pointer shows
    // the step aside, the clicks before it are done.
    return FakeInput(XCB_MOTION_NOTIFY, 0, delayMs, rx + 1, ry) && Sync();
}

// Button 4 is one notch away from the user and button 5 one notch toward them, each sent as a
// press and a release with a sync. Zero notches only moves the pointer.
bool X11InputDriver::Wheel(int x, int y, int notches) {
    if (!Move(x, y)) return false;
    const int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i)
        if (!Press(button) || !Release(button)) return false;
    return true;
}

// Looks first through column 0 of every keycode, then through column 1, so an unshifted key is
// preferred. A match in column 1 sets *shift. The result is minKeycode plus the row index; for
// example, row 30 with minKeycode 8 gives keycode 38. Returns 0 when no key carries the keysym.
int X11InputDriver::KeycodeOf(uint32_t keysym, bool* shift) {
    const int per = mConn->perCode;
    for (int column = 0; column < 2 && column < per; ++column)
        for (size_t at = 0; at + per <= mConn->keysyms.size(); at += static_cast<size_t>(per))
            if (mConn->keysyms[at + column] == keysym) {
                *shift = column == 1;
                return mConn->minKeycode + static_cast<int>(at / per);
            }
    return 0;
}

// The results of the four FakeInput calls are not checked; only the final Sync decides the result.
// When the keysym needs shift and Shift has no keycode, the key is sent without it.
bool X11InputDriver::PressKeysym(uint32_t keysym) {
    bool shift = false;
    const int code = KeycodeOf(keysym, &shift);
    if (!code) return false;
    bool unused = false;
    const int shiftCode = shift ? KeycodeOf(kShiftKeysym, &unused) : 0;
    if (shiftCode) FakeInput(XCB_KEY_PRESS, static_cast<uint8_t>(shiftCode), 0);
    FakeInput(XCB_KEY_PRESS, static_cast<uint8_t>(code), 0);
    FakeInput(XCB_KEY_RELEASE, static_cast<uint8_t>(code), 0);
    if (shiftCode) FakeInput(XCB_KEY_RELEASE, static_cast<uint8_t>(shiftCode), 0);
    return Sync();
}

bool X11InputDriver::Key(const std::string& name) {
    const uint32_t keysym = KeysymOfName(name);
    return keysym != 0 && PressKeysym(keysym);
}

// Each byte is taken as a keysym, which works for ASCII because those keysyms equal the character
// codes. It stops at the first character that cannot be typed, so the text up to that point is
// already typed.
bool X11InputDriver::Type(const std::string& text) {
    for (char ch : text)
        if (!PressKeysym(static_cast<unsigned char>(ch))) return false;
    return true;
}

// Reads the target window's current contents into out, resized to the window's size, converting
// each row from the server's pixel format.
bool X11InputDriver::Grab(LICE_SysBitmap* out) {
    int w = 0, h = 0;
    if (!out || !WindowSize(mTarget, &w, &h)) return false;
    const x11::PixelFormat& f = mConn->format;
    if (!f.Supported()) return false;
    out->Resize(w, h);
    // Row bands keep each reply below the request size limit.
    const int rows = std::max(1, (4 << 20) / std::max(1, f.Stride(w)));
    for (int y = 0; y < h; y += rows) {
        const int n = std::min(rows, h - y);
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            mConn->c,
            xcb_get_image(mConn->c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(mTarget), 0,
                          static_cast<int16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(n), ~0u),
            nullptr);
        if (!r) return false;
        const uint8_t* data = xcb_get_image_data(r);
        const int stride = f.Stride(w);
        // A reply shorter than the rows asked for ends the grab with false, and out is left partly
        // filled.
        if (xcb_get_image_data_length(r) < stride * n) {
            std::free(r);
            return false;
        }
        for (int row = 0; row < n; ++row)
            x11::ReadRow(data + static_cast<size_t>(row) * stride, w, f,
                         out->Bits() + static_cast<size_t>(y + row) * out->RowSpan());
        std::free(r);
    }
    return true;
}

// The value list follows the order of the mask bits, as X requires: background pixel first, then
// override-redirect. A parent of 0 means the root. The checked create returns 0 on an error, and
// no window is mapped then.
uintptr_t X11InputDriver::MakeWindow(uintptr_t parent, int x, int y, int width, int height, bool overrideRedirect,
                                     bool map) {
    if (!Connected()) return 0;
    xcb_connection_t* c = mConn->c;
    const xcb_window_t id = xcb_generate_id(c);
    const uint32_t values[] = {mConn->screen->black_pixel, overrideRedirect ? 1u : 0u};
    xcb_void_cookie_t made = xcb_create_window_checked(
        c, XCB_COPY_FROM_PARENT, id, parent ? static_cast<xcb_window_t>(parent) : mConn->screen->root,
        static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height),
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    if (xcb_generic_error_t* e = xcb_request_check(c, made)) {
        std::free(e);
        return 0;
    }
    if (map) xcb_map_window(c, id);
    RoundTrip();
    return id;
}

int X11InputDriver::Fd() const { return Connected() ? xcb_get_file_descriptor(mConn->c) : -1; }

// A 1x1 unmapped window on the root, with no background and override-redirect. Its structure and
// substructure event masks make the server report the creation, mapping and destruction of its
// children, which ReadEvents collects.
uintptr_t X11InputDriver::MakeEmbeddingWindow() {
    if (!Connected()) return 0;
    xcb_connection_t* c = mConn->c;
    const xcb_window_t id = xcb_generate_id(c);
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1u,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_void_cookie_t made = xcb_create_window_checked(
        c, XCB_COPY_FROM_PARENT, id, mConn->screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (xcb_generic_error_t* e = xcb_request_check(c, made)) {
        std::free(e);
        return 0;
    }
    return id;
}

// rgb is 0xRRGGBB. Each channel is placed through the visual's mask found in the constructor.
void X11InputDriver::SetBackground(uintptr_t window, uint32_t rgb) {
    if (!Connected()) return;
    const x11::PixelFormat& f = mConn->format;
    // Each 8-bit channel spread over its mask, as TrueColor visuals lay it out.
    auto channel = [](uint32_t value, uint32_t mask) {
        if (mask == 0) return 0u;
        int shift = 0;
        while (!(mask >> shift & 1)) ++shift;
        const uint32_t top = mask >> shift;
        return (value * top / 255u) << shift;
    };
    const uint32_t pixel =
        channel(rgb >> 16 & 0xFF, f.redMask) | channel(rgb >> 8 & 0xFF, f.greenMask) | channel(rgb & 0xFF, f.blueMask);
    xcb_change_window_attributes(mConn->c, static_cast<xcb_window_t>(window), XCB_CW_BACK_PIXEL, &pixel);
    RoundTrip();
}

void X11InputDriver::ReparentWindow(uintptr_t window, uintptr_t parent, int x, int y) {
    if (!Connected()) return;
    xcb_reparent_window(mConn->c, static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(parent),
                        static_cast<int16_t>(x), static_cast<int16_t>(y));
    RoundTrip();
}

void X11InputDriver::UnmapWindow(uintptr_t window) {
    if (!Connected()) return;
    xcb_unmap_window(mConn->c, static_cast<xcb_window_t>(window));
    RoundTrip();
}

// Drains the events already queued on this connection without blocking. The high bit of
// response_type only marks sent events, so it is masked off before matching.
void X11InputDriver::ReadEvents() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(mConn->c)) {
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* c = reinterpret_cast<const xcb_create_notify_event_t*>(e);
            mChildEvents.push_back({ChildEvent::Kind::kCreated, c->parent, c->window});
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            mChildEvents.push_back({ChildEvent::Kind::kMapped, m->event, m->window});
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
            mChildEvents.push_back({ChildEvent::Kind::kDestroyed, d->event, d->window});
        } else if (mDamage != 0 && type == mDamageEvent) {
            const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
            if (d->damage == mDamage)
                mDrawn.push_back({e->full_sequence, d->area.x, d->area.y, d->area.width, d->area.height});
        }
        std::free(e);
    }
}

// Returns the child events gathered since the last call and clears the list; when closed it
// returns nothing.
std::vector<X11InputDriver::ChildEvent> X11InputDriver::TakeEvents() {
    std::vector<ChildEvent> events;
    if (!Connected()) return events;
    ReadEvents();
    events.swap(mChildEvents);
    return events;
}

void X11InputDriver::MapWindow(uintptr_t window) {
    if (!Connected()) return;
    xcb_map_window(mConn->c, static_cast<xcb_window_t>(window));
    RoundTrip();
}

namespace {

// The window's map state; unmapped when it is gone.
uint8_t MapStateOf(xcb_connection_t* c, uintptr_t window) {
    // A failed reply, as for a destroyed window, counts as unmapped.
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), nullptr);
    const uint8_t state = a != nullptr ? a->map_state : XCB_MAP_STATE_UNMAPPED;
    std::free(a);
    return state;
}

}  // namespace

// True for both viewable and unviewable mapped windows (mapped but with an unmapped ancestor).
bool X11InputDriver::IsMapped(uintptr_t window) {
    return Connected() && window && MapStateOf(mConn->c, window) != XCB_MAP_STATE_UNMAPPED;
}

bool X11InputDriver::IsViewable(uintptr_t window) {
    return Connected() && window && MapStateOf(mConn->c, window) == XCB_MAP_STATE_VIEWABLE;
}

void X11InputDriver::DestroyWindow(uintptr_t window) {
    if (!Connected()) return;
    xcb_destroy_window(mConn->c, static_cast<xcb_window_t>(window));
    RoundTrip();
}

void X11InputDriver::ResizeWindow(uintptr_t window, int width, int height) {
    // Sizes outside 1..32767 are ignored without sending anything.
    if (!Connected() || width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
    const uint32_t size[2] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(mConn->c, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    RoundTrip();
}

void X11InputDriver::RaiseWindow(uintptr_t window) {
    if (!Connected()) return;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(mConn->c, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_STACK_MODE, &above);
    RoundTrip();
}

// While grabbed, the server holds back the requests of other clients; the round trip makes sure
// the grab or ungrab has taken effect before the call returns.
void X11InputDriver::GrabServer(bool grab) {
    if (!Connected()) return;
    if (grab)
        xcb_grab_server(mConn->c);
    else
        xcb_ungrab_server(mConn->c);
    RoundTrip();
}

bool X11InputDriver::WindowSize(uintptr_t window, int* width, int* height) {
    if (!Connected() || !window) return false;
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(mConn->c, xcb_get_geometry(mConn->c, static_cast<xcb_window_t>(window)), nullptr);
    if (!g) return false;
    *width = g->width;
    *height = g->height;
    std::free(g);
    return true;
}

// On a failed query, *parent and *children are left as they were, so ParentOf gives 0 and
// ChildrenOf gives an empty list.
void X11InputDriver::QueryTree(uintptr_t window, uintptr_t* parent, std::vector<uintptr_t>* children) {
    if (!Connected()) return;
    xcb_query_tree_reply_t* t =
        xcb_query_tree_reply(mConn->c, xcb_query_tree(mConn->c, static_cast<xcb_window_t>(window)), nullptr);
    if (t != nullptr) {
        if (parent) *parent = t->parent;
        if (children) {
            const xcb_window_t* ids = xcb_query_tree_children(t);
            children->assign(ids, ids + xcb_query_tree_children_length(t));
        }
    }
    std::free(t);
}

uintptr_t X11InputDriver::ParentOf(uintptr_t window) {
    uintptr_t parent = 0;
    QueryTree(window, &parent, nullptr);
    return parent;
}

std::vector<uintptr_t> X11InputDriver::ChildrenOf(uintptr_t window) {
    std::vector<uintptr_t> children;
    QueryTree(window, nullptr, &children);
    return children;
}

std::vector<uint32_t> X11InputDriver::Property32(uintptr_t window, const char* name) {
    std::vector<uint32_t> values;
    if (!Connected()) return values;
    xcb_connection_t* c = mConn->c;
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = a ? a->atom : 0;
    std::free(a);
    if (!atom) return values;
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (p && p->format == 32) {
        const uint32_t* v = static_cast<const uint32_t*>(xcb_get_property_value(p));
        values.assign(v, v + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return values;
}

uintptr_t X11InputDriver::FocusWindow() {
    if (!Connected()) return 0;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(mConn->c, xcb_get_input_focus(mConn->c), nullptr);
    const uintptr_t focus = r ? r->focus : 0;
    std::free(r);
    return focus;
}

void X11InputDriver::SetFocus(uintptr_t window) {
    if (!Connected()) return;
    // The focus reverts to the pointer's root if the window goes away.
    xcb_set_input_focus(mConn->c, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(window), XCB_CURRENT_TIME);
    RoundTrip();
}

// Replaces the root window's RESOURCE_MANAGER string; empty text deletes the property instead.
void X11InputDriver::SetRootResources(const std::string& text) {
    if (!Connected()) return;
    if (text.empty())
        xcb_delete_property(mConn->c, mConn->screen->root, XCB_ATOM_RESOURCE_MANAGER);
    else
        xcb_change_property(mConn->c, XCB_PROP_MODE_REPLACE, mConn->screen->root, XCB_ATOM_RESOURCE_MANAGER,
                            XCB_ATOM_STRING, 8, static_cast<uint32_t>(text.size()), text.data());
    RoundTrip();
}

// ---- What another client draws ----

bool X11InputDriver::WatchDrawing(uintptr_t window) {
    // Starts recording the areas drawn into window and drops what was recorded for an earlier
    // window. The first call checks for the Damage extension and works out its event code. Returns
    // false when the extension is missing or the damage object cannot be made, and mDamage then
    // stays 0.
    if (!Connected()) return false;
    xcb_connection_t* c = mConn->c;
    if (mDamageEvent == 0) {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
        if (ext == nullptr || !ext->present) return false;
        xcb_damage_query_version_reply_t* v =
            xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr);
        if (v == nullptr) return false;
        std::free(v);
        // Damage events are numbered from the extension's first event code, which ReadEvents
        // compares with.
        mDamageEvent = static_cast<uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
    }
    // The last window's object went with it when it was destroyed; an error
    // for it is an event that DrawnAfter passes over.
    if (mDamage != 0) xcb_damage_destroy(c, mDamage);
    mDamage = xcb_generate_id(c);
    mDrawn.clear();
    xcb_void_cookie_t made = xcb_damage_create_checked(c, mDamage, static_cast<xcb_drawable_t>(window),
                                                       XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    if (xcb_generic_error_t* e = xcb_request_check(c, made)) {
        std::free(e);
        mDamage = 0;
        return false;
    }
    return true;
}

// clear_area with exposures on sends an Expose to the window's owner. A width or height of 0
// reaches the window's edge, as X defines it. The returned request number is the after argument
// for DrawnAfter; 0 means not connected.
uint32_t X11InputDriver::ExposeArea(uintptr_t window, int x, int y, int width, int height) {
    if (!Connected()) return 0;
    const xcb_void_cookie_t cleared =
        xcb_clear_area(mConn->c, 1, static_cast<xcb_window_t>(window), static_cast<int16_t>(x), static_cast<int16_t>(y),
                       static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    xcb_flush(mConn->c);
    return cleared.sequence;
}

// True when a drawing reported after request after fully covers the rectangle (x, y, width,
// height). Either way, the recorded areas are cleared, so each check only sees drawing since the
// previous one.
bool X11InputDriver::DrawnAfter(uint32_t after, int x, int y, int width, int height) {
    if (!Connected() || mDamage == 0) return false;
    ReadEvents();
    bool drawn = false;
    // An event carries the number of our last request the server had
    // carried out when it drew: the area drawn before the Expose was asked
    // for is an older drawing.
    for (const Drawn& d : mDrawn)
        if (static_cast<int32_t>(d.sequence - after) >= 0 && d.x <= x && d.y <= y && d.x + d.width >= x + width &&
            d.y + d.height >= y + height)
            drawn = true;
    mDrawn.clear();
    return drawn;
}

}  // namespace cindral
