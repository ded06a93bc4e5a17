#pragma once

// "HTML export": the file and the style of a list's HTML export (ListHtmlExport.h): a table in a
// chosen font and size, or preformatted text in its own size, and the organiser's header and
// footer. Made for each export; it shows the settings' values and OK stores them (replacing the
// settings) after refusing an empty file name with a message, the focus on the field and the dialog
// kept open.

#include "output/lists/ListHtmlExport.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

class THTMLExportForm : public QDialog
{
    Q_OBJECT
public:
    explicit THTMLExportForm(QWidget* aParent = nullptr);

    QString FileName() const;
    // The export the dialog describes: the table style with the chosen font and its size, or the
    // preformatted style with its size; the header and footer as typed.
    TListHtmlOptions Options() const;

    void accept() override;

    QLineEdit* FileNameEdit() const { return fFileNameEdit; }
    QRadioButton* TableRadio() const { return fTableRadio; }
    QRadioButton* PreRadio() const { return fPreRadio; }
    QComboBox* FontCombo() const { return fFontCombo; }
    QSpinBox* TableFontSizeSpin() const { return fTableFontSizeSpin; }
    QSpinBox* PreFontSizeSpin() const { return fPreFontSizeSpin; }
    QPlainTextEdit* HeaderEdit() const { return fHeaderEdit; }
    QPlainTextEdit* FooterEdit() const { return fFooterEdit; }
    QPushButton* OkButton() const { return fOkButton; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormShow();
    void BrowseForFile();

    QLineEdit* fFileNameEdit;
    QToolButton* fBrowseButton;
    QRadioButton* fTableRadio;
    QComboBox* fFontCombo;
    QSpinBox* fTableFontSizeSpin;
    QRadioButton* fPreRadio;
    QSpinBox* fPreFontSizeSpin;
    QPlainTextEdit* fHeaderEdit;
    QPlainTextEdit* fFooterEdit;
    QPushButton* fOkButton;
    bool fShown = false;
};
