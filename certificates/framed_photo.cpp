/*
 * Draws the parts shared by photo certificates onto the hidden canvas. The background and the
 * photo each pass through currentPicture, loaded, drawn once, then unloaded.
 */
#include "framed_photo.h"

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "files.h"

rt::ByteView DefaultPhoto() { return BuiltInPicture("default_photo.jpg"); }

void DrawBackground()
{
    // The caller must have loaded currentPicture; after this it is unloaded, so it must be
    // reloaded before the next call.
    rt::DrawPicture(offscreenCanvas, currentPicture, 0, 0);
    rt::UnloadPicture(currentPicture);
}

void DrawPhoto(const rt::Text& photoPath, const PhotoBox& box)
{
    const rt::Text path = rt::TrimSpaces(photoPath);
    // The existence test uses the trimmed path, so surrounding blanks never make a real file fall
    // back to the default photo.
    currentPicture = rt::FileExists(path) ? rt::LoadPicture(path) : rt::LoadPicture(DefaultPhoto());
    // A file that is no picture draws nothing: the background's portrait
    // placeholder stays in the box.
    rt::DrawPicture(offscreenCanvas, currentPicture, box.left, box.top, box.width, box.height);
    rt::UnloadPicture(currentPicture);
}

void FramePhoto(const FrameRect& frame)
{
    rt::SetBrushType(offscreenCanvas, 0);
    rt::DrawRectangle(offscreenCanvas, frame.left, frame.top, frame.right, frame.bottom);
}

void SetTextStyle()
{
    rt::SetFontName(offscreenCanvas, kTextFontName);
    rt::SetFontSize(offscreenCanvas, kTextFontSize);
    rt::SetFontBold(offscreenCanvas, true);
    rt::SetTextColor(offscreenCanvas, kTextColor);
}
