// Starting other programs: the desktop's opener and the user's editor (started and forgotten),
// and the print spooler's tools (run to the end, their exit status and output captured).
//
// A program is always given as a name or path plus an argument vector; no shell ever sees a
// command line, so file names with blanks, quotes or '$' travel as they are. Every child is
// reaped, and the child sees only standard input, output and error of our descriptors: the X
// connection, pipes and files stay with us.
#pragma once

#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/types.h"

// A program could not be started, or did not finish in the time given.
LU_EXCEPTION_CLASS(EProcessError, Exception);

// The full path of Name: as it stands when it contains a '/', else the first executable regular
// file of that name in the folders of PATH (an empty entry is the current folder). '' when there
// is none.
String FindProgram(const String& Name);

// How a program that ran to its end ended.
struct TProcessResult {
  Integer ExitCode = 0;  // its exit status; 128 + the signal's number when a signal ended it
  Integer Signal = 0;    // the signal that ended it, 0 when it exited
  String StdOut;         // all it wrote to standard output
  String StdErr;         // all it wrote to standard error
  bool Succeeded() const { return Signal == 0 && ExitCode == 0; }
};

// Runs Program with Args (Args do not include the program itself) and waits for its end. Its
// standard input is empty (/dev/null). With TimeoutMs > 0 a program still running after that
// long is killed, reaped, and EProcessError raised. Raises EProcessError naming the program
// when it cannot be started (not found, not executable).
TProcessResult RunProcess(const String& Program, const std::vector<String>& Args,
                          Integer TimeoutMs = 0);

// Starts Program with Args and returns at once: it runs on in a session of its own, detached
// from us (nothing is left to reap), with standard input empty and our standard output and
// error. Raises EProcessError naming the program when it cannot be started.
void StartProcess(const String& Program, const std::vector<String>& Args);

// Opens a file or URL with the desktop's handler for it (xdg-open), started and forgotten.
void OpenDocument(const String& FileOrUrl);

// The command that edits a text file: the words of $VISUAL when set (a program and its
// options, split at blanks, never given to a shell), else xdg-open, which hands text files to
// the desktop's editor.
std::vector<String> TextEditorCommand();
// Starts the user's text editor on FileName, started and forgotten.
void StartTextEditor(const String& FileName);
