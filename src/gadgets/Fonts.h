// The skin's fonts, by font number, and the families that stand in for missing faces.
// Font 0 ("Tahoma" 8) dresses the text strips and the playlist list. Where Tahoma is not
// installed, the metric-compatible Tahoma of Debian's fonts-wine is loaded; without it the
// system sans font stands in, the same everywhere.
//
// Sizes are for the skin's layout pixels: a font is as many layout pixels tall on every
// screen, whatever dpi the screen reports, so texts fit their strips as the skin drew them.
//
// Threads: GUI thread only (QFont needs the application object). Errors: an unknown font
// number gives the application's default font.
#pragma once
#include <QFont>
#include <string>

#include "gadgets/GadgetProps.h"

namespace gadgets {

constexpr int kFontBold = 0x100;
constexpr int kFontItalic = 0x200;
constexpr int kFontUnderline = 0x4;
constexpr int kFontStrikeOut = 0x8;
constexpr int kFontHighQuality = 0x10;

struct FontRecord {
    int Number = 0;
    std::string FaceName;
    int PointSize = 0;
    int Flags = 0;
};

extern SkinTable<FontRecord> FontTable;

// Fills FontTable and loads each font under its number. Needs the application object.
void LoadSkinFonts();
// The loaded font of that number (the default font for an unknown number).
const QFont& SkinFont(int number);
// The dpi the skin is laid out for: one layout pixel per 1/96 inch.
constexpr qreal kLayoutDpi = 96.0;
// The point size that gives `pointSize` at the layout's dpi on a screen of `logicalDpi`.
qreal LayoutPointSize(int pointSize, qreal logicalDpi);
// The family that stands in for a face name: the face itself when installed, else one of
// the fallbacks above.
QString ResolveFontFamily(const std::string& faceName);

}  // namespace gadgets
