/*
 * Reads a JSON skin file into a TSkin whose palette starts as a copy of aBase and takes each named
 * colour role, and builds the blue ribbon palette by overriding eleven roles of a base palette.
 * Any load failure returns nothing and, when aError is given, writes the file name and the cause
 * into it.
 */
#include "shell/Skins.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

std::optional<TSkin> LoadSkinFile(const QString& aFileName, const QPalette& aBase, QString* aError)
{
    // Writes "file: cause" only when aError is non-null, and always returns no skin.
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
    // Both a parse failure and a parsed array land here; the parser's message wins when there is
    // one.
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                 : QStringLiteral("not a skin"));
    const QJsonObject root = document.object();
    const QJsonValue palette = root.value(QStringLiteral("palette"));
    if (!palette.isObject())
        return fail(QStringLiteral("no palette"));

    // FileName keeps only the name part; a missing or non-string styleSheet gives an empty string.
    TSkin skin { QFileInfo(aFileName).fileName(), aBase,
        root.value(QStringLiteral("styleSheet")).toString() };
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QJsonObject colours = palette.toObject();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        bool known = false;
        // Keys must match the enum's names exactly: "Window" is known, "window" is not.
        const int role = roles.keyToValue(it.key().toLatin1().constData(), &known);
        const QColor colour = QColor::fromString(it.value().toString());
        // The first bad entry rejects the whole skin, including roles already set.
        if (!known || !colour.isValid())
            return fail(QStringLiteral("bad colour \"%1\"").arg(it.key()));
        skin.Palette.setColor(QPalette::ColorRole(role), colour);
    }
    return skin;
}

QPalette BlueRibbonScheme(const QPalette& aBase)
{
    QPalette palette = aBase;
    const struct
    {
        QPalette::ColorRole Role;
        const char* Colour;
    } colours[] = {
        { QPalette::Window, "#dfe9f5" },
        { QPalette::WindowText, "#15428b" },
        { QPalette::Button, "#d2e1f4" },
        { QPalette::ButtonText, "#15428b" },
        { QPalette::Light, "#ffffff" },
        { QPalette::Midlight, "#e9f0fa" },
        { QPalette::Mid, "#99bbe8" },
        { QPalette::Dark, "#6f9ad6" },
        { QPalette::Shadow, "#3c6196" },
        { QPalette::Highlight, "#3d7ed4" },
        { QPalette::HighlightedText, "#ffffff" },
    };
    // Roles not listed keep aBase's colours.
    for (const auto& colour : colours)
        palette.setColor(colour.Role, QColor(QLatin1String(colour.Colour)));
    return palette;
}
