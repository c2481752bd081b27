// The frame-render pattern of the program's layered windows: each render draws the
// window's whole picture, alpha included, into a fresh transparent frame of the window's
// size, and hands it over in one call.
//
//     LayeredFrame frame;
//     if (!BeginLayeredFrame(*this, frame)) return;  // the window keeps its old picture
//     ... draw premultiplied pixels into frame.image ...
//     UpdateLayeredFrame(frame);
#pragma once

#include <memory>

#include "annotation/CImage.h"
#include "platform/Dib.h"
#include "platform/Wnd.h"

// A top-down 32-bit frame, every byte 0; bits gets the first byte of the top row.
// Null (and *bits null) when the memory cannot be had.
std::unique_ptr<platform::CDib> CreateDib32(int width, int height, void** bits);

struct LayeredFrame {
    platform::CWnd* hwnd = nullptr;
    RECT rect{};  // {0, 0, width, height}
    // What the render draws into: a view of dib with an alpha channel.
    CImage image;
    std::unique_ptr<platform::CDib> dib;
};

// False when the window has no size or the frame's memory cannot be had.
bool BeginLayeredFrame(platform::CWnd& window, LayeredFrame& frame);
// The same with a frame of width x height; the window takes that size when it is shown.
bool BeginLayeredFrame(platform::CWnd& window, LayeredFrame& frame, int width, int height);
// The window shows the frame where it stands; the frame's pixels must be premultiplied.
void UpdateLayeredFrame(const LayeredFrame& frame);
