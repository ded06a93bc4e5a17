#pragma once

#include <QString>
#include <QVariant>

class QHeaderView;
class QSplitter;
class QWidget;

// What a window keeps between runs (position, size, state, column widths, panel widths): the
// values under "Software/Quorva/Properties/<window name>" in Windows.ini of the per-user data
// folder. Reading a value never fails: a missing or unreadable one gives the default.
class TFormProperties
{
public:
    // aFormName: the window's name, e.g. "MainForm", "EditFinishTimes".
    explicit TFormProperties(QString aFormName);

    QVariant Value(const QString& aKey, const QVariant& aDefault = {}) const;
    void SetValue(const QString& aKey, const QVariant& aValue);

    // Position, size and maximised state of a window; of a frame in the main window's area
    // (a child window's QMdiSubWindow), its place and size there. False when nothing was restored
    // (none stored, or a place Qt refuses for the screens there are now).
    bool RestoreGeometry(QWidget& aWindow) const;
    void StoreGeometry(const QWidget& aWindow);
    // Column order, widths and visibility of a header; nothing when the stored state does not fit.
    void RestoreHeader(QHeaderView& aHeader, const QString& aKey = QStringLiteral("Header")) const;
    void StoreHeader(const QHeaderView& aHeader, const QString& aKey = QStringLiteral("Header"));
    void RestoreSplitter(QSplitter& aSplitter, const QString& aKey = QStringLiteral("Splitter")) const;
    void StoreSplitter(const QSplitter& aSplitter, const QString& aKey = QStringLiteral("Splitter"));

    // The file the values live in.
    static QString FileName();

private:
    QString Key(const QString& aKey) const;

    QString fFormName;
};
