#pragma once

#include "core/base/Globals.h"
#include "core/base/SettingsFile.h"
#include "shell/ui/MainUnit.h"
#include "support/MessageCapture.h"
#include "support/TempCompetitionDatabase.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The real main window on a temporary per-user folder (XDG_DATA_HOME), with the messages it would
// show captured. Start() runs the start-up and the first showing; Close() the closing; the window
// is destroyed (databases closed) when the fixture goes or by Destroy().
class MainFormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        fPreviousHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(fHome.path()));
        QApplication::setQuitOnLastWindowClosed(false);
        QDir().mkpath(DataFolder());
    }

    void TearDown() override
    {
        Destroy();
        qputenv("XDG_DATA_HOME", fPreviousHome);
    }

    QString DataFolder() const { return fHome.path() + QStringLiteral("/Quorva"); }

    // The skins the build puts beside the program.
    static QString BuiltSkinsFolder()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Skins");
    }

    // Writes the settings file the program reads at start-up.
    void WriteSettings(const std::function<void(TSettings&)>& aChange)
    {
        TSettings settings;
        aChange(settings);
        ASSERT_TRUE(TSettingsFile(SettingsFileName(), nullptr).Save(settings));
    }

    TSettings ReadSettingsFile()
    {
        TSettings settings;
        EXPECT_TRUE(TSettingsFile(SettingsFileName(), nullptr).Load(settings));
        return settings;
    }

    // A competition file with its row, named as the last competition in the settings file.
    std::unique_ptr<TempCompetitionDatabase> MakeLastCompetition(
        const QString& aName, int aStages, int aHandlingFees, int aStage = 0)
    {
        auto database = std::make_unique<TempCompetitionDatabase>(false);
        database->Exec(QStringLiteral(
            "insert into qrvCompetition (ID, CompetitionName, NumberOfStages, "
            "Set_HandlingFees, Set_UsingCustomFields, DBVersion) values (1, '%1', %2, %3, 1, 406)")
                           .arg(aName)
                           .arg(aStages)
                           .arg(aHandlingFees));
        const QString fileName = database->FileName();
        WriteSettings([&](TSettings& aSettings) {
            aSettings.LastCompetitionFileName = fileName;
            aSettings.MainFormSelectedStage = aStage;
        });
        return database;
    }

    // The start-up alone: the window is made, not shown.
    TMainForm& Create(TMainFormSetup aSetup = {})
    {
        if (aSetup.SkinsFolder.isEmpty())
            aSetup.SkinsFolder = BuiltSkinsFolder();
        fForm = std::make_unique<TMainForm>(std::move(aSetup));
        return *fForm;
    }

    TMainForm& Start(TMainFormSetup aSetup = {})
    {
        Create(std::move(aSetup));
        fForm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fForm.get()));
        return *fForm;
    }

    void Close()
    {
        if (fForm)
            fForm->close();
    }

    void Destroy()
    {
        Close();
        fForm.reset();
    }

    QAction* Action(const char* aName) const
    {
        auto* action = fForm->findChild<QAction*>(QString::fromLatin1(aName));
        EXPECT_NE(action, nullptr) << aName;
        return action;
    }

    bool Enabled(const char* aName) const { return Action(aName)->isEnabled(); }
    bool Visible(const char* aName) const { return Action(aName)->isVisible(); }

    QTemporaryDir fHome;
    QByteArray fPreviousHome;
    // Made before the window, so the window keeps it instead of showing boxes.
    TMessageCapture fMessages;
    std::unique_ptr<TMainForm> fForm;
};
