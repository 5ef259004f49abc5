// The boxes the step matrix editor draws over its grid.
#include "editor/ICindMatrixEditor.h"

void ICindMatrixEditor::DrawOverlay(IGraphics*) {}
