// The skin's font table, the stand-ins for faces that are not installed, and the loaded fonts.
#include "gadgets/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <map>

namespace gadgets {

// LoadSkinFonts resets every record and fills in only entry 0.
SkinTable<FontRecord> FontTable;

namespace {

// Metric-compatible stand-ins shipped by Debian packages outside fontconfig's path.
const std::map<std::string, QString>& PrivateFontFiles() {
    static const std::map<std::string, QString> files{
        {"Tahoma", QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")},
    };
    return files;
}

// Installed metric-compatible families (fonts-liberation2).
const std::map<std::string, QString>& CompatibleFamilies() {
    static const std::map<std::string, QString> families{
        {"Arial", QStringLiteral("Liberation Sans")},
    };
    return families;
}

// Keyed by skin font number. Only LoadSkinFonts fills it, and it clears the map first.
std::map<int, QFont>& LoadedFonts() {
    static std::map<int, QFont> fonts;
    return fonts;
}

bool FamilyInstalled(const QString& family) {
    // The match ignores case, so a face name spelled in a different case is still found.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Text size follows the screen's logical dpi, which Qt lowers or raises when it rounds a
// screen's scale (a 144 dpi screen drawn at 2 says 72 dpi); the skin's strips do not.
qreal ScreenLogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : kLayoutDpi;
}

QFont MakeFont(const FontRecord& record) {
    // The size is scaled to kLayoutDpi: on a screen reporting twice kLayoutDpi, an 8-point record
    // gets 4 points.
    QFont font(ResolveFontFamily(record.FaceName));
    font.setPointSizeF(LayoutPointSize(record.PointSize, ScreenLogicalDpi()));
    font.setBold(record.Flags & kFontBold);
    font.setItalic(record.Flags & kFontItalic);
    font.setUnderline(record.Flags & kFontUnderline);
    font.setStrikeOut(record.Flags & kFontStrikeOut);
    font.setStyleStrategy(record.Flags & kFontHighQuality ? QFont::PreferQuality
                                                          : QFont::PreferDefault);
    return font;
}

// Tries, in order: the face itself, an installed compatible family, a private file registered with
// Qt, and the system's general font. A file that fails to load gives an empty family list and
// falls through to the system font.
QString FindFontFamily(const std::string& faceName) {
    const QString face = QString::fromStdString(faceName);
    if (FamilyInstalled(face)) return face;
    const auto compatible = CompatibleFamilies().find(faceName);
    if (compatible != CompatibleFamilies().end() && FamilyInstalled(compatible->second)) {
        return compatible->second;
    }
    const auto file = PrivateFontFiles().find(faceName);
    if (file != PrivateFontFiles().end()) {
        const int id = QFontDatabase::addApplicationFont(file->second);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) return families.front();
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

qreal LayoutPointSize(int pointSize, qreal logicalDpi) {
    // A non-positive dpi keeps the size as given instead of dividing by it.
    if (logicalDpi <= 0) return pointSize;
    return pointSize * kLayoutDpi / logicalDpi;
}

QString ResolveFontFamily(const std::string& faceName) {
    // Results, fallbacks included, are kept for the life of the process, so each face is searched
    // for, and its private file added, at most once.
    static std::map<std::string, QString> resolved;
    const auto known = resolved.find(faceName);
    if (known != resolved.end()) return known->second;
    return resolved[faceName] = FindFontFamily(faceName);
}

void LoadSkinFonts() {
    FontTable.fill(FontRecord{});
    FontTable[0] = {0, "Tahoma", 8, kFontHighQuality};
    LoadedFonts().clear();
    // Only font 0 is built; other numbers fall back in SkinFont.
    LoadedFonts()[0] = MakeFont(FontTable[0]);
}

// The returned reference stays valid until the next LoadSkinFonts clears the map. An unknown
// number gets a default-constructed QFont.
const QFont& SkinFont(int number) {
    const auto found = LoadedFonts().find(number);
    if (found != LoadedFonts().end()) return found->second;
    static const QFont fallback;
    return fallback;
}

}  // namespace gadgets
