// Stand-in skin images for control tests, each of its inventory size in a colour naming it.
// Red is the image number, so a pixel tells which image it came from.
#pragma once
#include <QImage>
#include <QSize>
#include <map>

#include "gadgets/SkinGadgets.h"

// Looks sizes up in a table built once, on the first call. A number missing from the table, such
// as 89, gives an empty QSize.
inline QSize InventorySize(int n) {
    static const std::map<int, QSize> sizes = [] {
        std::map<int, QSize> s;
        // One list of nine piece sizes fills two runs in the same order: numbers 1..9 and 12..20.
        // So 1 and 12 are both 6x17, and 9 and 20 are both 1x1.
        const QSize frame[] = {{6, 17}, {1, 17}, {17, 18}, {6, 1}, {17, 1},
                               {6, 6},  {1, 6},  {17, 6},  {1, 1}};
        for (int i = 0; i < 9; ++i) {
            s[1 + i] = frame[i];
            s[12 + i] = frame[i];
        }
        s[10] = {1, 17};
        s[11] = {7, 17};
        s[21] = {83, 17};
        s[22] = {326, 100};
        s[23] = {51, 51};
        for (int n : {24, 25, 26, 27, 28, 29, 39, 40, 41, 42, 43, 44, 45, 46, 47, 96, 97, 98, 99,
                      100, 101}) {
            s[n] = {9, 9};
        }
        for (int n = 30; n <= 38; ++n) s[n] = {64, 20};
        for (int n : {48, 49, 50}) s[n] = {10, 11};
        for (int n = 51; n <= 62; ++n) s[n] = {9, 100};
        for (int n = 105; n <= 107; ++n) s[n] = {9, 100};
        for (int n = 63; n <= 68; ++n) s[n] = {20, 11};
        for (int n = 69; n <= 77; ++n) s[n] = {20, 20};
        for (int n = 78; n <= 80; ++n) s[n] = {64, 11};
        s[81] = s[82] = {20, 29};
        s[83] = s[84] = {64, 11};
        s[85] = {8, 11};
        s[86] = s[87] = {300, 9};
        s[88] = {8, 9};
        s[90] = {133, 11};
        for (int n = 91; n <= 94; ++n) s[n] = {99, 11};
        s[95] = {326, 13};
        s[102] = {140, 100};
        s[103] = {140, 7};
        s[104] = {35, 7};
        s[108] = {7, 12};
        s[109] = {340, 280};
        s[110] = {136, 19};
        s[111] = {85, 11};
        return s;
    }();
    const auto found = sizes.find(n);
    return found == sizes.end() ? QSize() : found->second;
}

// Red is n, green is 255 - n, blue is 7. For example, n 22 gives (22, 233, 7). The largest number
// in the table, 111, stays within a channel.
inline QRgb ImageColour(int n) { return qRgb(n, 255 - n, 7); }

// Numbers without a size give a null image. Filling the whole image with one colour lets any
// single pixel name its source number.
inline QImage StandInImage(int n) {
    const QSize size = InventorySize(n);
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB888);
    image.fill(ImageColour(n));
    return image;
}

// After this call, every image a gadget asks for comes from StandInImage and its size table.
inline void UseStandInSkin() { gadgets::SetGadgetImageSource(StandInImage); }
