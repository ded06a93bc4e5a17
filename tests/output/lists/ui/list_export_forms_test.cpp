// The lists' CSV and HTML commands offscreen: their dialogs driven with QTest, what they refuse,
// what they remember, and the files they write.
#include "core/base/Globals.h"
#include "output/lists/ui/CSVExportSettingsForm.h"
#include "output/lists/ui/HTMLExportForm.h"
#include "output/lists/ui/ListExportCommands.h"
#include "support/ChildWindowSteps.h"
#include "support/MessageCapture.h"
#include "support/ModalDialogs.h"
#include "support/TestPrinters.h"
#include "support/WidgetChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Two clubs with their runners, one named with a comma and quotes.
TListTable ClubList()
{
    // Two columns and two club blocks split by a line row; the first club's title holds a comma
    // and double quotes so that CSV quoting and HTML escaping can both be checked.
    TListTable table;
    table.Title = QStringLiteral("Competitors by clubs");
    table.CompetitionName = QStringLiteral("Fjord Cup");
    for (const char* title : { "No.", "Name" }) {
        TListColumn column;
        column.Title = QString::fromLatin1(title);
        table.Columns.push_back(column);
    }
    const auto runner = [&](const char* aNumber, const char* aName) {
        TListRow& row = table.AddRow(lrkData, 1);
        table.SetCell(row, 0, { QString::fromLatin1(aNumber) });
        table.SetCell(row, 1, { QString::fromLatin1(aName) });
    };
    // Club titles carry their text in Title, not in cells; the CSV below writes it as a single
    // field, and the HTML spans it across both columns.
    table.AddRow(lrkClubTitle).Title = QStringLiteral("Ski, Run \"A\"");
    runner("1.", "Hansen Ola");
    table.AddRow(lrkLine);
    table.AddRow(lrkClubTitle).Title = QStringLiteral("Beta IF");
    runner("1.", "Olsen Per");
    return table;
}

// Returns an empty array when the file cannot be opened, so a missing file simply fails the
// comparison against the expected text.
QByteArray Contents(const QString& aFile)
{
    QFile file(aFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts from fresh default program settings and clears them again in the destructor, so
// stored export settings cannot pass from one test to the next; messages collects the errors shown
// and folder receives the written files.
class ListExportForms : public ::testing::Test
{
protected:
    ListExportForms() { SetProgramSettings(std::make_shared<TSettings>()); }
    ~ListExportForms() override { SetProgramSettings(nullptr); }

    QTemporaryDir folder;
    TMessageCapture messages;
    const TListTable table = ClubList();
};

// OK is clicked three times: with no file name, then with an empty delimiter, then with everything
// filled. Each refusal adds one error, keeps the dialog open and moves focus to the field at
// fault.
TEST_F(ListExportForms, CsvDialogRefusesEmptyFieldsThenWritesTheChosenExport)
{
    const QString file = folder.filePath(QStringLiteral("clubs.csv"));
    bool checked = false;
    // The handler is set before RunListCsvExport shows the dialog; checked proves that the handler
    // reached its last click.
    WhenShown<TCSVExportSettingsForm>([&](TCSVExportSettingsForm& aDialog) {
        EXPECT_EQ(aDialog.windowTitle(), "CSV export settings");
        EXPECT_EQ(aDialog.DelimiterEdit()->text(), ",");
        EXPECT_FALSE(aDialog.ColumnHeadersCheck()->isChecked());
        EXPECT_FALSE(aDialog.NonDataLinesCheck()->isChecked());
        EXPECT_TRUE(IsNotBlank(aDialog.grab().toImage()));
        EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.FileNameEdit(), aDialog.DelimiterEdit(),
            aDialog.ColumnHeadersCheck(), aDialog.NonDataLinesCheck(), aDialog.OkButton()));

        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(aDialog.isVisible());
        EXPECT_EQ(messages.Errors, QStringList({ "Please input file name first!" }));
        EXPECT_EQ(aDialog.focusWidget(), aDialog.FileNameEdit());

        QTest::keyClicks(aDialog.FileNameEdit(), file);
        // The file name is now filled, so only the cleared delimiter can cause this second
        // refusal.
        aDialog.DelimiterEdit()->clear();
        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(aDialog.isVisible());
        EXPECT_EQ(messages.Errors.size(), 2);
        EXPECT_EQ(messages.Errors.value(1), "Please input delimiter first!");
        EXPECT_EQ(aDialog.focusWidget(), aDialog.DelimiterEdit());

        QTest::keyClicks(aDialog.DelimiterEdit(), QStringLiteral(","));
        aDialog.ColumnHeadersCheck()->setChecked(true);
        aDialog.NonDataLinesCheck()->setChecked(true);
        checked = true;
        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(RunListCsvExport(table, nullptr));
    EXPECT_TRUE(checked);
    // With both boxes ticked the output has the header row, the club title quoted with its inner
    // quotes doubled, and the line row as an empty line. Rows are joined by CRLF with no break
    // after the last one.
    EXPECT_EQ(Contents(file),
        "No.,Name\r\n"
        "\"Ski, Run \"\"A\"\"\"\r\n"
        "1.,Hansen Ola\r\n"
        "\r\n"
        "Beta IF\r\n"
        "1.,Olsen Per");

    // Cancel writes nothing.
    WhenShown<TCSVExportSettingsForm>([&](TCSVExportSettingsForm& aDialog) { aDialog.reject(); });
    // Rejecting the dialog makes the command return false.
    EXPECT_FALSE(RunListCsvExport(table, nullptr));
}

// Stored settings fill the dialog, and OK writes the edited ones back. Changed values replace the
// old ones, while the untouched PRE size and header keep their stored values.
TEST_F(ListExportForms, HtmlDialogShowsAndStoresTheSettings)
{
    ChangeProgramSettings([&](TSettings& aSettings) {
        aSettings.HTMLExportType = hetPre;
        aSettings.HtmlExportFontName = QStringLiteral("Tahoma");
        aSettings.HTMLExportTableFontSize = 14;
        aSettings.HTMLExportPREFontSize = 9;
        aSettings.HTMLExportHeader = QStringLiteral("<h1>Club night</h1>");
        aSettings.HTMLExportFooter = QStringLiteral("<p>Thanks</p>");
        aSettings.HtmlExportFileName = folder.filePath(QStringLiteral("old.html"));
    });
    const QString file = folder.filePath(QStringLiteral("clubs.html"));
    WhenShown<THTMLExportForm>([&](THTMLExportForm& aDialog) {
        EXPECT_EQ(aDialog.windowTitle(), "HTML export");
        EXPECT_TRUE(aDialog.PreRadio()->isChecked());
        EXPECT_EQ(aDialog.FontCombo()->currentText(), "Tahoma");
        EXPECT_EQ(aDialog.TableFontSizeSpin()->value(), 14);
        EXPECT_EQ(aDialog.PreFontSizeSpin()->value(), 9);
        EXPECT_EQ(aDialog.HeaderEdit()->toPlainText(), "<h1>Club night</h1>");
        EXPECT_EQ(aDialog.FooterEdit()->toPlainText(), "<p>Thanks</p>");
        EXPECT_EQ(aDialog.FileNameEdit()->text(), folder.filePath(QStringLiteral("old.html")));
        EXPECT_TRUE(AllVisibleInWindow(aDialog, aDialog.PreRadio(), aDialog.TableRadio(), aDialog.FontCombo(),
            aDialog.HeaderEdit(), aDialog.FooterEdit(), aDialog.FileNameEdit(), aDialog.OkButton()));

        // An emptied file name is refused too, with a message that ends in a full stop rather than
        // the CSV dialog's exclamation mark.
        aDialog.FileNameEdit()->clear();
        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(aDialog.isVisible());
        EXPECT_EQ(messages.Errors, QStringList({ "Please input file name first." }));
        EXPECT_EQ(aDialog.focusWidget(), aDialog.FileNameEdit());

        QTest::keyClicks(aDialog.FileNameEdit(), file);
        aDialog.TableRadio()->setChecked(true);
        aDialog.FontCombo()->setCurrentIndex(aDialog.FontCombo()->findText(QStringLiteral("Verdana")));
        aDialog.TableFontSizeSpin()->setValue(16);
        QTest::mouseClick(aDialog.OkButton(), Qt::LeftButton);
    });
    // ASSERT here because every later check reads the settings or the written file.
    ASSERT_TRUE(RunListHtmlExport(table, nullptr));

    const std::shared_ptr<const TSettings> settings = CurrentSettings();
    EXPECT_EQ(settings->HTMLExportType, hetTable);
    EXPECT_EQ(settings->HtmlExportFontName, "Verdana");
    EXPECT_EQ(settings->HTMLExportTableFontSize, 16);
    EXPECT_EQ(settings->HTMLExportPREFontSize, 9);
    EXPECT_EQ(settings->HtmlExportFileName, file);
    EXPECT_EQ(settings->HTMLExportHeader, "<h1>Club night</h1>");
    const QByteArray html = Contents(file);
    EXPECT_TRUE(html.startsWith("\xEF\xBB\xBF<html>\r\n"));
    EXPECT_TRUE(html.contains("table {font-family:Verdana ; font-size:16px}\r\n"));
    EXPECT_TRUE(html.contains("<h1>Club night</h1>\r\n<table>\r\n"));
    // The title cell spans both columns and its quotes are written as &quot;.
    EXPECT_TRUE(html.contains("<td colspan=\"2\">Ski, Run &quot;A&quot;</td>"));

    // A stored font the list does not offer leaves the first one chosen.
    ChangeProgramSettings(
        [](TSettings& aSettings) { aSettings.HtmlExportFontName = QStringLiteral("Comic"); });
    // The dialog is shown directly, without the export command, so nothing is stored here. The
    // stored font "Comic" is not in the list, so index 0 ("Arial") stays selected. Once PRE is
    // chosen, Options reports no font name and takes the PRE size of 9 that was stored earlier.
    THTMLExportForm dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.FontCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog.FontCombo()->currentText(), "Arial");
    EXPECT_EQ(dialog.Options().FontName, "Arial");
    dialog.PreRadio()->setChecked(true);
    EXPECT_EQ(dialog.Options().FontName, "");
    EXPECT_EQ(dialog.Options().FontSize, 9);
}

// The target lies in a folder that does not exist, so the write fails and no file is created.
TEST_F(ListExportForms, AFailedWriteShowsTheCauseAndKeepsTheOldFile)
{
    const QString file = folder.filePath(QStringLiteral("missing/clubs.csv"));
    EXPECT_FALSE(SaveListCsv(table, file, {}));
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith(
        QDir::toNativeSeparators(file) + QStringLiteral(" could not be written: ")))
        << messages.Errors[0].toStdString();
    // The prefix " could not be written: " has 23 characters, so this check needs at least two
    // characters of cause after it.
    EXPECT_GT(messages.Errors[0].size(), QDir::toNativeSeparators(file).size() + 24);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
