/*
 * Builds the HTML export dialog, fills it from the program settings the first time it is shown,
 * and on OK writes the chosen values back to the settings. The constructor only lays the widgets
 * out with fixed defaults. showEvent runs FormShow once, so a later showEvent does not overwrite
 * what the organiser has typed. Options turns the current widgets into export options. accept
 * refuses an empty trimmed file name before anything is stored.
 */
#include "output/lists/ui/HTMLExportForm.h"

#include "core/base/Translations.h"
#include "output/lists/ui/CSVExportSettingsForm.h"
#include "shell/ui/DialogButtons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks aKey up in the THTMLExportForm translation context. The key is read as Latin-1 and the
// default text as UTF-8.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("THTMLExportForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

// Plain text format makes notes such as "Use <TABLE> tag" show literally instead of being read as
// rich-text markup.
QLabel* PlainLabel(const QString& aText, QWidget* aParent)
{
    auto* label = new QLabel(aText, aParent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Both styles share the range 5 to 30. QSpinBox clamps a stored size outside it to the nearest
// bound, so 40 shows as 30.
QSpinBox* FontSizeSpin(QWidget* aParent)
{
    auto* spin = new QSpinBox(aParent);
    spin->setRange(5, 30);
    return spin;
}

} // namespace

THTMLExportForm::THTMLExportForm(QWidget* aParent)
    : QDialog(aParent)
{
    setWindowTitle(T("Caption", "HTML export"));

    fFileNameEdit = new QLineEdit(this);
    fFileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    fBrowseButton = new QToolButton(this);
    fBrowseButton->setText(QStringLiteral("..."));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(PlainLabel(T("FileNameLabel", "File name:"), this));
    fileRow->addWidget(fFileNameEdit, 1);
    fileRow->addWidget(fBrowseButton);

    auto* tableBox = new QGroupBox(this);
    fTableRadio = new QRadioButton(T("TableRadio", "Use <TABLE> tag"), tableBox);
    fFontCombo = new QComboBox(tableBox);
    // The last item, empty, leaves the font to the browser.
    fFontCombo->addItems({ QStringLiteral("Arial"), QStringLiteral("Verdana"), QStringLiteral("Tahoma"),
        QStringLiteral("Times New Roman"), QString() });
    fFontCombo->setCurrentIndex(0);
    fTableFontSizeSpin = FontSizeSpin(tableBox);
    auto* tableForm = new QFormLayout;
    tableForm->addRow(T("FontLabel", "Font:"), fFontCombo);
    tableForm->addRow(T("TableFontSizeLabel", "Font size:"), fTableFontSizeSpin);
    auto* tableLayout = new QVBoxLayout(tableBox);
    tableLayout->addWidget(fTableRadio);
    tableLayout->addWidget(
        PlainLabel(T("TableNote", "Using <TABLE> tage will produce nicer but bigger files."), tableBox));
    tableLayout->addLayout(tableForm);

    auto* preBox = new QGroupBox(this);
    fPreRadio = new QRadioButton(T("PreRadio", "Use <PRE> tag"), preBox);
    fPreFontSizeSpin = FontSizeSpin(preBox);
    auto* preForm = new QFormLayout;
    preForm->addRow(T("PreFontSizeLabel", "Font size:"), fPreFontSizeSpin);
    auto* preLayout = new QVBoxLayout(preBox);
    preLayout->addWidget(fPreRadio);
    preLayout->addWidget(PlainLabel(
        T("PreNote", "Using <PRE> tag uses fixed size font, but produces smaller size files."), preBox));
    preLayout->addLayout(preForm);
    preLayout->addStretch(1);
    // The two styles sit in boxes of their own: one group makes them exclusive.
    auto* style = new QButtonGroup(this);
    style->addButton(fTableRadio);
    style->addButton(fPreRadio);
    // The table style is the starting choice until FormShow applies the stored type.
    fTableRadio->setChecked(true);

    auto* styles = new QHBoxLayout;
    styles->addWidget(tableBox);
    styles->addWidget(preBox);

    fHeaderEdit = new QPlainTextEdit(this);
    fFooterEdit = new QPlainTextEdit(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(styles);
    layout->addWidget(PlainLabel(T("HeaderLabel", "Additional header:"), this));
    layout->addWidget(fHeaderEdit, 1);
    layout->addWidget(PlainLabel(T("FooterLabel", "Additional footer:"), this));
    layout->addWidget(fFooterEdit, 1);
    // The OK button is kept only so that OkButton can hand it out.
    fOkButton = AddOkCancelButtons(*this, *layout).OK;
    resize(560, 480);

    connect(fBrowseButton, &QToolButton::clicked, this, &THTMLExportForm::BrowseForFile);
}

void THTMLExportForm::showEvent(QShowEvent* aEvent)
{
    QDialog::showEvent(aEvent);
    // Only the first showing loads the settings.
    if (fShown)
        return;
    fShown = true;
    FormShow();
}

// A stored type of hetPre checks the PRE radio, and any other value checks the table radio. The
// exclusive group then unchecks the other radio.
void THTMLExportForm::FormShow()
{
    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    fHeaderEdit->setPlainText(settings->HTMLExportHeader);
    fFooterEdit->setPlainText(settings->HTMLExportFooter);
    fFileNameEdit->setText(settings->HtmlExportFileName);
    (settings->HTMLExportType == hetPre ? fPreRadio : fTableRadio)->setChecked(true);
    fTableFontSizeSpin->setValue(settings->HTMLExportTableFontSize);
    fPreFontSizeSpin->setValue(settings->HTMLExportPREFontSize);
    // The first item stays chosen when none is the stored font.
    const int font = fFontCombo->findText(settings->HtmlExportFontName, Qt::MatchExactly);
    if (font >= 0)
        fFontCombo->setCurrentIndex(font);
}

// Trimming makes a name of spaces count as empty in accept, and the stored name carries no
// surrounding blanks.
QString THTMLExportForm::FileName() const
{
    return fFileNameEdit->text().trimmed();
}

TListHtmlOptions THTMLExportForm::Options() const
{
    TListHtmlOptions options;
    options.IsTableTag = fTableRadio->isChecked();
    // The PRE style carries no font name. Choosing the empty last combo item also gives an empty
    // name for the table style.
    options.FontName = options.IsTableTag ? fFontCombo->currentText() : QString();
    // Only the size of the chosen style is exported.
    options.FontSize = options.IsTableTag ? fTableFontSizeSpin->value() : fPreFontSizeSpin->value();
    options.Header = fHeaderEdit->toPlainText();
    options.Footer = fFooterEdit->toPlainText();
    return options;
}

void THTMLExportForm::BrowseForFile()
{
    // The current name is where the save dialog starts. Cancelling returns empty and leaves the
    // field as it was.
    const QString fileName = AskSaveFileName(
        this, FileName(), { T("HtmlFilter", "HTML document (*.html)") }, QStringLiteral("html"));
    if (!fileName.isEmpty())
        fFileNameEdit->setText(fileName);
}

// Unlike Options, this stores all seven values, including the font and size of the style not
// chosen, so the next dialog shows both as they were left.
void THTMLExportForm::accept()
{
    if (FileName().isEmpty()) {
        ShowErrorMessage(T("STR_INPUT_FILENAME", "Please input file name first."));
        fFileNameEdit->setFocus();
        return;
    }
    const QString header = fHeaderEdit->toPlainText();
    const QString footer = fFooterEdit->toPlainText();
    const QString fileName = FileName();
    const THtmlExportType type = fTableRadio->isChecked() ? hetTable : hetPre;
    const int tableSize = fTableFontSizeSpin->value();
    const int preSize = fPreFontSizeSpin->value();
    const QString fontName = fFontCombo->currentText();
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.HTMLExportHeader = header;
        aSettings.HTMLExportFooter = footer;
        aSettings.HtmlExportFileName = fileName;
        aSettings.HTMLExportType = type;
        aSettings.HTMLExportTableFontSize = tableSize;
        aSettings.HTMLExportPREFontSize = preSize;
        aSettings.HtmlExportFontName = fontName;
    });
    // The dialog closes only after the settings are stored. The empty-name branch returns before
    // this line, which keeps the dialog open.
    QDialog::accept();
}
