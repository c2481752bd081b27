// CShotToolList: the annotations of one capture overlay. Finished annotations are kept
// oldest first; at most one more is being drawn (m_pCurrent). The overlay drives it:
//   button down in the selection  BeginTool (CreateTool, then colours and width)
//   mouse move                    DragTo
//   button up                     FinishTool (final render, then filed or discarded)
//   paint                         Paint
//   undo, redo                    Undo, Redo
// and ComposeFinishedPicture (FinishedPicture.h) makes the picture copied or saved. The text tool
// is begun the same way, then gets its font height (CurrentText), its edit box
// (CreateTextEdit) and is filed by CommitText at the next click.
#pragma once

#include <memory>
#include <vector>

#include "annotation/CImage.h"
#include "annotation/ShotTool_Basic.h"
#include "annotation/TextEdit.h"

class CRoScreenshotDlg;
class CShotTool_AddText;

class CShotToolList {
public:
    explicit CShotToolList(CRoScreenshotDlg* owner = nullptr) : m_pOwner(owner) {}
    CShotToolList(const CShotToolList&) = delete;
    CShotToolList& operator=(const CShotToolList&) = delete;

    // Creates the tool of m_nKind at pt (the line's start snapped to earlier lines) with
    // clip as its m_rcClip, unless a tool is being drawn already. Kinds other than 0 to 4
    // and 6 create nothing. For text, a click while a text is being typed only ends the
    // entry (CommitText).
    void CreateTool(POINT pt, RECT clip);
    // Opens the edit box of the text tool being created, from its start point to the
    // clip's bottom-right corner less a margin of 6 pixels (times the display scale), as a
    // child of parent. Nothing when there is less than 20 pixels of room (times the scale)
    // to the right or below; the tool then stays current and empty until the next click.
    void CreateTextEdit(CEditParent* parent);
    // Ends text entry: the edit's text becomes the tool's, and the tool is filed when it
    // has text, deleted otherwise. No tool is current afterwards.
    void CommitText();
    // The current tool when it is a text tool, else null.
    CShotTool_AddText* CurrentText() const;
    // The start or end point of the first filed line within the snapping distance of
    // (x, y) (5 pixels times the display scale), starts before ends; else (x, y).
    POINT SnapToLineEnds(int x, int y) const;
    // No annotation at all and no tool chosen: the selection may move.
    bool IsIdle() const;

    // CreateTool, then the new tool takes the colours of a swatch and the width of a level
    // (a text tool ignores the width). Returns whether a tool was created; a click while
    // text is typed files the text and creates nothing.
    bool BeginTool(POINT pt, RECT clip, int swatch, int widthLevel);
    // Moves the end of the tool being drawn; returns whether it changed.
    bool DragTo(int x, int y);
    // Button up at (x, y): the tool being drawn gets its final form and is filed when it
    // shows something, deleted otherwise.
    void FinishTool(int x, int y);
    // Every filed annotation, then the one being drawn, into dc in overlay coordinates.
    void Paint(CImage* dc);
    // Removes the newest filed annotation, kept for Redo; false when there is none.
    bool Undo();
    // Files again, as it was, the annotation the last Undo removed; false when there is
    // none. Filing a new annotation forgets what was undone, and so does a selection that
    // moved since (clip is the selection now: an annotation stays where it was drawn).
    bool Redo(const RECT& clip);

    std::vector<std::unique_ptr<CShotTool_Basic>> m_tools;  // filed, oldest first
    std::unique_ptr<CShotTool_Basic> m_pCurrent;            // being drawn
    std::vector<std::unique_ptr<CShotTool_Basic>> m_undone;  // for Redo, newest last
    int m_nKind = TOOL_NONE;
    bool m_bModified = false;  // an annotation has been filed since the overlay opened
    CRoScreenshotDlg* m_pOwner;
    double m_dDpiScale = 1.0;  // the display scale; widths and snapping grow with it

private:
    // A new annotation joins the list; what was undone can no longer come back.
    void File(std::unique_ptr<CShotTool_Basic> tool);
};
