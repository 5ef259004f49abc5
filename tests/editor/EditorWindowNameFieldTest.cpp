// A name field in a real editor window: an entry the window cancels leaves
// the field drawing again, and a committed name reaches the field.
#include "editor/ICindEdit.h"
#include "editor/IGraphicsWindow.h"
#include "tests/editor/kit/EditorKit.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gfxkit::TestEditor;

TEST(EditorWindowNameField, ACancelledEntryLeavesTheFieldDrawingAndACommitStoresTheName) {
    TestEditor ed;
    ICindEdit* field = nullptr;
    std::vector<std::string> commits;
    // Open runs this callback to build the field on the window before it shows. The field's first
    // callback appends each committed text to `commits`, and the second returns true for every
    // kind.
    ASSERT_TRUE(ed.Open([&](IGraphicsWindow& g) {
        field = new ICindEdit(
            &g, kPageAlways, 0, [&](CindEditType_t, const char* t) { commits.push_back(t); },
            [](CindEditType_t) { return true; }, nullptr);
        field->mKind = kEditProgramName;
        field->mDrawRect = field->mTargetRect = IRECT(100, 100, 300, 130);
        g.AttachControl(field);
    }));
    field->SetText("Init");
    IMouseMod left(true, false);

    // The dismissal is queued before the press, so the entry that the press opens is cancelled by
    // the window. The assertion then checks that no entry stays open after the tick.
    ed.ui.AnswerDismiss();
    field->OnMouseDown(150, 120, &left);
    ed.window.Tick();
    ASSERT_FALSE(ed.G().TextEntryOpen());
    {
        gfxkit::TextLog log;
        field->SetText("Bass 2");
        ed.window.Tick();
        EXPECT_TRUE(gfxkit::FindText(log.records, "Bass 2") != nullptr) << "the field draws again after a cancel";
    }

    ed.ui.AnswerText("Bass 3");
    field->OnMouseDown(150, 120, &left);
    // The log starts after the press and before the tick, so it records only what the committing
    // tick draws.
    gfxkit::TextLog log;
    ed.window.Tick();
    EXPECT_EQ(commits, (std::vector<std::string>{"Bass 3"}));
    EXPECT_TRUE(gfxkit::FindText(log.records, "Bass 3") != nullptr) << "drawn in the tick that commits it";
    // Clean also confirms that both queued answers were used.
    EXPECT_TRUE(ed.ui.Clean());
}

}  // namespace
