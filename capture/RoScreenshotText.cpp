// The text tool's hooks into the overlay; empty until the text tool exists.
//   MakeTextEditBrush  when a text annotation starts (after CreateTool, before its edit
//                      opens): the picture under the edit box as its background
//   RefreshTextEdit    timer 8, shortly after a key while typing: repaint the edit box
//   CommitTextTool     a press outside the selection while typing: file the text
#include "capture/RoScreenshotDlg.h"

void CRoScreenshotDlg::MakeTextEditBrush() {}

void CRoScreenshotDlg::RefreshTextEdit() {}

void CRoScreenshotDlg::CommitTextTool() {}
