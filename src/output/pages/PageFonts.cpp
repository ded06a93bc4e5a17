/*
 * Maps the font family names that designs carry to installed families with matching metrics, and
 * builds the QFont a page layout measures with. PageFont gets its family from PageFontFamily and
 * its size from PageFontPixelSize. For "tahoma", PageFontFamily triggers the one-time registration
 * in RegisterPageFonts; for any other name it looks in the lower-case twin table. TahomaAvailable
 * is the state that the registration sets and that later calls read.
 */
#include "output/pages/PageFonts.h"

#include "core/base/Variant.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <mutex>

namespace {

const QString TahomaFamily = QStringLiteral("Tahoma");
const QString TahomaFallback = QStringLiteral("DejaVu Sans Condensed");

// Written only inside the call_once block; every RegisterPageFonts call returns it, including the
// calls after the block has run.
bool TahomaAvailable = false;

const QHash<QString, QString>& TwinFamilies()
{
    // Keys in lower case: designs spell the names as the font dialog gave them.
    static const QHash<QString, QString> table {
        { QStringLiteral("arial"), QStringLiteral("Liberation Sans") },
        { QStringLiteral("times new roman"), QStringLiteral("Liberation Serif") },
        { QStringLiteral("courier new"), QStringLiteral("Liberation Mono") },
    };
    return table;
}

} // namespace

bool RegisterPageFonts(const QString& aFolder)
{
    static std::once_flag once;
    // call_once runs the block once per process even when several threads call at once, so the
    // aFolder of any later call is ignored.
    std::call_once(once, [&aFolder] {
        // A Tahoma the font database already knows needs no files loaded.
        if (QFontDatabase::families().contains(TahomaFamily, Qt::CaseInsensitive)) {
            TahomaAvailable = true;
            return;
        }
        const QDir folder(aFolder);
        for (const QString& file :
            folder.entryList({ QStringLiteral("tahoma*.ttf"), QStringLiteral("Tahoma*.ttf") }, QDir::Files)) {
            // addApplicationFont returns -1 for a file it cannot load; one file that loads is
            // enough to mark Tahoma available.
            if (QFontDatabase::addApplicationFont(folder.filePath(file)) >= 0)
                TahomaAvailable = true;
        }
    });
    return TahomaAvailable;
}

QString PageFontFamily(const QString& aFamily)
{
    const QString key = aFamily.trimmed().toLower();
    if (key == QLatin1String("tahoma"))
        return RegisterPageFonts() ? TahomaFamily : TahomaFallback;
    // A name with no twin comes back exactly as given, not lower-cased or trimmed: "Verdana" stays
    // "Verdana".
    return TwinFamilies().value(key, aFamily);
}

int PageFontPixelSize(int aPoints)
{
    const int points = aPoints > 0 ? aPoints : TDesignFont::DefaultSize;
    // For example, 10 pt gives 10 × 2540 / 72 = 352.78, so 353 hundredths of a millimetre.
    return int(RoundHalfEven(points * 2540.0 / 72.0));
}

QFont PageFont(const QString& aFamily, int aPoints, bool aBold, bool aItalic)
{
    QFont font(PageFontFamily(aFamily));
    font.setPixelSize(PageFontPixelSize(aPoints));
    font.setBold(aBold);
    font.setItalic(aItalic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont PageFont(const TDesignFont& aFont)
{
    // Underline and strike-out exist only in the design font, so this overload adds them after the
    // shared one.
    QFont font = PageFont(aFont.Name, aFont.Size, aFont.Bold, aFont.Italic);
    font.setUnderline(aFont.Underline);
    font.setStrikeOut(aFont.StrikeOut);
    return font;
}
