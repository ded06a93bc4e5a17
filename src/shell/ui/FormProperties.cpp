/*
 * Keeps per-window layout values in an INI file in the user data folder, each key placed under the
 * window's name. Every read and write opens the file anew through QSettings, so Value and SetValue
 * need no setup and no call order. The geometry, header and splitter pairs sit on top of them; a
 * restore with nothing stored leaves the widget as it was.
 */
#include "shell/ui/FormProperties.h"

#include "core/base/ProgramFolders.h"

#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

TFormProperties::TFormProperties(QString aFormName)
    : fFormName(std::move(aFormName))
{
}

QString TFormProperties::FileName()
{
    return GetUserDataFolder() + QStringLiteral("/Windows.ini");
}

QString TFormProperties::Key(const QString& aKey) const
{
    // For window "MainForm" and key "Width" the path ends in "MainForm/Width"; QSettings treats
    // each slash as a group level.
    return QStringLiteral("Software/Quorva/Properties/") + fFormName + QLatin1Char('/') + aKey;
}

QVariant TFormProperties::Value(const QString& aKey, const QVariant& aDefault) const
{
    const QSettings store(FileName(), QSettings::IniFormat);
    return store.value(Key(aKey), aDefault);
}

void TFormProperties::SetValue(const QString& aKey, const QVariant& aValue)
{
    // QSettings writes the change back to the file at the latest when it is destroyed at the end
    // of this call.
    QSettings store(FileName(), QSettings::IniFormat);
    store.setValue(Key(aKey), aValue);
}

bool TFormProperties::RestoreGeometry(QWidget& aWindow) const
{
    if (!aWindow.isWindow()) {
        // A frame in the main window's area: its place there as it was. Qt's own restore treats
        // it as a window on the screen and moves it down to leave room for a title bar.
        const QRect place(Value(QStringLiteral("Left")).toInt(), Value(QStringLiteral("Top")).toInt(),
            Value(QStringLiteral("Width")).toInt(), Value(QStringLiteral("Height")).toInt());
        // With nothing stored, width and height read as 0, so this also covers the never-stored
        // case; the frame then keeps its current place.
        if (place.width() <= 0 || place.height() <= 0)
            return false;
        aWindow.setGeometry(place);
        return true;
    }
    const QByteArray geometry = Value(QStringLiteral("Geometry")).toByteArray();
    return !geometry.isEmpty() && aWindow.restoreGeometry(geometry);
}

void TFormProperties::StoreGeometry(const QWidget& aWindow)
{
    if (!aWindow.isWindow()) {
        // A minimised frame (or one the tabbed view shows whole) keeps the place it had.
        if (aWindow.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            return;
        // For a non-window widget geometry() is relative to its parent, the same frame the restore
        // branch sets it in.
        const QRect place = aWindow.geometry();
        SetValue(QStringLiteral("Left"), place.x());
        SetValue(QStringLiteral("Top"), place.y());
        SetValue(QStringLiteral("Width"), place.width());
        SetValue(QStringLiteral("Height"), place.height());
        return;
    }
    SetValue(QStringLiteral("Geometry"), aWindow.saveGeometry());
}

void TFormProperties::RestoreHeader(QHeaderView& aHeader, const QString& aKey) const
{
    const QByteArray state = Value(aKey).toByteArray();
    if (!state.isEmpty())
        aHeader.restoreState(state);
}

void TFormProperties::StoreHeader(const QHeaderView& aHeader, const QString& aKey)
{
    SetValue(aKey, aHeader.saveState());
}

void TFormProperties::RestoreSplitter(QSplitter& aSplitter, const QString& aKey) const
{
    const QByteArray state = Value(aKey).toByteArray();
    if (!state.isEmpty())
        aSplitter.restoreState(state);
}

void TFormProperties::StoreSplitter(const QSplitter& aSplitter, const QString& aKey)
{
    SetValue(aKey, aSplitter.saveState());
}
