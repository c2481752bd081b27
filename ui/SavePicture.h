// Saving a finished picture as a PNG file, as every save action of the program does:
// the desktop's save dialog with the program's title and filter, the ".png" rule, and a
// safe write (kacommon/SafeFileWrite.h) of the fast encoder's file (ui/PngEncode.h).
#pragma once

#include <string>

#include "annotation/CImage.h"
#include "platform/Wnd.h"

// The dialog's title and filter.
inline constexpr wchar_t kSavePngTitle[] = L"Select the path to save *.png file";
inline constexpr wchar_t kPngFilterName[] = L"png(*.png)";
inline constexpr wchar_t kPngFilterPattern[] = L"*.png";
// Asked before a file is replaced whose name the dialog did not show (".png" appended).
inline constexpr wchar_t kReplaceFileQuestion[] = L"该文件已经存在，是否替换？";

// Shows the save dialog (listed in g_openFileDialogs while it runs, so that the program's
// exit can end it) with defaultName proposed in initialDirectory (empty: the user's
// pictures folder). True with the chosen path, false when cancelled or ended; ended (when given)
// tells the two apart: true when the program ended the dialog (its exit, a new capture).
// parent: the window the dialog belongs to, when there is one. The path comes with ".png"
// (WithPngExtension); a file it would replace has been agreed to, by the dialog or, for a
// name the extension was added to, by the question kReplaceFileQuestion.
bool AskPngSavePath(const std::wstring& defaultName, const std::wstring& initialDirectory,
                    std::wstring& path, bool* ended = nullptr, platform::CWnd* parent = nullptr);

// The path with ".png" appended unless its last four characters are ".png" or ".PNG"
// (exactly these two spellings: "picture.Png" becomes "picture.Png.png").
std::wstring WithPngExtension(const std::wstring& path);
// The folder part of a path ("/a/b.png" -> "/a"); empty when it has none.
std::wstring DirectoryOfPath(const std::wstring& path);

// Encodes picture and writes it to path through a temporary file in the same folder, so
// an existing file is replaced whole or not at all. On failure, false with the system's
// reason in error.
bool SavePicturePng(const CImage& picture, const std::wstring& path, std::string& error);
