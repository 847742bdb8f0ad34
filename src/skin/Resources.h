// The skin resources compiled into the program: images, animations, clips and icons.
// The 111 PNG images by number (1..111), the three GIF animations by file name, the toggle
// clips by resource number, the fourteen menu icons by name and the two program icon groups.
// Errors: nothing throws. An unknown number or name gives an empty span or a null image.
// Threads: the byte accessors and the decoders are safe from any thread; ProgramIcon makes
// pixmaps and is for the GUI thread only.
#pragma once
#include <QIcon>
#include <QImage>
#include <span>
#include <string_view>

namespace skin {

constexpr int kSkinImageCount = 111;

// The PNG file of image `number`; empty for 0 or a number outside 1..111.
std::span<const unsigned char> SkinPngData(int number);

// A new decoded copy of image `number`: Format_RGB888 for RGB images, Format_ARGB32 for
// images with alpha. Null for 0, out of range, or data that is not a PNG.
QImage DecodeSkinImage(int number);

// A new decoded copy of image `number` in Format_RGB32, alpha dropped: what the controls
// draw. Null where DecodeSkinImage is null.
QImage DecodeOpaqueSkinImage(int number);

// "helloan.gif", "loadan.gif", "byean.gif": the file's bytes, unchanged; empty when unknown.
std::span<const unsigned char> EmbeddedGif(std::string_view fileName);

// The uncompressed AVI clip with that resource number (150-155, 160-165, 180-185).
std::span<const unsigned char> AviClipData(int resource);

// A 16x16 menu icon as .ico file bytes, by icon name ("info", "restart", "stop", ...).
std::span<const unsigned char> EmbeddedIcon(std::string_view name);

// The .ico bytes of program icon group 0 (the player) or 1 (its media files).
std::span<const unsigned char> ProgramIconData(int group);

// Program icon group 0 or 1 with its 16, 32 and 48 pixel images; a null icon otherwise.
QIcon ProgramIcon(int group);

}  // namespace skin
