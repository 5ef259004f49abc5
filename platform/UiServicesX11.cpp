/*
 * Runs the desktop's file dialog as a spawned job, which the editor loop pumps inside a modal wait
 * session, and checks folders with stat.
 */
#include "platform/UiServicesX11.h"

#include "platform/ModalWindowProc.h"

#include <sys/stat.h>

namespace cindral {
std::string UiServicesX11::ChooseFile(FileDialogAction action, const std::string& startFolder,
                                      const std::string& suggestedName, const std::string& extension) {
    // While Busy() holds, no dialog starts and the answer is empty.
    if (Busy()) return {};
    FileDialogRequest request;
    request.action = action;
    request.startFolder = startFolder;
    request.fileName = suggestedName;
    request.extension = extension;
    FileDialogJob job;
    if (job.Start(request)) {
        WaitSession wait;
        mLoop.RunModal(wait, &job);
        // The window went away first: the dialog is closed unanswered.
        if (!job.Finished()) job.Abandon();
    }
    // A job that never started still hands its result to Answer.
    return Answer(job.Result());
}

bool UiServicesX11::IsFolderAvailable(const std::string& path) {
    struct stat st;
    // An empty path is refused before stat; a path that names a file, or that stat cannot read,
    // gives false.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace cindral
