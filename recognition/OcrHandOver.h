// Handing a selected region over to text recognition, for the overlay's "Print
// recognition" and "Translation": the checks that may refuse it, and opening the one
// result window.
#pragma once

#include "annotation/CImage.h"
#include "platform/WinTypes.h"

// The warning for a recognition in nMode (0 recognition, 7 with translation) of a
// nWidth x nHeight region that cannot start now, or null when it may: without a way out
// to the internet the services cannot be asked (OcrNeedsNetwork: the offline recogniser
// needs none), then the size rules of RecognitionSizeWarning.
const wchar_t* RecognitionRefusalNow(int nWidth, int nHeight, int nMode);

// The overlay's first step of StartRecognition for its selection (inclusive right and
// bottom edges, as m_rcSel keeps them): when the recognition must be refused, shows its
// warning, asks the host to end the program once that warning has been seen
// (MAINMENU_EXIT_AFTER_WARNING) and returns the warning; the overlay then hides without
// ending the program itself. Null when the recognition in nMode may go ahead.
const wchar_t* RefuseRecognition(const RECT& rcSelInclusive, int nMode);

// Opens the result window on picture with its top-left corner at (x, y) on the screen,
// recognising in nMode (0 recognition, 7 with translation). A result window still open is
// destroyed first: one at a time, and its late result goes nowhere. The window lives in
// g_pOcrWnd. False when no window could be made.
bool OpenOcrWindow(const CImage& picture, int x, int y, int nMode);
