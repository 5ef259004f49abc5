// The block selector: two buttons side by side that choose which block set
// the left panel shows, "ARP / MAIN" (page 2) or "SETTINGS" (page 4). Each
// button carries a light that burns while its page is shown. The selector
// itself draws nothing and takes no clicks; it places its buttons, keeps
// the current page and hands page changes to the callback the editor
// builder binds.
#pragma once

#include "editor/IControl.h"

#include <functional>

class ICindBlockSelector;
class ICindLED;

class ICindBlockSelectorButton : public IControl {
public:
    // page is 2 or 4; the button makes its own light and owns it. Editor thread.
    ICindBlockSelectorButton(IGraphics* graphics, ICindBlockSelector* parent, int page);
    ~ICindBlockSelectorButton() override;
    ICindBlockSelectorButton(const ICindBlockSelectorButton&) = delete;
    ICindBlockSelectorButton& operator=(const ICindBlockSelectorButton&) = delete;

    // Any press shows the button's page, even when it is shown already. Editor thread.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    // Hover on and off, each marking the button dirty once. Editor thread.
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    // Box, caption and light. Editor thread.
    bool Draw(IGraphics* graphics) override;
    // Centres the light vertically at the left end. Editor thread.
    void OnResize() override;

    // The caption for a page: "ARP / MAIN", "SETTINGS" or "???". Any thread.
    static const char* CaptionOf(int page);

    ICindLED* mLED;
    bool mHover = false;
    bool mSelected = false;
    bool mHoverLatch = false;
    ICindBlockSelector* mParent;
    int mPage;
};

class ICindBlockSelector : public IControl {
public:
    // (page, mask of the pages it replaces, repaint)
    using PageFunc = std::function<void(int page, int mask, bool repaint)>;

    // Makes the buttons of pages 2 and 4, in this order, and attaches them
    // to the graphics object, which then owns them. Editor thread.
    ICindBlockSelector(IGraphics* graphics, PageFunc pageCallback);
    ~ICindBlockSelector() override;
    ICindBlockSelector(const ICindBlockSelector&) = delete;
    ICindBlockSelector& operator=(const ICindBlockSelector&) = delete;

    // The buttons draw themselves. Editor thread.
    bool Draw(IGraphics*) override { return true; }
    // Splits the rectangle into two buttons with a gap between. Editor thread.
    void OnResize() override;

    // For a page with a bit of 2, 4 or 8: selects the matching button and
    // asks the callback to show the page in place of pages 2, 4 and 8. The
    // page becomes the current one in any case. Editor thread.
    void SelectBlockPage(int page, bool repaint);

    PageFunc mPageCallback;
    ICindBlockSelectorButton* mButton1;
    ICindBlockSelectorButton* mButton2;
    int mCurrentPage = 2;
    int mGap = 0;
    int mButtonWidth = 0;

private:
    // Without a graphics object nothing owns the buttons but the selector.
    bool mOwnsButtons;
};
