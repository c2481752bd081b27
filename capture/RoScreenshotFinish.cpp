// The finishing actions that end a capture with its picture. Empty until they exist.
//   SaveSelection  a double click inside the selection (and the Save button): the save
//                  dialog and the PNG file
#include "capture/RoScreenshotDlg.h"

void CRoScreenshotDlg::SaveSelection() {}
