// CRoScreenshotDlg: the capture overlay, a full-screen window over a frozen picture of
// the whole virtual screen. The host makes one per capture request (CTesselDlg).
//
// The selection and its state machine are CSelectionState's; this window forwards its
// events there and keeps what is drawn. Its code is split by concern:
//   RoScreenshotDlg.cpp      creation, timers, ending, releasing the pictures
//   RoScreenshotInput.cpp    mouse and key handlers
//   RoScreenshotCompose.cpp  Relayout, composing the frame, the redraw tick
//   RoScreenshotToolbar.cpp  the toolbar's and panels' hooks into the above
//   RoScreenshotText.cpp     the text tool's hooks
//   RoScreenshotFinish.cpp   the finishing actions (copy, save)
//   RoScreenshotPin.cpp      pinning the picture as a preview window
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "annotation/CImage.h"
#include "annotation/ShotToolList.h"
#include "capture/AccessibleRects.h"
#include "capture/FrameDamage.h"
#include "capture/LiveToolDamage.h"
#include "capture/Magnifier.h"
#include "capture/OverlayMonitors.h"
#include "capture/SelectionLayout.h"
#include "capture/SelectionState.h"
#include "capture/ShotToolbar.h"
#include "capture/TextEntry.h"
#include "capture/WindowRects.h"
#include "platform/Dib.h"
#include "platform/Wnd.h"
#include "ui/ShotPreviewDlg.h"

// Command id of "nothing under the pointer".
constexpr int kHoverNone = 10086;

class CRoScreenshotDlg : public platform::CWnd, protected CSelectionState {
public:
    CRoScreenshotDlg();
    // Ends the overlay: windows it made that are still on screen are kept, the rest go.
    ~CRoScreenshotDlg() override;

    // The overlay's initialisation: screen geometry, pictures, the frozen screen and the
    // window rectangles; places the window over the virtual screen. False when no window
    // could be made.
    bool Create();
    // Composes the whole picture and shows it.
    void ComposeFrame();
    // After the first frame is on screen: what the first picture can do without (the boxes
    // drawn in the frozen screen, the toolbar).
    void FinishAfterFirstFrame();
    // Hides the overlay and releases its pictures; with quit the program ends.
    void EndCapture(bool quit);
    // Frees every picture the overlay holds.
    void ReleaseGdi();
    // "Screenshot preview": the finished picture becomes a preview window at the place it
    // was captured; the overlay hides and frees its pictures, and the program goes on.
    void PinPreview();

    void OnMouseMove(UINT flags, POINT pt) override;
    void OnLButtonDown(UINT flags, POINT pt) override;
    void OnLButtonUp(UINT flags, POINT pt) override;
    void OnLButtonDblClk(UINT flags, POINT pt) override;
    void OnRButtonDown(UINT flags, POINT pt) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT virtualKey) override;
    void OnChar(const std::wstring& text) override;
    void OnMouseWheel(UINT flags, int delta, POINT pt) override;
    void OnActivate(bool active) override;
    void OnTimer(std::uintptr_t id) override;
    // SEL_AUTO: the selection becomes the smallest candidate under p: a control from the
    // list, or else a box drawn in the frozen picture inside the window there, or else the
    // window.
    void FollowPointer(POINT p);
    // Controls found inside windows have arrived (WM_ACCESSIBLERECTS).
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What input changed is drawn as soon as the events that were waiting are handled;
    // the redraw timer still draws what changes with time.
    void OnIdle() override { OnRedrawTick(); }

    static constexpr std::uintptr_t kRedrawTimer = 6;       // every 20 ms
    static constexpr std::uintptr_t kKeepInFrontTimer = 7;  // every 500 ms
    static constexpr std::uintptr_t kTextEditTimer = 8;     // one-shot text-edit refresh

    // For tests and benchmarks: the selection's state and the composed frame.
    int GetState() const { return m_nState; }
    RECT GetSelection() const { return m_rcSel; }
    const platform::CDib* GetFrame() const { return m_frame.get(); }
    // For tests: the annotations, and the preview this overlay pinned (null before).
    CShotToolList& GetToolList() { return m_toolList; }
    CShotPreviewDlg* GetPreview() const { return m_pPreview.get(); }

protected:
    void Relayout() override;
    void ChangeCursor(platform::CursorId cursor) override;

    // The 20 ms tick: recompose and push what changed.
    void OnRedrawTick();
    // Recomposes the part area of the frame (client coordinates).
    void ComposePart(const RECT& area);
    // The values the picture is made of, for comparing two ticks.
    OverlayScene CurrentScene() const;
    // Renders the annotations' layers once per picture.
    void RenderAnnotations();
    void PushParts(std::vector<RECT>& parts);

    // Toolbar, option panels and tooltips (RoScreenshotToolbar.cpp).
    void CreateToolbar();
    void LayoutToolbar();
    void DrawToolbar(CImage& dc, POINT origin);
    void DrawTooltip(CImage& dc, POINT origin);
    void CollectToolbarDamage(std::vector<RECT>& dirty);
    int ToolbarHoverAt(POINT p);
    bool IsOnToolbarInside(POINT p) const;
    bool IsOnChosenPanel(POINT p) const;
    bool ToolbarPress(POINT p);
    void PanelPress(POINT p);
    bool ToolbarRelease(POINT p);
    bool PanelRelease(POINT p);
    void BeginToolAt(POINT p);
    // Runs the command of a toolbar button released over itself.
    void RunToolbarCommand(int command);
    void UndoAnnotation();
    void RedoAnnotation();
    // Control with C (Completion), S (Save), Z (Undo; with Shift, Redo) or Y (Redo) in
    // SEL_FIXED, unless text is being typed. Whether the key was one of them.
    bool RunShortcut(UINT virtualKey);
    // The toolbar with the chosen kind's open panel and the tooltip shown.
    RECT ToolbarExtent() const;

    // The text tool (RoScreenshotText.cpp).
    void MakeTextEditBrush();
    void RefreshTextEdit();
    void CommitTextTool();
    // A press inside the selection with the text tool: ends the text being typed, or
    // begins a text annotation with the colours of a swatch and a size level and opens
    // its edit box.
    void BeginTextAt(POINT p, COLORREF first, COLORREF second, int sizeLevel);
    // The edit box's area needs drawing (typing, caret, opening or closing).
    void TextEditChanged();
    // The text edit's part of a redraw tick: its old and new box when it changed, the
    // input method changed the composition or the caret blinked.
    void CollectTextEditDamage(std::vector<RECT>& dirty);

    // Finishing actions (RoScreenshotFinish.cpp).
    // The finished picture: the selection's frozen pixels with every filed annotation
    // drawn over them, (right - left + 1) x (bottom - top + 1), opaque 32 bits.
    void ExtractSelection(CImage& out);
    // "Completion": the finished picture goes to the clipboard and the program ends.
    void CopyAndFinish();
    // "Save" and a double click inside the selection: the save dialog, then the PNG file;
    // the program ends once it is written. Cancelled, or when the file cannot be written,
    // the overlay stays as it was.
    void SaveSelection();
    // "Print recognition" (mode 0) and "Translation" (mode 7): the finished picture goes
    // to the text recognition window and the overlay hides without ending the program; a
    // refused recognition shows its warning, and the program ends once that has been seen
    // (RoScreenshotRecognition.cpp).
    void StartRecognition(int mode);

    // Moves a visible m_pPreview into g_keptWindows, destroys a hidden one.
    void KeepOrDropPreview();

    // Places the logo from the selection (the toolbar places it in SEL_FIXED).
    void PlaceLogoBySelection();

    int m_nHoverId = kHoverNone;
    int m_bLeaveTracked = 0;
    bool m_bRedrawAll = false;
    // The frozen screen, 24 bits per pixel: what every picture of the overlay is composed
    // from, the magnifier's source and what the finishing actions cut from. Empty when
    // the screen could not be grabbed.
    CImage m_imgScreen;
    std::vector<WindowRectEntry> m_windowRects;
    // The top-level windows' client areas (without the window manager's frame), right and
    // bottom inclusive: where boxes drawn by the application are looked for.
    std::vector<WindowRectEntry> m_clientAreas;
    // Asks for the controls inside the windows the pointer reaches; null before the
    // overlay's window exists.
    std::unique_ptr<CAccessibleRects> m_pAccessibleRects;
    // The virtual screen in screen coordinates; client coordinates are these minus (x, y).
    int m_nScreenX = 0;
    int m_nScreenY = 0;
    int m_nScreenW = 0;
    int m_nScreenH = 0;
    RECT m_rcScreen{};
    RECT m_rcClient{};
    COverlayMonitors m_monitors;
    SelectionMetrics m_metrics;
    SelectionGeometry m_geometry;  // grips, frame bands, border lines of m_rcSel
    CImage m_imgDim;               // 10 x 10 black at alpha 154: the dimming outside the selection
    CImage m_imgBorder;            // 1 x 1 RGB(0, 174, 255): border lines, grips, frame
    // The thirteen buttons, their tooltips and where the toolbar and its panels lie.
    ShotToolbar m_toolbar;
    RECT m_rcToolbarShown{};            // the toolbar's extent as last composed
    std::vector<RECT> m_commandDamage;  // what a command changed, for the next tick
    LiveToolDamage m_liveDamage;        // what the annotation being drawn changed
    // A finishing action owns the overlay: it is not brought back to the front and losing
    // activation does not end the capture.
    bool m_bSuspended = false;
    CImage m_imgLabelBack;  // 1 x ScaleKeepParity(27) black
    RECT m_rcLabel{};
    std::wstring m_strLabel;
    Magnifier m_magnifier;
    bool m_bMagnifierDirty = false;
    CShotToolList m_toolList;
    // The edit box of the text being typed, a child area of the overlay.
    CTextEntry m_textEntry;
    bool m_bTextEditDirty = false;
    RECT m_rcTextEditShown{};  // where the edit box was last drawn
    CImage m_imgLogo;
    POINT m_ptLogo{};
    // This overlay's pinned preview; it moves into g_keptWindows when the overlay ends.
    std::unique_ptr<CShotPreviewDlg> m_pPreview;

private:
    void RenderLabelText();

    // The cursor last asked for: moves that keep it send nothing to the server.
    platform::CursorId m_cursor = platform::CursorId::Arrow;
    bool m_bCursorSet = false;

    // The one frame the overlay shows, for its whole life: the segment shared with the
    // server that the screen was grabbed into.
    std::unique_ptr<platform::CDib> m_frame;
    // m_frame still holds the grabbed pixels, so the first composition need not copy them.
    bool m_bFrameHoldsScreen = false;
    // The picture last composed into m_frame.
    OverlayScene m_composed;
    bool m_bSceneChanged = false;
    // m_strLabel as white pixels of the label's size, remade when the text changes.
    CImage m_imgLabelText;
    std::wstring m_strLabelRendered;
    std::vector<RECT> m_dirty;  // reused by every tick
};
