// The finishing actions that end a capture with its picture. Empty until they exist.
//   SaveSelection  a double click inside the selection (and the Save button): the save
//                  dialog and the PNG file
//   CopyAndFinish  "Completion": the clipboard
//   PinPreview     "Screenshot preview": a pinned preview window
//   StartRecognition  "Print recognition" and "Translation" (RoScreenshotRecognition.cpp)
#include "capture/RoScreenshotDlg.h"

void CRoScreenshotDlg::SaveSelection() {}

void CRoScreenshotDlg::CopyAndFinish() {}

void CRoScreenshotDlg::PinPreview() {}
