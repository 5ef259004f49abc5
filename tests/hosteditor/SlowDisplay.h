// A display whose requests reach the X server late: a second display
// number on this machine whose clients are carried to the real server
// ($DISPLAY) byte for byte, what each client sends held back for a set
// time, what the server sends passed on at once. A module given this
// display while its host talks to the server directly is a module whose
// requests the host outruns, every time: whatever the module leaves to
// the server's scheduling is not yet done when the host looks.
//
// The server's authentication passes through unchanged: the display's
// clients read an authority file of the display's own, the real display's
// cookies under the new number. Local displays only (":N", "unix:N").
//
// Construction, Environment() and destruction: the test's thread; the
// connections are carried on a thread of the display's own.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace cindral::test {

class TempFolder;

class SlowDisplay {
public:
    explicit SlowDisplay(std::chrono::milliseconds delay);
    ~SlowDisplay();
    SlowDisplay(const SlowDisplay&) = delete;
    SlowDisplay& operator=(const SlowDisplay&) = delete;

    // Empty when the display is up; else why it could not be had.
    const std::string& Error() const { return mError; }
    // DISPLAY=... XAUTHORITY=... for a shell command's start: its X
    // clients use this display.
    std::string Environment() const;
    // The real display, as $DISPLAY named it.
    const std::string& RealDisplay() const { return mRealDisplay; }

private:
    struct Carrier;
    std::string mError, mRealDisplay, mName, mAuthority, mLockFile;
    std::unique_ptr<TempFolder> mAuthorityFolder;
    std::unique_ptr<Carrier> mCarrier;
};

}  // namespace cindral::test
