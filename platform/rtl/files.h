// File names, files and folders, the program's arguments and the current folder.
//
// Names are '/'-separated byte strings; the name helpers only look at '/' and '.', which
// never occur inside a multibyte character, so any bytes are safe. Operations on files
// answer False on failure and never raise, except ForceDirectories on an empty name.
#pragma once

#include "platform/rtl/types.h"

constexpr char PathDelim = '/';
constexpr char PathSep = ':';  // between the folders of a search path

// Name parts. For "/home/ann/report.v2.txt":
//   ExtractFilePath  "/home/ann/"       (up to and including the last '/'; '' without one)
//   ExtractFileDir   "/home/ann"        (the same without the '/', except the root "/")
//   ExtractFileName  "report.v2.txt"    (after the last '/')
//   ExtractFileExt   ".txt"             (from the last '.' of the name part; '' without)
// A name that starts with a dot is all extension (".profile" -> ".profile"), as the class
// library's rule makes it.
String ExtractFilePath(const String& fileName);
String ExtractFileDir(const String& fileName);
String ExtractFileName(const String& fileName);
String ExtractFileExt(const String& fileName);
// Replaces the extension (or adds one when there is none); Extension includes its dot.
String ChangeFileExt(const String& fileName, const String& extension);

// True when byte Index (1-based) of S is a '/'.
bool IsPathDelimiter(const String& s, Integer index);
// Ends the name with one '/'. '' stays '' so that a folder name that is missing never turns
// into the root.
String IncludeTrailingPathDelimiter(const String& s);
// Removes one trailing '/'. The root "/" stays the root.
String ExcludeTrailingPathDelimiter(const String& s);
// The absolute form: a relative name is taken from the current folder; "." and ".." parts
// and repeated '/' are resolved by text (symbolic links are not followed); a trailing '/'
// is kept. '' gives ''.
String ExpandFileName(const String& fileName);

// True for an existing regular file (links followed); folders and devices answer False.
bool FileExists(const String& fileName);
bool DirectoryExists(const String& directory);
// Creates the folder and every missing parent. True when the folder exists afterwards;
// False when a part is a file or cannot be made. An empty name raises EInOutError
// "Unable to create directory", as the class library's does.
bool ForceDirectories(const String& dir);
// Removes a file (never a folder).
bool DeleteFile(const String& fileName);
// Renames or moves a file or folder. Answers False, and changes nothing, when NewName
// already exists: a rename never silently replaces another file.
bool RenameFile(const String& oldName, const String& newName);

// The program's arguments. ParamStr(0) is the program's own file (from /proc/self/exe),
// ParamStr(1 .. ParamCount) the arguments, '' outside that range. The arguments are read
// from /proc/self/cmdline unless main registered them with SetProgramArguments.
void SetProgramArguments(int argc, const char* const* argv);
Integer ParamCount();
String ParamStr(Integer index);

// The system's text for an error number (errno), the same whatever locale the process sets:
// SysErrorMessage(ENOENT) = "No such file or directory".
String SysErrorMessage(Integer ErrorCode);

// The current folder ('' if it cannot be read) and changing it.
String GetCurrentDir();
bool SetCurrentDir(const String& dir);
