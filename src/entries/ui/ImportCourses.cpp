/*
 * Two-page wizard that imports courses. Page one takes the file, format, stage, what to do with
 * existing courses and whether to link classes. Next reads the file into fImported and previews it
 * against the options and what the database holds for that stage, on page two. There Next,
 * labelled Finish, stores fImported with the options as set at that moment and closes the dialog
 * as accepted or rejected by the result. Back returns to page one, and the next Next reads the
 * file again.
 */
#include "entries/ui/ImportCourses.h"

#include "core/base/TextDecoding.h"
#include "core/base/Translations.h"
#include "entries/CourseImportPreview.h"
#include "entries/CourseImportStore.h"
#include "entries/ui/StageSpinBox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Scope = QStringLiteral("TImportCoursesForm");
// The courses-type value for which class linking is hidden and turned off.
constexpr int ColourCodedEvent = 1;

QString Caption(const char* aName, const char* aEnglish)
{
    // The key is the name plus ".Caption" in this window's scope, e.g. "BackButton.Caption", with
    // the English text as the fallback.
    return TrIn(Scope, QString::fromLatin1(aName) + QStringLiteral(".Caption"), QString::fromUtf8(aEnglish));
}

QString NextCaption()
{
    // Built in one place so the constructor and ShowPage give the Next button the same caption.
    return Tr(QStringLiteral("STR_NEXT"), QStringLiteral("Next")) + QStringLiteral(" >");
}

} // namespace

TImportCoursesForm::TImportCoursesForm(const TFirebirdManager& aDatabase, int aNumberOfStages,
    int aCoursesType, int aSelectStage, QWidget* aParent)
    : QDialog(aParent)
    , fDatabase(aDatabase)
{
    setObjectName(QStringLiteral("ImportCoursesForm"));
    setWindowTitle(Caption("ImportCoursesForm", "Import courses"));
    // At least one stage even when 0 or less is passed, so the spin box range 1..n stays valid.
    const int numberOfStages = std::max(1, aNumberOfStages);

    // Page 1
    BasicInputSheet = new QWidget(this);
    FileNameButtonEdit = new QLineEdit(BasicInputSheet);
    FileNameButtonEdit->setObjectName(QStringLiteral("FileNameButtonEdit"));
    FileNameButtonEdit->setMinimumWidth(320);
    FileNameButton = new QToolButton(BasicInputSheet);
    FileNameButton->setText(QStringLiteral("..."));
    connect(FileNameButton, &QToolButton::clicked, this, &TImportCoursesForm::ChooseFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(FileNameButtonEdit, 1);
    fileRow->addWidget(FileNameButton);

    StageLabel = new QLabel(Caption("StageLabel", "Stage:"), BasicInputSheet);
    StageSpin = new TStageSpinBox(BasicInputSheet);
    StageSpin->setObjectName(QStringLiteral("StageSpin"));
    StageSpin->setRange(1, numberOfStages);
    // Clamped into range; e.g. stage 5 with 3 stages gives 3, and 0 gives 1.
    StageSpin->setValue(std::clamp(aSelectStage, 1, numberOfStages));
    // With one stage the spin box is hidden and stays at 1.
    StageLabel->setVisible(numberOfStages > 1);
    StageSpin->setVisible(numberOfStages > 1);

    auto* formatBox = new QGroupBox(Caption("FormatGroup", "Format"), BasicInputSheet);
    OcadVersion8Radio = new QRadioButton(Caption("OcadVersion8Radio", "OCAD version 8"), formatBox);
    IofXmlRadio = new QRadioButton(Caption("IofXmlRadio", "IOF XML"), formatBox);
    // IOF XML is the default; Format returns OCAD 8 only when that radio is checked.
    IofXmlRadio->setChecked(true);
    auto* formatLayout = new QVBoxLayout(formatBox);
    formatLayout->addWidget(OcadVersion8Radio);
    formatLayout->addWidget(IofXmlRadio);

    auto* modeBox = new QGroupBox(Caption("ModeGroup", "Existing courses"), BasicInputSheet);
    DeleteOldCoursesRadio = new QRadioButton(
        Caption("DeleteOldCoursesRadio", "Delete old courses and add new courses"), modeBox);
    DeleteOldCoursesRadio->setChecked(true);
    KeepOldCoursesRadio
        = new QRadioButton(Caption("KeepOldCoursesRadio", "Keep old courses and add new courses"), modeBox);
    // Though named a check, this is a radio button, so the three modes exclude one another inside
    // the group box.
    UseExistingCoursesCheck = new QRadioButton(
        Caption("UseExistingCoursesCheck", "Use existing courses (don't use with course variations)"),
        modeBox);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->addWidget(DeleteOldCoursesRadio);
    modeLayout->addWidget(KeepOldCoursesRadio);
    modeLayout->addWidget(UseExistingCoursesCheck);

    AutoLinkClassesAndCoursesCheck
        = new QCheckBox(Caption("AutoLinkClassesAndCoursesCheck", "Automatically link classes with courses"),
            BasicInputSheet);
    // A colour-coded event links no class to a course.
    const bool colourCoded = aCoursesType == ColourCodedEvent;
    // Unchecked as well as hidden for a colour-coded event, so Options reports no linking.
    AutoLinkClassesAndCoursesCheck->setChecked(!colourCoded);
    AutoLinkClassesAndCoursesCheck->setVisible(!colourCoded);

    auto* basicLayout = new QGridLayout(BasicInputSheet);
    basicLayout->addWidget(new QLabel(Caption("FileNameLabel", "File name:"), BasicInputSheet), 0, 0);
    basicLayout->addLayout(fileRow, 0, 1);
    basicLayout->addWidget(StageLabel, 1, 0);
    basicLayout->addWidget(StageSpin, 1, 1, Qt::AlignLeft);
    basicLayout->addWidget(formatBox, 2, 0, 1, 2);
    basicLayout->addWidget(modeBox, 3, 0, 1, 2);
    basicLayout->addWidget(AutoLinkClassesAndCoursesCheck, 4, 0, 1, 2);
    // The spare row takes the extra height, keeping the controls at the top.
    basicLayout->setRowStretch(5, 1);

    // Page 2: a preview that is only read: no caret, no selection.
    PreviewDataSheet = new QWidget(this);
    PreviewRichEdit = new QTextEdit(PreviewDataSheet);
    PreviewRichEdit->setObjectName(QStringLiteral("PreviewRichEdit"));
    PreviewRichEdit->setReadOnly(true);
    // Read-only alone still allows a caret and selection; no text interaction removes both.
    PreviewRichEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    PreviewRichEdit->setLineWrapMode(QTextEdit::NoWrap);
    PreviewRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PreviewRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* previewLayout = new QVBoxLayout(PreviewDataSheet);
    previewLayout->addWidget(PreviewRichEdit);

    Pages = new QStackedWidget(this);
    Pages->addWidget(BasicInputSheet);
    Pages->addWidget(PreviewDataSheet);

    BackButton = new QPushButton(Caption("BackButton", "< Back"), this);
    NextButton = new QPushButton(NextCaption(), this);
    CancelButton = new QPushButton(Caption("CancelButton", "Cancel"), this);
    // Enter presses Next; the other buttons are not auto-default, so focus on them does not take
    // Enter.
    NextButton->setDefault(true);
    BackButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    connect(BackButton, &QPushButton::clicked, this, &TImportCoursesForm::Back);
    connect(NextButton, &QPushButton::clicked, this, &TImportCoursesForm::Next);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(CancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(560, 420);
    // Starts on page one, which disables Back.
    ShowPage(0);
    FileNameButtonEdit->setFocus();
}

TCourseFileFormat TImportCoursesForm::Format() const
{
    // Read from the radio at call time, so ChooseFile and ReadFile follow the current choice.
    return OcadVersion8Radio->isChecked() ? TCourseFileFormat::Ocad8 : TCourseFileFormat::IofXml;
}

TCourseImportOptions TImportCoursesForm::Options() const
{
    TCourseImportOptions options;
    options.Stage = StageSpin->value();
    // Checked in this order: use existing, then keep old, otherwise delete old courses.
    options.Mode = UseExistingCoursesCheck->isChecked() ? TCourseImportMode::UseExistingCourses
        : KeepOldCoursesRadio->isChecked()              ? TCourseImportMode::KeepOldCourses
                                                        : TCourseImportMode::DeleteOldCourses;
    options.AutoLinkClassesAndCourses = AutoLinkClassesAndCoursesCheck->isChecked();
    return options;
}

void TImportCoursesForm::ChooseFile()
{
    // The chosen format's files come first, then all files, e.g. "XML file (*.xml);;All files
    // (*)".
    const QString filter = Format() == TCourseFileFormat::Ocad8
        ? Caption("TextFileFilter", "Text file") + QStringLiteral(" (*.txt);;")
        : Caption("XmlFileFilter", "XML file") + QStringLiteral(" (*.xml);;");
    const QString fileName = QFileDialog::getOpenFileName(this, windowTitle(), FileNameButtonEdit->text(),
        filter + Caption("AllFilesFilter", "All files") + QStringLiteral(" (*)"));
    // A cancelled dialog gives an empty name, and the typed name is kept.
    if (!fileName.isEmpty())
        FileNameButtonEdit->setText(fileName);
}

void TImportCoursesForm::ShowPage(int aPage)
{
    Pages->setCurrentIndex(aPage);
    BackButton->setEnabled(aPage > 0);
    // Page one shows "Next >", page two "Finish".
    NextButton->setText(
        aPage == 0 ? NextCaption() : Tr(QStringLiteral("STR_FINISH"), QStringLiteral("Finish")));
}

void TImportCoursesForm::Back()
{
    ShowPage(0);
}

void TImportCoursesForm::Next()
{
    // On page two Next means Finish.
    if (Pages->currentIndex() == 1) {
        Finish();
        return;
    }
    // A failed read has already shown its message; the wizard stays on page one.
    if (!ReadFile())
        return;
    try {
        FillPreview();
    } catch (const std::exception& error) {
        // A preview failure is shown and the wizard stays on page one.
        ShowErrorMessage(QString::fromUtf8(error.what()));
        return;
    }
    ShowPage(1);
}

bool TImportCoursesForm::ReadFile()
{
    // Cleared first, so a failed read leaves no data from an earlier file.
    fImported = {};
    const QString fileName = FileNameButtonEdit->text().trimmed();
    if (fileName.isEmpty()) {
        ShowErrorMessage(Tr(QStringLiteral("STR_FILENAME_EMPTY"), QStringLiteral("Please input filename.")));
        FileNameButtonEdit->setFocus();
        return false;
    }
    // The system ANSI code page is passed in for decoding the file's text.
    TCourseReadResult result = ReadCourseFile(fileName, Format(), SystemAnsiCodePage());
    if (!result.Ok()) {
        ShowErrorMessage(result.Error);
        // Focus goes back to the file name only when the file is missing; other errors leave it
        // where it was.
        if (result.FileMissing)
            FileNameButtonEdit->setFocus();
        return false;
    }
    fImported = std::move(result.Data);
    return true;
}

void TImportCoursesForm::FillPreview()
{
    const TCourseImportOptions options = Options();
    // The preview uses the same options Finish will use, since page one is hidden while the
    // preview is shown.
    const auto sections = BuildCourseImportPreview(
        fImported, options, LoadCourseImportPreviewContext(fDatabase, options.Stage));

    PreviewRichEdit->clear();
    QTextCursor cursor(PreviewRichEdit->document());
    QTextCharFormat normal;
    normal.setForeground(Qt::black);
    QTextCharFormat heading = normal;
    heading.setFontWeight(QFont::Bold);
    QTextCharFormat redHeading = heading;
    redHeading.setForeground(Qt::red);

    // The class, the arrow and the course line up on tab stops at 30, 50 and 70 points.
    QTextBlockFormat plainBlock;
    QTextBlockFormat linkBlock;
    // Logical DPI over 72 turns points into pixels; e.g. at 96 dpi a 30-point stop lies at 40
    // pixels.
    const qreal pointsToPixels = PreviewRichEdit->logicalDpiX() / 72.0;
    linkBlock.setTabPositions({ QTextOption::Tab(30 * pointsToPixels, QTextOption::LeftTab),
        QTextOption::Tab(50 * pointsToPixels, QTextOption::LeftTab),
        QTextOption::Tab(70 * pointsToPixels, QTextOption::LeftTab) });

    bool firstBlock = true;
    const auto addLine
        = [&](const QString& aText, const QTextBlockFormat& aBlock, const QTextCharFormat& aFormat) {
              // A cleared document already holds one block, so the first line takes that block's
              // format instead of adding a block, which leaves no blank line at the top.
              if (firstBlock)
                  cursor.setBlockFormat(aBlock);
              else
                  cursor.insertBlock(aBlock);
              firstBlock = false;
              cursor.setCharFormat(aFormat);
              cursor.insertText(aText, aFormat);
          };
    for (const TCourseImportPreviewSection& section : sections) {
        const QTextBlockFormat& block
            = section.Kind == TCourseImportPreviewKind::LinkedClasses ? linkBlock : plainBlock;
        // Every section except the courses to be deleted gets a blank line before its heading.
        if (section.Kind != TCourseImportPreviewKind::CoursesToBeDeleted)
            addLine({}, block, normal);
        // The heading is red when the section says so, bold in either case.
        addLine(section.Heading, block, section.HasRedHeading() ? redHeading : heading);
        for (const QString& line : section.Lines)
            addLine(line, block, normal);
    }
    // The preview opens scrolled to its start.
    PreviewRichEdit->moveCursor(QTextCursor::Start);
}

void TImportCoursesForm::Finish()
{
    // Stores the courses with the options as set now; the message reports either success or that
    // nothing was imported.
    const bool stored = StoreImportedCourses(fImported.Courses, Options(), fDatabase);
    ShowMessage(TMsgDlgType::mtInformation,
        stored ? Tr(QStringLiteral("STR_COURSES_IMPORTED"), QStringLiteral("Courses succesfully imported."))
               : Tr(QStringLiteral("STR_ERROR_WHILE_IMPORTING_COURSES"),
                   QStringLiteral("Error occured while importing courses. Nothing was imported.")));
    // The dialog is accepted only when the courses were stored.
    done(stored ? QDialog::Accepted : QDialog::Rejected);
}
