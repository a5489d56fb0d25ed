// Start-up of the editor: one running copy, the clipboard format, the frame
// over the whole screen and the association dialog as the first thing shown.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace charsmith {

class CMainFrame;


// Registers the editor's strings and message box title; once per process.
void InitialiseResources();

// Creates the frame over the screen, shows it and posts the association
// command, so that its dialog opens as soon as the event loop runs; with a
// path, posts opening that EUDC file instead.
std::unique_ptr<CMainFrame> StartFrame(const QString& path = QString());

// The absolute path of the first argument that is not an option; empty
// when there is none.
QString PathArgument(const QStringList& arguments);

// The whole program after the display check: the application, the hand-over
// to a running copy, the frame and the event loop.
int RunCharsmith(int argc, char** argv);

}  // namespace charsmith
