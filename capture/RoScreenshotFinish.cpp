// The finishing actions that end a capture with its picture. Empty until they exist.
//   SaveSelection  a double click inside the selection (and the Save button): the save
//                  dialog and the PNG file
//   CopyAndFinish  "Completion": the clipboard
//   StartRecognition  "Print recognition" and "Translation"
#include "capture/RoScreenshotDlg.h"

void CRoScreenshotDlg::SaveSelection() {}

void CRoScreenshotDlg::CopyAndFinish() {}

void CRoScreenshotDlg::StartRecognition(int /*mode*/) {}
