/*
 * Gives a window a fresh pixel buffer for a render and hands it over afterwards. BeginLayeredFrame
 * attaches frame.image to the dib's memory, so drawing into the image fills the bytes that
 * UpdateLayeredFrame passes on.
 */
#include "ui/LayeredFrame.h"

std::unique_ptr<platform::CDib> CreateDib32(int width, int height, void** bits) {
    auto dib = platform::CDib::Create(width, height);
    if (bits) *bits = dib ? dib->Bits() : nullptr;
    return dib;
}

bool BeginLayeredFrame(platform::CWnd& window, LayeredFrame& frame) {
    RECT r = window.GetWindowRect();
    return BeginLayeredFrame(window, frame, RectWidth(r), RectHeight(r));
}

bool BeginLayeredFrame(platform::CWnd& window, LayeredFrame& frame, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    frame.hwnd = &window;
    frame.rect = RECT{0, 0, width, height};
    frame.dib = CreateDib32(width, height, nullptr);
    if (!frame.dib) return false;
    return frame.image.Attach(frame.dib->Bits(), width, height, frame.dib->Pitch(),
                              CImage::createAlphaChannel);
}

void UpdateLayeredFrame(const LayeredFrame& frame) {
    // A fresh frame refused for its size or for lack of memory has a null here, so nothing is
    // sent.
    if (frame.hwnd && frame.dib) frame.hwnd->UpdateLayered(*frame.dib);
}
