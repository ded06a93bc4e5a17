/*
 * Drives the main window through its interface language and its look. Translations come from a
 * file in the data folder, switch from the language menu, are saved in the settings across a
 * restart, and can be downloaded from a local TLS test server. They also reach the date editor's
 * and grid filter's own captions. A text missing in the chosen language falls back to the file's
 * English text, and a text missing from the file falls back to the built-in one. A damaged file
 * gives one error and keeps the built-in texts. The skin tests cover the palette and style sheet,
 * returning to the native look, a missing skin and the tabbed view.
 */
#include "core/base/biLogger.h"
#include "shell/MainCommands.h"
#include "shell/TranslationsFile.h"
#include "shell/grid/GridFilterProxy.h"
#include "shell/ui/CompetitionFileCommands.h"
#include "shell/ui/NewCompetitionForm.h"
#include "shell/ui/NullableDateEdit.h"
#include "support/LocalTlsServer.h"
#include "support/MainFormFixture.h"
#include "support/ModalDialogs.h"

#include <QCalendarWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>

namespace {

// Each text carries language 1 (English, as the test's comments call it) or 7 (the value the
// Swedish menu item stores), or both. Each fallback then has a key to show it: EditClubs has only
// the English text, CompetitionSubMenuItem only the Swedish one, and ReportsMenuItem is absent
// altogether.
const QByteArray SwedishFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<translations version="1">
  <scope name="TMainForm">
    <text key="NewCompetitionMenuItem.Caption"><lang id="1">New competition</lang><lang id="7">Ny tävling</lang></text>
    <text key="EditCountriesMenuItem.Caption"><lang id="1">Countries</lang><lang id="7">Länder</lang></text>
    <text key="EditClubsMenuItem.Caption"><lang id="1">Club list</lang></text>
    <text key="CompetitionSubMenuItem.Caption"><lang id="7">Tävling</lang></text>
  </scope>
</translations>
)";

// A failed ASSERT here returns from this helper only, so the calling test goes on with no file
// written.
void WriteFile(const QString& aName, const QByteArray& aBytes)
{
    QFile file(aName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes when it leaves scope, so the bytes are on disk before the form starts and
    // reads them.
    file.write(aBytes);
}

QString LogText()
{
    // An unreadable log gives an empty string, so the contains() checks that use it fail instead
    // of crashing.
    QFile log(ProgramLogFileName());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

using Languages = MainFormFixture;

TEST_F(Languages, SvenskaTranslatesCaptionsAndTitleFallsBackToEnglishAndSurvivesARestart)
{
    // The file is written before Start because the form reads its translations while starting.
    WriteFile(DataFolder() + "/Translations.sil", SwedishFile);
    auto competition = MakeLastCompetition("Spring Cup", 2, 0);
    WriteSettings([&](TSettings& aSettings) {
        aSettings.LastCompetitionFileName = competition->FileName();
        aSettings.TabbedInterface = true;
    });
    TMainForm& form = Start();
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "New competition");
    EXPECT_EQ(Action("EditClubsMenuItem")->text(), "Club list"); // the file's English text
    Action("EditCountriesMenuItem")->trigger();
    // The main title is the program's own text, " - ", the competition name and its file path in
    // brackets. With a child window open, that window's caption is put in front, joined by " - ".
    const QString main = "Quorva 4.4.2.2 - Spring Cup (" + competition->FileName() + ")";
    EXPECT_EQ(form.windowTitle(), "Countries - " + main);

    // Switching language re-reads every caption at once: the menu texts, a submenu's title and the
    // open child window's caption in the title.
    Action("SwedishLanguageMenuItem")->trigger();
    EXPECT_EQ(CurrentSettings()->InterfaceLanguage, 7);
    EXPECT_TRUE(Action("SwedishLanguageMenuItem")->isChecked());
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "Ny tävling");
    EXPECT_EQ(fForm->findChild<QMenu*>("CompetitionSubMenuItem")->title(), "Tävling");
    // No Swedish text: the English one of the file, not the built-in default.
    EXPECT_EQ(Action("EditClubsMenuItem")->text(), "Club list");
    // Nothing in the file at all: the built-in text.
    EXPECT_EQ(Action("ReportsMenuItem")->text(), "Reports");
    // The open window read its texts before the title was rebuilt.
    EXPECT_EQ(form.windowTitle(), "Länder - " + main);
    EXPECT_TRUE(fMessages.Errors.isEmpty());

    Destroy();
    EXPECT_EQ(ReadSettingsFile().InterfaceLanguage, 7);
    Start();
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "Ny tävling");
    EXPECT_TRUE(Action("SwedishLanguageMenuItem")->isChecked());
    Action("EnglishLanguageMenuItem")->trigger();
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "New competition");
}

TEST_F(Languages, ADamagedTranslationFileKeepsTheBuiltInTexts)
{
    // Only the first 120 bytes: the XML stops mid-document, so parsing fails.
    WriteFile(DataFolder() + "/Translations.sil", SwedishFile.left(120));
    WriteSettings([](TSettings& aSettings) { aSettings.InterfaceLanguage = 7; });
    Start();
    // Exactly one error: the failed load is reported once, and the form still starts with the
    // built-in texts.
    ASSERT_EQ(fMessages.Errors.size(), 1);
    EXPECT_TRUE(fMessages.Errors[0].startsWith("Error occured while loading translations: "));
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "New competition");
}

TEST_F(Languages, TheMenuDownloadUsesTheNewTextsAtOnce)
{
    TLocalTlsServer server;
    // The server answers the download path with the same XML as the file test, so a successful
    // download has Swedish texts to show.
    server.Server().Get("/GetTranslations.aspx", [](const httplib::Request&, httplib::Response& aResponse) {
        aResponse.set_content(SwedishFile.toStdString(), "text/xml");
    });
    server.Start();
    TMainFormSetup setup;
    setup.TranslationsDownload.Site = server.BaseUrl();
    // The test server's CA file is passed as an extra one, alongside the site address, in the
    // setup given to Start.
    setup.TranslationsDownload.Http.ExtraCaFile = server.CaFile();
    WriteSettings([](TSettings& aSettings) { aSettings.InterfaceLanguage = 7; });
    TMainForm& form = Start(std::move(setup));
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "New competition");

    // The spy is made before the trigger so an emission during the download is not missed.
    QSignalSpy finished(&form, &TMainForm::TranslationsDownloadFinished);
    Action("DownloadTranslationsButton")->trigger();
    EXPECT_FALSE(Action("DownloadTranslationsButton")->isEnabled()); // one download at a time
    ASSERT_TRUE(finished.wait(20000));
    // The signal's first argument is expected to be an empty string when the download succeeds.
    EXPECT_EQ(finished.first().first().toString(), QString());
    EXPECT_TRUE(Action("DownloadTranslationsButton")->isEnabled());
    EXPECT_EQ(Action("NewCompetitionMenuItem")->text(), "Ny tävling");
    EXPECT_EQ(fMessages.Others, QStringList { "Translations were updated." });
    // The downloaded text is saved as the same data-folder file that start-up reads.
    EXPECT_TRUE(QFile::exists(DataFolder() + "/Translations.sil"));
}

TEST_F(Languages, TheDateEditorAndTheGridFilterTakeTheirCaptionsFromTheLanguage)
{
    // The scope with an empty name holds texts used outside the main form, such as the date
    // editor's buttons and the grid filter's fixed items.
    WriteFile(DataFolder() + "/Translations.sil", R"(<?xml version="1.0" encoding="UTF-8"?>
<translations version="1">
  <scope name="">
    <text key="STR_DATE_EDIT_TODAY"><lang id="7">Idag</lang></text>
    <text key="STR_DATE_EDIT_CLEAR"><lang id="7">Rensa</lang></text>
    <text key="STR_GRID_FILTER_ALL"><lang id="7">Alla</lang></text>
  </scope>
</translations>
)");
    auto competition = MakeLastCompetition("Spring Cup", 1, 0);
    TMainFormSetup setup;
    // Edit competition is registered here so its menu item opens TNewCompetitionForm, which holds
    // the date editor under test.
    setup.Factories.RegisterModalCommand(ModalCommand::EditCompetition, [](TMainWindowServices& aServices) {
        return TModalOutcome { RunEditCompetitionCommand(aServices.MainWidget())
            == TCompetitionCommandResult::Done };
    });
    Start(std::move(setup));
    // The date editor's drop-down and the grid filter list's fixed items, as the user meets them now.
    const auto captions = [&] {
        QStringList texts;
        WhenShown<TNewCompetitionForm>([&](TNewCompetitionForm& aForm) {
            auto* date = aForm.findChild<TNullableDateEdit*>("Date1Edit");
            // The click lands 6 pixels in from the right edge at half height, where the drop-down
            // button is, and that opens the calendar popup.
            QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
            QWidget* popup = date->calendarWidget()->window();
            EXPECT_TRUE(popup->isVisible());
            for (const char* name : { "TodayButton", "ClearButton" })
                texts.append(popup->findChild<QPushButton*>(name)->text());
            popup->close();
            aForm.reject();
        });
        Action("EditCompetitionMenuItem")->trigger();
        TGridFilterProxy filter;
        // FilterList(0) gives column 0's fixed items; the expected lists show a single one, the
        // "All" entry.
        for (const TGridFilterListItem& item : filter.FilterList(0))
            texts.append(item.Text);
        return texts;
    };
    // English, then Swedish, then English again: switching back must replace the Swedish texts,
    // not only add over them.
    EXPECT_EQ(captions(), QStringList({ "Today", "Clear", "All" }));
    Action("SwedishLanguageMenuItem")->trigger();
    EXPECT_EQ(captions(), QStringList({ "Idag", "Rensa", "Alla" }));
    Action("EnglishLanguageMenuItem")->trigger();
    EXPECT_EQ(captions(), QStringList({ "Today", "Clear", "All" }));
    EXPECT_TRUE(fMessages.Errors.isEmpty()) << fMessages.Errors.join('\n').toStdString();
}

using Skins = MainFormFixture;

TEST_F(Skins, ASkinLaysItsColoursOverFusionAndTheNativeLookKeepsItsName)
{
    // Taken before Start so later checks compare against the look the application had without the
    // form.
    const QPalette native = QApplication::palette();
    const QString nativeStyle = QApplication::style()->name();
    TMainForm& form = Start();
    EXPECT_TRUE(form.IsNativeStyle());
    EXPECT_TRUE(Action("UseNativeStyleButton")->isChecked());

    Action("UseCaramelSkinButton")->trigger();
    EXPECT_FALSE(form.IsNativeStyle());
    // SkinName is the skin resource's file name, and it is what the settings file keeps.
    EXPECT_EQ(form.SkinName(), "Caramel.skinres");
    EXPECT_TRUE(qApp->styleSheet().contains("QToolBar"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#efe2cc"));
    EXPECT_TRUE(Action("UseCaramelSkinButton")->isChecked());

    Action("UseNativeStyleButton")->trigger();
    EXPECT_TRUE(form.IsNativeStyle());
    EXPECT_EQ(form.SkinName(), "Caramel.skinres"); // kept for the next time the skin is on
    EXPECT_EQ(QApplication::style()->name(), nativeStyle);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), native.color(QPalette::Window));

    Action("UseOffice2010SkinButton")->trigger();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#e9edf1"));
    Destroy();
    // The window gives the look back when it goes.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), native.color(QPalette::Window));
    // Only the file written at Destroy is read: the last skin chosen, with the native look off.
    const TSettings saved = ReadSettingsFile();
    EXPECT_FALSE(saved.IsNativeStyle);
    EXPECT_EQ(saved.SkinName, "Office2010Silver.skinres");
}

TEST_F(Skins, AMissingSkinGivesTheNativeLookAndAWarning)
{
    const QPalette native = QApplication::palette();
    WriteSettings([](TSettings& aSettings) {
        aSettings.IsNativeStyle = false;
        aSettings.SkinName = "../../Missing.skinres";
    });
    Start();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), native.color(QPalette::Window));
    // A missing skin gives no error box, only a warning in the program log.
    EXPECT_TRUE(fMessages.Errors.isEmpty());
    const QString log = LogText();
    EXPECT_TRUE(log.contains("WARNING: TMainForm.SetSkin")) << log.toStdString();
    // The name from the file is looked up inside the skins folder only.
    EXPECT_TRUE(log.contains(BuiltSkinsFolder() + "/Missing.skinres")) << log.toStdString();
}

TEST_F(Skins, TheTabbedInterfaceCommandTwiceReturnsToWhereItWas)
{
    TMainForm& form = Start();
    // The area starts in the ordinary sub-window view with no settings written beforehand.
    EXPECT_EQ(form.ChildArea()->viewMode(), QMdiArea::SubWindowView);
    Action("TabbedInterfaceMenuItem")->trigger();
    EXPECT_EQ(form.ChildArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(Action("TabbedInterfaceMenuItem")->isChecked());
    EXPECT_TRUE(CurrentSettings()->TabbedInterface);
    Action("TabbedInterfaceMenuItem")->trigger();
    EXPECT_EQ(form.ChildArea()->viewMode(), QMdiArea::SubWindowView);
    EXPECT_FALSE(Action("TabbedInterfaceMenuItem")->isChecked());
    EXPECT_FALSE(CurrentSettings()->TabbedInterface);
}
