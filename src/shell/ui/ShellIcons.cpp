/*
 * Gives each main command a look made of a freedesktop theme icon name, a colour and a glyph, all
 * held in a static table. CommandIcon asks the desktop theme for the named icon and falls back to
 * a painted one: a coloured rounded square with a white glyph, drawn at four sizes. ProgramIcon
 * paints a white square cut corner to corner with its lower right half orange, also at four sizes.
 */
#include "shell/ui/ShellIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

struct TIconLook
{
    TMainCommand Command;
    const char* ThemeName; // freedesktop icon naming
    QColor Colour;
    QString Glyph;
};

const TIconLook* LookOf(TMainCommand aCommand)
{
    using C = TMainCommand;
    // A command missing from this table has no look, so both command icon functions return an
    // empty QIcon for it.
    static const TIconLook looks[] = {
        { C::NewCompetition, "document-new", QColor(46, 125, 50), QStringLiteral("+") },
        { C::SelectCompetition, "document-open", QColor(2, 119, 189), QStringLiteral("\u25B8") },
        { C::EditCompetition, "document-properties", QColor(96, 125, 139), QStringLiteral("\u270E") },
        { C::EditClassesAndCourses, "x-office-spreadsheet", QColor(123, 31, 162), QStringLiteral("\u2261") },
        { C::EditCountries, "applications-internet", QColor(0, 121, 107), QStringLiteral("\u2691") },
        { C::EditClubs, "x-office-address-book", QColor(93, 64, 55), QStringLiteral("\u2663") },
        { C::EditCompetitors, "contact-new", QColor(25, 118, 210), QStringLiteral("\u263A") },
        { C::EditStartNumbers, "x-office-document", QColor(69, 90, 100), QStringLiteral("#") },
        { C::StartTimesOrganization, "appointment-new", QColor(230, 81, 0), QStringLiteral("\u25F7") },
        { C::DrawStartTimes, "media-playlist-shuffle", QColor(194, 24, 91), QStringLiteral("\u21C4") },
        { C::EditFinishTimes, "appointment-soon", QColor(198, 40, 40), QStringLiteral("\u25D4") },
        { C::Reports, "document-print-preview", QColor(40, 53, 147), QStringLiteral("\u2637") },
        { C::Help, "help-contents", QColor(2, 136, 209), QStringLiteral("?") },
    };
    for (const TIconLook& look : looks)
        if (look.Command == aCommand)
            return &look;
    return nullptr;
}

QPixmap Picture(const TIconLook& aLook, int aSize)
{
    QPixmap pixmap(aSize, aSize);
    // The pixmap starts transparent, so the corners outside the rounded square stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(aLook.Colour);
    // For size 32, the margin is 2, the square is 28 wide at (2, 2) with a corner radius of about
    // 5.3, and the glyph's pixel size is int(19.84) = 19.
    const qreal margin = aSize / 16.0;
    painter.drawRoundedRect(
        QRectF(margin, margin, aSize - 2 * margin, aSize - 2 * margin), aSize / 6.0, aSize / 6.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(aSize * 0.62));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, aSize, aSize), Qt::AlignCenter, aLook.Glyph);
    return pixmap;
}

} // namespace

QIcon FallbackCommandIcon(TMainCommand aCommand)
{
    const TIconLook* look = LookOf(aCommand);
    if (!look)
        return {};
    QIcon icon;
    // Each size is painted separately so QIcon can pick the nearest one instead of scaling a
    // single picture.
    for (int size : { 16, 24, 32, 48 })
        icon.addPixmap(Picture(*look, size));
    return icon;
}

QIcon CommandIcon(TMainCommand aCommand)
{
    const TIconLook* look = LookOf(aCommand);
    if (!look)
        return {};
    // The fallback is painted even when the theme has the icon, because the argument is built
    // before fromTheme runs.
    return QIcon::fromTheme(QString::fromLatin1(look->ThemeName), FallbackCommandIcon(aCommand));
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : { 16, 32, 48, 64 }) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The flag is inset by 8% on each side; at size 16 it starts at 1.28 and is 13.44 wide,
        // and the pen is max(1, 0.5) = 1 pixel wide, rising to 2 at size 64.
        const QRectF flag(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
        painter.setPen(QPen(QColor(90, 90, 90), std::max(1.0, size / 32.0)));
        painter.setBrush(Qt::white);
        painter.drawRect(flag);
        QPainterPath half;
        // The path runs top right, bottom right, bottom left, so the orange triangle fills the
        // lower right half over the white square.
        half.moveTo(flag.topRight());
        half.lineTo(flag.bottomRight());
        half.lineTo(flag.bottomLeft());
        half.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(239, 124, 0));
        painter.drawPath(half);
        icon.addPixmap(pixmap);
    }
    return icon;
}
