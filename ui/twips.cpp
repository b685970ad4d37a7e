/*
 * Scales layout measures to whole pixels, one value at a time, and applies them to widgets.
 */
#include "ui/twips.h"

#include <QWidget>
#include <cmath>

namespace cantrel {

int TwipsToPixels(int twips, int dotsPerInch) {
    return static_cast<int>(std::lround(twips * static_cast<double>(dotsPerInch) / 1440.0));
}

QRect TwipsRect(int left, int top, int width, int height, int dotsPerInch) {
    // Width is rounded apart from left: at 96 DPI, 20 and 20 twips give 1 + 1 pixels, though 40
    // give 3.
    return QRect(TwipsToPixels(left, dotsPerInch), TwipsToPixels(top, dotsPerInch),
                 TwipsToPixels(width, dotsPerInch), TwipsToPixels(height, dotsPerInch));
}

void PlaceInTwips(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(TwipsRect(left, top, width, height, control.logicalDpiY()));
}

}  // namespace cantrel
