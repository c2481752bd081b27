// Command ids of the overlay's toolbar buttons and of the items of the tool-option panels.
// They share one space: a panel of base id b has its width levels at b + 1 ... b + 3 and its
// swatches at b + 4 ... b + 13. The tool buttons' ids are their panels' base ids.
#pragma once

enum ToolbarCommandId : int {
    CMD_COMPLETION = 0,
    CMD_EXIT = 1,
    CMD_SAVE = 2,
    CMD_PREVIEW = 3,  // "Screenshot preview": pin the selection on the desktop
    CMD_UNDO = 4,
    CMD_RECOGNITION = 101,
    CMD_TRANSLATION = 102,
    CMD_RECTANGLE = 200,
    CMD_ELLIPSE = 300,
    CMD_ARROW = 400,
    CMD_LINE = 500,
    CMD_CURVE = 600,
    CMD_TEXT = 700,
    CMD_NONE = 10086,  // nothing under the pointer
};

// The tool kind a tool button chooses, or -1 for the other commands.
constexpr int ToolKindOfCommand(int id) {
    switch (id) {
        case CMD_RECTANGLE:
            return 0;
        case CMD_ELLIPSE:
            return 1;
        case CMD_ARROW:
            return 2;
        case CMD_LINE:
            return 3;
        case CMD_CURVE:
            return 4;
        case CMD_TEXT:
            return 6;
        default:
            return -1;
    }
}
