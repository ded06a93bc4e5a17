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
    return QStringLiteral("Software/Quorva/Properties/") + fFormName + QLatin1Char('/') + aKey;
}

QVariant TFormProperties::Value(const QString& aKey, const QVariant& aDefault) const
{
    const QSettings store(FileName(), QSettings::IniFormat);
    return store.value(Key(aKey), aDefault);
}

void TFormProperties::SetValue(const QString& aKey, const QVariant& aValue)
{
    QSettings store(FileName(), QSettings::IniFormat);
    store.setValue(Key(aKey), aValue);
}

void TFormProperties::RestoreGeometry(QWidget& aWindow) const
{
    const QByteArray geometry = Value(QStringLiteral("Geometry")).toByteArray();
    if (!geometry.isEmpty())
        aWindow.restoreGeometry(geometry);
}

void TFormProperties::StoreGeometry(const QWidget& aWindow)
{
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
