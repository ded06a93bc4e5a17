/*
 * Helpers shared by the start-organisation windows. They look up a window's translated texts,
 * build a dialog's standard button row, log and show a failure, and save and restore a window's
 * frame geometry, splitter sizes and grid column widths under the window's name.
 */
#include "startorg/ui/StartOrgWindows.h"

#include "core/base/Translations.h"
#include "core/base/biLogger.h"
#include "core/ui/MyForm.h"
#include "shell/ui/DataGrid.h"
#include "shell/ui/FormProperties.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QString FormText(const char* aScope, const char* aControl, const char* aProperty, const char* aEnglish)
{
    // The text key is "<control>.<property>" in the scope. For example, FormText("X", "OKButton",
    // "Caption", "OK") looks up "OKButton.Caption" in scope "X" and falls back to the UTF-8
    // English text.
    return TrIn(QString::fromLatin1(aScope),
        QString::fromLatin1(aControl) + QLatin1Char('.') + QString::fromLatin1(aProperty),
        QString::fromUtf8(aEnglish));
}

TDialogButtons MakeDialogButtons(QDialog& aDialog, const char* aScope, bool aHelp)
{
    TDialogButtons buttons;
    buttons.Box = new QDialogButtonBox(&aDialog);
    // Each button takes its caption from "<name>.Caption" in the scope and its object name from
    // aName.
    const auto add = [&](const char* aName, const char* aEnglish, QDialogButtonBox::ButtonRole aRole) {
        QPushButton* button = buttons.Box->addButton(FormText(aScope, aName, "Caption", aEnglish), aRole);
        button->setObjectName(QString::fromLatin1(aName));
        return button;
    };
    buttons.OK = add("OKButton", "OK", QDialogButtonBox::AcceptRole);
    // OK is the default button, so Enter accepts the dialog.
    buttons.OK->setDefault(true);
    buttons.Cancel = add("CancelButton", "Cancel", QDialogButtonBox::RejectRole);
    if (aHelp)
        buttons.Help = add("HelpButton", "Help", QDialogButtonBox::HelpRole);
    // The box emits accepted and rejected for the AcceptRole and RejectRole buttons. The HelpRole
    // button emits only helpRequested, which is not connected here.
    QObject::connect(buttons.Box, &QDialogButtonBox::accepted, &aDialog, &QDialog::accept);
    QObject::connect(buttons.Box, &QDialogButtonBox::rejected, &aDialog, &QDialog::reject);
    return buttons;
}

void ShowFailure(const QString& aWhere, const std::exception& aError)
{
    const QString cause = QString::fromUtf8(aError.what());
    // Without a logger the failure is not logged, but the message is still shown.
    if (ProgramLogger)
        ProgramLogger->Error(aWhere + QStringLiteral(": ") + cause);
    ShowErrorMessage(cause);
}

void RestoreWindowState(const QString& aName, TMyForm& aForm, QSplitter& aSplitter, TDataGrid& aGrid)
{
    const TFormProperties properties(aName);
    properties.RestoreGeometry(*aForm.Frame());
    properties.RestoreSplitter(aSplitter);
    const QVariantList widths = properties.Value(QStringLiteral("ColumnWidths")).toList();
    // Widths are applied up to the shorter of the stored list and the grid's columns. Zero or
    // non-numeric entries (toInt gives 0) leave the grid's own width.
    for (int c = 0; c < widths.size() && c < aGrid.Rows().ColumnCount(); ++c)
        if (widths[c].toInt() > 0)
            aGrid.SetColumnWidth(c, widths[c].toInt());
}

void StoreWindowState(
    const QString& aName, TMyForm& aForm, const QSplitter& aSplitter, const TDataGrid& aGrid)
{
    TFormProperties properties(aName);
    properties.StoreGeometry(*aForm.Frame());
    properties.StoreSplitter(aSplitter);
    QVariantList widths;
    // Widths are stored in column order, the same index order that RestoreWindowState reads them
    // in.
    for (int width : aGrid.ColumnWidths())
        widths.append(width);
    properties.SetValue(QStringLiteral("ColumnWidths"), widths);
}
