// The export editor's logic and the design folders, in a temporary per-user folder.
#include "output/export/DataExport.h"
#include "output/pages/SelectLabels.h"
#include "support/MessageCapture.h"
#include "support/QuestionAnswerer.h"
#include "support/TempUserDataFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Exercises the design-file helpers and the export definition editor inside a temporary per-user
// home: checking names, listing and deleting files, saving under a name with its prompts, and
// moving and deleting columns. Each test gets a fresh fixture. Every call in a test shares its
// home folder, its captured error messages and its scripted answerer, so the editor's dialogs read
// queued inputs and answers instead of waiting for a user. A test queues answers before the call
// that uses them, then checks the recorded prompts, questions and errors afterwards.
class DesignFolders : public ::testing::Test
{
protected:
    // Joins a relative path onto the temporary home with a forward slash; e.g. Home("x/y") gives
    // the home path followed by "/x/y".
    QString Home(const QString& aPath) const { return fHome.Path() + QLatin1Char('/') + aPath; }
    // The folder where ListDesignFiles and the editor are expected to keep sdtExportDefinitions
    // files; tests check whether it exists to see if a call created it.
    QString Exports() const { return Home(QStringLiteral("Quorva/Exports")); }

    // A text column holding only aText, so the tests can read a definition's column order back
    // through Texts.
    static std::unique_ptr<TUserDefinedExportColumn> TextColumn(const QString& aText)
    {
        auto column = std::make_unique<TUserDefinedExportColumn>();
        column->ColumnType = ectText;
        column->Text = aText;
        return column;
    }
    // Collects each column's Text in list order; tests compare these lists to detect moves,
    // deletes and what a saved file held.
    static QStringList Texts(const TExportDefinition& aDefinition)
    {
        QStringList texts;
        for (const auto& column : aDefinition.ListOfExportColumns)
            texts << column->Text;
        return texts;
    }

    // The per-test home folder that every design-file path resolves into.
    TempUserDataFolder fHome;
    // Collects, in order, the error messages shown during the test, in Errors.
    TMessageCapture messages;
    // Scripted replies: Inputs feeds the name prompts and Answers feeds the questions, while
    // Prompts and Questions record what was asked.
    TQuestionAnswerer answers;
};

// Rejected names cover the empty name, the two dot entries, a leading dot, either slash and an
// embedded NUL; a non-empty result is the error text. The accepted names show that spaces,
// non-ASCII letters, an extension and a double dot inside a name all pass.
TEST_F(DesignFolders, NamesMustBePlainFileNames)
{
    for (const QString& name : { QString(), QStringLiteral("."), QStringLiteral(".."),
             QStringLiteral(".hidden"), QStringLiteral("../escape"), QStringLiteral("a/b"),
             QStringLiteral("a\\b"), QStringLiteral("a") + QChar(0) })
        EXPECT_FALSE(CheckDesignFileName(name).isEmpty()) << name.toStdString();
    // The empty name has its own fixed message, which SaveAs later shows word for word.
    EXPECT_EQ(CheckDesignFileName(QString()), "File name empty.");
    for (const QString& name :
        { QStringLiteral("Results 2026"), QStringLiteral("Žebříček.csv"), QStringLiteral("a..b") })
        EXPECT_TRUE(CheckDesignFileName(name).isEmpty()) << name.toStdString();
}

// Listing must not create the folder, returns only plain non-hidden files sorted by name, and is
// kept per design type; deleting refuses names that leave the folder.
TEST_F(DesignFolders, ListingShowsPlainFilesByNameAndDeleteStaysInside)
{
    EXPECT_TRUE(ListDesignFiles(sdtExportDefinitions).isEmpty()); // no folder yet
    EXPECT_FALSE(QFileInfo::exists(Exports())); // and listing made none
    ASSERT_TRUE(CreateDesignFolder(sdtExportDefinitions).isEmpty());
    // A hidden file and a subfolder are made next to the two plain files so the listing has
    // entries to leave out.
    for (const char* name : { "beta", "Alpha", ".hidden" })
        QFile(Exports() + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    QDir(Exports()).mkdir(QStringLiteral("folder"));
    EXPECT_EQ(ListDesignFiles(sdtExportDefinitions), QStringList({ "Alpha", "beta" }));
    EXPECT_TRUE(ListDesignFiles(sdtLabels).isEmpty());

    // A file one level above Exports, reachable as ../keep, proves that deleting stays inside its
    // own folder.
    QFile outside(Home(QStringLiteral("Quorva/keep")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    EXPECT_FALSE(DeleteDesignFile(sdtExportDefinitions, QStringLiteral("../keep")));
    EXPECT_TRUE(outside.exists());
    EXPECT_TRUE(DeleteDesignFile(sdtExportDefinitions, QStringLiteral("beta")));
    // Deleting a name that is already gone still reports true.
    EXPECT_TRUE(DeleteDesignFile(sdtExportDefinitions, QStringLiteral("beta"))); // already gone
    EXPECT_EQ(ListDesignFiles(sdtExportDefinitions), QStringList({ "Alpha" }));
}

TEST_F(DesignFolders, SaveAsCreatesExportsAndNamesTheDefinitionOnlyWhenSaved)
{
    TExportDefinition definition;
    definition.ListOfExportColumns.push_back(TextColumn(QStringLiteral("a")));
    TDataExportEditor editor(definition, QString());
    EXPECT_EQ(editor.Caption(), "Export data");

    // Cancelled, refused and empty names change nothing.
    answers.Inputs = { std::nullopt, QStringLiteral("../x"), QString() };
    // Each call uses one queued input: a cancel (nullopt), a traversal name, then an empty name.
    // Only the last two produce errors, hence the two errors.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(editor.SaveAs());
    EXPECT_EQ(messages.Errors.size(), 2);
    EXPECT_EQ(messages.Errors.last(), "File name empty.");
    EXPECT_EQ(answers.Prompts.first(), "File name:");
    // None of the failed attempts may create the Exports folder.
    EXPECT_FALSE(QFileInfo::exists(Exports()));

    // Save without a name asks for one; the Exports folder is made.
    answers.Inputs = { QStringLiteral("Results") };
    // Save on an unnamed editor falls through to the name prompt. On success it sets both the
    // editor's file name and the definition's Name, and the caption then shows the name.
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(editor.FileName(), "Results");
    EXPECT_EQ(definition.Name, "Results");
    EXPECT_EQ(editor.Caption(), "Export data - Results");
    TExportDefinition read;
    ASSERT_TRUE(LoadExportDefinition(Exports() + QStringLiteral("/Results"), read).Ok());
    EXPECT_EQ(Texts(read), QStringList({ "a" }));

    // An existing name is replaced only on Yes.
    definition.ListOfExportColumns.push_back(TextColumn(QStringLiteral("b")));
    // A second editor over the same definition, still unnamed, so that its SaveAs meets the file
    // saved above.
    TDataExportEditor other(definition, QString());
    answers.Inputs = { QStringLiteral("Results"), QStringLiteral("Results") };
    // First SaveAs: No to the overwrite question leaves the editor unnamed. Second SaveAs: Yes
    // replaces the file with both columns.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrYes };
    EXPECT_FALSE(other.SaveAs());
    EXPECT_EQ(other.FileName(), "");
    EXPECT_TRUE(other.SaveAs());
    EXPECT_EQ(answers.Questions.last(), "File with that name already exists. Overwrite existing file?");
    TExportDefinition replaced;
    ASSERT_TRUE(LoadExportDefinition(Exports() + QStringLiteral("/Results"), replaced).Ok());
    EXPECT_EQ(Texts(replaced), QStringList({ "a", "b" }));
}

// Exports exists as a regular file, so the folder cannot be made. The error carries the cause, the
// editor stays unnamed and the blocking file keeps its content.
TEST_F(DesignFolders, AnExportsThatIsAFileFailsWithItsCause)
{
    ASSERT_TRUE(QDir().mkpath(Home(QStringLiteral("Quorva"))));
    QFile blocker(Exports());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();

    TExportDefinition definition;
    TDataExportEditor editor(definition, QString());
    answers.Inputs = { QStringLiteral("Results") };
    EXPECT_FALSE(editor.SaveAs());
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].startsWith("Error occured while saving export definition file: "));
    EXPECT_TRUE(messages.Errors[0].contains("is not a folder")) << messages.Errors[0].toStdString();
    EXPECT_EQ(editor.Caption(), "Export data");
    EXPECT_TRUE(editor.FileName().isEmpty());
    QFile check(Exports());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "not a folder");
}

// MoveUp and MoveDown return the new index, or nullopt when the move would leave the list or the
// index is out of range; e.g. MoveUp(2) on a,b,c returns 1 and gives a,c,b.
TEST_F(DesignFolders, MovesAndDeletesOfColumns)
{
    TExportDefinition definition;
    for (const char* text : { "a", "b", "c" })
        definition.ListOfExportColumns.push_back(TextColumn(QString::fromLatin1(text)));
    TDataExportEditor editor(definition, QStringLiteral("Results"));
    EXPECT_EQ(editor.MoveUp(0), std::nullopt);
    EXPECT_EQ(editor.MoveDown(2), std::nullopt);
    EXPECT_EQ(editor.MoveDown(-1), std::nullopt);
    EXPECT_EQ(editor.MoveUp(2), 1);
    EXPECT_EQ(Texts(definition), QStringList({ "a", "c", "b" }));
    EXPECT_EQ(editor.MoveDown(0), 1);
    EXPECT_EQ(Texts(definition), QStringList({ "c", "a", "b" }));

    // DeleteColumn asks first: No and Cancel both keep the column, and Yes removes it.
    answers.Answers = { TModalResult::mrNo, TModalResult::mrCancel, TModalResult::mrYes };
    EXPECT_FALSE(editor.DeleteColumn(1));
    EXPECT_FALSE(editor.DeleteColumn(1));
    EXPECT_TRUE(editor.DeleteColumn(1));
    EXPECT_EQ(Texts(definition), QStringList({ "c", "b" }));
    EXPECT_EQ(answers.Questions.first(), "Are you sure you want to delete selected column?");
    // An out-of-range index is refused without asking, so only three questions were asked in
    // total.
    EXPECT_FALSE(editor.DeleteColumn(5));
    EXPECT_EQ(answers.Questions.size(), 3);
}

// CheckExportColumnValues returns the expression's error text, or an empty string when it is
// valid. ColumnValues and ApplyExportColumnValues carry an edit through a column: turning a text
// column into data keeps its Text, while the presentation text follows the new ExportType.
TEST(ExportColumnValues, TheExpressionIsCheckedAndATextColumnCanBecomeData)
{
    TExportColumnValues values;
    values.ColumnType = ectAdvancedExpression;
    values.AdvancedExpression = QStringLiteral("PAGE_NUMBER");
    EXPECT_EQ(CheckExportColumnValues(values), "Unknown identifier PAGE_NUMBER");
    values.AdvancedExpression = QStringLiteral("COMPETITOR_CHIP_NUMBER(STAGE)");
    EXPECT_EQ(CheckExportColumnValues(values), "");

    TUserDefinedExportColumn column;
    column.ColumnType = ectText;
    column.Text = QStringLiteral("fixed");
    TExportColumnValues edited = ColumnValues(column);
    edited.ColumnType = ectSimpleExpression;
    edited.ExportType = exCompetitorStartTime;
    ASSERT_EQ(CheckExportColumnValues(edited), "");
    ApplyExportColumnValues(edited, column);
    EXPECT_EQ(column.ColumnType, ectSimpleExpression);
    EXPECT_EQ(column.ExportType, exCompetitorStartTime);
    EXPECT_EQ(column.Text, "fixed");
    EXPECT_EQ(column.GetPresentationText(), "Competitor->Start time");
}

} // namespace
