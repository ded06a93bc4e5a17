#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// "Export data": the fixed competitor export of one stage into a file (ExportData.h). Opened
// modally by the main window's "Export data" command; it keeps nothing between openings.
class TExportDataForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExportDataForm(QWidget* aParent = nullptr);

    // Runs the export with the window's file name, stage and National ID choice; the status shows
    // the outcome in green or red.
    void ExportButtonClick();

    QLineEdit* FileNameEdit() const { return fFileNameEdit; }
    QSpinBox* StageSpin() const { return fStageSpin; }
    QCheckBox* AddAdditionalFieldsCheck() const { return fAddAdditionalFieldsCheck; }
    QPushButton* ExportButton() const { return fExportButton; }
    QLabel* StatusLabel() const { return fStatusLabel; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void BrowseForFile();
    void SetStatus(const QString& aText, const QColor& aColor);

    QLineEdit* fFileNameEdit;
    QToolButton* fBrowseButton;
    QSpinBox* fStageSpin;
    QRadioButton* fFormatRadio;
    QCheckBox* fAddAdditionalFieldsCheck;
    QLabel* fStatusLabel;
    QPushButton* fExportButton;
    QPushButton* fCloseButton;
};
