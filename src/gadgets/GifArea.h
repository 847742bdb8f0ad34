// The GIF area: a rectangle of a window in which an animated GIF file plays through QMovie.
// Movies are known by number; each area shows the movie of its number.
// Policy and threads: SkinGadgets.h; calls on an unknown number do nothing and give 0.
#pragma once
#include <string>

class QMovie;
class QWidget;

namespace gadgets {

// Creates the area as an image control (no gadget number) showing the image, if not 0.
QWidget* GifAreaCreate(QWidget* parent, int movieNumber, int x, int y, int width, int height,
                       int image);
// Loads the file as that movie, stopped at its first frame (a movie already loaded under the
// number is freed first). 1 when the file is a readable animation, else 0 (also for one whose
// canvas is wider or higher than 1024 pixels).
int GifAreaLoad(int movieNumber, const std::string& path);
// Plays the loaded movie in its area, sized to the area. 0 when nothing is loaded.
int GifAreaPlay(int movieNumber);
QMovie* GifAreaMovie(int movieNumber);
// True when Qt's GIF reader is there (only it is loaded to find out).
bool GifReaderPresent();
QWidget* GifAreaWidget(int movieNumber);
void ResetGifAreas();

}  // namespace gadgets
