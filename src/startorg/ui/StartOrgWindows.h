#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QSplitter;
class TDataGrid;
class TMyForm;

// What the start-organisation windows share.

// The hourglass while a draw, a numbering or an assignment runs.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A window's own text: "<control>.<property>" in the window's scope (its class name).
QString FormText(const char* aScope, const char* aControl, const char* aProperty, const char* aEnglish);

// The buttons of a dialog: OK (accepts), Cancel (rejects) and, when asked for, Help (does nothing
// by itself), captioned in the dialog's scope.
struct TDialogButtons
{
    QDialogButtonBox* Box = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Help = nullptr;
};
TDialogButtons MakeDialogButtons(QDialog& aDialog, const char* aScope, bool aHelp = false);

// Logs a failure with where it happened and shows its cause.
void ShowFailure(const QString& aWhere, const std::exception& aError);

// What a window with a splitter and a grid keeps between runs under its name: its position and size
// (those of its frame), the splitter's sizes and the grid's column widths.
void RestoreWindowState(const QString& aName, TMyForm& aForm, QSplitter& aSplitter, TDataGrid& aGrid);
void StoreWindowState(
    const QString& aName, TMyForm& aForm, const QSplitter& aSplitter, const TDataGrid& aGrid);
