/*
 * Carries out the Win32 driver's file dialog and folder test. ChooseFile fills a FileDialogRequest
 * owned by the editor window, runs a FileDialogJob through the editor loop and hands the job's
 * result to Answer. IsFolderAvailable reads the path's file attributes.
 */
#include "platform/Win32UiServices.h"

#include <windows.h>

#include "platform/Win32Text.h"

namespace cindral {

std::string Win32UiServices::ChooseFile(FileDialogAction action, const std::string& startFolder,
                                        const std::string& suggestedName, const std::string& extension) {
    // While Busy() is true, the answer is empty and no dialog opens.
    if (Busy()) return {};
    FileDialogRequest request;
    request.action = action;
    request.startFolder = startFolder;
    request.fileName = suggestedName;
    request.extension = extension;
    request.owner = mWindow.NativeHandle();
    FileDialogJob job;
    // The system's dialog runs its own loop to the end inside Start.
    mLoop.RunBlocking([&] { job.Start(request); });
    return Answer(job.Result());
}

bool Win32UiServices::IsFolderAvailable(const std::string& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace cindral
