#include "shell/Skins.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

std::optional<TSkin> LoadSkinFile(const QString& aFileName, const QPalette& aBase, QString* aError)
{
    auto fail = [&](const QString& aCause) -> std::optional<TSkin> {
        if (aError)
            *aError = aFileName + QStringLiteral(": ") + aCause;
        return std::nullopt;
    };
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not a skin"));
    const QJsonObject root = document.object();
    const QJsonValue palette = root.value(QStringLiteral("palette"));
    if (!palette.isObject())
        return fail(QStringLiteral("no palette"));

    TSkin skin { QFileInfo(aFileName).fileName(), aBase,
        root.value(QStringLiteral("styleSheet")).toString() };
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QJsonObject colours = palette.toObject();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        bool known = false;
        const int role = roles.keyToValue(it.key().toLatin1().constData(), &known);
        const QColor colour = QColor::fromString(it.value().toString());
        if (!known || !colour.isValid())
            return fail(QStringLiteral("bad colour \"%1\"").arg(it.key()));
        skin.Palette.setColor(QPalette::ColorRole(role), colour);
    }
    return skin;
}
