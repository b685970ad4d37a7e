#pragma once

#include <QRect>

class QWidget;

namespace cantrel {

// Window layouts are given in twips, 1/1440 inch; on screen they become pixels
// at the screen's logical resolution (15 twips a pixel at 96 DPI).
int TwipsToPixels(int twips, int dotsPerInch);
QRect TwipsRect(int left, int top, int width, int height, int dotsPerInch);

// Places a control at a position and size given in twips.
void PlaceInTwips(QWidget& control, int left, int top, int width, int height);

}  // namespace cantrel
