#pragma once

// "CSV export settings": the file, the delimiter and what goes into a list's CSV export
// (ListCsvExport.h). Made for each export; nothing is remembered. OK refuses an empty file name or
// delimiter with a message and the focus on that field, and the dialog stays open.

#include "output/lists/ListCsvExport.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class TCSVExportSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCSVExportSettingsForm(QWidget* aParent = nullptr);

    QString FileName() const;
    TListCsvOptions Options() const;

    void accept() override;

    QLineEdit* FileNameEdit() const { return fFileNameEdit; }
    QLineEdit* DelimiterEdit() const { return fDelimiterEdit; }
    QCheckBox* ColumnHeadersCheck() const { return fColumnHeadersCheck; }
    QCheckBox* NonDataLinesCheck() const { return fNonDataLinesCheck; }
    QPushButton* OkButton() const { return fOkButton; }

private:
    void BrowseForFile();

    QLineEdit* fFileNameEdit;
    QToolButton* fBrowseButton;
    QLineEdit* fDelimiterEdit;
    QCheckBox* fColumnHeadersCheck;
    QCheckBox* fNonDataLinesCheck;
    QPushButton* fOkButton;
};

// A save dialog over aParent asking before it overwrites; aFilters as "CSV document (*.csv)"
// entries, aDefaultSuffix added to a name without one. Empty when cancelled.
QString AskSaveFileName(
    QWidget* aParent, const QString& aFileName, const QStringList& aFilters, const QString& aDefaultSuffix);
